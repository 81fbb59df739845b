#include "app/notch_content.h"

#include "app/notch_panel.h"
#include "app/notch_screen.h"
#include "notch/notch_model.h"
#include "notch/notch_view.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include <functional>

namespace tovlin {

namespace {
// How far the pointer moves before a press on the strip becomes a drag.
constexpr qreal kDragSlop = 4;
}  // namespace

NotchContent::NotchContent(NotchModel& model, NotchScreen& screen, NotchPanel& panel, NotchMenuActions menuActions)
    : model_(model), screen_(screen), panel_(panel), menuActions_(std::move(menuActions)) {
  setFocusPolicy(Qt::NoFocus);
  setView([this] {
    NotchView v;
    v.state = NotchViewState::of(model_);
    v.notchWidth = screen_.notchWidth;
    v.notchHeight = screen_.notchHeight;
    v.open = screen_.open();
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
    return v.body();
  });
  connect(&model_, &NotchModel::willChange, this, &ui::Host::invalidate);
  connect(&screen_, &NotchScreen::openChanged, this, &ui::Host::invalidate);
  connect(this, &ui::Host::laidOut, this, [this] {
    const QPainterPath s = shape(NotchView::kShapeId);
    if (s == lastShape_) return;
    lastShape_ = s;
    panel_.setShape(s);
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

std::optional<QString> NotchContent::scrollKeyAt(QPointF pos) const {
  std::optional<QString> found;
  std::function<void(const ui::LayoutNode&)> walk = [&](const ui::LayoutNode& n) {
    if (n.ghost) return;
    if (n.kind == ui::NodeKind::Scroll && n.frame.contains(pos)) found = n.idPath + QStringLiteral("#scroll");
    for (const ui::LayoutNode& c : n.children) walk(c);
  };
  walk(lastLayout());
  return found;
}

void NotchContent::mousePressEvent(QMouseEvent* e) {
  ui::Host::mousePressEvent(e);
  drag_.reset();
  if (e->button() != Qt::LeftButton) return;
  if (auto key = scrollKeyAt(e->position())) {
    drag_ = Drag{e->position(), *key, animations().number(*key).value_or(0), false};
  }
}

void NotchContent::mouseMoveEvent(QMouseEvent* e) {
  ui::Host::mouseMoveEvent(e);
  if (!drag_ || !(e->buttons() & Qt::LeftButton)) return;
  const qreal dx = e->position().x() - drag_->start.x();
  if (!drag_->moving && std::abs(dx) < kDragSlop) return;
  drag_->moving = true;
  // The scroll view keeps the offset within the strip's overflow.
  animations().setNumber(drag_->key, drag_->startOffset - dx);
  invalidate();
}

void NotchContent::mouseReleaseEvent(QMouseEvent* e) {
  const bool dragged = drag_ && drag_->moving;
  drag_.reset();
  // A drag that ends over a pill does not press it.
  if (dragged && e->button() == Qt::LeftButton) return;
  ui::Host::mouseReleaseEvent(e);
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
