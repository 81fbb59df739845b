#pragma once
// Views built during layout from what only layout knows.

#include "ui/text_measurer.h"
#include "ui/view.h"

namespace tovlin::ui {

// Takes all the width offered (0 when offered none) and builds its content from
// that width; its height is the content's height at that width.
View WidthReader(std::function<View(qreal width)> build);

// Builds its content from the environment in effect at its place in the tree,
// so a view can read keys set by its ancestors.
View EnvironmentReader(std::function<View(const Environment& env)> build);

// Builds its content with the layout's own text measurer at hand, in the
// environment at its place: a row whose texts shrink together measures them
// here, in the pass that lays them out.
View MeasuringReader(std::function<View(TextMeasurer& measurer, const Environment& env)> build);

// Builds its content from a number that springs towards `target` whenever the
// target changes. `key` names the number among the host's animation state;
// without a host (tests, renderToImage) the number is the target.
View Animated(const QString& key, qreal target, Spring spring, std::function<View(qreal value)> build);
// The same, with the value `build` sees held within [lo, hi]: while the spring
// overshoots past them the content is the same nodes, so nothing is painted.
View Animated(const QString& key, qreal target, Spring spring, qreal lo, qreal hi,
              std::function<View(qreal value)> build);

}  // namespace tovlin::ui
