/*
 * Builds the content of the picks window and keeps it in step with the tab, the search text and
 * the picks. The first show starts an asynchronous fetch, whose result is kept in teams_ and
 * sections_ or, on failure, as loadError_. redraw() rebuilds both lists and the summary, while
 * showContent() only chooses the visible page. A toggled row goes to Picks, whose changed signal
 * leads back to redraw().
 */
#include "picks/picks_view.h"

#include "backend/live_scores.h"
#include "picks/pick_lists.h"
#include "picks/pick_row.h"
#include "picks/pick_tree.h"
#include "picks/picks.h"
#include "picks/picks_summary.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace tovlin {

const QString PicksView::kLoadErrorText = QStringLiteral("Couldn't load teams and leagues — check your connection.");

namespace {

constexpr int kPadding = 16;
constexpr int kSummaryPixels = 12;

// The values double as page indices of content_, so the pages must be inserted in this order.
enum Page { ErrorPage, TeamsPage, LeaguesPage };

void useSecondaryText(QWidget* w) {
  QPalette p = w->palette();
  // The colour is read once, at the time of the call, and set for all colour groups.
  p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
  w->setPalette(p);
}

}  // namespace

PicksView::PicksView(Picks& picks, const LiveScores& scores, PickImages* images, QWidget* parent)
    : QWidget(parent), picks_(picks), scores_(scores) {
  setMinimumSize(380, 520);

  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("tabs"));
  tabs_->addTab(QStringLiteral("Teams"));
  tabs_->addTab(QStringLiteral("Leagues"));
  tabs_->setExpanding(true);
  tabs_->setDrawBase(false);
  tabs_->setDocumentMode(true);
  tabs_->setAccessibleName(QStringLiteral("Teams or leagues"));

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("search"));
  search_->setClearButtonEnabled(true);
  // Lets eventFilter() see key presses before the field handles them.
  search_->installEventFilter(this);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("loadError"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setMargin(kPadding);
  useSecondaryText(error_);

  teamTree_ = new PickTree(images, this);
  teamTree_->setObjectName(QStringLiteral("teams"));
  teamTree_->setAccessibleName(QStringLiteral("Teams"));
  leagueTree_ = new PickTree(images, this);
  leagueTree_->setObjectName(QStringLiteral("leagues"));
  leagueTree_->setAccessibleName(QStringLiteral("Leagues"));

  content_ = new QStackedWidget(this);
  content_->insertWidget(ErrorPage, error_);
  content_->insertWidget(TeamsPage, teamTree_);
  content_->insertWidget(LeaguesPage, leagueTree_);
  content_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  summary_ = new QLabel(this);
  summary_->setObjectName(QStringLiteral("summary"));
  summary_->setWordWrap(true);
  QFont small = summary_->font();
  small.setPixelSize(kSummaryPixels);
  summary_->setFont(small);
  useSecondaryText(summary_);

  done_ = new QPushButton(QStringLiteral("Done"), this);
  done_->setObjectName(QStringLiteral("done"));
  done_->setDefault(true);
  done_->setAccessibleName(QStringLiteral("Done"));

  auto* top = new QVBoxLayout;
  top->setContentsMargins(kPadding, kPadding, kPadding, 0);
  top->addWidget(tabs_);
  auto* searchRow = new QVBoxLayout;
  searchRow->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  searchRow->addWidget(search_);
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  footer->setSpacing(kPadding);
  footer->addWidget(summary_, 1);
  footer->addWidget(done_, 0, Qt::AlignVCenter);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(top);
  column->addLayout(searchRow);
  column->addWidget(content_, 1);
  column->addLayout(footer);

  connect(tabs_, &QTabBar::currentChanged, this, &PicksView::setTab);
  // One query filters both lists, so both are rebuilt and scrolled up; the hidden one is then
  // ready when the tab changes.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    query_ = text;
    redraw();
    teamTree_->scrollToTop();
    leagueTree_->scrollToTop();
  });
  for (PickTree* tree : {teamTree_, leagueTree_}) {
    connect(tree, &PickTree::toggleRequested, this, [this, tree](const QModelIndex& index) { toggle(*tree, index); });
  }
  // Closes the top-level widget that holds the view, not just the view.
  connect(done_, &QPushButton::clicked, this, [this] { window()->close(); });
  connect(&picks_, &Picks::changed, this, &PicksView::redraw);

  // Needed although tab_ is already 0: the tab bar selected its first tab before the connection
  // above, so no signal has set the placeholder or the page yet.
  setTab(0);
  redraw();
}

void PicksView::setTab(int tab) {
  // Any value but 1 counts as the teams tab, so tab_ stays 0 or 1.
  tab_ = tab == 1 ? 1 : 0;
  // When called from code, this emits currentChanged and enters setTab() again; the nested call
  // finds the index equal and goes no deeper.
  if (tabs_->currentIndex() != tab_) tabs_->setCurrentIndex(tab_);
  const QString placeholder = tab_ == 0 ? QStringLiteral("Search teams") : QStringLiteral("Search leagues");
  search_->setPlaceholderText(placeholder);
  search_->setAccessibleName(placeholder);
  showContent();
}

void PicksView::focusSearch() { search_->setFocus(Qt::OtherFocusReason); }

void PicksView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again after each hide; the flag keeps the fetch to the first one.
  if (!loadStarted_) {
    loadStarted_ = true;
    // The returned task may be dropped: a QCoro task starts at once and runs on without its
    // handle.
    load();
  }
}

QCoro::Task<> PicksView::load() {
  // The view can be deleted while the fetch is pending. The pointer is then null, and the
  // coroutine must end before it touches a member.
  QPointer<PicksView> self(this);
  const LiveScores& scores = scores_;
  auto reply = co_await scores.fetchPicker();
  if (!self) co_return;
  if (reply) {
    sections_ = reply->sections;
    teams_ = reply->teams;
  } else {
    loadError_ = kLoadErrorText;
  }
  redraw();
  showContent();
  emit loadFinished();
}

bool PicksView::eventFilter(QObject* watched, QEvent* event) {
  // Down from the search field walks into the list.
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // With the error page up there is no list to enter, so the key is left to the field.
    if (key->key() == Qt::Key_Down && !loadError_) {
      currentTree().enter();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PicksView::toggle(const PickTree& tree, const QModelIndex& index) {
  const PickRow* row = tree.rows().row(index);
  if (!row) return;
  // A copy: the toggle rebuilds the rows the pointer points into.
  const std::variant<PickTeam, PickLeague> pick = row->pick;
  // The type held selects the Picks::toggle overload. Its changed signal runs redraw() before this
  // call returns.
  std::visit([this](const auto& p) { picks_.toggle(p); }, pick);
}

// Until a catalogue arrives, or if the fetch fails, teams_ and sections_ are empty and only the
// picks feed the lists.
void PicksView::redraw() {
  const PickSearch search(query_);
  teamTree_->setSections(teamList(picks_.teams(), teams_, search));
  leagueTree_->setSections(leagueList(picks_.leagues(), sections_, search));
  summary_->setText(picksSummary(picks_.teams().size(), picks_.leagues().size()));
  summary_->setAccessibleName(summary_->text());
}

void PicksView::showContent() {
  // An error outranks the tab: switching tabs then changes the search placeholder but not the
  // page.
  if (loadError_) {
    error_->setText(*loadError_);
    content_->setCurrentIndex(ErrorPage);
  } else {
    content_->setCurrentIndex(tab_ == 0 ? TeamsPage : LeaguesPage);
  }
}

PickTree& PicksView::currentTree() const { return tab_ == 0 ? *teamTree_ : *leagueTree_; }

}  // namespace tovlin
