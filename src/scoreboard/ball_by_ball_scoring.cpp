/*
 * Draws one ball's badge: a text or an icon on a rounded fill, both chosen by the ball's type.
 * body() prefers the resolved text; without one, only drs and injury show an icon and other types
 * leave the fill blank. badgeBackground() and inkOn() must name the same colour for a type, since
 * the ink is worked out for that fill.
 */
#include "scoreboard/ball_by_ball_scoring.h"

#include "design/contrast.h"
#include "design/cx_colors.h"
#include "design/moment_colors.h"
#include "design/design_colors.h"
#include "design/color.h"
#include "design/typography.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/symbol.h"
#include "ui/text.h"

namespace tovlin {

namespace {

using T = BallByBallValueType;

// These types get the default fill in badgeBackground() and the primary label colour for their
// text; run4 and run6 have fills of their own and so are not listed.
bool isQuietRun(T t) { return t == T::run0 || t == T::run1 || t == T::run2 || t == T::run3 || t == T::run5; }

ui::View badgeBackground(T type, const ui::Shape& shape) {
  switch (type) {
    case T::run4: return shape.fill(DesignColors::Accent::blue);
    case T::run6: return shape.fill(DesignColors::Accent::purple);
    case T::wicket: return shape.fill(DesignColors::Accent::red);
    case T::extras: return shape.fill(DesignColors::Accent::brown);
    case T::milestone: return shape.fill(milestoneGradient());
    case T::injury:
      // The border comes second so that it is drawn over the fill.
      return ui::ZStack({shape.fill(DesignColors::BackgroundsSolid::secondary),
                         shape.strokeBorder(DesignColors::Accent::red, 1)});
    case T::drs: return shape.fill(DesignColors::Accent::mint);
    default: return shape.fill(DesignColors::BackgroundsTransparent::primary);
  }
}

// The text and icon colour on a badge's fill: white, unless white does not read
// on it (a mint review badge, an injury badge on the light scheme's white).
ui::DynamicColor inkOn(T type) {
  switch (type) {
    case T::run4: return readableTextOn(DesignColors::Accent::blue);
    case T::run6: return readableTextOn(DesignColors::Accent::purple);
    case T::wicket: return readableTextOn(DesignColors::Accent::red);
    case T::extras: return readableTextOn(DesignColors::Accent::brown);
    case T::drs: return readableTextOn(DesignColors::Accent::mint);
    case T::injury:
      return readableTextOn(DesignColors::BackgroundsSolid::secondary);
    case T::milestone: {
      // The text sits across the middle of the gradient.
      const QColor top = kMomentMilestoneGradientTop, bottom = kMomentMilestoneGradientBottom;
      // Averages each channel: a red of 0.8 at the top and 0.4 at the bottom gives 0.6.
      const QColor mid = QColor::fromRgbF((top.redF() + bottom.redF()) / 2, (top.greenF() + bottom.greenF()) / 2,
                                          (top.blueF() + bottom.blueF()) / 2);
      return fixedColor(readableTextOn(mid));
    }
    default: return fixedColor(CXColors::white);
  }
}

}  // namespace

std::optional<QString> BallByBallScoring::resolvedDisplayText() const {
  return tovlin::resolvedDisplayText(type, displayTextOverride);
}

ui::View BallByBallScoring::body() const {
  const BallBadgeMetrics m = ballBadgeMetrics(size);
  const std::optional<QString> text = resolvedDisplayText();

  ui::View content;
  if (text) {
    // inkOn() would give a quiet run fixed white, so these take the label colour instead.
    const ui::Paint color = isQuietRun(type) ? ui::Paint(DesignColors::Labels::primary) : ui::Paint(inkOn(type));
    content = ui::View(ui::Text(*text).font(m.font))
                  .foregroundColor(color)
                  .lineLimit(1)
                  .multilineTextAlignment(ui::TextAlignment::Center)
                  .fixedSize(true, false);
  } else if (type == T::drs) {
    content = ui::View(ui::Symbol(QStringLiteral("video.fill")).size(m.iconFont.size))
                  .font(m.iconFont)
                  .foregroundColor(inkOn(type));
  } else if (type == T::injury) {
    // The icon is red like the badge's border, whereas an injury badge with text takes its colour
    // from inkOn().
    content = ui::View(ui::Symbol(QStringLiteral("bandage.fill")).size(m.iconFont.size))
                  .font(m.iconFont)
                  .foregroundColor(DesignColors::Accent::red);
  }

  const ui::Shape shape = ui::RoundedRectangle(m.cornerRadius, ui::CornerStyle::Continuous);
  // The order matters. Padding comes first, so it counts towards the minimum width, and is zero
  // without text, which leaves an icon or blank badge as a square of side m.height. The fill is
  // added after the frames, so it covers the whole badge and not just the text.
  return content.padding(ui::Edge::Horizontal, text ? m.textPadding : 0)
      .frame({.minWidth = m.height, .minHeight = m.height})
      .frame(std::nullopt, m.height)
      .background(badgeBackground(type, shape))
      .clipShape(shape)
      .fixedSize(true, false);
}

}  // namespace tovlin
