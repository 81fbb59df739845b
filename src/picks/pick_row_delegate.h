#pragma once
// Draws the picks window's rows: a 22 × 22 image, the title and subtitle on
// one line each, and the picked / not-picked mark; section headers as small
// secondary-coloured titles.

#include <QStyledItemDelegate>

namespace tovlin {

class PickImages;

class PickRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  static constexpr int kImageSize = 22;

  // `images` may be null: rows then show no images.
  explicit PickRowDelegate(PickImages* images, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // "checkmark.circle.fill" in `accent` when picked, "circle" in `secondary` otherwise.
  static void drawMark(QPainter& painter, const QRectF& box, bool picked, const QColor& accent,
                       const QColor& secondary, const QColor& checkColor);

 private:
  void paintSection(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
  void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

  PickImages* images_;
};

}  // namespace tovlin
