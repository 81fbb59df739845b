#pragma once
// Desktop notifications over org.freedesktop.Notifications on the session
// bus: one per moment, each replacing the previous one of the same match.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace tovlin {

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  using LogLine = std::function<void(const QString&)>;

  explicit DesktopNotifier(LogLine log, QObject* parent = nullptr);

  // Sends one notification for a moment of match `matchId`, the crest at
  // `crestUrl` as its image: at once when the image cache holds it, else once
  // it arrives or fails, or after kCrestWaitMs without it. Returns at once.
  void notify(qint64 matchId, const QString& title, const QString& detail, const QUrl& crestUrl = {});
  static constexpr int kCrestWaitMs = 1500;

  // The notification service's id of the last one shown for `matchId`; 0 for none.
  quint32 lastId(qint64 matchId) const { return ids_.value(matchId); }

  // The notification hints' "image-data" value: (iiibiiay) of a 32-bit RGBA image.
  static QVariant imageData(const QImage& image);

 signals:
  // After the service answered (or failed to) a notify; lets tests follow.
  void sent(qint64 matchId, quint32 id);

 private:
  void send(qint64 matchId, const QString& title, const QString& detail, const QImage& crest);

  LogLine log_;
  QHash<qint64, quint32> ids_;  // bounded: one per match seen, cleared past kMaxMatches
  bool failureLogged_ = false;
  static constexpr int kMaxMatches = 64;
};

}  // namespace tovlin
