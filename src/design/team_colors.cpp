/*
 * Turns a team code into a colour by trying its sources in order and stopping at the first usable
 * one. The code is first reduced to its upper-cased display form, the key of the colour tables.
 * The current-match tables are read on each call, so the same code can give another colour once
 * they are replaced.
 */
#include "design/team_colors.h"

#include "design/team_code.h"
#include "design/team_tables.h"

namespace tovlin {

std::optional<QColor> laColorFromHex(const std::optional<QString>& hex) {
  if (!hex) return std::nullopt;
  QString text = hex->trimmed();
  if (text.isEmpty()) return std::nullopt;
  if (text.startsWith(QLatin1Char('#'))) text.remove(0, 1);
  if (text.size() != 6) return std::nullopt;
  // A signed base-16 number: an optional sign, then hex digits only (no "0x").
  qint64 value = 0;
  qsizetype i = 0;
  const bool negative = text.at(0) == QLatin1Char('-');
  if (negative || text.at(0) == QLatin1Char('+')) i = 1;
  if (i == text.size()) return std::nullopt;
  for (; i < text.size(); ++i) {
    const char16_t c = text.at(i).unicode();
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else return std::nullopt;
    value = value * 16 + digit;
  }
  if (negative) value = -value;
  // The cast wraps a negative value modulo 2^64 and the masks keep its low 24 bits, so "-00001"
  // becomes FFFFFF.
  const auto bits = static_cast<quint64>(value);
  return QColor(int((bits >> 16) & 0xFF), int((bits >> 8) & 0xFF), int(bits & 0xFF));
}

bool laIsWrongTeamForCode(const QString& code, std::optional<qint64> id) {
  // Without an id there is nothing to compare, so the built-in colour stands. IND with id 10 gives
  // false, with any other id true.
  if (!id || !kLACollidingCodes().contains(code)) return false;
  const auto& canonical = kLACanonicalIdForCode();
  const auto it = canonical.constFind(code);
  if (it == canonical.constEnd()) return true;
  return *id != *it;
}

ui::DynamicColor liveActivityTeamPrimary(const QString& code) {
  const QString key = laStripW(code).toUpper();
  if (const auto it = gLATeamColorHexByCode.constFind(key); it != gLATeamColorHexByCode.constEnd()) {
    // Text that does not parse falls through to the next source instead of ending in clear.
    if (const auto color = laColorFromHex(*it)) return fixedColor(*color);
  }
  if (gLARenderHundred) {
    const auto& hundred = kHundredColorByCode();
    if (const auto it = hundred.constFind(key); it != hundred.constEnd()) return *it;
  }
  // The id table is keyed by the full code, so a suffixed code misses here.
  std::optional<qint64> id;
  if (const auto it = gLATeamIdByCode.constFind(key); it != gLATeamIdByCode.constEnd()) id = *it;
  // For "IND-W" the key is "IND" while the id is filed under "IND-W", so without a plain "IND"
  // entry the guard passes.
  if (laIsWrongTeamForCode(key, id)) return clearColor();
  return laBuiltInTeamColor(key).value_or(clearColor());
}

}  // namespace tovlin
