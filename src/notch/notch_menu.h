#pragma once
// The notch's menu on a secondary click. Its items act on the notch model; the
// two that leave the notch (the store page and quitting) are given by the caller.

#include <QUrl>

#include <functional>

class QMenu;
class QWidget;

namespace tovlin {

class NotchModel;

struct NotchMenuActions {
  // Opens the settings window; no item without it.
  std::function<void()> openSettings;
  // Opens the companion phone app's store page.
  std::function<void()> openStorePage;
  std::function<void()> quit;
};

// A new menu (the caller owns it), its items in the menu's order, reflecting
// the model as it is now.
QMenu* makeNotchMenu(NotchModel& model, NotchMenuActions actions, QWidget* parent = nullptr);

}  // namespace tovlin
