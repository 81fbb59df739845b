#pragma once
// Every route of the backend, as a function of a request to a reply.

#include "server/access_check.h"
#include "server/catalogue_store.h"
#include "server/crest_painter.h"
#include "server/match_feed.h"
#include "server/reply.h"
#include "server/request.h"

#include <QString>

namespace tovlin::server {

struct UpdateInfo {
  QString version;
  QString url;
  QString notes;
};

class Routes {
 public:
  static constexpr qsizetype kMaxBody = 64 * 1024;

  Routes(QByteArray anonKey, CatalogueStore& store, MatchFeed& feed, QString imageBase, UpdateInfo update);

  Reply handle(const Request& r);

 private:
  Reply macNotch(const Request& r);
  Reply islandState(const Request& r);
  Reply userProfiles(const Request& r);
  Reply teamsForPicker(const Request& r);
  Reply picker();
  Reply image(const Request& r);
  Reply updates() const;

  AccessCheck access_;
  CatalogueStore& store_;
  MatchFeed& feed_;
  QString imageBase_;
  UpdateInfo update_;
  CrestPainter painter_;
};

}  // namespace tovlin::server
