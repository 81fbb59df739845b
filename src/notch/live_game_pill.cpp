/*
 * Builds the pill as a tree of views: two crests beside a text column, wrapped in a capsule and
 * made pressable. Each crest falls back to a monogram of the team code, so a missing image still
 * leaves the side recognizable.
 */
#include "notch/live_game_pill.h"

#include "design/design_colors.h"
#include "design/graphemes.h"
#include "design/color.h"
#include "design/typography.h"
#include "ui/image.h"
#include "ui/shape.h"
#include "ui/stack.h"
#include "ui/text.h"

#include <QUrl>

namespace tovlin {

ui::View LiveGamePill::crest(const std::optional<QString>& url, const QString& code) {
  const ui::View placeholder = ui::Text(graphemePrefix(code, 3))
                                   .font(NotchTypography::crestMonogram)
                                   .foregroundColor(DesignColors::Labels::tertiary);
  // The address is used as given; only a well-formed one is loaded.
  const QUrl address = url ? QUrl(*url, QUrl::StrictMode) : QUrl();
  // An absent URL yields an empty QUrl, which is invalid. A relative one such as "img/a.png" can
  // be valid but has no scheme to load it by, so it is turned away as well.
  const ui::View content = address.isValid() && !address.isRelative()
                               ? ui::AsyncImage(address, placeholder)
                               : placeholder;
  // The frame is applied to either outcome, so the crest keeps its size when the image replaces
  // the monogram.
  return content.frame(24, 24);
}

ui::View LiveGamePill::body() const {
    // The subtitle line is left out when its text is empty, while the dot and the codes are always
    // present; each text is limited to one line.
    const ui::View label =
      ui::HStack(8, ui::VAlign::Center,
                 {
                     ui::HStack(2, ui::VAlign::Center,
                                {crest(game.localImageUrl, game.localCode), crest(game.visitorImageUrl, game.visitorCode)}),
                     ui::VStack(1, ui::HAlign::Leading,
                                {
                                    ui::HStack(5, ui::VAlign::Center,
                                               {
                                                   ui::Circle().fill(DesignColors::Accent::red).frame(6, 6),
                                                   ui::Text(game.localCode + QStringLiteral(" v ") + game.visitorCode)
                                                       .font(NotchTypography::code)
                                                       .foregroundColor(DesignColors::Labels::primary)
                                                       .lineLimit(1),
                                               }),
                                    game.subtitle.isEmpty()
                                        ? ui::Empty()
                                        : ui::Text(game.subtitle)
                                              .font(NotchTypography::note)
                                              .foregroundColor(DesignColors::Labels::tertiary)
                                              .lineLimit(1),
                                }),
                 })
          .padding(ui::Edges{8, 14, 8, 14})
          .background(ui::Capsule(ui::CornerStyle::Continuous).fill(DesignColors::BackgroundsSolid::secondary));
  // Calling an empty std::function throws, so a pill without a handler gets one that does nothing.
  // The button receives its own copy of the callback.
  return ui::Button(label, onPress ? onPress : std::function<void()>([] {}));
}

}  // namespace tovlin
