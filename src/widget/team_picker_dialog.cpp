/*
 * Shows teams for a search text and hands back the one picked. A text change restarts a
 * single-shot timer, whose timeout starts the lookUp() coroutine; its reply goes to showTeams(),
 * which rebuilds the visible list and shown_ together. A row number therefore indexes both, and
 * accept() relies on that to read the choice back from shown_.
 */
#include "widget/team_picker_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovlin {

namespace {

constexpr int kSearchPauseMs = 300;
constexpr int kMaxSearchChars = 100;

}  // namespace

TeamPickerDialog::TeamPickerDialog(const FenwaTeamEntityQuery& query, QWidget* parent) : QDialog(parent), query_(query) {
  setWindowTitle(QStringLiteral("Choose team"));
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(QStringLiteral("Search teams"));
  search_->setMaxLength(kMaxSearchChars);
  search_->setClearButtonEnabled(true);
  list_ = new QListWidget(this);
  status_ = new QLabel(QStringLiteral("Loading…"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Choose"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(search_);
  layout->addWidget(list_);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  resize(320, 380);

  debounce_.setSingleShot(true);
  debounce_.setInterval(kSearchPauseMs);
  connect(&debounce_, &QTimer::timeout, this, [this] { lookUp(); });
  // start() on a running timer begins the wait again, so a burst of keystrokes gives one look-up,
  // 300 ms after the last.
  connect(search_, &QLineEdit::textChanged, this, [this] { debounce_.start(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, &TeamPickerDialog::accept);
  connect(buttons, &QDialogButtonBox::accepted, this, &TeamPickerDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TeamPickerDialog::reject);
  lookUp();
}

QCoro::Task<> TeamPickerDialog::lookUp() {
  const quint64 mine = ++generation_;
  const QString text = search_->text().trimmed();
  status_->setText(QStringLiteral("Loading…"));
  QPointer<TeamPickerDialog> self(this);
  QList<FenwaTeamEntity> teams;
  if (text.isEmpty()) {
    teams = co_await query_.suggestedEntities();
  } else {
    teams = co_await query_.entitiesMatching(text);
  }
  // self is tested first, because generation_ is a member and the dialog may have been deleted
  // during the await. If look-up 1 answers after look-up 2 began, mine is 1 and generation_ is 2,
  // so its reply is neither drawn nor counted.
  if (!self || mine != generation_) co_return;
  showTeams(teams);
  ++answers_;
  emit answered();
}

void TeamPickerDialog::showTeams(const QList<FenwaTeamEntity>& teams) {
  shown_.clear();
  list_->clear();
  for (const FenwaTeamEntity& t : teams) {
    // Skipped before both appends, so list rows and shown_ indexes stay equal.
    if (t.id == FenwaTeamEntity::kPlaceholderId) continue;
    shown_.append(t);
    auto* item = new QListWidgetItem(t.subtitle().isEmpty() ? t.title() : t.title() + QStringLiteral("  —  ") + t.subtitle());
    list_->addItem(item);
  }
  if (!shown_.isEmpty()) list_->setCurrentRow(0);
  status_->setText(shown_.isEmpty() ? QStringLiteral("No teams found (is the backend reachable?)") : QString());
}

void TeamPickerDialog::accept() {
  const int row = list_->currentRow();
  // An empty list has current row -1, so the dialog stays open.
  if (row < 0 || row >= shown_.size()) return;
  chosen_ = shown_[row];
  QDialog::accept();
}

}  // namespace tovlin
