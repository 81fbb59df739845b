#include "picks/pick_images.h"

namespace tovlin {

namespace {

// Used while the build has no view layer: every image slot stays empty.
class NoPickImages : public PickImages {
 public:
  QImage image(const QUrl&) override { return {}; }
};

}  // namespace

std::unique_ptr<PickImages> makePickImages() { return std::make_unique<NoPickImages>(); }

}  // namespace tovlin
