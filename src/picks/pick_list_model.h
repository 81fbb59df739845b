#pragma once
// A tree model over the rows of one picks tab: sections at the top level (not
// selectable), their rows below, and a group row's children one level deeper.

#include "picks/pick_row.h"

#include <QAbstractItemModel>

namespace tovlin {

class PickListModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    SubtitleRole = Qt::UserRole + 1,  // QString, empty for none
    ImageUrlRole,                     // QString, empty for none
    PickedRole,                       // bool
    IsSectionRole,                    // bool
    KeyRole,                          // QString: stable across resets ("<section>/<t|l><id>")
  };

  using QAbstractItemModel::QAbstractItemModel;

  void setSections(QList<PickRowSection> sections);
  const QList<PickRowSection>& sections() const { return sections_; }

  // The row behind an index; null for a section header.
  const PickRow* row(const QModelIndex& index) const;
  // The index of the row with `key`, or an invalid index.
  QModelIndex indexOfKey(const QString& key) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QList<PickRowSection> sections_;
};

}  // namespace tovlin
