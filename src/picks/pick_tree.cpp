/*
 * Shows one tab's sections as a tree and reports clicks and Space as toggle requests, without
 * changing any pick itself. The owner answers by passing new lists to setSections, which resets
 * the model and then puts back open groups, current row and scroll position by key. Two flags tie
 * this together: restoring_ mutes the expand and collapse handlers during a rebuild, and clicking_
 * tells a rebuild that it was set off by the mouse.
 */
#include "picks/pick_tree.h"

#include "picks/pick_images.h"
#include "picks/pick_row_delegate.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace tovlin {

namespace {

bool isSection(const QModelIndex& index) { return index.isValid() && !index.parent().isValid(); }

}  // namespace

PickTree::PickTree(PickImages* images, QWidget* parent) : QTreeView(parent), model_(this) {
  setModel(&model_);
  setItemDelegate(new PickRowDelegate(images, this));
  setHeaderHidden(true);
  setRootIsDecorated(false);
  // Headers, plain rows and rows with a subtitle differ in height, so each one has to be measured.
  setUniformRowHeights(false);
  setExpandsOnDoubleClick(false);
  setAnimated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setIndentation(18);
  // The signal does not say which image arrived, so the whole viewport is redrawn.
  if (images) connect(images, &PickImages::arrived, viewport(), qOverload<>(&QWidget::update));

  connect(this, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (!model_.row(index)) return;
    // Holds only while the signal is being delivered: a slot that calls setSections directly runs
    // inside this window, a queued one would not.
    clicking_ = true;
    emit toggleRequested(index);
    clicking_ = false;
  });
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (!restoring_ && !isSection(index)) openGroups_.insert(index.data(PickListModel::KeyRole).toString());
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
    if (restoring_) return;
    // Headers must stay open, so a collapsed one is expanded again at once.
    if (isSection(index)) {
      setExpanded(index, true);
    } else {
      openGroups_.remove(index.data(PickListModel::KeyRole).toString());
    }
  });
}

void PickTree::setSections(QList<PickRowSection> sections) {
  // Everything about the old position is read before the reset, which makes `before` and `top`
  // invalid.
  const QModelIndex before = currentIndex();
  const QString currentKey = before.data(PickListModel::KeyRole).toString();
  QModelIndex top = before;
  while (top.parent().isValid()) top = top.parent();
  const QString currentSection = top.data().toString();
  // Only a section's own rows have a place to fall back to.
  const int currentRow = before.parent().isValid() && !before.parent().parent().isValid() ? before.row() : -1;
  const int scroll = verticalScrollBar()->value();

  restoring_ = true;
  model_.setSections(std::move(sections));
  expandSections();
  // With restoring_ set, the expanded handler does not insert into the set being walked. Keys
  // without a row are kept, so a group hidden by a search opens again when it returns.
  for (const QString& key : std::as_const(openGroups_)) {
    const QModelIndex group = model_.indexOfKey(key);
    if (group.isValid()) setExpanded(group, true);
  }

  // The same row if it is still listed; else the one that took its place, so
  // that Space after Space walks down the list instead of jumping away.
  // A click leaves no highlight behind: the row under the pointer has moved.
  QModelIndex next = currentKey.isEmpty() || clicking_ ? QModelIndex() : model_.indexOfKey(currentKey);
  if (!next.isValid() && currentRow >= 0 && !clicking_) {
    for (int s = 0; s < model_.rowCount(); ++s) {
      const QModelIndex section = model_.index(s, 0);
      if (section.data().toString() != currentSection) continue;
      // If the last of four rows was current and three remain, min(3, 2) picks the new last row.
      const int count = model_.rowCount(section);
      if (count > 0) next = model_.index(std::min(currentRow, count - 1), 0, section);
    }
  }
  // Making a row current would otherwise scroll to it and lose the saved position.
  const bool scrolls = hasAutoScroll();
  setAutoScroll(false);
  if (next.isValid()) {
    setCurrentIndex(next);
  } else {
    selectionModel()->clear();
  }
  setAutoScroll(scrolls);
  restoring_ = false;
  verticalScrollBar()->setValue(scroll);
}

void PickTree::enter() {
  if (!model_.row(currentIndex())) {
    const QModelIndex first = firstRow();
    if (first.isValid()) setCurrentIndex(first);
  }
  setFocus(Qt::TabFocusReason);
}

void PickTree::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // Return stays the window's: it presses "Done".
    case Qt::Key_Space:
      // Space with a modifier, or without a current row, goes to the base class.
      if (model_.row(currentIndex()) && event->modifiers() == Qt::NoModifier) {
        emit toggleRequested(currentIndex());
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QTreeView::keyPressEvent(event);
}

QModelIndex PickTree::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QTreeView::moveCursor(action, modifiers);
  if (!isSection(next)) return next;
  // Headers are not rows: stay put (Left on a top row) or land on the first row.
  return model_.row(currentIndex()) ? currentIndex() : firstRow();
}

// A model reset leaves all items collapsed, so this has to follow each one.
void PickTree::expandSections() {
  for (int s = 0; s < model_.rowCount(); ++s) setExpanded(model_.index(s, 0), true);
}

// Skips sections without rows, such as one that is still loading; the result is invalid when there
// are no rows at all.
QModelIndex PickTree::firstRow() const {
  for (int s = 0; s < model_.rowCount(); ++s) {
    const QModelIndex section = model_.index(s, 0);
    if (model_.rowCount(section) > 0) return model_.index(0, 0, section);
  }
  return {};
}

}  // namespace tovlin
