#include "ui/font_registry.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QResource>

#include <array>
#include <atomic>
#include <cstdlib>

static void initFontResources() { Q_INIT_RESOURCE(tovlin_ui_fonts); }

namespace tovlin::ui {

namespace {

struct Face {
  int weight;
  const char* file;
};

struct Family {
  const char* name;
  std::vector<Face> faces;
  const char* italicFile = nullptr;
};

// The names of the embedded font files. Read from the resource tree alone:
// asking for a file (QFile::exists, QResource) reads its first bytes, and each
// such read maps a window of the binary around it.
const QStringList& embeddedFiles() {
  struct Folder : QResource {
    using QResource::children;
    using QResource::QResource;
  };
  static const QStringList names = [] {
    initFontResources();
    return Folder(QStringLiteral(":/tovlin/fonts")).children();
  }();
  return names;
}

// Nunito is embedded when the build found it (scripts/setup fetches it);
// Comfortaa, thinner and without a semibold, stands in otherwise.
bool hasNunito() {
  static const bool yes = embeddedFiles().contains(QStringLiteral("Nunito_400Regular.ttf"));
  return yes;
}

const Family& familyOf(const Font& f) {
  static const Family inter{"Inter",
                            {{100, "Inter-Thin.otf"},
                             {200, "Inter-ExtraLight.otf"},
                             {300, "Inter-Light.otf"},
                             {400, "Inter-Regular.otf"},
                             {500, "Inter-Medium.otf"},
                             {600, "Inter-SemiBold.otf"},
                             {700, "Inter-Bold.otf"},
                             {800, "Inter-ExtraBold.otf"},
                             {900, "Inter-Black.otf"}},
                            "Inter-Italic.otf"};
  static const Family comfortaa{"Comfortaa",
                                {{300, "Comfortaa-Light.ttf"}, {400, "Comfortaa-Regular.ttf"}, {700, "Comfortaa-Bold.ttf"}}};
  static const Family nunito{"Nunito",
                             {{300, "Nunito_300Light.ttf"},
                              {400, "Nunito_400Regular.ttf"},
                              {500, "Nunito_500Medium.ttf"},
                              {600, "Nunito_600SemiBold.ttf"},
                              {700, "Nunito_700Bold.ttf"},
                              {800, "Nunito_800ExtraBold.ttf"},
                              {900, "Nunito_900Black.ttf"}}};
  static const Family condensed{"Roboto Condensed",
                                {{300, "RobotoCondensed-Light.ttf"},
                                 {400, "RobotoCondensed-Regular.ttf"},
                                 {500, "RobotoCondensed-Medium.ttf"},
                                 {700, "RobotoCondensed-Bold.ttf"}}};
  static const Family mono{"DejaVu Sans Mono", {{400, "DejaVuSansMono.ttf"}, {700, "DejaVuSansMono-Bold.ttf"}}};
  static const Family serif{"DejaVu Serif", {{400, "DejaVuSerif.ttf"}, {700, "DejaVuSerif-Bold.ttf"}}};
  if (f.width == FontWidth::Compressed || f.width == FontWidth::Condensed) return condensed;
  switch (f.design) {
    case FontDesign::Rounded: return hasNunito() ? nunito : comfortaa;
    case FontDesign::Monospaced: return mono;
    case FontDesign::Serif: return serif;
    default: return inter;
  }
}

// Registers one embedded face the first time it is asked for: a notch uses
// only a handful of them.
bool ensureFace(const char* file) {
  static QMutex mutex;
  static QHash<QByteArray, bool> loaded;
  QMutexLocker lock(&mutex);
  const QByteArray key(file);
  auto it = loaded.find(key);
  if (it != loaded.end()) return *it;
  const QString path = QString::fromLatin1(":/tovlin/fonts/") + QLatin1String(file);
  // The face reads the bytes where the binary keeps them: mapped from the file,
  // paged in as FreeType touches them, never copied. Loading by resource path
  // would hold two heap copies (the database's and the face's).
  const QResource resource(path);
  const bool raw = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression;
  const bool ok = raw ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                            reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()))) >= 0
                      : QFontDatabase::addApplicationFont(path) >= 0;
  loaded.insert(key, ok);
  return ok;
}

// The face of `family` nearest to weight `w`; a tie goes to the heavier face.
const Face& nearestFace(const Family& family, int w) {
  const Face* best = &family.faces.front();
  for (const Face& f : family.faces) {
    const int d = std::abs(f.weight - w), bd = std::abs(best->weight - w);
    if (d < bd || (d == bd && f.weight > best->weight)) best = &f;
  }
  return *best;
}

std::atomic<int> databaseGeneration{0};

}  // namespace

int fontDatabaseGeneration() { return databaseGeneration.load(std::memory_order_relaxed); }

bool ensureFontsLoaded() {
  static const bool ok = [] {
    if (!qGuiApp) return false;
    // Before any face registers: the first one changes the database too.
    QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++databaseGeneration; });
    initFontResources();
    static const char* files[] = {
#include "ui_font_files.inc"
    };
    // Every listed file must be in the resource; faces load when first used.
    bool all = true;
    for (const char* f : files)
      if (!embeddedFiles().contains(QLatin1String(f))) all = false;
    return all;
  }();
  return ok;
}

QString familyFor(const Font& f) { return QString::fromLatin1(familyOf(f).name); }
FontWeight faceWeightFor(const Font& f) { return FontWeight(nearestFace(familyOf(f), int(f.weight)).weight); }

QFont toQFont(const Font& f, qreal scale, bool tightened) {
  ensureFontsLoaded();
  const Family& family = familyOf(f);
  const Face& face = nearestFace(family, int(f.weight));
  ensureFace(face.file);
  if (f.italic && family.italicFile) ensureFace(family.italicFile);
  QFont q(QString::fromLatin1(family.name));
  q.setPointSizeF(std::max<qreal>(0.5, f.size * scale));
  q.setWeight(QFont::Weight(face.weight));
  q.setItalic(f.italic);
  // Vertical-only hinting (what fontconfig's usual "slight" gives desktop Qt):
  // stems and baselines snap to whole pixels, so 1x text is crisp, while
  // advances stay unhinted and a text measures the same at every scale.
  // Greyscale, not sub-pixel colour: the notch is also captured and scaled.
  q.setHintingPreference(QFont::PreferVerticalHinting);
  q.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias));
  if (f.width == FontWidth::Compressed) q.setStretch(QFont::Unstretched);
  if (tightened) q.setLetterSpacing(QFont::AbsoluteSpacing, -0.04 * f.size * scale);
  return q;
}

QFont symbolQFont(qreal size) {
  ensureFontsLoaded();
  ensureFace("MaterialIcons-Regular.ttf");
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
