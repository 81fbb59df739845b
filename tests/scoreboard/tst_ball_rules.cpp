/*
 * Checks the rules that turn a scoring label into a badge or a square marker, without laying out a
 * view. A label is classified into a value type plus an optional display text, and those two feed
 * the width estimates for one badge and then for a row. The marker's fill is worked out separately
 * from the raw label, so the table for labels expects both answers side by side. Functions ending
 * in _data supply rows, and QTest runs the function of the same base name once for each row.
 */
#include "design/cx_colors.h"
#include "scoreboard/ball_badge_layout_estimator.h"
#include "scoreboard/ball_badge_strip_item.h"
#include "scoreboard/ball_by_ball_scoring_size.h"
#include "scoreboard/ball_classification.h"
#include "scoreboard/ball_fill.h"

#include <QtTest>

using namespace tovlin;
using T = BallByBallValueType;

// Makes the enum known to the metatype system, which is how QTest carries it through a table
// column to QFETCH.
Q_DECLARE_METATYPE(tovlin::BallByBallValueType)

class TstBallRules : public QObject {
  Q_OBJECT

 private slots:
  // Raw values must survive a round trip and keep this exact order and spelling. Parsing is
  // case-sensitive and does not accept display text: "W" is what a wicket shows, while "Wicket" is
  // its raw value. Injury and DRS have no default text, which is what makes them icon badges
  // elsewhere.
  void vocabulary() {
    QStringList raws;
    for (const T t : kAllBallByBallValueTypes) {
      raws << rawValue(t);
      QCOMPARE(ballByBallValueType(rawValue(t)), t);
    }
    QCOMPARE(raws.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4,5,6,Wicket,Extras,Milestone,Injury,DRS"));
    QCOMPARE(ballByBallValueType(QStringLiteral("wicket")), std::nullopt);
    QCOMPARE(ballByBallValueType(QStringLiteral("W")), std::nullopt);
    QCOMPARE(defaultDisplayText(T::wicket), QStringLiteral("W"));
    QCOMPARE(defaultDisplayText(T::extras), QStringLiteral("Wd"));
    QCOMPARE(defaultDisplayText(T::milestone), QStringLiteral("100"));
    QCOMPARE(defaultDisplayText(T::injury), std::nullopt);
    QCOMPARE(resolvedDisplayText(T::drs, QStringLiteral("Review")), QStringLiteral("Review"));
    QCOMPARE(resolvedDisplayText(T::drs, std::nullopt), std::nullopt);
    QCOMPARE(resolvedDisplayText(T::run4, QString()), QString());  // an empty override still overrides
    QCOMPARE(rawValue(BallByBallScoringSize::l), QStringLiteral("L"));
    QCOMPARE(ballByBallScoringSize(QStringLiteral("S")), BallByBallScoringSize::s);
    QCOMPARE(ballBadgeMetrics(BallByBallScoringSize::s).height, 20.0);
    QCOMPARE(ballBadgeMetrics(BallByBallScoringSize::l).font, DesignTypography::scoreSmall);
  }

  // The badge and the square marker classify the same labels differently on purpose (letter case).
  void classificationAndFill_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<T>("type");
    QTest::addColumn<bool>("overridden");
    QTest::addColumn<QColor>("fill");
    const QColor grey = CXColors::ballGrey, brown = CXColors::ballBrown;
    QTest::newRow("0") << "0" << T::run0 << false << grey;
    QTest::newRow("3") << "3" << T::run3 << false << grey;
    QTest::newRow("4") << "4" << T::run4 << false << CXColors::ballBlue;
    QTest::newRow("6") << "6" << T::run6 << false << CXColors::ballPurple;
    QTest::newRow("W") << "W" << T::wicket << false << CXColors::red;
    QTest::newRow("W+1") << "W+1" << T::wicket << true << CXColors::red;
    // The override is set even though "Wd" equals the default text for extras. A bare "W" behaves
    // differently: it leaves the override unset and relies on the wicket default.
    QTest::newRow("Wd") << "Wd" << T::extras << true << brown;
    QTest::newRow("Wd+2") << "Wd+2" << T::extras << true << brown;
    QTest::newRow("Nb") << "Nb" << T::extras << true << brown;
    QTest::newRow("Nb+4") << "Nb+4" << T::extras << true << brown;
    QTest::newRow("2Nb ends with b") << "2Nb" << T::extras << true << grey;
    QTest::newRow("lb") << "lb" << T::extras << true << grey;
    QTest::newRow("2lb") << "2lb" << T::extras << true << grey;
    QTest::newRow("1lb") << "1lb" << T::extras << true << grey;
    QTest::newRow("b") << "b" << T::extras << true << grey;
    QTest::newRow("1b") << "1b" << T::extras << true << grey;
    QTest::newRow("LB upper") << "LB" << T::run0 << true << brown;
    QTest::newRow("2LB upper") << "2LB" << T::run0 << true << brown;
    QTest::newRow("1B upper") << "1B" << T::run0 << true << brown;
    QTest::newRow("Nbb starts with Nb") << "Nbb" << T::run0 << true << grey;
    QTest::newRow("7") << "7" << T::run0 << true << grey;
    QTest::newRow("10") << "10" << T::run0 << true << grey;
    QTest::newRow("x") << "x" << T::run0 << true << grey;
    QTest::newRow("empty") << "" << T::run0 << true << grey;
    QTest::newRow("padded 4: badge exact, fill trims") << " 4 " << T::run0 << true << CXColors::ballBlue;
    QTest::newRow("tab W") << "\tW" << T::run0 << true << CXColors::red;
    QTest::newRow("newline not trimmed by fill") << "4\n" << T::run0 << true << grey;
    QTest::newRow("w lower") << "w" << T::run0 << true << grey;
  }
  void classificationAndFill() {
    QFETCH(QString, label);
    QFETCH(T, type);
    QFETCH(bool, overridden);
    QFETCH(QColor, fill);
    const BallTypeAndOverride r = ballTypeAndOverride(label);
    QCOMPARE(r.type, type);
    // When there is an override it is the whole label, unmodified. " 4 " keeps its spaces here
    // although the fill ignores them.
    QCOMPARE(r.displayTextOverride, overridden ? std::optional<QString>(label) : std::nullopt);
    QCOMPARE(cxBallFill(label), fill);
  }

  void stripItemsFollowLabels() {
    const auto items = ballBadgeStripItems({QStringLiteral("1"), QStringLiteral("Wd"), QStringLiteral("W")});
    QCOMPARE(items.size(), 3);
    // The first field is the label's position in the input list, starting at 0, so repeated labels
    // still get distinct items.
    QCOMPARE(items.at(1), (BallBadgeStripItem{1, T::extras, QStringLiteral("Wd")}));
    QCOMPARE(items.at(2), (BallBadgeStripItem{2, T::wicket, std::nullopt}));
  }

  void estimatedWidth_data() {
    QTest::addColumn<T>("type");
    QTest::addColumn<QString>("override");  // null: none
    QTest::addColumn<bool>("large");
    QTest::addColumn<qreal>("width");
    // Small text badges are estimated at 7.8 a character plus 16 and 1. One character gives 7.8 +
    // 17 = 24.8, and the default "Wd" gives 15.6 + 17 = 32.6.
    QTest::newRow("s one char") << T::run1 << QString() << false << 24.8;
    QTest::newRow("s wicket W") << T::wicket << QString() << false << 24.8;
    QTest::newRow("s extras default Wd") << T::extras << QString() << false << 2 * 7.8 + 16 + 1;
    QTest::newRow("s milestone 100") << T::milestone << QString() << false << 3 * 7.8 + 16 + 1;
    QTest::newRow("s W+4") << T::wicket << "W+4" << false << 3 * 7.8 + 16 + 1;
    QTest::newRow("s injury icon") << T::injury << QString() << false << 20.0;
    QTest::newRow("s drs icon") << T::drs << QString() << false << 20.0;
    QTest::newRow("s injury with text") << T::injury << "Hurt" << false << 4 * 7.8 + 16 + 1;
    // An empty override replaces the default "0" and leaves nothing to measure. The result is the
    // 20-point badge height, not the 17 that the text formula would give.
    QTest::newRow("s empty override") << T::run0 << "" << false << 20.0;
    // The flag is two code points and four UTF-16 units but one visible character, so counting
    // with QString::size() would make the badge far too wide.
    QTest::newRow("s emoji one character") << T::run0 << QString::fromUtf8("\U0001F1EE\U0001F1F3") << false << 24.8;
    // The text formula gives 9.6 + 20 + 1 = 30.6, which is below the large minimum of 33.
    QTest::newRow("l one char: minimum wins") << T::run6 << QString() << true << 33.0;
    QTest::newRow("l icon") << T::drs << QString() << true << 32.0;
    QTest::newRow("l Nb+1") << T::extras << "Nb+1" << true << 4 * 9.6 + 20 + 1;
  }
  void estimatedWidth() {
    QFETCH(T, type);
    QFETCH(QString, override);
    QFETCH(bool, large);
    QFETCH(qreal, width);
    const auto size = large ? BallByBallScoringSize::l : BallByBallScoringSize::s;
    // The column cannot hold an optional, so a null QString stands for no override. Testing
    // isEmpty() instead would lose the empty-override row.
    const std::optional<QString> o = override.isNull() ? std::nullopt : std::optional<QString>(override);
    QCOMPARE(BallBadgeLayoutEstimator::estimatedBadgeWidth(type, o, size), width);
  }

  void naturalRowWidth() {
    QCOMPARE(BallBadgeLayoutEstimator::naturalRowWidth({}, BallByBallScoringSize::s, 4), 0.0);
    const auto six = ballBadgeStripItems({"1", "2", "0", "4", "6", "1"});
    // Six badges have five gaps of 4: 148.8 + 20 = 168.8, and the 2% margin brings it to 172.176.
    // An empty row gets no margin and stays at 0.
    QCOMPARE(BallBadgeLayoutEstimator::naturalRowWidth(six, BallByBallScoringSize::s, 4), (6 * 24.8 + 5 * 4) * 1.02);
  }
};

// These checks compute values and draw nothing, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TstBallRules)
#include "tst_ball_rules.moc"
