/*
 * Builds the card as a plain value, with nothing kept between calls. card() assembles a header,
 * two sides from teamBlock(), a strip of badge() pills and five player rows, then lays them over a
 * background with two colour glows. Its one argument changes the first side's score and rotates
 * the strip, while the ids stay the same from one build to the next.
 */
#pragma once
// A card of about two hundred nodes (stacks, texts, shapes, gradients, symbols)
// shared by the benchmark and the demonstration render.

#include "ui/ui.h"

namespace tovlin::ui::demo {

// The minimum width applies after the padding, so a one-character label still gets a pill 20
// points wide and a longer one such as "Nb+1" widens it.
inline View badge(const QString& label, const Paint& fill) {
  return Text(label)
      .font(Font::rounded(11, FontWeight::Bold))
      .foregroundColor(Paint(QColor(Qt::white)))
      .lineLimit(1)
      .fixedSize(true, false)
      .padding(Edge::Horizontal, 6)
      .frame({.minWidth = 20, .minHeight = 20})
      .frame(Auto, 20)
      .background(RoundedRectangle(8, CornerStyle::Continuous).fill(fill))
      .clipShape(RoundedRectangle(8, CornerStyle::Continuous));
}

// The two sides mirror each other: the left one puts the logo first and aligns its scores leading,
// the right one puts it last and aligns them trailing.
inline View teamBlock(const QString& code, const QString& score, const QString& overs, const QColor& color, bool left) {
  const HAlign a = left ? HAlign::Leading : HAlign::Trailing;
  View logo = ZStack({Circle().fill(color), Text(code.left(1)).font(Font::rounded(16, FontWeight::Bold))
                                                 .foregroundColor(Paint(QColor(Qt::white)))})
                  .frame(36, 36);
  // The id comes from the team code, not the score, so it holds still while the value given to
  // popOnChange changes. A tight width may shrink the 26-point score to 18.2.
  View scores = VStack(0, a, {
      Text(score).font(Font::system(26, FontWeight::Semibold).withWidth(FontWidth::Compressed)).lineLimit(1)
          .minimumScaleFactor(0.7).id(code + "-score").popOnChange(score),
      Text(overs).font(Font::rounded(12, FontWeight::Semibold)).foregroundColor(Paint(QColor(255, 255, 255, 150))),
  });
  return HStack(10, VAlign::Center, left ? Views{logo, scores} : Views{scores, logo});
}

// `over` must not be negative, as the strip's remainder could then index below zero.
inline View card(int over = 0) {
  const QColor blue(10, 132, 255), red(255, 69, 58), purple(191, 90, 242), brown(172, 142, 104), mint(102, 212, 207);
  const QStringList balls = {"1", "4", "W", "0", "6", "Wd", "2", "Nb+1"};
  Views strip;
  for (int i = 0; i < balls.size(); ++i) {
    // With over = 3, slot 0 shows "0" and slot 6 wraps round to index 1, "4".
    const QString& b = balls[(i + over) % balls.size()];
    // "W" is matched whole, so "Wd" falls through to the prefix test and turns brown rather than
    // red.
    const Paint fill = b == "4" ? Paint(blue) : b == "6" ? Paint(purple) : b == "W" ? Paint(red)
                     : b.startsWith("Wd") || b.startsWith("Nb") ? Paint(brown) : Paint(QColor(255, 255, 255, 40));
    // The id is the slot's position, so it stays put when another ball moves into the slot.
    strip.push_back(badge(b, fill).id(QString::number(i)));
  }
  Views rows;
  for (int r = 0; r < 5; ++r) {
    rows.push_back(HStack(6, VAlign::FirstTextBaseline, {
        Symbol(r % 2 ? "person.fill" : "batter").font(Font::system(12)).foregroundColor(Paint(mint)),
        Text(QString("Player %1 with a rather long name").arg(r + 1)).font(Font::system(13, FontWeight::Medium))
            .lineLimit(1),
        Spacer(4),
        Text(QString("%1 (%2)").arg(20 + r * 7).arg(14 + r)).font(Font::rounded(13, FontWeight::Semibold)),
    }));
  }
  // Both sides take an unlimited maximum width, so they share the room around the hairline. An
  // argument of 12 gives the score "182/4".
  View content = VStack(10, HAlign::Leading, {
      HStack(4, VAlign::Center, {
          Text("T20 World Cup · Match 12").font(Font::system(12, FontWeight::Semibold)).lineLimit(1)
              .minimumScaleFactor(0.85),
          Spacer(),
          Symbol("smallcircle.filled.circle.fill").font(Font::system(12)).foregroundColor(Paint(red)),
          Text("LIVE").font(Font::system(12, FontWeight::Semibold)).foregroundColor(Paint(red)),
      }),
      HStack(16, VAlign::Center, {
          teamBlock("IND", QString("18%1/4").arg(over % 10), "(19.2)", blue, true).frame({.maxWidth = Infinity, .alignment = Leading}),
          Rectangle().fill(Paint(QColor(255, 255, 255, 60))).frame(0.5, 36),
          teamBlock("AUS", "162/8", "(20)", QColor(255, 204, 0), false).frame({.maxWidth = Infinity, .alignment = Trailing}),
      }),
      HStack(4, VAlign::Center, {
          Text("Need 12 from 8 balls").font(Font::system(12, FontWeight::Semibold)).lineLimit(1),
          Spacer(),
          HStack(4, VAlign::Center, strip).fixedSize().scaleEffect(0.9, UnitPoint::trailing()),
      }),
      Rectangle().fill(Paint(QColor(255, 255, 255, 77))).frame(Auto, 0.5),
      VStack(4, HAlign::Leading, rows),
  })
  .padding(Edges{14, 16, 14, 16});
  // Later children paint over earlier ones, so the content comes last. Each glow fades to nothing
  // 130 points from its edge. The white set at the end serves texts without a colour of their own.
  return ZStack(TopLeading, {
      Rectangle().fill(Paint(QColor(12, 12, 14))),
      Rectangle().fill(RadialGradient({QColor(10, 132, 255, 140), QColor(10, 132, 255, 0)}, {0, 0.5}, 0, 130)),
      Rectangle().fill(RadialGradient({QColor(255, 204, 0, 140), QColor(255, 204, 0, 0)}, {1, 0.5}, 0, 130)),
      content,
  })
  .clipShape(UnevenRoundedRectangle({0, 32, 32, 0}, CornerStyle::Continuous))
  .colorScheme(ColorScheme::Dark)
  .foregroundColor(Paint(QColor(Qt::white)));
}

}  // namespace tovlin::ui::demo
