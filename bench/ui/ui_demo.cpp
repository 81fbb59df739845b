// Renders the demonstration card to a PNG: tovlin_ui_demo out.png [scale]
#include "demo_tree.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ui_demo.png");
  const qreal scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 2.0;
  QImage img = tovlin::ui::renderToImage(tovlin::ui::demo::card(), {400, 240}, scale);
  return img.save(out) ? 0 : 1;
}
