// Every fixture drawn the way the user sees it, with the real fonts: the closed
// notch at three notch widths, the opened notch, the live-activity card, the
// lock-screen card and the desktop team widget, in both schemes, at 1x and 2x.
// No text's ink may fall outside the shape it sits in or a frame that clips it,
// no text may be cut short or drawn over another, and the rounded corners
// drawn at 8x measure the radius they were asked for.
#include "backend/games_reply.h"
#include "card/fenwa_expo_lock_screen.h"
#include "island/fenwa_expanded_island_content.h"
#include "island/fenwa_di_hug_content_key.h"
#include "island/local_time_context_key.h"
#include "match/fenwa_conversions.h"
#include "match/fenwa_props_bridge.h"
#include "notch/notch_view.h"
#include "scoreboard/ball_by_ball_scoring.h"
#include "support/pixel_probes.h"
#include "support/render_shots.h"
#include "ui/ui.h"
#include "widget/team_widget_view.h"
#include "widget/team_widget_window.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QtTest>

#include <functional>

using namespace tovlin;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The island's and the card's fixtures, as paths.
QStringList fixtures() {
  QStringList paths;
  for (const QString& dir : {QStringLiteral(TOVLIN_ISLAND_FIXTURES), QStringLiteral(TOVLIN_CARD_FIXTURES)})
    for (const QString& f : QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) paths << dir + "/" + f;
  paths << QString();  // an empty record
  return paths;
}

// "card/pre_game": the subsystem whose fixture it is, and its name.
QString fixtureName(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("empty");
  const QFileInfo f(path);
  return QFileInfo(f.path()).dir().dirName() + "/" + f.baseName();
}

FenwaPropsBridge props(const QString& path) {
  return FenwaPropsBridge::decode(path.isEmpty() ? QByteArray("{}") : readAll(path));
}

// A clock a little before the fixtures' starts, so a coming match offers its pill.
LocalTimeContext fixedTime() {
  return {QDateTime(QDate(2030, 1, 5), QTime(12, 0), QTimeZone::utc()), QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedKingdom)};
}

QList<LiveGame> games() {
  auto g = decodeGamesReply(readAll(QStringLiteral(TOVLIN_NOTCH_FIXTURES "/games.json")));
  return g ? *g : QList<LiveGame>{};
}

struct Scene {
  ui::View view;
  QSizeF size;
  QString shapeId;  // the shape every text must stay inside; empty: the canvas
};

Scene closedNotch(const FenwaPropsBridge& p, double notchWidth) {
  NotchView v;
  v.state.props = p;
  v.notchWidth = notchWidth;
  const qreal width = notch_metrics::frameWidth(notchWidth);
  return {v.body(), QSizeF(width, ui::sizeThatFits(v.body(), ui::Proposal(width, std::nullopt)).height()),
          NotchView::kShapeId};
}

Scene openNotch(const FenwaPropsBridge& p) {
  NotchView v;
  v.state.props = p;
  v.state.others = games();
  v.open = true;
  return {v.body(), QSizeF(notch_metrics::kOpenWidth, 420), NotchView::kShapeId};
}

Scene liveActivity(const FenwaPropsBridge& p, ui::ColorScheme scheme) {
  const ui::View card = FenwaExpandedIslandContent{fenwaAttributes(p), fenwaState(p)}
                            .body()
                            .environment<FenwaDIHugContentKey>(true)
                            .padding(ui::Edge::Top, 16)
                            .background(ui::Paint(QColor(scheme == ui::ColorScheme::Dark ? Qt::black : Qt::white)));
  return {card, QSizeF(360, 300), QString()};
}

Scene lockCard(const FenwaPropsBridge& p) {
  FenwaExpoLockScreen c;
  c.p = p;
  c.isDI = false;
  return {c.body(), QSizeF(360, 300), QString()};
}

// The desktop widget's own view, refresh button and pill included, at its window's size.
Scene teamWidget(const FenwaPropsBridge& p) {
  TeamWidgetState state;
  state.phase = TeamWidgetState::Phase::ready;
  state.props = p;
  const ui::View v = teamWidgetView(state, {}, fixedTime().now, {}).environment<LocalTimeContextKey>(fixedTime());
  return {v, QSizeF(TeamWidgetWindow::kSize), QString()};
}

// Cuts not mended yet, and why; a row listed here that stops failing fails.
const char* knownCut(const QString& fixture, const QString& view) {
  if (fixture == u"island/long_scores" && (view == u"lock" || view == u"widget"))
    return "four-figure scores leave the note some 30 points, less than the longest word of the full team name";
  return nullptr;
}

// Room around the canvas, so ink that spills off it is seen too.
constexpr qreal kMargin = 24;

// Draws one text alone, where the layout put it; pixel (0, 0) is (−kMargin, −kMargin).
QImage inkOf(const ui::LayoutNode& n, QSizeF canvas, qreal scale) {
  QImage img(QSize(int(std::ceil((canvas.width() + 2 * kMargin) * scale)), int(std::ceil((canvas.height() + 2 * kMargin) * scale))),
             QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  p.translate(kMargin, kMargin);
  n.textFit->drawing->draw(p, n.frame.topLeft());
  return img;
}

struct Problem {
  QString text;
  QString what;
};

struct Ink {
  QString text;
  QRectF box;  // where its drawn pixels are, in points
};

// Every text against the shape and the clipping frames above it.
void checkTexts(const ui::LayoutNode& n, const QPainterPath& shape, QRectF clip, bool inWing, QSizeF canvas,
                qreal scale, std::vector<Problem>& problems, std::vector<Ink>& inks) {
  if (n.ghost || n.kind == ui::NodeKind::Hidden) return;
  // The strip of other games runs under the card's edges on purpose; it fades there.
  if (n.kind == ui::NodeKind::Scroll) return;
  // Frames under a scale effect are the unscaled ones (a shrunk badge strip): its own tests fit it.
  if (n.kind == ui::NodeKind::Scale) return;
  if (n.kind == ui::NodeKind::Clip) clip = clip.intersected(n.frame);
  if (n.id == u"leftWing" || n.id == u"rightWing") {
    inWing = true;
    clip = clip.intersected(n.frame);
  }
  if (n.kind == ui::NodeKind::Text && n.textFit && n.textFit->drawing && !n.text.trimmed().isEmpty()) {
    // An ellipsis keeps the ink inside its frame, so a cut is its own check.
    if (n.textFit->truncated)
      problems.push_back({n.text, QStringLiteral("cut short to \"%1\"%2").arg(n.textFit->shownText, inWing ? QStringLiteral(" in a closed wing") : QString())});
    const QImage ink = inkOf(n, canvas, scale);
    int outside = 0;
    QRectF box;
    for (int y = 0; y < ink.height(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(ink.constScanLine(y));
      for (int x = 0; x < ink.width(); ++x) {
        if (qAlpha(row[x]) < 96) continue;
        const QPointF at((x + 0.5) / scale - kMargin, (y + 0.5) / scale - kMargin);
        if (!clip.contains(at) || (!shape.isEmpty() && !shape.contains(at))) ++outside;
        else box = box.united(QRectF(at - QPointF(0.5 / scale, 0.5 / scale), QSizeF(1 / scale, 1 / scale)));
      }
    }
    if (outside > 0) problems.push_back({n.text, QStringLiteral("%1 ink pixels outside its shape or frame").arg(outside)});
    if (!box.isEmpty()) inks.push_back({n.text, box});
  }
  for (const ui::LayoutNode& c : n.children) checkTexts(c, shape, clip, inWing, canvas, scale, problems, inks);
}

// The radius a corner of `shape` (its bounding box's corner `which`) measures at 8x.
qreal measuredRadius(const ui::View& v, QSizeF canvas, const QRectF& box, Qt::Corner which) {
  constexpr qreal kScale = 8;
  const QImage img = ui::renderToImage(v, canvas, kScale, ui::Environment().withDisplayScale(kScale)).convertToFormat(QImage::Format_ARGB32);
  const QRect px(QPoint(int(std::round(box.left() * kScale)), int(std::round(box.top() * kScale))),
                 QPoint(int(std::round(box.right() * kScale)) - 1, int(std::round(box.bottom() * kScale)) - 1));
  const QPoint corner = which == Qt::BottomLeftCorner ? px.bottomLeft() : px.bottomRight();
  return test::measuredCornerRadius(img, kScale, corner, px).value_or(-1);
}

}  // namespace

class TestViewRenders : public QObject {
  Q_OBJECT

  test::RenderShots shots_;

 private slots:
  void textsStayInside_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("view");
    QTest::addColumn<double>("notchWidth");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<qreal>("scale");
    for (const QString& f : fixtures()) {
      const QString name = fixtureName(f);
      for (qreal scale : {1.0, 2.0}) {
        for (double w : {8.0, 200.0, 260.0})
          QTest::addRow("%s closed %g @%gx", qPrintable(name), w, scale) << f << "closed" << w << 0 << scale;
        QTest::addRow("%s open @%gx", qPrintable(name), scale) << f << "open" << 8.0 << 0 << scale;
        QTest::addRow("%s lock @%gx", qPrintable(name), scale) << f << "lock" << 8.0 << 0 << scale;
        for (int scheme : {0, 1}) {
          QTest::addRow("%s live-activity %s @%gx", qPrintable(name), scheme ? "light" : "dark", scale)
              << f << "live-activity" << 8.0 << scheme << scale;
          QTest::addRow("%s widget %s @%gx", qPrintable(name), scheme ? "light" : "dark", scale)
              << f << "widget" << 8.0 << scheme << scale;
        }
      }
    }
  }
  void textsStayInside() {
    QFETCH(QString, fixture);
    QFETCH(QString, view);
    QFETCH(double, notchWidth);
    QFETCH(int, scheme);
    QFETCH(qreal, scale);
    const FenwaPropsBridge p = props(fixture);
    const ui::ColorScheme cs = scheme ? ui::ColorScheme::Light : ui::ColorScheme::Dark;
    const Scene s = view == u"closed" ? closedNotch(p, notchWidth)
                    : view == u"open"   ? openNotch(p)
                    : view == u"lock"   ? lockCard(p)
                    : view == u"widget" ? teamWidget(p)
                                        : liveActivity(p, cs);
    const ui::Environment env = ui::Environment().withColorScheme(cs).withDisplayScale(scale);
    const ui::LayoutResult r = ui::layout(s.view, s.size, ui::defaultTextMeasurer(), env);
    const QPainterPath shape = s.shapeId.isEmpty() ? QPainterPath() : r.shapePath(s.shapeId);
    std::vector<Problem> problems;
    std::vector<Ink> inks;
    checkTexts(r, shape, QRectF(QPointF(), s.size), false, s.size, scale, problems, inks);
    // Two texts drawn over each other read as neither (a wrapped note running into the balls).
    for (size_t i = 0; i < inks.size(); ++i)
      for (size_t j = i + 1; j < inks.size(); ++j) {
        const QRectF both = inks[i].box.intersected(inks[j].box);
        if (both.width() > 0.5 && both.height() > 0.5)
          problems.push_back({inks[i].text, QStringLiteral("drawn over \"%1\"").arg(inks[j].text)});
      }
    // Kept to look at when TOVLIN_RENDER_SHOTS names a folder.
    if (!qEnvironmentVariableIsEmpty("TOVLIN_RENDER_SHOTS"))
      ui::renderToImage(s.view, s.size, scale, env)
          .save(QStringLiteral("%1/%2.%3.%4.%5x.png")
                    .arg(shots_.dir(), QString(fixtureName(fixture)).replace('/', '.'),
                         view == u"closed" ? view + QString::number(notchWidth) : view,
                         scheme ? QStringLiteral("light") : QStringLiteral("dark"))
                    .arg(scale));
    QStringList lines;
    for (const Problem& pr : problems) lines << QStringLiteral("\"%1\": %2").arg(pr.text, pr.what);
    if (const char* why = knownCut(fixtureName(fixture), view)) QEXPECT_FAIL("", why, Abort);
    QVERIFY2(problems.empty(), qPrintable(lines.join(QStringLiteral("; "))));
  }

  void cornersMeasureTheirRadius_data() {
    QTest::addColumn<double>("notchWidth");
    QTest::addColumn<bool>("open");
    QTest::newRow("closed, no notch") << 8.0 << false;
    QTest::newRow("closed, 200 notch") << 200.0 << false;
    QTest::newRow("closed, 260 notch") << 260.0 << false;
    QTest::newRow("open") << 8.0 << true;
  }
  void cornersMeasureTheirRadius() {
    QFETCH(double, notchWidth);
    QFETCH(bool, open);
    // The notch without a match, so glows and texts do not blur the edge; the
    // opened one with the strip of other games, whose hairline is one device pixel.
    NotchView bare;
    bare.notchWidth = notchWidth;
    bare.open = open;
    if (open) bare.state.others = games();
    constexpr qreal kScale = 8;
    const QSizeF canvas(notch_metrics::frameWidth(notchWidth), 420);
    const QRectF box = ui::layout(bare.body(), canvas, ui::defaultTextMeasurer(), ui::Environment().withDisplayScale(kScale))
                           .shapePath(NotchView::kShapeId)
                           .boundingRect();
    const qreal token = open ? notch_metrics::kOpenRadius : notch_metrics::kClosedRadius;
    for (Qt::Corner c : {Qt::BottomLeftCorner, Qt::BottomRightCorner}) {
      const qreal m = measuredRadius(bare.body(), canvas, box, c);
      QVERIFY2(std::abs(m - token) <= 0.5, qPrintable(QString::number(m)));
    }
  }

  void badgeCornersMeasureTheirRadius() {
    for (const auto& [type, text] : {std::pair{BallByBallValueType::run4, QString()}, {BallByBallValueType::wicket, QStringLiteral("W+4")}}) {
      for (auto size : {BallByBallScoringSize::s, BallByBallScoringSize::l}) {
        const ui::View badge = BallByBallScoring{type, size, text.isEmpty() ? std::nullopt : std::optional<QString>(text)}.body();
        const QSizeF ideal = ui::sizeThatFits(badge, ui::Proposal());
        const QImage img = ui::renderToImage(badge, ideal, 8).convertToFormat(QImage::Format_ARGB32);
        const QRect all = img.rect();
        for (const QPoint corner : {all.topLeft(), all.topRight(), all.bottomLeft(), all.bottomRight()}) {
          const auto m = test::measuredCornerRadius(img, 8, corner);
          QVERIFY(m);
          QVERIFY2(std::abs(*m - ballBadgeMetrics(size).cornerRadius) <= 0.5, qPrintable(QString::number(*m)));
        }
      }
    }
  }
};

QTEST_MAIN(TestViewRenders)
#include "tst_view_renders.moc"
