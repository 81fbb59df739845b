#pragma once
// Running layout: propose the canvas size to the root, place it centred, and
// collect the rectangles. `sizeThatFits` asks a view for its size alone.

#include "ui/layout_node.h"
#include "ui/view.h"

#include <QPainterPath>
#include <QSet>
#include <QUrl>

#include <memory>

namespace tovlin::ui {

class AnimationStore;
namespace detail { struct LayoutCacheData; }

// What a layout keeps for the next layout of the same views: derived
// environments, fitted texts, content built by readers. A host owns one; layouts
// given none share their thread's.
class LayoutCache {
 public:
  LayoutCache();
  ~LayoutCache();
  LayoutCache(const LayoutCache&) = delete;
  LayoutCache& operator=(const LayoutCache&) = delete;
  detail::LayoutCacheData& data() { return *d_; }
  // Keeps only what the last layout used. For a host that settled: what an
  // animation or an older content left (whole card trees among it) would
  // otherwise wait until it outnumbered the rest.
  void settle();

 private:
  std::unique_ptr<detail::LayoutCacheData> d_;
};

struct LayoutResult : LayoutNode {
  QSizeF canvas;
  QSet<QUrl> imageUrls;        // URLs whose arrival changes this layout
  bool animating = false;      // an animation or transition is still running
  int frameIntervalMs = 16;    // how soon the next frame is wanted while animating (a spinner needs few)
  // A frame that moves only time can bring it up to date in place (refresh).
  bool refreshable = false;

  // The shape (content shape, else clip shape, else frame rectangle) of the node
  // with this id, in canvas coordinates, with scale and offset effects applied.
  QPainterPath shapePath(const QString& id) const;
  // The same, trying first the child indices `route` leads through (where the
  // node was last time), and leaving there the route to where it is.
  QPainterPath shapePath(const QString& id, std::vector<int>& route) const;
};

struct LayoutOptions {
  TextMeasurer* measurer = nullptr;  // null: defaultTextMeasurer()
  Environment environment;
  AnimationStore* store = nullptr;   // null: no state, animations at their targets
  bool loadImages = true;            // ask the image cache for URLs it has not seen
  LayoutCache* cache = nullptr;      // null: the thread's
};

LayoutResult layout(const View& view, QSizeF canvas, const LayoutOptions& options);
// Brings `result`, laid out from the same view, canvas and options, up to date
// with the store's values when only time moved: the nodes that read the store
// take their new values (a pop's scale, a transition's progress, a spinner's
// step), leaving views their fades, and an animated reader whose value moved
// places its own content again; everything else stays as it is, shared with
// the result before; subtrees whose values are all at rest are not visited
// (end the store's frame with `refreshed`). False when that does not hold (a
// view left, a moving content changed size): lay out then, starting the
// store's frame again.
bool refresh(LayoutResult& result, const LayoutOptions& options);
LayoutResult layout(const View& view, QSizeF canvas, TextMeasurer& measurer = defaultTextMeasurer(),
                    const Environment& env = {});
QSizeF sizeThatFits(const View& view, const Proposal& proposal, TextMeasurer& measurer = defaultTextMeasurer(),
                    const Environment& env = {});

}  // namespace tovlin::ui
