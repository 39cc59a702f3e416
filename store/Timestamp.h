#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace noravi {

// An instant with microsecond resolution. QDateTime stops at milliseconds, and stored dates and
// conversation ids carry microseconds.
class Timestamp {
public:
    constexpr Timestamp() = default;
    constexpr explicit Timestamp(qint64 microsSinceEpoch) : m_micros(microsSinceEpoch) {}

    static Timestamp now();

    constexpr qint64 microsSinceEpoch() const { return m_micros; }

    // Local time as 2025-03-14T09:26:53.589 or, when the microsecond part is not zero,
    // 2025-03-14T09:26:53.589793; no zone designator.
    QString toLocalIsoString() const;

    // ISO 8601 calendar form: a date, optionally T or a space and a time with an optional fraction,
    // optionally Z or a numeric offset. Without a zone it is local time. Out-of-range fields fail.
    static std::optional<Timestamp> parse(QStringView text);

    friend constexpr auto operator<=>(Timestamp, Timestamp) = default;

private:
    qint64 m_micros = 0;
};

} // namespace noravi
