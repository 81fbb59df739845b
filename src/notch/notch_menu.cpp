/*
 * Builds the notch's context menu as a snapshot: check marks are read from the model once, and
 * clicks go back to the model or to the caller's actions. Handlers are tied to the menu, so they
 * end with it.
 */
#include "notch/notch_menu.h"

#include "notch/notch_model.h"

#include <QActionGroup>
#include <QMenu>
#include <QPointer>

namespace tovlin {

QMenu* makeNotchMenu(NotchModel& model, NotchMenuActions actions, QWidget* parent) {
  auto* menu = new QMenu(parent);
  // The menu can outlive the model. The pointer then reads as null and the handlers do nothing.
  QPointer<NotchModel> m(&model);

  // "&&": a lone ampersand would be taken as a mnemonic and vanish.
  menu->addAction(QStringLiteral("Choose teams && leagues…"), menu, [m] {
    if (m) m->openPicks();
  });
  menu->addSeparator();

  QMenu* opening = menu->addMenu(QStringLiteral("Open the notch"));
  auto* group = new QActionGroup(opening);
  group->setExclusive(true);
  for (const auto& [label, onClick] : {std::pair{QStringLiteral("On hover"), false}, std::pair{QStringLiteral("On click"), true}}) {
    QAction* a = opening->addAction(label);
    a->setCheckable(true);
    // With the model's value false, "On hover" is checked and "On click" isn't; the exclusive
    // group keeps it to one.
    a->setChecked(model.opensOnClick() == onClick);
    group->addAction(a);
    QObject::connect(a, &QAction::triggered, menu, [m, onClick = onClick] {
      if (m) m->setOpensOnClick(onClick);
    });
  }

  QAction* login = menu->addAction(QStringLiteral("Open at login"));
  login->setCheckable(true);
  login->setChecked(model.opensAtLogin());
  // `triggered` comes from the user's choice, not from `setChecked`, and `on` is the state after
  // the click.
  QObject::connect(login, &QAction::triggered, menu, [m](bool on) {
    if (m) m->setOpensAtLogin(on);
  });

  menu->addAction(QStringLiteral("Check for Updates…"), menu, [m] {
    if (m) m->checkForUpdates();
  });
  if (actions.openSettings) menu->addAction(QStringLiteral("Settings…"), menu, actions.openSettings);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Get tovlin for iPhone…"), menu, [f = actions.openStorePage] {
    if (f) f();
  });
  menu->addSeparator();
  menu->addAction(QStringLiteral("Quit tovlin"), menu, [f = actions.quit] {
    if (f) f();
  });
  return menu;
}

}  // namespace tovlin
