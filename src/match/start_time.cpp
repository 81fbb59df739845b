/*
 * Parses a date-time strictly from left to right, then writes it out for a given clock, zone and
 * locale. The cursor remembers its first failure, so the parser can run its steps without checking
 * each one and test once at the end. Parsed instants are returned in UTC, and the formatter moves
 * both the start and the current time into the context's zone before comparing dates.
 */
#include "match/start_time.h"

#include "core/ascii.h"

namespace tovlin {

namespace {

// Reads the text in order; every step fails once one has.
class Cursor {
 public:
  explicit Cursor(QStringView s) : s_(s) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return ok_ && at_ == s_.size(); }
  bool peek(QChar c) const { return ok_ && at_ < s_.size() && s_[at_] == c; }
  void skip(QChar c) {
    if (peek(c)) ++at_;
  }
  // Once a step has failed, peek() is false, so this can never turn ok_ back to true.
  void expect(QChar c) {
    ok_ = peek(c);
    if (ok_) ++at_;
  }
  // Exactly `count` ASCII digits.
  int digits(qsizetype count) {
    // Returns 0 on failure, which is also a legal reading, so callers must rely on the cursor's
    // state and not on the number.
    if (!ok_ || at_ + count > s_.size()) return fail();
    int v = 0;
    for (qsizetype i = 0; i < count; ++i) {
      if (!ascii::isDigit(s_[at_ + i])) return fail();
      v = v * 10 + (s_[at_ + i].unicode() - u'0');
    }
    at_ += count;
    return v;
  }
  // One or more ASCII digits.
  QStringView digitRun() {
    const qsizetype end = ok_ ? ascii::runEnd(s_, at_, ascii::isDigit) : at_;
    if (end == at_) fail();
    const QStringView run = s_.mid(at_, end - at_);
    at_ = end;
    return run;
  }

 private:
  int fail() {
    ok_ = false;
    return 0;
  }
  QStringView s_;
  qsizetype at_ = 0;
  bool ok_ = true;
};

}  // namespace

QDateTime parseInternetDateTime(const QString& raw) {
  // Full date, time and zone designator are required; fractional seconds are optional.
  Cursor c(raw);
  const int year = c.digits(4);
  c.expect(u'-');
  const int month = c.digits(2);
  c.expect(u'-');
  const int day = c.digits(2);
  c.expect(u'T');
  const int hour = c.digits(2);
  c.expect(u':');
  const int minute = c.digits(2);
  c.expect(u':');
  const int second = c.digits(2);
  QStringView fraction;
  if (c.peek(u'.')) {
    c.expect(u'.');
    fraction = c.digitRun();
  }
  int offsetSeconds = 0;
  if (c.peek(u'Z')) {
    c.expect(u'Z');
  } else {
    // Anything but "Z", "+" or "-" fails here, as the text then has no zone designator.
    const int sign = c.peek(u'-') ? -1 : 1;
    if (!c.peek(u'+')) c.expect(u'-');
    else c.expect(u'+');
    const int hours = c.digits(2);
    // The colon is optional, so "+05:30" and "+0530" both give 19800 seconds.
    c.skip(u':');
    const int minutes = c.digits(2);
    if (hours > 23 || minutes > 59) return {};
    offsetSeconds = (hours * 3600 + minutes * 60) * sign;
  }
  // False after any failed step as well as on leftover text, so this one test covers every read
  // above.
  if (!c.atEnd()) return {};
  const QDate date(year, month, day);
  const QTime time(hour, minute, second);
  if (!date.isValid() || !time.isValid()) return {};
  // The offset says how far the written time is ahead of UTC: 19:30 at +05:30 becomes 14:00 UTC.
  QDateTime t(date, time, Qt::OffsetFromUTC, offsetSeconds);
  // Pads or cuts the fraction to milliseconds without rounding: ".5" gives 500 and ".1239" gives
  // 123.
  if (!fraction.isEmpty()) t = t.addMSecs(fraction.left(3).toString().leftJustified(3, QLatin1Char('0')).toInt());
  return t.toUTC();
}

std::optional<QString> formatLocalStartTime(const QString& raw, const LocalTimeContext& ctx) {
  const QDateTime start = parseInternetDateTime(raw);
  if (!start.isValid()) return std::nullopt;
  const QDateTime local = start.toTimeZone(ctx.zone);
  const QDate today = ctx.now.toTimeZone(ctx.zone).date();
  QString pattern;
  // Compares calendar days, not elapsed hours: at 23:50 a start at 00:10 is already tomorrow.
  if (local.date() == today) pattern = QStringLiteral("'Today,' h:mm Ap");
  else if (local.date() == today.addDays(1)) pattern = QStringLiteral("'Tomorrow,' h:mm Ap");
  else pattern = QStringLiteral("ddd, MMM d, h:mm Ap");
  return ctx.locale.toString(local, pattern);
}

}  // namespace tovlin
