#pragma once
// Which screens have a full-screen window in front: on X11, the active window
// (EWMH _NET_ACTIVE_WINDOW) when its _NET_WM_STATE holds
// _NET_WM_STATE_FULLSCREEN. It watches over a connection of its own, so the
// event masks it selects never replace the toolkit's.

#include <QObject>
#include <QRect>
#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace tovlin {

class FullScreenWatcher : public QObject {
  Q_OBJECT

 public:
  // Connects to $DISPLAY; without X11 (or with no window manager keeping
  // EWMH) it reports nothing and stays quiet.
  explicit FullScreenWatcher(QObject* parent = nullptr);
  ~FullScreenWatcher() override;

  bool active() const;
  // Names of the screens (QScreen::name()) whose active window is full screen.
  QStringList screens() const { return screens_; }

  // The screen a full-screen window of native `frame` covers: the one it
  // overlaps most; empty when it overlaps none.
  static QString screenFor(const QRect& frame, const QList<std::pair<QString, QRect>>& screens);

 signals:
  void changed(const QStringList& screens);

 private:
  void readEvents();
  void evaluate();
  void watchWindow(quint32 window);

  struct X;
  std::unique_ptr<X> x_;
  QSocketNotifier* notifier_ = nullptr;
  QStringList screens_;
};

}  // namespace tovlin
