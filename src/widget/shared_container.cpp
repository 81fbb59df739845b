/*
 * Reads and rewrites the small files that the widget processes share. Reads of the record files
 * rely on replacement by rename, while changes go lock, read, change, write. The two follow lists
 * share one routine that still writes when the lock is busy and moves an unusable file aside; the
 * teams cache has its own merge, which gives up instead. Failed writes of these files are noted in
 * the debug log, which is appended to and rotated by size.
 */
#include "widget/shared_container.h"

#include "widget/guarded_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>

#include <cstring>

namespace tovlin {

namespace {

const QString kIdentityDir = QStringLiteral("widget-identity");
const QString kUserIdFile = QStringLiteral("user-id.txt");
const QString kFollowedFile = QStringLiteral("followed-fixtures.json");
const QString kPendingFile = QStringLiteral("pending-follow-toggles.json");
const QString kTeamsCacheFile = QStringLiteral("teams-cache.json");
const QString kDebugLogFile = QStringLiteral("debug-log.txt");
constexpr qint64 kUserIdMaxBytes = 4096;

// Does not create the folder, unlike widgetIdentityDir(), so reading the user id or the follow
// kinds creates nothing on disk.
std::optional<QString> identityPath(const QString& file) {
  const auto root = widgetSharedDir();
  if (!root) return std::nullopt;
  return *root + u'/' + kIdentityDir + u'/' + file;
}

// The records of one shared JSON file, and whether what was there could be read.
template <class T>
struct Records {
  QList<T> list;
  bool unusable = false;  // present but unreadable, too large or not decodable
};

// A missing file is an ordinary empty list; only one that is present but cannot be used sets the
// flag that makes modifyRecords move it aside. No lock is taken here, as the caller may already
// hold it and a second FileLock on the same path would wait for the first.
template <class T>
Records<T> readRecords(const QString& path) {
  const widget::FileBytes file = widget::readWholeFile(path, kWidgetSharedFileMaxBytes);
  if (file.state == widget::FileBytes::State::missing) return {};
  if (!file.ok()) return {{}, true};
  auto decoded = decodeRecordArray<T>(file.bytes);
  if (!decoded) return {{}, true};
  return {std::move(decoded).value(), false};
}

// A file we are about to overwrite that held something we could not read is
// moved aside, so a fault elsewhere never silently costs the user's data.
void keepUnusable(const QString& path) {
  // One fixed name: a later unusable file replaces the copy kept earlier.
  const QString aside = path + QStringLiteral(".corrupt");
  ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData());
  widgetDebugLog(QFileInfo(path).fileName() + QStringLiteral(" could not be read; kept as ") +
                 QFileInfo(aside).fileName() + QStringLiteral(" and started afresh"));
}

void writeRecords(const QString& path, const QByteArray& bytes, bool locked) {
  if (!widget::replaceFile(path, bytes, locked)) {
    widgetDebugLog(QStringLiteral("cannot write ") + QFileInfo(path).fileName() + QStringLiteral(": ") +
                   QString::fromLocal8Bit(std::strerror(errno)));
  }
}

// Read, change and write one record file under its lock. Without the lock
// (another writer hangs) the change is still made: losing the user's tap is
// worse than the race the lock guards against.
template <class T, class Change>
void modifyRecords(const QString& file, Change change) {
  const auto dir = widgetIdentityDir();
  if (!dir) return;
  const QString path = *dir + u'/' + file;
  // Taken before the read and held until the function returns; locking only the write would let
  // two processes start from the same old list and lose one change.
  widget::FileLock lock(path);
  if (!lock.held()) widgetDebugLog(file + QStringLiteral(": lock busy, writing without it"));
  Records<T> records = readRecords<T>(path);
  if (records.unusable) keepUnusable(path);
  change(records.list);
  // Passing held() matters: without the lock the temporary name carries the process id, so it
  // cannot collide with the lock holder's fixed `.tmp`.
  writeRecords(path, encodeRecordArray(records.list), lock.held());
}

void rotateDebugLogIfFull(const QString& path) {
  if (QFileInfo(path).size() < kWidgetDebugLogMaxBytes) return;
  widget::FileLock lock(path);
  // No log line here: widgetDebugLog calls this function and would come back to the same busy
  // lock.
  if (!lock.held()) return;
  // Another process may have rotated it while we waited.
  if (QFileInfo(path).size() < kWidgetDebugLogMaxBytes) return;
  ::rename(QFile::encodeName(path).constData(), QFile::encodeName(path + QStringLiteral(".1")).constData());
}

}  // namespace

QString widgetTimestamp(const QDateTime& t) {
  // The 'Z' is literal text in the format, so the time must be converted to UTC first.
  return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<QString> widgetSharedDir() {
  const QString configured = qEnvironmentVariable("TOVLIN_SHARED_DIR");
  if (!configured.isEmpty()) {
    // A relative path would depend on where each process happens to start.
    if (!QDir::isAbsolutePath(configured)) return std::nullopt;
    return QDir::cleanPath(configured);
  }
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) return std::nullopt;
  return data + QStringLiteral("/tovlin/") + QLatin1String(kWidgetAppGroup);
}

std::optional<QString> widgetIdentityDir() {
  const auto root = widgetSharedDir();
  if (!root) return std::nullopt;
  const QString dir = *root + u'/' + kIdentityDir;
  QDir().mkpath(dir);
  return dir;
}

std::optional<QString> readWidgetUserId() {
  const auto path = identityPath(kUserIdFile);
  if (!path) return std::nullopt;
  const widget::FileBytes file = widget::readWholeFile(*path, kUserIdMaxBytes);
  if (!file.ok()) return std::nullopt;
  // Stateless makes a character cut off at the end of the file count as an error instead of being
  // held back for more input. The decoding runs when the result is turned into a QString, so
  // hasError() has to come after it.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(file.bytes);
  if (utf8.hasError()) return std::nullopt;
  return text;
}

QMap<qint64, QString> readWidgetFollowedFixtureKinds() {
  QMap<qint64, QString> kinds;
  const auto path = identityPath(kFollowedFile);
  if (!path) return kinds;
  for (const WidgetFollowedFixture& f : readRecords<WidgetFollowedFixture>(*path).list) kinds.insert(f.fixtureId, f.kind);
  return kinds;
}

void applyOptimisticFollowedFixture(qint64 fixtureId, bool followed) {
  modifyRecords<WidgetFollowedFixture>(kFollowedFile, [&](QList<WidgetFollowedFixture>& list) {
    // Removing first keeps the fixture to one record at most; following one that was "active"
    // turns it into "scheduled".
    list.removeIf([&](const WidgetFollowedFixture& f) { return f.fixtureId == fixtureId; });
    if (followed) list.append(WidgetFollowedFixture{fixtureId, QStringLiteral("scheduled")});
  });
}

void queuePendingFollowToggle(qint64 fixtureId, bool follow, const std::optional<QString>& localCode,
                              const std::optional<QString>& visitorCode, const std::optional<QString>& startingAtRaw) {
  modifyRecords<PendingFollowToggle>(kPendingFile, [&](QList<PendingFollowToggle>& list) {
    // Only the last wish per fixture stays queued: follow, then unfollow, leaves a single record
    // with follow = false.
    list.removeIf([&](const PendingFollowToggle& t) { return t.fixtureId == fixtureId; });
    list.append(PendingFollowToggle{fixtureId, follow, localCode, visitorCode, startingAtRaw,
                                    widgetTimestamp(QDateTime::currentDateTimeUtc())});
  });
}

std::optional<QString> teamsCacheURL() {
  const auto dir = widgetIdentityDir();
  if (!dir) return std::nullopt;
  return *dir + u'/' + kTeamsCacheFile;
}

QMap<qint64, FenwaTeamEntity> readTeamsCache() {
  QMap<qint64, FenwaTeamEntity> cache;
  const auto path = teamsCacheURL();
  if (!path) return cache;
  for (const TeamRowDTO& row : readRecords<TeamRowDTO>(*path).list) cache.insert(row.id, FenwaTeamEntity::fromRow(row));
  return cache;
}

void mergeIntoTeamsCache(const QList<FenwaTeamEntity>& entities) {
  if (entities.isEmpty()) return;
  const auto path = teamsCacheURL();
  if (!path) return;
  widget::FileLock lock(*path);
  // The cache can always be fetched again: without the lock, skip the merge.
  if (!lock.held()) {
    widgetDebugLog(kTeamsCacheFile + QStringLiteral(": lock busy, merge skipped"));
    return;
  }
  // Read again under the lock, so rows another process merged meanwhile survive. The map sorts by
  // id: 7 and 10 cached plus a fetched 8 are written as 7, 8, 10. An unusable cache reads as empty
  // and is simply replaced.
  QMap<qint64, FenwaTeamEntity> cache = readTeamsCache();
  for (const FenwaTeamEntity& e : entities) cache.insert(e.id, e);
  QList<TeamRowDTO> rows;
  rows.reserve(cache.size());
  for (const FenwaTeamEntity& e : std::as_const(cache)) rows.append(e.toRow());
  writeRecords(*path, encodeRecordArray(rows), true);
}

void widgetDebugLog(const QString& message) {
  const auto dir = widgetIdentityDir();
  if (!dir) return;
  const QString path = *dir + u'/' + kDebugLogFile;
  QString oneLine = message;
  // The pair goes first, or a CRLF would become two spaces.
  oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
  const QByteArray line =
      (u'[' + widgetTimestamp(QDateTime::currentDateTimeUtc()) + QStringLiteral("] ") + oneLine + u'\n').toUtf8();
  // Rotate before opening: a file opened earlier would follow the rename, and the line would land
  // in `.1`.
  rotateDebugLogIfFull(path);
  // Appending (O_APPEND) keeps lines of several processes whole; it creates the file on first use.
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  f.write(line);
}

}  // namespace tovlin
