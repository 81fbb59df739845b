#include "app/tray_icon.h"

#include "notch/notch_model.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QMenu>
#include <QSystemTrayIcon>

#include <iterator>

// Resources of a static library are registered by hand, outside any namespace.
static void initAppIconResource() { Q_INIT_RESOURCE(app_icon); }

namespace tovlin {

namespace {

constexpr int kIconSizes[] = {TOVLIN_APP_ICON_SIZES};

// The app icon from the PNGs drawn at build time, each read only when a size
// is asked for. QIcon's own file engine reads every file at once and probes
// every image plugin (loading QtSvg) to learn that a .png is a PNG.
class AppIconEngine : public QIconEngine {
 public:
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int want = qMax(size.width(), size.height());
    int pick = kIconSizes[std::size(kIconSizes) - 1];
    for (int s : kIconSizes) {
      if (s >= want) {
        pick = s;
        break;
      }
    }
    QImageReader reader(QStringLiteral(":/tovlin/icon/%1.png").arg(pick), "png");
    reader.setAutoDetectImageFormat(false);  // else every image plugin is loaded and asked first
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (image.size() != size) image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap pm = QPixmap::fromImage(std::move(image));
    if (mode != QIcon::Normal) {
      QStyleOption option;
      pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
    }
    return pm;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = qMin(size.width(), size.height());
    return QSize(side, side);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int s : kIconSizes) sizes.append(QSize(s, s));
    return sizes;
  }
  QIconEngine* clone() const override { return new AppIconEngine; }
  QString key() const override { return QStringLiteral("tovlin-app-icon"); }
};

}  // namespace

QIcon TrayIcon::appIcon() {
  initAppIconResource();
  return QIcon(new AppIconEngine);
}

TrayIcon::TrayIcon(NotchModel& model, NotchMenuActions actions, LogLine log, QObject* parent)
    : QObject(parent), model_(model), actions_(std::move(actions)), menu_(std::make_unique<QMenu>()) {
  status_ = new QAction(menu_.get());
  status_->setEnabled(false);
  menu_->addAction(status_);
  rebuild();
  for (auto signal : {&NotchModel::gamesChanged, &NotchModel::propsChanged, &NotchModel::healthChanged}) {
    connect(&model_, signal, this, &TrayIcon::updateStatus);
  }
  // The fields the menu's own items show.
  for (auto signal : {&NotchModel::opensOnClickChanged, &NotchModel::opensAtLoginChanged}) {
    connect(&model_, signal, this, &TrayIcon::rebuild);
  }

  icon_ = std::make_unique<QSystemTrayIcon>(appIcon());
  icon_->setContextMenu(menu_.get());
  icon_->setToolTip(statusLine());
  // A primary click shows the same menu; some hosts only send that one.
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
  });
  if (!QSystemTrayIcon::isSystemTrayAvailable() && log) {
    log(QStringLiteral("[tovlin-notch] no system tray on this desktop; the menu is on the notch (secondary click)"));
  }
  icon_->show();
}

TrayIcon::~TrayIcon() {
  icon_.reset();  // before the menu it shows
}

QString TrayIcon::statusLine() const {
  return trayStatusLine(model_.games(), model_.shown(), model_.props(), model_.health());
}

void TrayIcon::updateStatus() {
  const QString line = statusLine();
  if (status_->text() == line) return;
  status_->setText(line);
  if (icon_) icon_->setToolTip(line);
}

void TrayIcon::rebuild() {
  updateStatus();
  // The notch menu reflects the model when made, so a fresh one replaces the old.
  QMenu* fresh = makeNotchMenu(model_, actions_, menu_.get());
  for (QAction* a : menu_->actions()) {
    if (a == status_) continue;
    menu_->removeAction(a);
    if (a->parent() == menu_.get()) delete a;  // our separator
  }
  menu_->addSeparator();
  menu_->addActions(fresh->actions());
  if (items_) items_->deleteLater();
  items_ = fresh;
}

}  // namespace tovlin
