#include "app/x11_shape.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace tovlin::x11 {

namespace {

// Asked at every shape change; the native interface is a dynamic cast.
xcb_connection_t* connection() {
  static const QGuiApplication* app = nullptr;
  static xcb_connection_t* c = nullptr;
  if (app != qGuiApp) {
    app = qGuiApp;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    c = x11 ? x11->connection() : nullptr;
  }
  return c;
}

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name) {
  auto cookie = xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData());
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookie, nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

// Index of the X screen whose root window `window` lives under.
int screenOf(xcb_connection_t* c, xcb_window_t window) {
  // Monitors are one X screen nowadays: no round trip to learn it is the first.
  if (xcb_setup_roots_length(xcb_get_setup(c)) <= 1) return 0;
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!g) return 0;
  const xcb_window_t root = g->root;
  std::free(g);
  int i = 0;
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++i) {
    if (it.data->root == root) return i;
  }
  return 0;
}

QByteArray selectionName(int screen) { return "_NET_WM_CM_S" + QByteArray::number(screen); }

// The selection's atom, asked once per screen: the panel asks about the
// compositor at every shape change, each frame of an opening.
xcb_atom_t selectionAtom(xcb_connection_t* c, int screen) {
  static xcb_connection_t* known = nullptr;
  static QHash<int, xcb_atom_t> atoms;
  if (known != c) {
    known = c;
    atoms.clear();
  }
  auto it = atoms.constFind(screen);
  if (it != atoms.constEnd()) return *it;
  const xcb_atom_t a = atom(c, selectionName(screen));
  if (a != XCB_ATOM_NONE) atoms.insert(screen, a);
  return a;
}

}  // namespace

bool available() { return connection() != nullptr; }

bool compositorActive(WId window) {
  xcb_connection_t* c = connection();
  if (!c) return false;
  const xcb_atom_t a = selectionAtom(c, screenOf(c, xcb_window_t(window)));
  if (a == XCB_ATOM_NONE) return false;
  auto* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a), nullptr);
  const bool owned = r && r->owner != XCB_WINDOW_NONE;
  std::free(r);
  return owned;
}

void setShapes(WId window, const QRegion& region, bool bounding, bool flush) {
  xcb_connection_t* c = connection();
  if (!c) return;
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(size_t(region.rectCount()));
  for (const QRect& r : region) {
    rects.push_back({int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())});
  }
  const auto w = xcb_window_t(window);
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                       uint32_t(rects.size()), rects.data());
  if (bounding) {
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                         uint32_t(rects.size()), rects.data());
  } else {
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, w, 0, 0, XCB_PIXMAP_NONE);
  }
  if (flush) xcb_flush(c);
}

}  // namespace tovlin::x11
