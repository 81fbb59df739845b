#include "server/crest_painter.h"

#include "design/contrast.h"
#include "design/team_code.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace tovlin::server {

QByteArray CrestPainter::crest(qint64 key, const QString& text, const QString& colourHex) {
  if (auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
  QByteArray png = draw(text, colourHex);
  cache_.insert(key, png);
  return png;
}

QString CrestPainter::monogram(const QString& teamCode) {
  const QString base = laStripW(teamCode.trimmed()).trimmed();
  return base.size() > 4 ? base.left(3) : base;
}

QByteArray CrestPainter::draw(const QString& text, const QString& colourHex) {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QColor fill = QColor::fromString(colourHex);
  if (!fill.isValid()) fill = QColor(0x55, 0x55, 0x55);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 230), 6));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, kSize - 8, kSize - 8));
    // Text needs the font database, which only a GUI application has.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QFont font;
      font.setBold(true);
      // Text wider than the ring shrinks until it sits inside it, never cut by it.
      int px = text.size() <= 2 ? 48 : text.size() == 3 ? 38 : text.size() == 4 ? 32 : 28;
      const qreal room = kInnerWidth;
      for (; px > 10; px -= 2) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(text) <= room) break;
      }
      font.setPixelSize(px);
      p.setFont(font);
      p.setPen(readableTextOn(fill));
      p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, text);
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

}  // namespace tovlin::server
