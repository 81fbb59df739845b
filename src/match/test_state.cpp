/*
 * Extracts the first run of number characters and one keyword from a free text, and gives none
 * unless both are found.
 */
#include "match/test_state.h"

#include <QList>

namespace tovlin {

std::optional<TestStateWordNumber> cxTestStateWordNumber(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  QString number;
  for (const uint c : text->toUcs4()) {
    if (QChar::isNumber(c)) number.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
    else if (!number.isEmpty()) break;
  }
  if (number.isEmpty()) return std::nullopt;
  const QString lower = text->toLower();
  // The number need not follow the word, and this list's order decides when several words occur:
  // "India lead by 120 runs" gives "Lead" and "120".
  for (const char* word : {"trail", "lead", "need"}) {
    if (lower.contains(QLatin1StringView(word))) {
      QString w = QString::fromLatin1(word);
      w[0] = w[0].toUpper();
      return TestStateWordNumber{w, number};
    }
  }
  return std::nullopt;
}

}  // namespace tovlin
