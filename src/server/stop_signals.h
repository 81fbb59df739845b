#pragma once
// Turns SIGINT and SIGTERM into a Qt signal on the event loop, so the server
// stops between requests instead of inside one.

#include <QObject>

class QSocketNotifier;

namespace tovlin::server {

class StopSignals : public QObject {
  Q_OBJECT
 public:
  explicit StopSignals(QObject* parent = nullptr);
  ~StopSignals() override;
  bool ok() const { return notifier_ != nullptr; }

 signals:
  void stopRequested(int signalNumber);

 private:
  int fds_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tovlin::server
