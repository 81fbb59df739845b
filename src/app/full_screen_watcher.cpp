/*
 * Follows the active X11 window and reports the screen it covers while it is full screen. Property
 * and structure events arrive on a private xcb connection, and a socket notifier brings them into
 * Qt's event loop. Relevant events lead to a fresh evaluation, which moves the event subscription
 * to the current active window, reads its state and emits a signal only if the result differs.
 * Without a usable X connection the private state stays null and none of this runs.
 */
#include "app/full_screen_watcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tovlin {

// Owns the xcb connection and the ids looked up on it; destroying it disconnects, also when the
// constructor gives up halfway. Its lookups block until the server replies.
struct FullScreenWatcher::X {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_atom_t activeWindow = 0;
  xcb_atom_t wmState = 0;
  xcb_atom_t fullScreen = 0;
  // The window whose events are selected now, 0 for none.
  xcb_window_t watched = 0;

  ~X() {
    if (c) xcb_disconnect(c);
  }

  xcb_atom_t atom(const char* name) {
    // The 0 asks the server to create a missing atom, so the id is already right if a window
    // manager starts using the name later.
    const xcb_intern_atom_cookie_t ck = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, ck, nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
  }

  // The values of a 32-bit property, at most 64 of them.
  QList<quint32> property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    QList<quint32> out;
    const xcb_get_property_cookie_t ck = xcb_get_property(c, 0, w, prop, type, 0, 64);
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, ck, nullptr);
    if (r && r->format == 32) {
      const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
      // The reply length is in bytes, while the 64 in the request counts 32-bit units.
      const int n = xcb_get_property_value_length(r) / 4;
      for (int i = 0; i < n; ++i) out << v[i];
    }
    free(r);
    return out;
  }

  // The window's frame in root coordinates; empty when it is gone.
  QRect frame(xcb_window_t w) {
    // The window can vanish between any two requests, so either reply may be null. Geometry alone
    // is relative to the parent, hence the translation of the window's origin to the root.
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return {};
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    QRect r;
    if (t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(t);
    free(g);
    return r;
  }
};

FullScreenWatcher::FullScreenWatcher(QObject* parent) : QObject(parent) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto x = std::make_unique<X>();
  int screen = 0;
  x->c = xcb_connect(nullptr, &screen);
  if (!x->c || xcb_connection_has_error(x->c)) return;
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x->c));
  // xcb_connect gave the display's default screen as an index, and the iterator has to be stepped
  // to it.
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem) return;
  x->root = it.data->root;
  x->activeWindow = x->atom("_NET_ACTIVE_WINDOW");
  x->wmState = x->atom("_NET_WM_STATE");
  x->fullScreen = x->atom("_NET_WM_STATE_FULLSCREEN");
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(x->c, x->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x->c);
  x_ = std::move(x);
  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(x_->c), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &FullScreenWatcher::readEvents);
  // Nobody can be connected to the signal yet, so the first result has to be read from screens().
  evaluate();
}

FullScreenWatcher::~FullScreenWatcher() = default;

bool FullScreenWatcher::active() const { return x_ != nullptr; }

QString FullScreenWatcher::screenFor(const QRect& frame, const QList<std::pair<QString, QRect>>& screens) {
  QString best;
  qint64 bestArea = 0;
  for (const auto& [name, geometry] : screens) {
    const QRect o = frame.intersected(geometry);
    const qint64 area = o.isEmpty() ? 0 : qint64(o.width()) * o.height();
    // Strictly greater, so a tie keeps the earlier screen and no overlap leaves the name empty. A
    // 1920x1080 frame at x=100 over two such screens side by side overlaps 1820 and 100 columns,
    // and the first wins.
    if (area > bestArea) {
      bestArea = area;
      best = name;
    }
  }
  return best;
}

void FullScreenWatcher::watchWindow(quint32 window) {
  if (x_->watched == window) return;
  const uint32_t none = 0;
  // The old window may already be gone; the resulting error lands in the event queue with type 0
  // and is ignored there.
  if (x_->watched) xcb_change_window_attributes(x_->c, x_->watched, XCB_CW_EVENT_MASK, &none);
  x_->watched = window;
  // Its state and its moves between screens.
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (window) xcb_change_window_attributes(x_->c, window, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x_->c);
}

void FullScreenWatcher::readEvents() {
  // Replies read while evaluating can queue events behind the socket's back,
  // so the queue is drained again after every evaluation.
  for (;;) {
    bool dirty = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(x_->c)) {
      // The top bit only marks events sent by another client, so it is masked off.
      switch (e->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
          const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
          if (p->atom == x_->activeWindow || p->atom == x_->wmState) dirty = true;
          break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_DESTROY_NOTIFY:
        case XCB_UNMAP_NOTIFY:
          dirty = true;
          break;
        default:
          break;
      }
      free(e);
    }
    if (xcb_connection_has_error(x_->c)) {
      // A broken connection can leave the socket readable, which would wake this handler again and
      // again.
      notifier_->setEnabled(false);
      return;
    }
    if (!dirty) return;
    evaluate();
  }
}

void FullScreenWatcher::evaluate() {
  QStringList now;
  const QList<quint32> active = x_->property(x_->root, x_->activeWindow, XCB_ATOM_WINDOW);
  const xcb_window_t window = active.value(0);
  // Subscribed before the state is read, so a change right after the read still brings an event.
  watchWindow(window);
  if (window && x_->property(window, x_->wmState, XCB_ATOM_ATOM).contains(x_->fullScreen)) {
    QList<std::pair<QString, QRect>> screens;
    for (QScreen* s : QGuiApplication::screens()) {
      const QRect g = s->geometry();
      const qreal dpr = s->devicePixelRatio();
      screens.append({s->name(), QRect(QPoint(int(g.x() * dpr), int(g.y() * dpr)), g.size() * dpr)});
    }
    const QString name = screenFor(x_->frame(window), screens);
    if (!name.isEmpty()) now << name;
  }
  if (now == screens_) return;
  screens_ = now;
  emit changed(screens_);
}

}  // namespace tovlin
