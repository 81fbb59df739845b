// The home-widget card's lock-screen updates pill for `tovlin render`.

#include "tools/render_view_table.h"

#include "widget/live_activity_pill.h"

namespace tovlin::tools {

namespace {

// A medium home widget's width.
constexpr qreal kWidgetWidth = 338;

const RenderViewRegistration pill{{
    QStringLiteral("widget-pill"),
    QStringLiteral("the home-widget card's lock-screen updates pill (--kind none|scheduled|active|TEXT, "
                   "--mode widget|di|lock, --rendering full|accented|vibrant)"),
    [](const RenderRequest& r) {
      const QString kind = r.extra.value(QStringLiteral("--kind"), QStringLiteral("none"));
      const QString mode = r.extra.value(QStringLiteral("--mode"), QStringLiteral("widget"));
      LiveActivityPillLook look;
      look.mode = mode == u"di" ? CardMode::di : mode == u"lock" ? CardMode::lock : CardMode::widget;
      look.scheme = r.scheme == ui::ColorScheme::Light ? ColorScheme::light : ColorScheme::dark;
      look.fullColor = r.extra.value(QStringLiteral("--rendering"), QStringLiteral("full")) == u"full";
      const std::optional<QString> followed = kind == u"none" ? std::nullopt : std::optional<QString>(kind);
      const CardPalette palette = cardPalette(look.mode, look.scheme);
      const ui::View view = startLiveActivityPill(r.props, followed, look, [](const ToggleWidgetFollowIntent&) {})
                                .padding(12)
                                .background(look.fullColor ? ui::Paint(palette.cardBG) : ui::Paint(renderSurface(r.scheme)));
      return RenderScene{view, r.width.value_or(kWidgetWidth), std::nullopt};
    },
    {QStringLiteral("--kind"), QStringLiteral("--mode"), QStringLiteral("--rendering")},
}};

}  // namespace

}  // namespace tovlin::tools
