/*
 * Checks how Timestamp, a count of microseconds since the epoch, is written as local wall-clock
 * text and parsed back. Expected values come from QDateTime through localMicros() and utcMicros();
 * the first follows the zone the process runs in, so its rows hold in any zone. The last test
 * changes the TZ variable of the whole process while it runs and puts it back on every way out.
 */
#include "store/Timestamp.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <ctime>

using namespace noravi;

namespace {

// QDateTime counts only milliseconds, so the part below a second is added afterwards, in
// microseconds: 589793 stands for .589793.
qint64 localMicros(int y, int mo, int d, int h, int mi, int s, qint64 fraction) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toMSecsSinceEpoch() * 1000 + fraction;
}

qint64 utcMicros(int y, int mo, int d, int h, int mi, int s, qint64 fraction) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch() * 1000 + fraction;
}

} // namespace

class TimestampTest : public QObject {
    Q_OBJECT

private slots:
    void writesLocalTimeWithMicrosecondsOnlyWhenPresent_data() {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("text");
        // The fraction has three digits when the value is a whole number of milliseconds and six
        // otherwise: 589000 gives .589, 0 gives .000 and 1 gives .000001.
        QTest::newRow("micros") << localMicros(2025, 3, 14, 9, 26, 53, 589793)
                                << "2025-03-14T09:26:53.589793";
        QTest::newRow("millis only") << localMicros(2025, 3, 14, 9, 26, 53, 589000)
                                     << "2025-03-14T09:26:53.589";
        QTest::newRow("whole second")
            << localMicros(2024, 12, 31, 23, 59, 59, 0) << "2024-12-31T23:59:59.000";
        QTest::newRow("one micro") << localMicros(2024, 1, 2, 3, 4, 5, 1) << "2024-01-02T03:04:05.000001";
    }
    void writesLocalTimeWithMicrosecondsOnlyWhenPresent() {
        QFETCH(qint64, micros);
        QFETCH(QString, text);
        QCOMPARE(Timestamp(micros).toLocalIsoString(), text);
        QCOMPARE(Timestamp::parse(text), std::optional<Timestamp>(Timestamp(micros)));
    }

    void parsesIsoCalendarForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros");
        // Text without a zone is read as local time, hence localMicros(); text with Z or an offset
        // names an instant, hence utcMicros().
        QTest::newRow("date only") << "2025-03-14" << localMicros(2025, 3, 14, 0, 0, 0, 0);
        QTest::newRow("space separator")
            << "2025-03-14 09:26:53.5" << localMicros(2025, 3, 14, 9, 26, 53, 500000);
        QTest::newRow("minutes only") << "2025-03-14T09:26" << localMicros(2025, 3, 14, 9, 26, 0, 0);
        QTest::newRow("zulu") << "2025-03-14T09:26:53.589793Z" << utcMicros(2025, 3, 14, 9, 26, 53, 589793);
        // The offset is subtracted to reach UTC: 09:26:53 at -03:00 is 12:26:53, and at +0130 in
        // the next row it is 07:56:53.
        QTest::newRow("offset") << "2025-03-14T09:26:53-03:00" << utcMicros(2025, 3, 14, 12, 26, 53, 0);
        QTest::newRow("compact offset") << "2025-03-14T09:26:53+0130" << utcMicros(2025, 3, 14, 7, 56, 53, 0);
        // Digits after the sixth are cut, not rounded: .123456789 gives 123456, where rounding
        // would give 123457.
        QTest::newRow("nanoseconds dropped")
            << "2025-03-14T09:26:53.123456789Z" << utcMicros(2025, 3, 14, 9, 26, 53, 123456);
        QTest::newRow("basic form") << "20250314T092653" << localMicros(2025, 3, 14, 9, 26, 53, 0);
    }
    void parsesIsoCalendarForms() {
        QFETCH(QString, text);
        QFETCH(qint64, micros);
        const auto parsed = Timestamp::parse(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->microsSinceEpoch(), micros);
    }

    void rejectsWhatIsNotADate_data() {
        QTest::addColumn<QString>("text");
        // The whole text has to be used up and each field has to be in range, so trailing
        // characters, a dot without digits, an offset of one digit and a 30th of February are all
        // refused.
        for (const char* bad : {"", "ayer", "2025-13-01", "2025-02-30", "2025-03-14T25:00",
                                "2025-03-14T09:60", "2025-03-14T09:26:53.", "2025-03-14T09:26:53+5",
                                "2025-03-14x", "12345", "2025-03-14T09:26:53Zjunk",
                                // outside years 1 to 9999 in every local zone: not writable back
                                "0001-01-01T00:00:00+23:59", "9999-12-31T23:59:59.999-23:59"})
            QTest::newRow(bad) << QString::fromLatin1(bad);
    }
    void rejectsWhatIsNotADate() {
        QFETCH(QString, text);
        QVERIFY(!Timestamp::parse(text));
    }

    // Stored dates carry no zone, so the wall-clock hour that a daylight-saving change repeats names two
    // instants; a value written there may read back as the other one, with the same local text. Every
    // other value reads back exactly.
    void everyWrittenValueReadsBack_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Madrid") << QByteArray("Europe/Madrid");
        QTest::newRow("Santiago de Chile") << QByteArray("America/Santiago");
    }
    void everyWrittenValueReadsBack() {
        QFETCH(QByteArray, zone);
        // A null result means that TZ was not set, which is different from set but empty; the
        // guard below uses this to unset it or to restore its value.
        const QByteArray previous = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
        // The check macros return from the function when they fail, so the restore is tied to the
        // scope. Otherwise a failure would leave the wrong zone for whatever runs next.
        const auto restore = qScopeGuard([&] {
            previous.isNull() ? qunsetenv("TZ") : qputenv("TZ", previous);
            tzset();
        });
        const QDateTime from(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

        QList<qint64> samples;
        // The step is five hours plus 123,457 microseconds, so the samples move through the hours
        // of the day and through varying digits below the millisecond.
        for (qint64 us = from.toMSecsSinceEpoch() * 1000; us < to.toMSecsSinceEpoch() * 1000;
             us += 3'600'000'000LL * 5 + 123'457)
            samples.append(us);
        // Every seven minutes from two hours before each change to two hours after it.
        const QTimeZone timeZone(zone);
        for (const QTimeZone::OffsetData& change : timeZone.transitions(from, to)) {
            const qint64 at = change.atUtc.toMSecsSinceEpoch() * 1000;
            for (qint64 us = at - 7'200'000'000LL; us <= at + 7'200'000'000LL; us += 420'000'123LL)
                samples.append(us);
        }

        int repeatedHourSamples = 0;
        for (const qint64 us : samples) {
            const Timestamp t(us);
            const QString text = t.toLocalIsoString();
            const auto back = Timestamp::parse(text);
            QVERIFY2(back, qPrintable(text));
            QCOMPARE(back->toLocalIsoString(), text);
            const QDateTime instant = QDateTime::fromMSecsSinceEpoch(us / 1000, timeZone);
            // The clock repeats an hour when the offset drops. In the first pass the offset is
            // larger than it will be an hour later, in the second it is smaller than it was an
            // hour before. In Madrid in October it goes from +2 to +1 hours, so 02:30 occurs in
            // both passes.
            const bool repeated = instant.offsetFromUtc() > timeZone.offsetFromUtc(instant.addSecs(3600)) ||
                                  instant.offsetFromUtc() < timeZone.offsetFromUtc(instant.addSecs(-3600));
            repeatedHourSamples += repeated;
            // Outside the repeated hour the value must come back exactly. Inside it, the other
            // pass is accepted too, and that is exactly 3,600,000,000 microseconds away.
            if (!repeated)
                QVERIFY2(*back == t, qPrintable(text));
            else
                QVERIFY2(*back == t || qAbs(back->microsSinceEpoch() - us) == 3'600'000'000LL,
                         qPrintable(text));
        }
        // Makes sure the tolerant branch was really exercised: zones with daylight saving must
        // have given samples in a repeated hour, and UTC must have given none.
        QCOMPARE(repeatedHourSamples > 0, timeZone.hasDaylightTime());
    }
};

QTEST_GUILESS_MAIN(TimestampTest)
#include "TimestampTest.moc"
