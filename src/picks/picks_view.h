#pragma once
// The content of the picks window: tabs "Teams" and "Leagues", a search field,
// the two lists (or the load error), and a footer with the summary and "Done".
// Fetches the picker catalogue once, the first time it is shown; every toggle
// goes through `Picks`.

#include "backend/pick_section.h"
#include "backend/pick_team.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace tovlin {

class LiveScores;
class PickImages;
class PickTree;
class Picks;

class PicksView : public QWidget {
  Q_OBJECT

 public:
  static const QString kLoadErrorText;

  // `picks`, `scores` and `images` must outlive the view; `images` may be null.
  PicksView(Picks& picks, const LiveScores& scores, PickImages* images, QWidget* parent = nullptr);

  // Fetches the picker reply and fills both lists; on any failure shows the
  // fixed error text. Safe to outlive the view.
  QCoro::Task<> load();

  int tab() const { return tab_; }
  void setTab(int tab);
  const QString& query() const { return query_; }
  const std::optional<QString>& loadError() const { return loadError_; }
  void focusSearch();

  PickTree& teamTree() const { return *teamTree_; }
  PickTree& leagueTree() const { return *leagueTree_; }

 signals:
  // load() has finished, with or without a catalogue.
  void loadFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toggle(const PickTree& tree, const QModelIndex& index);
  void redraw();
  void showContent();
  PickTree& currentTree() const;

  Picks& picks_;
  const LiveScores& scores_;

  int tab_ = 0;
  QString query_;
  QList<PickTeam> teams_;
  QList<PickSection> sections_;
  std::optional<QString> loadError_;
  bool loadStarted_ = false;

  QTabBar* tabs_;
  QLineEdit* search_;
  QStackedWidget* content_;
  QLabel* error_;
  PickTree* teamTree_;
  PickTree* leagueTree_;
  QLabel* summary_;
  QPushButton* done_;
};

}  // namespace tovlin
