#pragma once
// Text measurement with QTextLayout on a fixed 72-dpi device (one point = one
// unit on every machine), with an LRU cache keyed by runs, width, height and style.

#include "ui/text_measurer.h"

#include <QHash>

#include <list>
#include <memory>

namespace tovlin::ui {

class QtTextMeasurer : public TextMeasurer {
 public:
  // A notch with its card open and the strip scrolling fits fewer than 200
  // texts, a second window's on top fit in twice that; each kept fit holds
  // its glyph runs (about 1 KB), so a larger bound only grows the heap as
  // scores change.
  explicit QtTextMeasurer(int capacity = 384);
  ~QtTextMeasurer() override;
  TextFit fit(const TextRequest& request, std::optional<qreal> width, std::optional<qreal> height) override;
  int cachedEntries() const { return int(map_.size()); }
  void clear();
  // The fonts of the latest measurements, held with their engines.
  class KeptFonts;

 private:
  // `naturalWidth`: the text's widest line at no width, when known.
  TextFit compute(const TextRequest& request, std::optional<qreal> width, std::optional<qreal> height,
                  std::optional<qreal> naturalWidth = std::nullopt);
  struct Key {
    TextRequest request;
    std::optional<qreal> width, height;
    bool operator==(const Key& o) const;
  };
  friend size_t qHash(const Key& k, size_t seed);
  using Lru = std::list<std::pair<Key, TextFit>>;
  int capacity_;
  Lru lru_;
  QHash<Key, Lru::iterator> map_;
  std::unique_ptr<KeptFonts> fonts_;
};

}  // namespace tovlin::ui
