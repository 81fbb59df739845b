#include "app/notch_content.h"

#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "notch/notch_model.h"
#include "notch/notch_view.h"

#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include <functional>

namespace tovlin {

NotchContent::NotchContent(NotchModel& model, NotchScreen& screen, NotchPanel& panel, NotchMenuActions menuActions)
    : model_(model), screen_(screen), panel_(panel), menuActions_(std::move(menuActions)) {
  setFocusPolicy(Qt::NoFocus);
  setView([this] {
    NotchView v;
    v.state = NotchViewState::of(model_);
    v.notchWidth = screen_.notchWidth;
    v.notchHeight = screen_.notchHeight;
    v.open = screen_.open();
    // A refresh that changes nothing shown (the same scores again) gives the
    // host the tree it has: nothing is measured, laid out anew or painted. The
    // minute is an input too: the card's local times are written against the
    // clock.
    Built inputs{v.state, v.notchWidth, v.notchHeight, v.open, QDateTime::currentSecsSinceEpoch() / 60};
    if (built_ && built_->first == inputs) return built_->second;
    QPointer<NotchScreen> screen(&screen_);
    QPointer<NotchModel> model(&model_);
    QPointer<NotchContent> self(this);
    v.setOpen = [screen](bool open) {
      if (screen) screen->setOpen(open);
    };
    v.pin = [model](qint64 id) {
      if (model) model->setPinnedId(id);
    };
    v.showMenu = [self](QPointF at) {
      if (self) self->showMenu(at);
    };
    ui::View tree = v.body();
    built_.emplace(std::move(inputs), tree);
    return tree;
  });
  connect(&model_, &NotchModel::willChange, this, &ui::Host::invalidate);
  connect(&screen_, &NotchScreen::openChanged, this, &ui::Host::invalidate);
  connect(this, &ui::Host::laidOut, this, [this] {
    const bool followsFrame = animatedBefore_;
    animatedBefore_ = isAnimating();
    const QPainterPath s = shape(NotchView::kShapeId);
    if (s == lastShape_) return;
    lastShape_ = s;
    panel_.setShape(s, followsFrame);
  });
}

void NotchContent::showMenu(QPointF globalPos) {
  if (menu_) menu_->close();
  QMenu* m = makeNotchMenu(model_, menuActions_, this);
  m->setAttribute(Qt::WA_DeleteOnClose);
  // The menu held the pointer: the notch saw no leave or motion meanwhile.
  connect(m, &QMenu::aboutToHide, this, [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          ui::Host::leaveEvent(nullptr);
          const QPointF here = mapFromGlobal(QCursor::pos());
          if (rect().contains(here.toPoint())) hoverAt(here);
        },
        Qt::QueuedConnection);
  });
  menu_ = m;
  m->popup(globalPos.toPoint());
  emit menuShown(m);
}

// A pointer that jumps into the panel may bring an enter without a motion.
void NotchContent::enterEvent(QEnterEvent* e) {
  ui::Host::enterEvent(e);
  hoverAt(e->position());
}

void NotchContent::hoverAt(QPointF pos) {
  QMouseEvent move(QEvent::MouseMove, pos, mapToGlobal(pos), Qt::NoButton, QGuiApplication::mouseButtons(),
                   QGuiApplication::keyboardModifiers());
  mouseMoveEvent(&move);
}

}  // namespace tovlin
