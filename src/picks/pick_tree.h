#pragma once
// The tree of one picks tab. Section headers stay expanded and are skipped by
// the keyboard; a click or Space on a row asks for its toggle. When the
// rows are rebuilt (every pick or search change) the open groups, the current
// row and the scroll position survive.

#include "picks/pick_list_model.h"

#include <QSet>
#include <QTreeView>

namespace tovlin {

class PickImages;

class PickTree : public QTreeView {
  Q_OBJECT

 public:
  explicit PickTree(PickImages* images, QWidget* parent = nullptr);

  const PickListModel& rows() const { return model_; }
  void setSections(QList<PickRowSection> sections);
  // Makes the first row current when none is.
  void enter();

 signals:
  // `index` is a row of rows(), never a section.
  void toggleRequested(const QModelIndex& index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  void expandSections();
  QModelIndex firstRow() const;

  PickListModel model_;
  QSet<QString> openGroups_;
  bool restoring_ = false;
  bool clicking_ = false;
};

}  // namespace tovlin
