#pragma once
// The match card's rows, one file each. Every row is a pure function of the
// card's context; the frame (fenwa_expo_lock_screen.h) picks and stacks them.

#include "card/card_context.h"
#include "ui/view.h"

namespace tovlin {

// The match label and the badge; in a home widget also the time text and
// the refresh button the widget support hands in (empty: none).
ui::View cardStatusRow(const CardContext& c, const ui::View& refreshButton = {});

// The two lockups with the scores, the note, the pre-game title or the innings between them.
ui::View cardMatchup(const CardContext& c);
ui::View logoBadge(const CardContext& c, const QString& code, qreal size, const std::optional<QString>& imagePath);

// The note between the standard matchup row's scores, or a divider.
ui::View matchNoteView(const CardContext& c);

// Pre-game footer, result with the player of the match, super over,
// multi-innings line, the current over, or nothing.
ui::View overBlockView(const CardContext& c);
ui::View ballBadge(const CardContext& c, const QString& label);

// The active moment's title on its colour, with the detail on the right.
ui::View momentLine(const CardContext& c);

// The two batters and the bowler, each on their team's side.
ui::View playersRow(const CardContext& c);
ui::View remoteAvatar(const std::optional<QUrl>& url, const QString& teamCode);

}  // namespace tovlin
