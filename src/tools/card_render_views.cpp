// The match card for `tovlin render card`: the notch's DI mode, the lock-screen
// card and the home-screen widget, each at its usual size.

#include "tools/render_view_table.h"

#include "card/card_context.h"
#include "card/card_environment.h"
#include "card/fenwa_expo_lock_screen.h"
#include "island/fenwa_di_hug_content_key.h"
#include "notch/notch_metrics.h"
#include "ui/shape.h"


namespace tovlin::tools {

namespace {

const QString kMode = QStringLiteral("--mode");
const QString kRendering = QStringLiteral("--rendering");

constexpr qreal kLockWidth = 360;
constexpr qreal kWidgetWidth = 338;
constexpr qreal kWidgetHeight = 158;

RenderScene card(const RenderRequest& r) {
  // The tool has checked the values against the lists below.
  const QString mode = r.extra.value(kMode, QStringLiteral("di"));
  const QString rendering = r.extra.value(kRendering, QStringLiteral("full"));

  FenwaExpoLockScreen c;
  c.p = r.props;
  c.isDI = mode == u"di";
  c.forHomeWidget = mode == u"widget";
  const WidgetRenderingMode renderingMode = rendering == u"accented" ? WidgetRenderingMode::accented
                                            : rendering == u"vibrant" ? WidgetRenderingMode::vibrant
                                                                      : WidgetRenderingMode::fullColor;
  ui::View v = c.body().environment<WidgetRenderingModeKey>(renderingMode).environment<FenwaDIHugContentKey>(r.hug);
  if (c.isDI) {
    // The values the notch host sets, on the notch's black.
    v = v.environment<FenwaRemotePlayerAvatarsKey>(true)
            .environment<FenwaDIRowSpacingKey>(11)
            .environment<FenwaDILogoSizeKey>(32)
            .padding(ui::Edge::Top, notch_metrics::kTopRowRise)
            .background(ui::Paint(renderSurface(ui::ColorScheme::Dark)));
    return {v, r.width.value_or(notch_metrics::kMatchWidth), std::nullopt};
  }
  if (c.forHomeWidget) {
    // A tinted widget draws no background; the platform's tinted container
    // stands behind it, with the card's rounded corners.
    if (renderingMode != WidgetRenderingMode::fullColor)
      v = v.background(ui::Paint(kTintedWidgetContainer)).clipShape(ui::RoundedRectangle(kCardCornerRadius, ui::CornerStyle::Continuous));
    return {v, r.width.value_or(kWidgetWidth), kWidgetHeight};
  }
  return {v, r.width.value_or(kLockWidth), std::nullopt};
}

const RenderViewRegistration registration{{
    QStringLiteral("card"),
    QStringLiteral("the match card (--mode di|lock|widget, --rendering full|accented|vibrant)"),
    card,
    {kMode + QStringLiteral("=di|lock|widget"), kRendering + QStringLiteral("=full|accented|vibrant")},
    QStringLiteral("  --mode di|lock|widget         di (default): the opened notch's card, 360 points wide, 160 high\n"
                   "                               (--hug: its natural height), with 16 points above for the status row;\n"
                   "                               lock: the lock-screen card, 360 wide; widget: the medium widget, 338 x 158\n"
                   "  --rendering full|accented|vibrant  the widget's rendering mode (full by default); tinted modes draw\n"
                   "                               no background and the accent group in one tint\n"
                   "  --scheme dark|light          light only changes the widget (dark by default)\n"
                   "  --width POINTS               overrides the width of every mode\n"),
}};

}  // namespace

}  // namespace tovlin::tools
