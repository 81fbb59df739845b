#pragma once
// "Choose team…": a small search over the widget's team query. Blank text
// lists the suggestions (India and the user's favourites); typing searches
// the backend after a short pause. Replies to an older text are dropped.

#include "widget/fenwa_team_entity_query.h"

#include <QDialog>
#include <QTimer>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace tovlin {

class TeamPickerDialog : public QDialog {
  Q_OBJECT
 public:
  TeamPickerDialog(const FenwaTeamEntityQuery& query, QWidget* parent = nullptr);

  // The team chosen when the dialog was accepted.
  std::optional<FenwaTeamEntity> chosen() const { return chosen_; }
  QLineEdit* searchField() const { return search_; }
  QListWidget* list() const { return list_; }
  // Finished look-ups, for tests.
  int answers() const { return answers_; }
  // Takes the selected row; nothing happens while none is selected.
  void accept() override;

 signals:
  void answered();

 private:
  QCoro::Task<> lookUp();
  void showTeams(const QList<FenwaTeamEntity>& teams);

  const FenwaTeamEntityQuery query_;  // a copy: the dialog may outlive its opener
  QLineEdit* search_ = nullptr;
  QListWidget* list_ = nullptr;
  QLabel* status_ = nullptr;
  QTimer debounce_;
  QList<FenwaTeamEntity> shown_;
  std::optional<FenwaTeamEntity> chosen_;
  quint64 generation_ = 0;
  int answers_ = 0;
};

}  // namespace tovlin
