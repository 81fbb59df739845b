#include "app/x11_probe.h"

#include <QGuiApplication>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace tovlin::test {

namespace {

xcb_connection_t* conn() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

QRegion shapeOf(WId window, xcb_shape_kind_t kind) {
  xcb_connection_t* c = conn();
  auto* r = xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, xcb_window_t(window), kind), nullptr);
  if (!r) return {};
  QRegion out;
  const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r);
  for (int i = 0, n = xcb_shape_get_rectangles_rectangles_length(r); i < n; ++i)
    out += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  std::free(r);
  return out;
}

xcb_atom_t cmAtom(xcb_connection_t* c) {
  auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

}  // namespace

QRegion inputShape(WId window) { return shapeOf(window, XCB_SHAPE_SK_INPUT); }
QRegion boundingShape(WId window) { return shapeOf(window, XCB_SHAPE_SK_BOUNDING); }

bool overrideRedirect(WId window) {
  xcb_connection_t* c = conn();
  auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window)), nullptr);
  const bool o = r && r->override_redirect;
  std::free(r);
  return o;
}

WId claimCompositor() {
  xcb_connection_t* c = conn();
  xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t owner = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, s->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_set_selection_owner(c, owner, cmAtom(c), XCB_CURRENT_TIME);
  xcb_flush(c);
  return owner;
}

void releaseCompositor(WId owner) {
  xcb_connection_t* c = conn();
  xcb_destroy_window(c, xcb_window_t(owner));
  xcb_flush(c);
}

}  // namespace tovlin::test
