/*
 * Shows the settings as controls and writes each user change straight back. A control's handler
 * stores the value through the model or the settings store, then calls changed(), which runs the
 * callback given to the constructor. load() goes the other way: it fills the controls from both
 * sources with loading_ set, so the handlers ignore the signals this causes. The screen rows are
 * rebuilt when a screen comes or goes, and load() then fills the new ones.
 */
#include "app/settings_window.h"

#include "app/desktop_settings.h"
#include "app/notch_size.h"
#include "settings/setting_keys.h"
#include "app/tray_icon.h"
#include "notch/notch_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tovlin {

namespace {

QSpinBox* sizeBox(int max) {
  auto* b = new QSpinBox;
  b->setRange(0, max);
  b->setSuffix(QStringLiteral(" px"));
  // Qt shows this text in place of the minimum, so 0 reads as "Automatic" and stands for a size
  // the user hasn't given.
  b->setSpecialValueText(QStringLiteral("Automatic"));
  b->setAccelerated(true);
  return b;
}

}  // namespace

SettingsWindow::SettingsWindow(SettingsStore& store, NotchModel& model, std::function<void()> applied, QWidget* parent)
    : QWidget(parent, Qt::Window), store_(store), model_(model), applied_(std::move(applied)) {
  setWindowTitle(QStringLiteral("TovlinNotch Settings"));
  setWindowIcon(TrayIcon::appIcon());
  // Closing only hides the window, so present() can show the same object again.
  setAttribute(Qt::WA_DeleteOnClose, false);

  auto* general = new QGroupBox(QStringLiteral("General"));
  auto* form = new QFormLayout(general);
  opening_ = new QComboBox;
  opening_->addItems({QStringLiteral("On hover"), QStringLiteral("On click")});
  form->addRow(QStringLiteral("Open the notch:"), opening_);
  login_ = new QCheckBox(QStringLiteral("Launch at login"));
  form->addRow(login_);
  fullScreen_ = new QCheckBox(QStringLiteral("Hide the notch when a window is full screen"));
  form->addRow(fullScreen_);
  notifications_ = new QComboBox;
  notifications_->addItems({QStringLiteral("Off"), QStringLiteral("When no notch can show a moment"),
                            QStringLiteral("For every moment")});
  form->addRow(QStringLiteral("Notifications:"), notifications_);
  tray_ = new QCheckBox(QStringLiteral("Show the tray icon"));
  form->addRow(tray_);

  screensBox_ = new QGroupBox(QStringLiteral("Screens"));
  screensLayout_ = new QVBoxLayout(screensBox_);

  auto* top = new QVBoxLayout(this);
  top->addWidget(general);
  top->addWidget(screensBox_);
  auto* hint = new QLabel(QStringLiteral("Changes apply at once."));
  hint->setEnabled(false);
  top->addWidget(hint);
  top->addStretch(1);

  connect(opening_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (loading_) return;
    model_.setOpensOnClick(i == 1);
    changed();
  });
  connect(login_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    model_.setOpensAtLogin(on);
    changed();
  });
  connect(fullScreen_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    store_.set(setting::hideInFullScreen, on);
    changed();
  });
  connect(notifications_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (loading_) return;
    // The index picks the value: 0 is off, 1 whenHidden, 2 always, and the -1 of an empty
    // selection is clamped to 0. load() casts the enum straight to an index, so the items, this
    // array and the enum must keep the same order.
    const auto n = std::array{DesktopSettings::Notifications::off, DesktopSettings::Notifications::whenHidden,
                              DesktopSettings::Notifications::always}[std::clamp(i, 0, 2)];
    store_.set(setting::notifications, DesktopSettings::notificationsName(n));
    changed();
  });
  connect(tray_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    store_.set(setting::showTrayIcon, on);
    changed();
  });
  // The menu items change the same values; the window follows them.
  connect(&model_, &NotchModel::opensOnClickChanged, this, &SettingsWindow::load);
  connect(&model_, &NotchModel::opensAtLoginChanged, this, &SettingsWindow::load);
  connect(qGuiApp, &QGuiApplication::screenAdded, this, &SettingsWindow::rebuildScreens);
  connect(qGuiApp, &QGuiApplication::screenRemoved, this, &SettingsWindow::rebuildScreens);

  rebuildScreens();
  load();
}

void SettingsWindow::present() {
  load();
  show();
  raise();
  activateWindow();
}

void SettingsWindow::load() {
  loading_ = true;
  const DesktopSettings d = DesktopSettings::load(store_);
  opening_->setCurrentIndex(model_.opensOnClick() ? 1 : 0);
  login_->setChecked(model_.opensAtLogin());
  fullScreen_->setChecked(d.hideInFullScreen);
  notifications_->setCurrentIndex(int(d.notifications));
  tray_->setChecked(d.showTrayIcon);
  const NotchPreferences prefs = NotchPreferences::load(store_);
  for (const ScreenRow& row : rows_) {
    // The store lists the screens that are turned off, so a screen it doesn't name is ticked.
    row.shown->setChecked(!d.disabledScreens.contains(row.name));
    const auto it = prefs.overrides.constFind(row.name);
    // The cast drops fractions: a stored width of 180.5 shows as 180. The stored value itself
    // stays until one of the row's two size boxes is edited.
    row.width->setValue(it != prefs.overrides.cend() ? int(it->width) : 0);
    row.height->setValue(it != prefs.overrides.cend() ? int(it->height) : 0);
  }
  loading_ = false;
}

void SettingsWindow::rebuildScreens() {
  while (QLayoutItem* item = screensLayout_->takeAt(0)) {
    // takeAt only detaches the item, so the widget and its item are deleted one by one; the row
    // widget takes its child controls with it.
    delete item->widget();
    delete item;
  }
  // The old rows point at controls that were just deleted, so they must go before load() or a save
  // walks the list.
  rows_.clear();
  for (QScreen* s : QGuiApplication::screens()) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    ScreenRow row;
    row.name = s->name();
    const QRect g = s->geometry();
    row.shown = new QCheckBox(QStringLiteral("%1 (%2×%3)").arg(s->name()).arg(g.width()).arg(g.height()));
    row.width = sizeBox(1200);
    row.height = sizeBox(200);
    line->addWidget(row.shown, 1);
    line->addWidget(new QLabel(QStringLiteral("Notch width")));
    line->addWidget(row.width);
    line->addWidget(new QLabel(QStringLiteral("height")));
    line->addWidget(row.height);
    screensLayout_->addWidget(box);
    connect(row.shown, &QCheckBox::toggled, this, [this] {
      if (loading_) return;
      saveDisabledScreens();
      changed();
    });
    for (QSpinBox* b : {row.width, row.height}) {
      // The handler captures the screen name and looks the row up when it runs, because the local
      // row is gone by then and rows_ is refilled at each rebuild.
      connect(b, &QSpinBox::valueChanged, this, [this, name = row.name] {
        if (loading_) return;
        for (const ScreenRow& r : rows_) {
          if (r.name == name) saveScreen(r);
        }
        changed();
      });
    }
    rows_ << row;
  }
  // The new controls still hold their defaults, unticked and 0; load() puts in the stored values
  // without the handlers saving them.
  if (!loading_) load();
}

void SettingsWindow::saveScreen(const ScreenRow& row) {
  QVariantMap overrides = store_.get(setting::notchOverrides);
  // With both boxes on Automatic the entry is removed, so measureNotch measures this screen again.
  if (row.width->value() == 0 && row.height->value() == 0) {
    overrides.remove(row.name);
  } else {
    // One dimension left automatic takes the measured one of that screen.
    NotchPreferences measured = NotchPreferences::load(store_);
    // The row's own override is taken out of this copy, or measureNotch would return the old
    // override instead of a measured size.
    measured.overrides.remove(row.name);
    // If no connected screen has this name, the defaults of 8 and 24 remain.
    NotchSize auto_{};
    for (QScreen* s : QGuiApplication::screens()) {
      if (s->name() == row.name) auto_ = measureNotch(s->name(), s->geometry(), s->availableGeometry(), measured);
    }
    // A width of 200 with an automatic height, on a screen whose work area starts 30 below its
    // top, is stored as 200 by 30. Both sides are written because NotchPreferences::load ignores
    // an entry with one missing or zero.
    overrides.insert(row.name, QVariantMap{{QStringLiteral("width"), row.width->value() ? row.width->value() : auto_.width},
                                           {QStringLiteral("height"), row.height->value() ? row.height->value() : auto_.height}});
  }
  store_.set(setting::notchOverrides, overrides);
}

void SettingsWindow::saveDisabledScreens() {
  // Screens not connected now keep their choice.
  QStringList off = DesktopSettings::load(store_).disabledScreens;
  for (const ScreenRow& r : rows_) {
    // Removing the name before adding it back keeps it from being listed twice.
    off.removeAll(r.name);
    if (!r.shown->isChecked()) off << r.name;
  }
  // The store holds lists as QVariantList, so the string list is converted before it is saved.
  store_.set(setting::disabledScreens, QVariant(off).toList());
}

void SettingsWindow::changed() {
  // The callback may be empty, and calling an empty std::function would throw.
  if (applied_) applied_();
}

}  // namespace tovlin
