#include "notch/notch_view.h"

#include "card/card_environment.h"
#include "card/fenwa_expo_lock_screen.h"
#include "design/design_colors.h"
#include "design/notch_colors.h"
#include "island/di_compact_pill.h"
#include "island/di_test_state_pill.h"
#include "island/fenwa_di_compact_leading.h"
#include "island/fenwa_di_compact_trailing.h"
#include "island/fenwa_di_hug_content_key.h"
#include "notch/fenwa_di_expanded.h"
#include "notch/live_game_pill.h"
#include "notch/notch_model.h"
#include "design/color.h"
#include "design/typography.h"
#include "ui/activity_indicator.h"
#include "ui/custom_layout.h"
#include "ui/layout.h"
#include "ui/lazy_stack.h"
#include "ui/readers.h"
#include "ui/scroll_view.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace tovlin {

using namespace notch_metrics;

const QString NotchView::kShapeId = QStringLiteral("notch");

NotchViewState NotchViewState::of(const NotchModel& m, const QDateTime& now) {
  NotchViewState s{m.props(), m.islandUnavailable(), m.momentShowing(), m.opensOnClick(), m.shown(), m.others()};
  const ServiceHealth& h = m.health();
  if (s.shown && isStale(h, now)) {
    s.staleNote = h.lastGoodIsland ? updatedAgoText(*h.lastGoodIsland, now) : h.reason;
  }
  return s;
}

namespace {

qreal lerp(qreal a, qreal b, qreal t) { return a + (b - a) * t; }

// The strip of other games' side insets, also the length of its edge fades.
constexpr qreal kStripInset = 16;

ui::Paint primary() { return ui::Paint(DesignColors::Labels::primary); }
ui::Paint tertiary() { return ui::Paint(DesignColors::Labels::tertiary); }

ui::Shape notchShape(qreal radius) {
  return ui::UnevenRoundedRectangle({0, radius, radius, 0}, ui::CornerStyle::Continuous);
}

// Sizes the notch between its closed size and the opened card's, by the
// opening progress. The last child is the card whose height the open notch
// takes; the first is what is shown, hung from the top centre.
class NotchFrame final : public ui::Layout {
 public:
  NotchFrame(QSizeF closed, qreal progress, bool expanded) : closed_(closed), p_(progress), expanded_(expanded) {}

  QSizeF sizeThatFits(const ui::Proposal&, const ui::LayoutSubviews& s) const override {
    qreal openHeight = closed_.height();
    if (p_ > 0 && !s.empty()) openHeight = s.back().sizeThatFits(ui::Proposal(kOpenWidth, std::nullopt)).height();
    return {lerp(closed_.width(), kOpenWidth, p_), lerp(closed_.height(), openHeight, p_)};
  }

  void placeSubviews(const QRectF& b, const ui::Proposal&, const ui::LayoutSubviews& s) const override {
    const QPointF top(b.center().x(), b.top());
    for (size_t i = 0; i < s.size(); ++i) {
      const bool card = expanded_ || i > 0;
      s[i].place(top, ui::UnitPoint::top(),
                 card ? ui::Proposal(kOpenWidth, std::nullopt) : ui::Proposal(closed_));
    }
  }

 private:
  QSizeF closed_;
  qreal p_;
  bool expanded_;
};

ui::View codeWing(const QString& code) {
  return ui::Text(code)
      .font(NotchTypography::code)
      .foregroundColor(primary())
      .padding(ui::Edge::Horizontal, 8);
}

// The closed shape: the notch with a wing each side, as tall as the tallest
// thing a wing shows. Line heights come from the fonts, not from the glyphs, so
// any sample text gives the height every score, code and state word gets.
QSizeF closedSize(const NotchView& v, ui::TextMeasurer& measurer, const ui::Environment& env) {
  // Built once: the same nodes every refresh, so sizeThatFits answers from what
  // it kept. Never destroyed, as the layout caches: views hold what Qt frees at exit.
  static const std::array<ui::View, 3>& samples = *new std::array<ui::View, 3>{
      DICompactPill{QStringLiteral("AUS"), std::nullopt, QStringLiteral("187/4"), QStringLiteral("19.3"), true},
      DITestStatePill{QStringLiteral("Lead"), QStringLiteral("275")},
      codeWing(QStringLiteral("AUS")),
  };
  qreal wings = 0;
  for (const ui::View& s : samples)
    wings = std::max(wings, ui::sizeThatFits(s, ui::Proposal(kWing - kWingInset, std::nullopt), measurer, env).height());
  return {closedWidth(v.notchWidth), closedHeight(v.notchHeight, std::ceil(wings - 1e-6))};
}

}  // namespace

ui::View NotchView::compactRow(QSizeF closed) const {
  ui::View left, right;
  if (state.props) {
    left = FenwaDICompactLeading{*state.props};
    right = FenwaDICompactTrailing{*state.props};
  } else if (state.shown) {
    left = codeWing(state.shown->localCode);
    right = codeWing(state.shown->visitorCode);
  }
  const qreal wing = kWing - kWingInset;
  return ui::HStack(0, ui::VAlign::Center,
                    {
                        left.frame({.minWidth = wing, .maxWidth = wing, .alignment = ui::Leading}).id(QStringLiteral("leftWing")),
                        ui::Spacer(notchWidth),
                        right.frame({.minWidth = wing, .maxWidth = wing, .alignment = ui::Trailing}).id(QStringLiteral("rightWing")),
                    })
      .padding(ui::Edge::Horizontal, kWingInset)
      .frame(closed.width(), closed.height())
      .opacity(state.staleNote.isEmpty() ? 1 : kStaleOpacity);
}

ui::View NotchView::expandedCard() const {
  ui::View match;
  if (state.props) {
    match = FenwaDIExpanded{*state.props}
                .body()
                .environment<FenwaDIHugContentKey>(true)
                .environment<FenwaRemotePlayerAvatarsKey>(true)
                .environment<FenwaDIRowSpacingKey>(11)
                .environment<FenwaDILogoSizeKey>(32);
  } else if (state.islandUnavailable && state.shown) {
    const LiveGame& g = *state.shown;
    match = ui::VStack(4, ui::HAlign::Center,
                       {
                           ui::Text(g.localCode + QStringLiteral(" v ") + g.visitorCode + QStringLiteral(" · ") + g.status)
                               .font(NotchTypography::title)
                               .foregroundColor(primary()),
                           ui::Text(QStringLiteral("Live details aren't available for this match"))
                               .font(NotchTypography::note)
                               .foregroundColor(tertiary()),
                       })
                .frame({.maxWidth = ui::Infinity, .minHeight = 60, .alignment = ui::Center});
  } else {
    match = ui::ActivityIndicator().frame({.maxWidth = ui::Infinity, .minHeight = 60, .alignment = ui::Center});
  }

  ui::Views rows{
      ui::Rectangle().fill(kClear).frame(std::nullopt, notchHeight + 22),
      match.padding(ui::Edge::Horizontal, kMatchInset).id(QStringLiteral("match")),
  };
  if (!state.staleNote.isEmpty()) {
    rows.push_back(ui::Text(state.staleNote)
                       .font(NotchTypography::staleNote)
                       .foregroundColor(tertiary())
                       .padding(ui::Edge::Top, 8)
                       .id(QStringLiteral("staleNote")));
  }
  if (!state.others.isEmpty()) {
    rows.push_back(ui::EnvironmentReader([](const ui::Environment& env) {
                     return ui::Rectangle()
                         .fill(DesignColors::Labels::tertiary.opacity(0.3))
                         .frame(std::nullopt, 1 / std::max<qreal>(1, env.displayScale()));
                   })
                       .padding(ui::Edge::Horizontal, 12)
                       .padding(ui::Edge::Top, 14)
                       .id(QStringLiteral("hairline")));
    rows.push_back(ui::Text(QStringLiteral("Other Live Games (%1)").arg(state.others.size()))
                       .font(NotchTypography::code)
                       .foregroundColor(primary())
                       .padding(ui::Edges{10, 20, 6, 20}));
    ui::Views pills;
    for (const LiveGame& g : state.others) {
      const qint64 id = g.id;
      auto pin = this->pin;
      pills.push_back(LiveGamePill{g, [pin, id] {
                                     if (pin) pin(id);
                                   }}
                          .body()
                          .id(QString::number(id)));
    }
    // Only the pills in view (and half a strip either side) are laid out and
    // painted; their sizes are kept from frame to frame.
    // The strip runs under the card's edges: both edges fade over the strip's
    // inset, so a pill cut by an edge hints that there is more, and one at rest is untouched.
    const qreal fade = kStripInset / kOpenWidth;
    const ui::Gradient edges(
        QList<ui::GradientStop>{{0, Qt::transparent}, {fade, Qt::black}, {1 - fade, Qt::black}, {1, Qt::transparent}});
    rows.push_back(ui::ScrollView(ui::Axis::Horizontal,
                                  ui::LazyHStack(8, ui::VAlign::Center, pills).padding(ui::Edge::Horizontal, kStripInset))
                       .mask(ui::LinearGradient(edges, ui::UnitPoint::leading(), ui::UnitPoint::trailing()))
                       .id(QStringLiteral("strip")));
  }
  return ui::VStack(0, ui::HAlign::Leading, rows)
      .padding(ui::Edge::Bottom, 16)
      .frame({.minWidth = kOpenWidth, .maxWidth = kOpenWidth, .alignment = ui::TopLeading});
}

namespace {

// The notch with its closed shape `closed`. Built once per change of the model
// (a reader's content is kept), outside the animated closure: each frame of the
// opening lays out these same nodes again, and a transition draws the same card
// from one cached layer.
ui::View animatedNotch(const NotchView& self, QSizeF closed) {
  const bool isExpanded = self.expanded();
  const ui::Transition fade = ui::Transition::opacity().animation(NotchView::kSpring);
  // The scale keeps its own spring when combined: the card takes the notch's.
  const ui::Transition grow =
      ui::Transition::scale(0.92, ui::UnitPoint::top()).combined(fade).animation(NotchView::kSpring);
  const ui::View shown = isExpanded ? self.expandedCard().id(QStringLiteral("card")).transition(grow)
                                    : self.compactRow(closed).id(QStringLiteral("compact")).transition(fade);
  // While closing, the card still sets the height the notch shrinks from. Built
  // when a closing first lays it out: a closed notch's refresh builds no card.
  // Hidden, it enters as one (a fade nothing draws, left under its own id): the
  // scores' fades inside do not run, nor ask for frames.
  const ui::View closing = isExpanded ? ui::Empty() : ui::EnvironmentReader([self](const ui::Environment&) {
    return self.expandedCard()
        .id(QStringLiteral("card"))
        .transition(ui::Transition::opacity().animation(NotchView::kSpring))
        .hidden()
        .allowsHitTesting(false)
        .id(QStringLiteral("closing"));
  });
  const bool glows = isExpanded && self.state.props;
  const ui::View glowsView =
      glows ? FenwaExpoLockScreen::forNotch(*self.state.props).sideGlows().id(QStringLiteral("glows")).transition(fade)
            : ui::Empty();
  const ui::View content = ui::ZStack(ui::Top, {shown}).id(QStringLiteral("content"));
  // Its own id keeps the glows' fading ghost inside the notch's clip.
  const ui::View background = ui::ZStack({ui::Color(kNotchBackground), glowsView}).id(QStringLiteral("background"));
  const bool opensOnClick = self.state.opensOnClick;
  const bool open = self.open;
  const auto setOpen = self.setOpen;
  const auto showMenu = self.showMenu;
  const auto hover = [setOpen, opensOnClick](bool inside) {
    // In click mode entering does nothing; leaving still closes.
    if (inside && opensOnClick) return;
    if (setOpen) setOpen(inside);
  };
  const auto tap = [setOpen, opensOnClick, open] {
    if (opensOnClick && !open && setOpen) setOpen(true);
  };
  const auto menu = [showMenu](QPointF at) {
    if (showMenu) showMenu(at);
  };
  // The frame fills the proposal inside the closure: the animated content is
  // the same size at every value, so a frame of the opening places it again
  // and nothing around it. Only what the value moves is built at each frame:
  // the input around it follows the clip inside, and stays the same nodes.
  return ui::Animated(QStringLiteral("open"), isExpanded ? 1 : 0, NotchView::kSpring, 0, 1,
                      [=](qreal progress) {
                        const qreal p = std::clamp<qreal>(progress, 0, 1);
                        ui::Views children{content};
                        if (!isExpanded && p > 0.001) children.push_back(closing);
                        const ui::Shape shape = notchShape(lerp(kClosedRadius, kOpenRadius, p));
                        return ui::CustomLayout(std::make_shared<NotchFrame>(closed, p, isExpanded), children)
                            .background(background)
                            .clipShape(shape)  // also the shape hover, taps and the panel's input follow
                            .frame({.maxWidth = ui::Infinity, .maxHeight = ui::Infinity, .alignment = ui::Top});
                      })
      .onHover(hover)
      .onTap(tap)
      .onSecondaryTap(menu)
      .id(NotchView::kShapeId);
}

}  // namespace

ui::View NotchView::body() const {
  // A copy for the closure: the view outlives this value.
  const NotchView self = *this;
  // The wings' height is measured here, in the pass that lays them out, with
  // its measurer and environment.
  return ui::MeasuringReader([self](ui::TextMeasurer& measurer, const ui::Environment& env) {
           return animatedNotch(self, closedSize(self, measurer, env));
         })
      .colorScheme(ui::ColorScheme::Dark);
}

}  // namespace tovlin
