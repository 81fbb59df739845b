// The reference for the running notch's memory and CPU: a bare Qt panel of the
// same size and kind (frameless, translucent, on top, at the top centre) that
// paints a black rounded shape and a line of text, repainted every 10 s as the
// notch refreshes its island.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
class Panel : public QWidget {
 public:
  Panel() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(400, 300);
  }
  int tick = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, -32, width(), 32 + 36), 12, 12);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, width(), 36), Qt::AlignCenter, QStringLiteral("AUS 187/4 v IND 142/3 (%1)").arg(tick));
  }
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Panel panel;
  const QRect screen = app.primaryScreen()->geometry();
  panel.move(screen.center().x() - panel.width() / 2, screen.top());
  panel.show();
  QTimer refresh;
  QObject::connect(&refresh, &QTimer::timeout, &panel, [&] {
    ++panel.tick;
    panel.update();
  });
  refresh.start(10000);
  return app.exec();
}
