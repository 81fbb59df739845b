#include "ui/font_registry.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>

#include <array>
#include <cstdlib>

static void initFontResources() { Q_INIT_RESOURCE(tovlin_ui_fonts); }

namespace tovlin::ui {

namespace {

struct Family {
  const char* name;
  std::vector<int> weights;  // faces present
};

const Family& familyOf(const Font& f) {
  static const Family inter{"Inter", {100, 200, 300, 400, 500, 600, 700, 800, 900}};
  static const Family comfortaa{"Comfortaa", {300, 400, 700}};
  static const Family condensed{"Roboto Condensed", {300, 400, 500, 700}};
  static const Family mono{"DejaVu Sans Mono", {400, 700}};
  static const Family serif{"DejaVu Serif", {400, 700}};
  if (f.width == FontWidth::Compressed || f.width == FontWidth::Condensed) return condensed;
  switch (f.design) {
    case FontDesign::Rounded: return comfortaa;
    case FontDesign::Monospaced: return mono;
    case FontDesign::Serif: return serif;
    default: return inter;
  }
}

int nearest(const std::vector<int>& faces, int w) {
  int best = faces.front();
  for (int f : faces)
    if (std::abs(f - w) < std::abs(best - w) || (std::abs(f - w) == std::abs(best - w) && f > best)) best = f;
  return best;
}

}  // namespace

bool ensureFontsLoaded() {
  static const bool ok = [] {
    if (!qGuiApp) return false;
    initFontResources();
    static const char* files[] = {
#include "ui_font_files.inc"
    };
    bool all = true;
    for (const char* f : files)
      if (QFontDatabase::addApplicationFont(QString::fromLatin1(":/tovlin/fonts/") + QLatin1String(f)) < 0) all = false;
    return all;
  }();
  return ok;
}

QString familyFor(const Font& f) { return QString::fromLatin1(familyOf(f).name); }
FontWeight faceWeightFor(const Font& f) { return FontWeight(nearest(familyOf(f).weights, int(f.weight))); }

QFont toQFont(const Font& f, qreal scale, bool tightened) {
  ensureFontsLoaded();
  QFont q(familyFor(f));
  q.setPointSizeF(std::max<qreal>(0.5, f.size * scale));
  q.setWeight(QFont::Weight(int(faceWeightFor(f))));
  q.setItalic(f.italic);
  q.setHintingPreference(QFont::PreferNoHinting);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias));
  if (f.width == FontWidth::Compressed) q.setStretch(QFont::Unstretched);
  if (tightened) q.setLetterSpacing(QFont::AbsoluteSpacing, -0.04 * f.size * scale);
  return q;
}

QFont symbolQFont(qreal size) {
  ensureFontsLoaded();
  QFont q(QStringLiteral("Material Icons"));
  q.setPointSizeF(std::max<qreal>(0.5, size));
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

QPaintDevice* measureDevice() {
  static QImage* device = [] {
    auto* img = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    img->setDotsPerMeterX(2835);  // 72 dpi: a point is a unit
    img->setDotsPerMeterY(2835);
    return img;
  }();
  return device;
}

}  // namespace tovlin::ui
