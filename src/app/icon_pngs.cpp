// Build step: the app icon's SVG drawn as PNGs at the sizes trays and window
// managers ask for, so the running notch needs no SVG renderer (QtSvg and its
// icon engine stay unloaded). Drawn by the same renderer QIcon used for the SVG.
//   icon_pngs ICON.svg OUTDIR SIZE…   writes OUTDIR/<SIZE>.png

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: icon_pngs ICON.svg OUTDIR SIZE...\n");
    return 2;
  }
  QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
  if (!svg.isValid()) {
    std::fprintf(stderr, "icon_pngs: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0 || size > 1024) {
      std::fprintf(stderr, "icon_pngs: bad size %s\n", argv[i]);
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      svg.render(&p);
    }
    const QString out = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1.png").arg(size);
    if (!image.save(out, "PNG")) {
      std::fprintf(stderr, "icon_pngs: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
