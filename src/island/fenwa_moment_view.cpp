#include "island/fenwa_moment_view.h"

#include "design/cx_colors.h"
#include "design/design_colors.h"
#include "design/moment_colors.h"
#include "design/radii.h"
#include "design/team_colors.h"
#include "design/typography.h"
#include "scoreboard/design_ui.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

namespace tovlin {

namespace {

constexpr qreal kAvatarSize = 20;
constexpr qreal kAvatarOpacity = 0.3;

bool present(const std::optional<QString>& s) { return s && !s->isEmpty(); }

ui::View white(const QString& text, const FontToken& font) {
  return ui::View(ui::Text(text).font(uiFont(font))).foregroundColor(ui::Paint(CXColors::white)).lineLimit(1);
}

}  // namespace

ui::Paint FenwaMomentView::background() const {
  const QString kind = state.activeMomentKind.value_or(QString());
  if (kind == u"milestone") return milestoneGradient();
  if (kind == u"wicket") return uiPaint(DesignColors::Accent::red);
  if (kind == u"postGame" && state.activeMomentWinnerTeamCode)
    return uiPaint(liveActivityTeamPrimary(*state.activeMomentWinnerTeamCode));
  return ui::Paint(kLockScreenCardBackground);
}

ui::View FenwaMomentView::body() const {
  const bool lock = forLockScreen;
  const QString title = state.activeMomentTitle.value_or(QString()).toUpper();

  ui::View content;
  if (state.activeMomentKind == QStringLiteral("wicket")) {
    content = white(title, kMomentTitleFont).frame({.maxWidth = ui::Infinity}).id(QStringLiteral("title"));
  } else {
    ui::Views details;
    if (state.activeMomentAvatarURL)
      details.push_back(ui::Circle()
                            .fill(ui::Paint(CXColors::white).opacity(kAvatarOpacity))
                            .frame(kAvatarSize, kAvatarSize)
                            .clipShape(ui::Circle())
                            .id(QStringLiteral("avatar")));
    if (present(state.activeMomentSubtitle))
      details.push_back(white(*state.activeMomentSubtitle, kMomentSubtitleFont)
                            .minimumScaleFactor(0.7)
                            .allowsTightening(true)
                            .id(QStringLiteral("subtitle")));
    if (present(state.activeMomentScoreDetail))
      details.push_back(white(*state.activeMomentScoreDetail, kMomentSubtitleFont).id(QStringLiteral("scoreDetail")));
    content = ui::HStack(4, ui::VAlign::Center,
                         {white(title, kMomentTitleFont).id(QStringLiteral("title")), ui::Spacer(0),
                          ui::HStack(4, ui::VAlign::Center, std::move(details))});
  }

  const ui::Shape shape = ui::RoundedRectangle(lock ? 0 : Radii::momentBanner, ui::CornerStyle::Continuous);
  const ui::View banner = content.padding(ui::Edges::symmetric(lock ? 20 : 16, lock ? 12 : 8))
                              .frame({.maxWidth = ui::Infinity})
                              .background(shape.fill(background()))
                              .clipShape(shape)
                              .id(QStringLiteral("banner"));
  return lock ? banner : banner.padding(ui::Edges{0, 8, 8, 8});
}

}  // namespace tovlin
