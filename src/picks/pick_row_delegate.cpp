/*
 * Measures and paints the items of the picks tree, with one path for section headers and one for
 * rows, chosen by IsSectionRole. A row is laid out from both edges inwards: image box on the left,
 * mark on the right, and the text in what remains between them. sizeHint and the paint methods
 * share the same fonts and paddings, so a change to one has to be made in the other. Images are
 * requested while painting, and a row whose image is not there yet keeps the gap for it.
 */
#include "picks/pick_row_delegate.h"

#include "picks/pick_images.h"
#include "picks/pick_list_model.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace tovlin {

namespace {

// The gap between image and text, and between text and mark.
constexpr int kSpacing = 10;
constexpr int kRowPadding = 6;   // above and below a row's content
constexpr int kSidePadding = 8;
constexpr int kMarkSize = 18;
constexpr int kSubtitlePixels = 11;

// The pixel size replaces whatever size the base font has; family and style carry over.
QFont subtitleFont(const QFont& base) {
  QFont f = base;
  f.setPixelSize(kSubtitlePixels);
  return f;
}

QFont sectionFont(const QFont& base) {
  QFont f = base;
  f.setPixelSize(kSubtitlePixels);
  f.setWeight(QFont::DemiBold);
  return f;
}

QColor secondaryColor(const QPalette& palette) { return palette.color(QPalette::PlaceholderText); }

}  // namespace

// The delegate does not own `images`, so a non-null one has to live as long as rows are painted.
PickRowDelegate::PickRowDelegate(PickImages* images, QObject* parent) : QStyledItemDelegate(parent), images_(images) {}

QSize PickRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.data(PickListModel::IsSectionRole).toBool()) {
    // Of the 14 extra pixels, paintSection leaves 4 below the text; the other 10 separate the
    // header from the rows above.
    return {0, QFontMetrics(sectionFont(option.font)).height() + 14};
  }
  int text = option.fontMetrics.height();
  if (!index.data(PickListModel::SubtitleRole).toString().isEmpty()) {
    text += QFontMetrics(subtitleFont(option.font)).height();
  }
  // The tallest part decides. Text lines of 16 and 13 pixels give 29 + 12 = 41; a title of 16
  // alone is lower than the image, so the row gets 22 + 12 = 34.
  return {0, std::max({text, kImageSize, kMarkSize}) + 2 * kRowPadding};
}

void PickRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.data(PickListModel::IsSectionRole).toBool()) {
    paintSection(painter, option, index);
  } else {
    paintRow(painter, option, index);
  }
}

void PickRowDelegate::paintSection(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  painter->save();
  const QFont font = sectionFont(option.font);
  painter->setFont(font);
  painter->setPen(secondaryColor(option.palette));
  // The text is aligned to the bottom of this rectangle, which places it close to the rows it
  // heads.
  const QRect r = option.rect.adjusted(kSidePadding, 0, -kSidePadding, -4);
  const QString text = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, r.width());
  painter->drawText(r, Qt::AlignLeft | Qt::AlignBottom, text);
  painter->restore();
}

void PickRowDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Works on a copy, since the option is const. The primitive paints just the row's panel with its
  // selection; title, image and mark are drawn by hand on top.
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  opt.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  const QColor textColor = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
  QColor secondary = selected ? textColor : secondaryColor(pal);
  // On a selected row the secondary colour is the highlighted text at three quarters strength,
  // which stays readable on the highlight and still looks weaker than the title.
  if (selected) secondary.setAlphaF(0.75);

  const QRect content = option.rect.adjusted(kSidePadding, kRowPadding, -kSidePadding, -kRowPadding);
  // QRect::center rounds down for an even height, hence the + 1. Content from 6 to 27 has its
  // centre at 16, and 16 - 11 + 1 = 6 puts the box exactly on it.
  const QRect imageBox(content.left(), content.center().y() - kImageSize / 2 + 1, kImageSize, kImageSize);
  const QString url = index.data(PickListModel::ImageUrlRole).toString();
  if (images_ && !url.isEmpty()) {
    // Strict parsing rejects a malformed address instead of repairing it, and such a row simply
    // stays without an image.
    const QUrl parsed(url, QUrl::StrictMode);
    const QImage image = parsed.isValid() ? images_->image(parsed) : QImage();
    if (!image.isNull()) {
      // Keeps the proportions: a 44 × 22 image becomes 22 × 11 and is centred in the box.
      QSizeF fitted = image.size().scaled(imageBox.size(), Qt::KeepAspectRatio);
      QRectF target(QPointF(), fitted);
      target.moveCenter(QRectF(imageBox).center());
      painter->drawImage(target, image);
    }
  }

  // QRect::right is the last pixel inside, so + 1 makes the mark end flush with the content.
  const QRectF markBox(content.right() - kMarkSize + 1, content.center().y() - kMarkSize / 2.0 + 1, kMarkSize,
                       kMarkSize);
  // Accent and check swap colours on a selected row, as a mark in the highlight colour would
  // vanish against the background.
  const QColor accent = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Highlight);
  const QColor check = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::HighlightedText);
  drawMark(*painter, markBox, index.data(PickListModel::PickedRole).toBool(), accent, secondary, check);

  // With content starting at 8, the image covers 8 to 29 and the text starts at 40, whether or not
  // an image was drawn.
  const int textLeft = imageBox.right() + 1 + kSpacing;
  const int textWidth = int(markBox.left()) - kSpacing - textLeft;
  const QString title = index.data().toString();
  const QString subtitle = index.data(PickListModel::SubtitleRole).toString();
  const QFontMetrics titleMetrics(option.font);
  const QFont subFont = subtitleFont(option.font);
  const QFontMetrics subMetrics(subFont);
  const int blockHeight = titleMetrics.height() + (subtitle.isEmpty() ? 0 : subMetrics.height());
  // Title and subtitle are centred as one block, so a title without a subtitle sits in the middle
  // of the row.
  int y = content.center().y() + 1 - blockHeight / 2;
  painter->setFont(option.font);
  painter->setPen(textColor);
  painter->drawText(QRect(textLeft, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
  if (!subtitle.isEmpty()) {
    y += titleMetrics.height();
    painter->setFont(subFont);
    painter->setPen(secondary);
    painter->drawText(QRect(textLeft, y, textWidth, subMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      subMetrics.elidedText(subtitle, Qt::ElideRight, textWidth));
  }
  painter->restore();
}

// All measures are fractions of the diameter, so the mark scales with its box. The painter's state
// is restored at the end.
void PickRowDelegate::drawMark(QPainter& painter, const QRectF& box, bool picked, const QColor& accent,
                               const QColor& secondary, const QColor& checkColor) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal d = std::min(box.width(), box.height());
  QRectF circle(0, 0, d, d);
  circle.moveCenter(box.center());
  if (picked) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawEllipse(circle);
    QPainterPath tick;
    tick.moveTo(circle.left() + d * 0.28, circle.top() + d * 0.52);
    tick.lineTo(circle.left() + d * 0.44, circle.top() + d * 0.67);
    tick.lineTo(circle.left() + d * 0.73, circle.top() + d * 0.36);
    QPen pen(checkColor, d * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
  } else {
    const qreal w = d * 0.08;
    painter.setPen(QPen(secondary, w));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the ring moves in by half its width to keep the outer size of
    // the filled circle: at 18 pixels the pen is 1.44 and the inset 0.72.
    painter.drawEllipse(circle.adjusted(w / 2, w / 2, -w / 2, -w / 2));
  }
  painter.restore();
}

}  // namespace tovlin
