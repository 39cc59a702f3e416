/*
 * Converts between a count of microseconds since the Unix epoch and ISO 8601 text. Writing gives
 * local time without an offset; reading takes text without an offset as local time, so the two
 * match. The parser moves one position through the text, with helpers that advance it only on
 * success, and accepts the text only if nothing is left over. QDateTime counts in milliseconds, so
 * both directions carry the finer part separately.
 */
#include "store/Timestamp.h"

#include <QDateTime>
#include <QTimeZone>
#include <chrono>

namespace noravi {

namespace {

constexpr qint64 microsPerMilli = 1000;

// Rounds down where C++ division rounds towards zero: floorDiv(-1, 1000) is -1, not 0.
qint64 floorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Reads exactly `count` ASCII digits at `pos`, advancing it.
std::optional<int> readDigits(QStringView text, qsizetype& pos, int count) {
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    pos += count;
    return value;
}

bool isDigitAt(QStringView text, qsizetype pos) {
    return pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9';
}

bool consume(QStringView text, qsizetype& pos, QChar c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

} // namespace

Timestamp Timestamp::now() {
    using namespace std::chrono;
    return Timestamp(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

QString Timestamp::toLocalIsoString() const {
    const qint64 millis = floorDiv(m_micros, microsPerMilli);
    // Between 0 and 999 thanks to the floor, also before 1970: for -1 microsecond, millis is -1
    // and this is -1 + 1000 = 999.
    const int micros = int(m_micros - millis * microsPerMilli);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    const QDate d = local.date();
    const QTime t = local.time();
    QString out = QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
                      .arg(d.year(), 4, 10, QLatin1Char('0'))
                      .arg(d.month(), 2, 10, QLatin1Char('0'))
                      .arg(d.day(), 2, 10, QLatin1Char('0'))
                      .arg(t.hour(), 2, 10, QLatin1Char('0'))
                      .arg(t.minute(), 2, 10, QLatin1Char('0'))
                      .arg(t.second(), 2, 10, QLatin1Char('0'))
                      .arg(t.msec(), 3, 10, QLatin1Char('0'));
    // The extra digits directly follow the milliseconds: 5 ms and 7 microseconds give .005007.
    if (micros != 0)
        out += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return out;
}

std::optional<Timestamp> Timestamp::parse(QStringView text) {
    qsizetype pos = 0;
    // Date: YYYY-MM-DD or the basic form YYYYMMDD.
    const auto year = readDigits(text, pos, 4);
    if (!year)
        return std::nullopt;
    // The first hyphen fixes the form for the whole date, so both 2024-0115 and 202401-15 are
    // refused.
    const bool extended = consume(text, pos, u'-');
    const auto month = readDigits(text, pos, 2);
    if (!month || (extended && !consume(text, pos, u'-')))
        return std::nullopt;
    const auto day = readDigits(text, pos, 2);
    if (!day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0;
    qint64 fractionMicros = 0;
    // Unset means local time, which differs from 0, meaning UTC.
    std::optional<int> offsetSeconds;
    if (pos < text.size() && (text[pos] == u'T' || text[pos] == u' ')) {
        ++pos;
        const auto h = readDigits(text, pos, 2);
        if (!h)
            return std::nullopt;
        hour = *h;
        const bool colon = consume(text, pos, u':');
        // Minutes may be absent, and so may seconds: T14, T1430 and T14:30 are all read. A colon
        // with no digits after it is refused.
        if (colon || isDigitAt(text, pos)) {
            const auto m = readDigits(text, pos, 2);
            if (!m)
                return std::nullopt;
            minute = *m;
            const bool colon2 = consume(text, pos, u':');
            if (colon2 || isDigitAt(text, pos)) {
                const auto s = readDigits(text, pos, 2);
                if (!s)
                    return std::nullopt;
                second = *s;
                if (consume(text, pos, u'.') || consume(text, pos, u',')) {
                    if (!isDigitAt(text, pos))
                        return std::nullopt;
                    // Microsecond resolution: digits past the sixth are read and dropped.
                    int digits = 0;
                    while (isDigitAt(text, pos)) {
                        if (digits < 6) {
                            fractionMicros = fractionMicros * 10 + (text[pos].unicode() - u'0');
                            ++digits;
                        }
                        ++pos;
                    }
                    // Pads to six places: .5 arrives as 5 with one digit and is multiplied by ten
                    // five times, giving 500000.
                    for (; digits < 6; ++digits)
                        fractionMicros *= 10;
                }
            }
        }
        // Hour 24 and second 60 are refused, although ISO 8601 has uses for both.
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;

        // The space before the zone is optional, so the result is ignored.
        consume(text, pos, u' ');
        if (consume(text, pos, u'Z') || consume(text, pos, u'z')) {
            offsetSeconds = 0;
        } else if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
            const int sign = text[pos] == u'-' ? -1 : 1;
            ++pos;
            const auto oh = readDigits(text, pos, 2);
            if (!oh)
                return std::nullopt;
            int om = 0;
            if (consume(text, pos, u':') || isDigitAt(text, pos)) {
                const auto m = readDigits(text, pos, 2);
                if (!m)
                    return std::nullopt;
                om = *m;
            }
            if (*oh > 23 || om > 59)
                return std::nullopt;
            // The sign covers hours and minutes together: -03:30 gives -(10800 + 1800) = -12600.
            offsetSeconds = sign * (*oh * 3600 + om * 60);
        }
    }
    // Trailing characters make the whole text invalid. A date alone ends here too and stands for
    // local midnight.
    if (pos != text.size())
        return std::nullopt;

    const QTime time(hour, minute, second);
    const QDateTime dateTime = offsetSeconds ? QDateTime(date, time, Qt::OffsetFromUTC, *offsetSeconds)
                                             : QDateTime(date, time, Qt::LocalTime);
    if (!dateTime.isValid())
        return std::nullopt;
    const qint64 millis = dateTime.toMSecsSinceEpoch();
    // Dates are written back in local time with a four-digit year: an offset that carries the instant out
    // of years 1 to 9999 there would be read now and then lost at the next load.
    if (offsetSeconds) {
        const int localYear = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime).date().year();
        if (localYear < 1 || localYear > 9999)
            return std::nullopt;
    }
    // The time above was built from whole seconds, so the fraction is added here. It counts
    // forward before 1970 as well: 1969-12-31T23:59:59.5Z gives -1000000 + 500000 = -500000.
    return Timestamp(millis * microsPerMilli + fractionMicros);
}

} // namespace noravi
