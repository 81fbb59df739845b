// The closed notch's wings and the opened notch's live-activity card for `tovlin render`.

#include "tools/render_view_table.h"

#include "island/fenwa_di_compact_leading.h"
#include "island/fenwa_di_compact_trailing.h"
#include "island/fenwa_di_hug_content_key.h"
#include "island/fenwa_expanded_island_content.h"
#include "match/fenwa_conversions.h"
#include "notch/notch_metrics.h"

namespace tovlin::tools {

namespace {

// Both wings are drawn on the dark surface whatever scheme the request names. The width is passed
// on as it came, so an absent one stays absent instead of getting a default as the live-activity
// card does.
RenderScene compact(const ui::View& piece, const RenderRequest& r) {
  return {piece.background(ui::Paint(renderSurface(ui::ColorScheme::Dark))), r.width, std::nullopt};
}

// Registration stores the function without drawing; the wing is built from the request's props
// when the view is rendered.
const RenderViewRegistration leading{{
    QStringLiteral("compact-leading"),
    QStringLiteral("the closed notch's left wing"),
    [](const RenderRequest& r) { return compact(FenwaDICompactLeading{r.props}, r); },
}};

const RenderViewRegistration trailing{{
    QStringLiteral("compact-trailing"),
    QStringLiteral("the closed notch's right wing"),
    [](const RenderRequest& r) { return compact(FenwaDICompactTrailing{r.props}, r); },
}};

const RenderViewRegistration liveActivity{{
    QStringLiteral("live-activity"),
    QStringLiteral("the opened notch's live-activity card (360 points wide; --hug for its natural height)"),
    [](const RenderRequest& r) {
      // Attributes and state both come from the same props. The padding is applied before the
      // background, so the surface also fills the space added above the card.
      const ui::View card = FenwaExpandedIslandContent{fenwaAttributes(r.props), fenwaState(r.props)}
                                .body()
                                .environment<FenwaDIHugContentKey>(r.hug)
                                .padding(ui::Edge::Top, notch_metrics::kTopRowRise)
                                .background(ui::Paint(renderSurface(r.scheme)));
      // A requested width of 300 gives 300, no request gives kMatchWidth; the height is left open.
      return RenderScene{card, r.width.value_or(notch_metrics::kMatchWidth), std::nullopt};
    },
}};

}  // namespace

}  // namespace tovlin::tools
