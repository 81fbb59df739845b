#include "app/tray_icon.h"

#include "notch/notch_model.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

// Resources of a static library are registered by hand, outside any namespace.
static void initAppIconResource() { Q_INIT_RESOURCE(app_icon); }

namespace tovlin {

QIcon TrayIcon::appIcon() {
  initAppIconResource();
  return QIcon(QStringLiteral(":/tovlin/tovlin-notch.svg"));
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
