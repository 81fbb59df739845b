// The home-widget card's lock-screen updates pill for `tovlin render`.

#include "tools/render_view_table.h"

#include "card/card_context.h"
#include "card/card_environment.h"
#include "card/card_palette.h"
#include "widget/live_activity_pill.h"

namespace tovlin::tools {

namespace {

// A medium home widget's width.
constexpr qreal kWidgetWidth = 338;

// Registered while statics are initialised; the function inside runs only when the view is drawn.
// Its fallback values are repeated in the help text below and have to be changed together with it.
const RenderViewRegistration pill{{
    QStringLiteral("widget-pill"),
    QStringLiteral("the home-widget card's lock-screen updates pill (--kind, --mode, --rendering)"),
    [](const RenderRequest& r) {
      // The keys keep their dashes because the argument parser stores each option under the name
      // as typed.
      const QString kind = r.extra.value(QStringLiteral("--kind"), QStringLiteral("none"));
      const QString mode = r.extra.value(QStringLiteral("--mode"), QStringLiteral("widget"));
      const QString rendering = r.extra.value(QStringLiteral("--rendering"), QStringLiteral("full"));
      // Other text would fall through to widget, but the choices listed in the "--mode" spec are
      // enforced before the view is built. The rendering mode works the same way.
      const CardMode cardMode = mode == u"di" ? CardMode::di : mode == u"lock" ? CardMode::lock : CardMode::widget;
      const WidgetRenderingMode renderingMode = rendering == u"accented" ? WidgetRenderingMode::accented
                                                : rendering == u"vibrant" ? WidgetRenderingMode::vibrant
                                                                          : WidgetRenderingMode::fullColor;
      // "none" stands for a fixture that is not followed; other text is handed to the pill
      // unchanged.
      const std::optional<QString> followed = kind == u"none" ? std::nullopt : std::optional<QString>(kind);
      const CardPalette palette = cardPalette(cardMode, r.scheme == ui::ColorScheme::Light ? ui::ColorScheme::Light : ui::ColorScheme::Dark);
      // The card's own background behind it, or a home screen's grey for a tinted widget.
      const bool tinted = cardMode == CardMode::widget && renderingMode != WidgetRenderingMode::fullColor;
      // Padding comes before the background so that the colour also fills the 12-point margin, and
      // the environment is set last so that it covers everything inside. The callback is empty
      // because nobody can press a pill in a still image.
      const ui::View view = startLiveActivityPill(r.props, followed, cardMode, [](const ToggleWidgetFollowIntent&) {})
                                .padding(12)
                                .background(ui::Paint(tinted ? kTintedWidgetContainer : palette.cardBG))
                                .environment<WidgetRenderingModeKey>(renderingMode);
      // The height is left open, so the caller measures the pill's ideal height at this width: 338
      // points, or the value of --width.
      return RenderScene{view, r.width.value_or(kWidgetWidth), std::nullopt};
    },
    {QStringLiteral("--kind"), QStringLiteral("--mode=widget|di|lock"), QStringLiteral("--rendering=full|accented|vibrant")},
    QStringLiteral("  --kind none|scheduled|active|TEXT  the fixture's followed kind (none by default; any other text\n"
                   "                               looks unfollowed)\n"
                   "  --mode widget|di|lock        the card mode, for its outer padding (widget by default)\n"
                   "  --rendering full|accented|vibrant  the widget's rendering mode (full by default)\n"
                   "  --scheme dark|light          dark by default; the width is 338 points unless --width\n"),
}};

}  // namespace

}  // namespace tovlin::tools
