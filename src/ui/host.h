#pragma once
// ui::Host: a widget that shows a view function. It lays out and paints only
// when told its inputs changed (invalidate), when an image it shows arrives, or
// while an animation runs; an idle host runs no timers. Pointer hover,
// enter/leave, taps, secondary taps and wheel scrolling are routed to the
// areas of the last layout.
//
//   ui::Host host;
//   host.setView([&] { return notchView(model); });
//   connect(&model, &Model::changed, &host, &ui::Host::invalidate);
//   panel->setInputShape(host.region("notch"));

#include "ui/animation_store.h"
#include "ui/layout.h"

#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <unordered_set>

namespace tovlin::ui {

namespace detail { class InputNode; }

class Host : public QWidget {
  Q_OBJECT
 public:
  explicit Host(QWidget* parent = nullptr);
  ~Host() override;

  void setView(std::function<View()> build);
  // The environment the view is laid out in; the display scale is the widget's.
  void setEnvironment(const Environment& env);
  void setTextMeasurer(TextMeasurer* m) { measurer_ = m; invalidate(); }

  // Lays out now if something changed (normally done when painting). The view
  // function runs again only after invalidate(); an animation frame brings the
  // last layout up to date in place where it can (ui::refresh), else lays out
  // the tree it built last.
  void layoutNow();
  const LayoutResult& lastLayout() const { return result_; }
  // The outline of the node with this id, in widget coordinates.
  QPainterPath shape(const QString& id) const;
  QRegion region(const QString& id) const;
  AnimationStore& animations() { return store_; }
  // Whole layouts of the tree.
  int renderCount() const { return renders_; }
  // Frames brought up to date: whole layouts, and frames that only moved time
  // refreshed in place (the values that moved, the animated content that moved).
  int frameCount() const { return frames_; }
  // True from a frame that asked for another until a frame that did not.
  bool isAnimating() const { return animating_; }
  // What the widget shows, as last painted (device pixels): a copy of its part
  // of the window's backing store; null off a raster window.
  QImage picture() const;

 public slots:
  // The view's inputs changed: render again.
  void invalidate();

 signals:
  // After each layout; `region(id)` may have changed.
  void laidOut();
  // After each paint. A layout that changes no pixel is not painted.
  void painted();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  struct Area {
    QString key;  // stable across layouts: id path, kind and position among areas
    QPainterPath shape;
    QRectF box;   // the shape's bounds: most areas are ruled out by it alone
    const detail::InputNode* input;  // null for a scroll area; lives as long as result_
    QString scrollKey;
    Axis scrollAxis = Axis::Horizontal;
  };
  // A press on a scroll view: past a few points along its axis it moves the
  // content with the pointer, and its release presses nothing.
  struct Drag {
    QPointF start;
    QString key;
    Axis axis;
    qreal startOffset = 0;
    bool moving = false;
  };
  static constexpr qreal kDragSlop = 4;
  struct LaidWith {
    quint64 images = 0, numbers = 0;
    int fonts = -1;
    TextMeasurer* measurer = nullptr;
    QSize size;
    qreal scale = 0;
    bool operator==(const LaidWith&) const = default;
  };
  LaidWith laidWith() const;
  void collectAreas() const;
  void nextFrame();
  // Asks Qt to repaint what the last layout changed, in widget points.
  void requestPaint(const QRectF& damage);
  void releaseMemory();
  std::vector<const Area*> areasAt(QPointF p) const;
  void updateHover(std::optional<QPointF> p);

  std::function<View()> build_;
  Environment env_;
  TextMeasurer* measurer_ = nullptr;
  AnimationStore store_;
  LayoutCache cache_;
  // The environment layouts run in, kept while the display scale stays: the same
  // object every frame, so what layouts keep for each other stays valid.
  Environment layoutEnv_;
  qreal layoutEnvScale_ = 0;
  View tree_;
  bool rebuild_ = true;
  LaidWith laidWith_;          // what the last layout read besides tree_
  LayoutResult result_;
  bool fullPaint_ = true;      // nothing painted yet, or resized: the whole widget is damage
  bool paintPending_ = false;  // asked Qt for a paint that has not come yet
  bool painting_ = false;      // inside paintEvent
  QTimer layoutSoon_;          // a change lays out on the next turn of the loop, then paints what moved
  bool releasePending_ = false;
  QTimer idle_;                // settled a while: memory goes back, never inside a paint
  QElapsedTimer lastTrim_;     // since the allocator last handed pages back
  // Of result_, in paint order; collected on first use after each layout.
  mutable std::vector<Area> areas_;
  // Where the node of the id last asked for sat: each frame of an opening asks
  // for the notch's shape, found there without a walk over the card.
  mutable QString shapeId_;
  mutable std::vector<int> shapeRoute_;
  mutable bool areasStale_ = true;
  // Child lists of the last collected layout that hold no areas, held so no
  // other list takes their address.
  mutable std::unordered_set<const void*> bareLists_;
  mutable std::vector<std::shared_ptr<const void>> bareHeld_;
  bool dirty_ = true;
  int renders_ = 0;
  int frames_ = 0;
  QElapsedTimer clock_;
  QTimer frameTimer_;
  bool animating_ = false;
  QStringList hovered_;
  std::optional<QPointF> pointer_;
  QString pressedTap_;
  std::optional<Drag> drag_;
};

}  // namespace tovlin::ui
