#include "app/notch_panel.h"

#include "app/x11_shape.h"

#include <QScreen>
#include <QTransform>
#include <QVBoxLayout>
#include <QWindow>

namespace tovlin {

namespace {

QRegion regionOf(const QPainterPath& path, qreal scale) {
  QRegion region;
  for (const QPolygonF& p : path.toFillPolygons(QTransform::fromScale(scale, scale)))
    region += QRegion(p.toPolygon(), Qt::WindingFill);
  return region;
}

}  // namespace

NotchPanel::NotchPanel(QScreen* screen) : QWidget(nullptr) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setWindowTitle(QStringLiteral("tovlin notch"));
  if (screen) setScreen(screen);

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);

  // Create the native window now so shapes can be set before the first show:
  // until the content gives its shape the panel takes no input at all.
  winId();
  applyShape();
}

void NotchPanel::setContent(QWidget* content) {
  if (content_ == content) return;
  delete content_;
  content_ = content;
  if (content_) {
    content_->setParent(this);
    content_->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(content_);
  }
}

void NotchPanel::setShape(const QPainterPath& shape, bool followsFrame) {
  shape_ = shape;
  applyShape(!followsFrame);
}

void NotchPanel::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // A compositor may have started or stopped while the panel was hidden.
  applyShape();
}

void NotchPanel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  applyShape();
}

void NotchPanel::applyShape(bool askCompositor) {
  QWindow* w = windowHandle();
  if (!w) return;
  const QRegion device = regionOf(shape_, w->devicePixelRatio());
  if (x11::available()) {
    // A round trip: once per opening or closing, not at each of its frames.
    if (askCompositor) composited_ = x11::compositorActive(winId());
    // A later frame's shape goes out with its pixels: the frame is painted and
    // flushed right after it (one write to the server, not two).
    x11::setShapes(winId(), device, !composited_, askCompositor);
  } else {
    // Other platforms: the window mask is their input region.
    composited_ = true;
    w->setMask(regionOf(shape_, 1.0));
  }
}

}  // namespace tovlin
