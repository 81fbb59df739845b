#pragma once
// Every route of the backend, as a function of a request to a reply, in one
// table: path, who may call it, its methods, where it may run and its handler.
// A new route is one row of that table; every reply, a 404 included, leaves
// through `handle`, which gives it the headers all replies carry.

#include "server/access_check.h"
#include "server/catalogue_store.h"
#include "server/crest_painter.h"
#include "server/live_replies.h"
#include "server/match_feed.h"
#include "server/reply.h"
#include "server/request.h"

#include <QString>
#include <QThread>

#include <array>

namespace tovlin::server {

struct UpdateInfo {
  QString version;
  QString url;
  QString notes;
};

class Routes {
 public:
  static constexpr qsizetype kMaxBody = 64 * 1024;
  // Longer searches match nothing useful and only cost the database.
  static constexpr int kMaxSearchChars = 100;

  enum class Access { Open, EdgeFunction, Rest };
  // Where a handler may run: on any thread (it reads only the key, the options
  // and the live feed, which guards itself), or only on the thread that made
  // the Routes (the catalogue's SQL connection and the crest painter live there).
  enum class Runs { AnyThread, OwnerThread };

  struct Route {
    QLatin1StringView path;
    bool prefix;  // the path is a folder: everything below it
    Access access;
    std::array<const char*, 2> methods;  // unused slots are null
    Runs (*runs)(const Request&);
    Reply (Routes::*handler)(const Request&);
  };

  Routes(QByteArray anonKey, CatalogueStore& store, MatchFeed& feed, QString imageBase, UpdateInfo update);

  // The row for a path; null when no route serves it (the reply is a 404).
  static const Route* find(QStringView path);
  // Where the reply to a request may be made; unknown paths answer anywhere.
  static Runs runsOf(const Request& r);
  // Where this request's reply is made: as `runsOf`, and on the owner thread
  // too when it names a later tick than a feed that fetches holds.
  Runs placeOf(const Request& r);

  // The reply to `r`, with every header it carries except the framing ones.
  // On the thread `placeOf(r)` names.
  Reply handle(const Request& r);
  // The reply to a request refused before its route was asked (a body over
  // the limit, a malformed request): the same headers as every other reply.
  static Reply refusal(int status, const QString& code, const QString& message);

 private:
  Reply dispatch(const Request& r);
  Reply macNotch(const Request& r);
  Reply islandState(const Request& r);
  Reply userProfiles(const Request& r);
  Reply teamsForPicker(const Request& r);
  Reply health(const Request& r);
  Reply updates(const Request& r);
  Reply image(const Request& r);
  Reply picker();
  std::optional<Reply> reachSeenTick(const Request& r, QString& note);

  static const std::array<Route, 7> kTable;

  AccessCheck access_;
  CatalogueStore& store_;
  QString imageBase_;
  UpdateInfo update_;
  CrestPainter painter_;
  LiveReplies live_;  // guards the feed for the worker threads
  QThread* owner_;    // the thread that made the routes, the feed's own
};

}  // namespace tovlin::server
