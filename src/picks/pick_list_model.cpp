/*
 * Presents a list of sections as a three-level tree without keeping a node per item. Each index
 * carries its parent's position packed into internalId, and row() and parent() unpack it again, so
 * both have to agree with the two id builders below. setSections swaps the whole content in a
 * model reset; indexes taken before it are dead, and a row is found again through its key with
 * indexOfKey.
 */
#include "picks/pick_list_model.h"

namespace tovlin {

// internalId encodes the parent: 0 for a section; section + 1 for a row;
// (row + 1) << 32 | (section + 1) for a group's child.
namespace {

// Masks the half that holds section + 1. The other half sits 32 bits higher, so the layout relies
// on a 64-bit quintptr.
constexpr quintptr kLow = 0xffffffffu;

quintptr rowParentId(int section) { return quintptr(section) + 1; }
// Children of row 2 in section 1 get (3 << 32) | 2. The + 1 on both parts keeps 0 free to mean "no
// parent".
quintptr childParentId(int section, int row) { return (quintptr(row) + 1) << 32 | (quintptr(section) + 1); }

// The letter keeps a team and a league with the same id apart, and the title keeps a league listed
// in two sections apart: "Results/l7" is not "Your leagues/l7".
QString keyOf(const QString& section, const PickRow& row) {
  return section + u'/' + (row.isTeam() ? u't' : u'l') + QString::number(row.id());
}

}  // namespace

void PickListModel::setSections(QList<PickRowSection> sections) {
  beginResetModel();
  sections_ = std::move(sections);
  endResetModel();
}

// An empty upper half decodes to parentRow -1, which means the row lies directly in its section.
// The pointer leads into sections_ and lasts only until the next setSections.
const PickRow* PickListModel::row(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return nullptr;
  const quintptr id = index.internalId();
  const int section = int((id & kLow) - 1);
  const int parentRow = int(id >> 32) - 1;
  if (section < 0 || section >= sections_.size()) return nullptr;
  const QList<PickRow>& rows = sections_[section].rows;
  if (parentRow < 0) return index.row() < rows.size() ? &rows[index.row()] : nullptr;
  if (parentRow >= rows.size()) return nullptr;
  const QList<PickRow>& children = rows[parentRow].children;
  return index.row() < children.size() ? &children[index.row()] : nullptr;
}

// A linear walk in display order, with a group's head tested before its children; the first match
// wins.
QModelIndex PickListModel::indexOfKey(const QString& key) const {
  for (int s = 0; s < sections_.size(); ++s) {
    const QList<PickRow>& rows = sections_[s].rows;
    for (int r = 0; r < rows.size(); ++r) {
      if (keyOf(sections_[s].title, rows[r]) == key) return createIndex(r, 0, rowParentId(s));
      for (int c = 0; c < rows[r].children.size(); ++c) {
        if (keyOf(sections_[s].title, rows[r].children[c]) == key) return createIndex(c, 0, childParentId(s, r));
      }
    }
  }
  return {};
}

// hasIndex asks rowCount, which is 0 for a group's child, so the last line only meets parents
// whose id is plain section + 1.
QModelIndex PickListModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || !hasIndex(row, column, parent)) return {};
  if (!parent.isValid()) return createIndex(row, 0, quintptr(0));
  if (parent.internalId() == 0) return createIndex(row, 0, rowParentId(parent.row()));
  return createIndex(row, 0, childParentId(int(parent.internalId() - 1), parent.row()));
}

// Undoes the packing: (3 << 32) | 2 gives row 2 of section 1, whose own parent is then section 1.
QModelIndex PickListModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  const quintptr id = child.internalId();
  const int section = int((id & kLow) - 1);
  const int parentRow = int(id >> 32) - 1;
  if (parentRow < 0) return createIndex(section, 0, quintptr(0));
  return createIndex(parentRow, 0, rowParentId(section));
}

int PickListModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(sections_.size());
  if (parent.column() != 0) return 0;
  if (parent.internalId() == 0) return parent.row() < sections_.size() ? int(sections_[parent.row()].rows.size()) : 0;
  const PickRow* r = row(parent);
  // Only a section's own rows head groups; a group's children never nest further.
  return r && (parent.internalId() >> 32) == 0 ? int(r->children.size()) : 0;
}

int PickListModel::columnCount(const QModelIndex&) const { return 1; }

QVariant PickListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.internalId() == 0) {
    if (index.row() >= sections_.size()) return {};
    const QString& title = sections_[index.row()].title;
    switch (role) {
      case Qt::DisplayRole:
      case Qt::AccessibleTextRole:
        return title;
      case IsSectionRole:
        return true;
      case KeyRole:
        return title;
      default:
        return {};
    }
  }
  const PickRow* r = row(index);
  if (!r) return {};
  switch (role) {
    case Qt::DisplayRole:
      return r->title;
    case Qt::AccessibleTextRole: {
      QString text = r->title;
      if (!r->subtitle.isEmpty()) text += QStringLiteral(", ") + r->subtitle;
      return text + (r->picked ? QStringLiteral(", picked") : QStringLiteral(", not picked"));
    }
    case SubtitleRole:
      return r->subtitle;
    case ImageUrlRole:
      return r->imageUrl.value_or(QString());
    case PickedRole:
      return r->picked;
    case IsSectionRole:
      return false;
    case KeyRole: {
      const int section = int((index.internalId() & kLow) - 1);
      return keyOf(sections_[section].title, *r);
    }
    default:
      return {};
  }
}

// Headers get no flags at all, so they can be neither selected nor made current by a click.
Qt::ItemFlags PickListModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (rowCount(index) == 0) f |= Qt::ItemNeverHasChildren;
  return f;
}

}  // namespace tovlin
