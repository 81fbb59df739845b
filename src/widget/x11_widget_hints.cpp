/*
 * Adds two states to a window's _NET_WM_STATE property over Qt's own xcb connection. The present
 * list is read first, the missing atoms are appended, and the whole list is written back in one
 * replace.
 */
#include "widget/x11_widget_hints.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tovlin::x11 {

namespace {

// Waits for the server's answer. The 0 for only_if_exists lets the server create an unknown name,
// so XCB_ATOM_NONE stands for a failed request.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

}  // namespace

void skipTaskbarAndPager(WId window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !window) return;
  xcb_connection_t* c = x11->connection();
  const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  std::vector<xcb_atom_t> atoms;
  // Keep what is there: Qt merges its own states into the property when it maps the window.
  xcb_get_property_reply_t* have =
      xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(window), state, XCB_ATOM_ATOM, 0, 64), nullptr);
  if (have && have->format == 32) {
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(have));
    // The length is in bytes and a format 32 atom takes four, so 8 bytes give two atoms.
    atoms.assign(data, data + xcb_get_property_value_length(have) / 4);
  }
  std::free(have);
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t a = atom(c, name);
    if (a != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), a) == atoms.end()) atoms.push_back(a);
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                      atoms.data());
  // xcb buffers requests; without the flush the change could still be waiting when the window is
  // mapped.
  xcb_flush(c);
}

}  // namespace tovlin::x11
