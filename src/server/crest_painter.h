#pragma once
// Draws the images the server hands out: a team crest (a round badge in the
// team colour with its code) and a player avatar (initials on the colour).

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tovlin::server {

class CrestPainter {
 public:
  static constexpr int kSize = 128;
  // The widest text that stays inside the ring at the circle's middle.
  static constexpr int kInnerWidth = 96;

  // PNG bytes; drawn once per key and kept.
  QByteArray crest(qint64 key, const QString& text, const QString& colourHex);

  static QByteArray draw(const QString& text, const QString& colourHex);

  // The letters a team's crest shows: its code without an age-group or
  // women's suffix, cut to three when still longer than four, so lists that
  // draw crests at about 20 points can still read them.
  static QString monogram(const QString& teamCode);

 private:
  QHash<qint64, QByteArray> cache_;
};

}  // namespace tovlin::server
