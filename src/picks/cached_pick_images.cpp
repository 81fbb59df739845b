#include "picks/pick_images.h"

#include "ui/image_cache.h"

namespace tovlin {

namespace {

// Rows share the view layer's image cache, so a logo the notch has already
// loaded shows at once.
class CachedPickImages : public PickImages {
 public:
  CachedPickImages() {
    connect(&ui::ImageCache::instance(), &ui::ImageCache::imageArrived, this, &PickImages::arrived);
  }

  QImage image(const QUrl& url) override {
    ui::ImageCache& cache = ui::ImageCache::instance();
    if (cache.state(url) == ui::ImageCache::State::Unknown) cache.request(url);
    return cache.image(url);
  }
};

}  // namespace

std::unique_ptr<PickImages> makePickImages() { return std::make_unique<CachedPickImages>(); }

}  // namespace tovlin
