#pragma once
// One overlay window per screen: frameless, translucent, above everything,
// never focused, override-redirect on X11. Only the notch shape takes input,
// so clicks anywhere else in the panel reach the windows below.

#include <QPainterPath>
#include <QWidget>

class QScreen;

namespace tovlin {

class NotchPanel : public QWidget {
  Q_OBJECT

 public:
  explicit NotchPanel(QScreen* screen = nullptr);

  // The panel owns `content`, which fills it (replacing any previous content).
  void setContent(QWidget* content);
  QWidget* content() const { return content_; }

  // The drawn notch in panel coordinates. The content calls this whenever its
  // shape changes, every animation frame included; it becomes the input region
  // and, without a compositor, the window's visible shape. Whether a compositor
  // runs is asked at each change, except at an animation's later frames
  // (`followsFrame`), which keep the answer its first frame got.
  void setShape(const QPainterPath& shape, bool followsFrame = false);
  QPainterPath shape() const { return shape_; }

  // Whether the last shape was applied for a compositing desktop.
  bool composited() const { return composited_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void applyShape(bool askCompositor = true);

  QWidget* content_ = nullptr;
  QPainterPath shape_;
  bool composited_ = false;
};

}  // namespace tovlin
