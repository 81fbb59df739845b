/*
 * Draws the banner of an active moment in one of two layouts. A wicket shows its title in two
 * parts, centred as a group; other kinds show the title on the left and the optional avatar,
 * subtitle and score detail on the right. The background and the ink are chosen separately but
 * test for the same post-game winner, and they must stay in step for the text to be readable on
 * the team's colour.
 */
#include "island/fenwa_moment_view.h"

#include "design/contrast.h"
#include "design/cx_colors.h"
#include "design/design_colors.h"
#include "design/moment_colors.h"
#include "design/radii.h"
#include "design/team_colors.h"
#include "design/typography.h"
#include "design/color.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

namespace {

constexpr qreal kAvatarSize = 20;
constexpr qreal kAvatarOpacity = 0.3;
// A long dismissal shrinks this far before it loses its end (the runs).
constexpr qreal kDismissalMinimumScale = 0.6;
constexpr qreal kWicketSpacing = 6;

bool present(const std::optional<QString>& s) { return s && !s->isEmpty(); }

ui::View label(const QString& text, const ui::Font& font, const ui::Paint& ink) {
  return ui::View(ui::Text(text).font(font)).foregroundColor(ink).lineLimit(1);
}

}  // namespace

// Splits after the first exclamation mark and trims both parts: "OUT! CAUGHT 45" gives "OUT!" and
// "CAUGHT 45". Without a mark the first part is empty and the whole title is the second.
std::pair<QString, QString> FenwaMomentView::splitWicketTitle(const QString& title) {
  const qsizetype bang = title.indexOf(QLatin1Char('!'));
  if (bang < 0) return {QString(), title.trimmed()};
  return {title.left(bang + 1).trimmed(), title.mid(bang + 1).trimmed()};
}

// A post-game moment without a winner's code gets the plain card background, as does a missing or
// unknown kind.
ui::Paint FenwaMomentView::background() const {
  const QString kind = state.activeMomentKind.value_or(QString());
  if (kind == u"milestone") return milestoneGradient();
  if (kind == u"wicket") return ui::Paint(DesignColors::Accent::red);
  if (kind == u"postGame" && state.activeMomentWinnerTeamCode)
    return ui::Paint(liveActivityTeamPrimary(*state.activeMomentWinnerTeamCode));
  return ui::Paint(kLockScreenCardBackground);
}

ui::View FenwaMomentView::body() const {
  const bool lock = forLockScreen;
  // Capitals are applied before the split, so both parts of a wicket title get them.
  const QString title = state.activeMomentTitle.value_or(QString()).toUpper();
  // White, unless a winner's colour is too light for it.
  const ui::Paint ink = state.activeMomentKind == QStringLiteral("postGame") && state.activeMomentWinnerTeamCode
                            ? ui::Paint(readableTextOn(liveActivityTeamPrimary(*state.activeMomentWinnerTeamCode)))
                            : ui::Paint(CXColors::white);

  ui::View content;
  // A missing kind compares unequal to the string and so takes the general layout.
  if (state.activeMomentKind == QStringLiteral("wicket")) {
    // The exclamation stays whole; the dismissal shrinks, then truncates.
    const auto [head, dismissal] = splitWicketTitle(title);
    ui::Views parts;
    if (!head.isEmpty()) parts.push_back(label(head, kMomentTitleFont, ink).fixedSize().id(QStringLiteral("title")));
    // Without a head the second part takes over the id "title". It is then added even when empty,
    // so a wicket banner has one view with that id in every case.
    if (!dismissal.isEmpty() || head.isEmpty())
      parts.push_back(label(dismissal, kMomentTitleFont, ink)
                          .minimumScaleFactor(kDismissalMinimumScale)
                          .allowsTightening(true)
                          .id(head.isEmpty() ? QStringLiteral("title") : QStringLiteral("dismissal")));
    content = ui::HStack(kWicketSpacing, ui::VAlign::Center, std::move(parts)).frame({.maxWidth = ui::Infinity});
  } else {
    // Absent details add no view, so they leave no stray gaps in the inner stack.
    ui::Views details;
    if (state.activeMomentAvatarURL)
      details.push_back(ui::Circle()
                            .fill(ui::Paint(CXColors::white).opacity(kAvatarOpacity))
                            .frame(kAvatarSize, kAvatarSize)
                            .clipShape(ui::Circle())
                            .id(QStringLiteral("avatar")));
    if (present(state.activeMomentSubtitle))
      details.push_back(label(*state.activeMomentSubtitle, kMomentSubtitleFont, ink)
                            .minimumScaleFactor(0.7)
                            .allowsTightening(true)
                            .id(QStringLiteral("subtitle")));
    if (present(state.activeMomentScoreDetail))
      details.push_back(label(*state.activeMomentScoreDetail, kMomentSubtitleFont, ink).id(QStringLiteral("scoreDetail")));
    content = ui::HStack(4, ui::VAlign::Center,
                         {label(title, kMomentTitleFont, ink).id(QStringLiteral("title")), ui::Spacer(0),
                          ui::HStack(4, ui::VAlign::Center, std::move(details))});
  }

  // The same shape fills the background and clips the content, so nothing shows outside the
  // rounded corners. On the lock screen the radius is 0.
  const ui::Shape shape = ui::RoundedRectangle(lock ? 0 : Radii::momentBanner, ui::CornerStyle::Continuous);
  const ui::View banner = content.padding(ui::Edges::symmetric(lock ? 20 : 16, lock ? 12 : 8))
                              .frame({.maxWidth = ui::Infinity})
                              .background(shape.fill(background()))
                              .clipShape(shape)
                              .id(QStringLiteral("banner"));
  // The margin is added outside the view with the id "banner", so that id covers the painted area
  // alone. The lock-screen banner has no margin and can meet the card's edges.
  return lock ? banner : banner.padding(ui::Edges{0, 8, 8, 8});
}

}  // namespace tovlin
