#pragma once
// The settings window: how the notch opens, launching at login, which
// screens get a notch and how big, hiding in full screen, notifications and
// the tray icon. Every change goes to the settings store at once and is
// applied to the running notch through `applied`; there is no Apply button.

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QScreen;
class QSpinBox;
class QVBoxLayout;

namespace tovlin {

class NotchModel;
class SettingsStore;

class SettingsWindow : public QWidget {
  Q_OBJECT

 public:
  SettingsWindow(SettingsStore& store, NotchModel& model, std::function<void()> applied, QWidget* parent = nullptr);

  // Shows, raises and focuses the window, its values read afresh.
  void present();
  // Reads the values afresh (the file changed under the window).
  void refresh() { load(); }

  // One row of controls per connected screen, by screen name.
  struct ScreenRow {
    QString name;
    QCheckBox* shown = nullptr;
    QSpinBox* width = nullptr;   // 0: measured
    QSpinBox* height = nullptr;  // 0: measured
  };
  const QList<ScreenRow>& screenRows() const { return rows_; }
  QComboBox* openingBox() const { return opening_; }
  QCheckBox* loginBox() const { return login_; }
  QCheckBox* fullScreenBox() const { return fullScreen_; }
  QComboBox* notificationsBox() const { return notifications_; }
  QCheckBox* trayBox() const { return tray_; }

 private:
  void load();
  void rebuildScreens();
  void saveScreen(const ScreenRow& row);
  void saveDisabledScreens();
  void changed();

  SettingsStore& store_;
  NotchModel& model_;
  std::function<void()> applied_;
  bool loading_ = false;

  QComboBox* opening_ = nullptr;
  QCheckBox* login_ = nullptr;
  QCheckBox* fullScreen_ = nullptr;
  QComboBox* notifications_ = nullptr;
  QCheckBox* tray_ = nullptr;
  QGroupBox* screensBox_ = nullptr;
  QVBoxLayout* screensLayout_ = nullptr;
  QList<ScreenRow> rows_;
};

}  // namespace tovlin
