#include "store/HistoryStreamDecoder.h"

#include "RecordComparison.h"
#include "SampleHistory.h"
#include "StreamedHistory.h"
#include "store/ChatJsonWriter.h"
#include "store/HistoryDirectReader.h"

#include <QTest>
#include <cstring>

using namespace noravi;

namespace {

std::optional<std::vector<Conversation>> streamed(const QByteArray& text, qsizetype piece) {
    return testing::decodeInPieces(std::string_view(text.constData(), std::size_t(text.size())),
                                   std::size_t(piece));
}

QByteArray encoded(const std::vector<Conversation>& history) {
    const std::string text = encodeHistory(history);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

class HistoryStreamDecoderTest : public QObject {
    Q_OBJECT

private slots:
    // Cut anywhere, in pieces of any size, the text gives the records the direct reader gives for it
    // whole; where a cut may not be trusted the decoding declines instead of guessing.
    void readsAsTheWholeText_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("accepted");

        const QByteArray small = encoded(testing::largeHistory(12, 3, 40));
        QTest::newRow("several conversations") << small << true;
        // Several megabytes: runs are decoded on the threads while later pieces arrive.
        QTest::newRow("large") << encoded(testing::largeHistory(700, 8)) << true;
        QTest::newRow("empty array") << QByteArray("[]") << true;
        QTest::newRow("one without id, skipped")
            << QByteArray(R"([{"id":"1","messages":[]},{"title":"x"},{"id":"2"}])") << true;
        QTest::newRow("white space, so no cut")
            << QByteArray(" [ {\"id\":\"1\"} ,\n {\"id\":\"2\"} ]\n") << true;
        QTest::newRow("id first in a later field only")
            << QByteArray(R"([{"title":"a","id":"1"},{"title":"b","id":"2"}])") << true;

        // A message with an id: the writer's boundary appears inside a conversation, and a cut there
        // cannot be confirmed.
        QTest::newRow("boundary inside a conversation")
            << QByteArray(R"([{"id":"1"},{"id":"2","messages":[{"text":"a"},{"id":"m","text":"b"}]}])")
            << false;
        QTest::newRow("list of such messages")
            << QByteArray(R"([{"id":"1","messages":[{"text":"a"},{"id":"m"},{"id":"n"},{"id":"o"}]}])")
            << false;
        // What the direct reader leaves to the tree reader, early or late.
        QTest::newRow("real number first")
            << (QByteArray(R"([{"id":"0","messages":[{"text":1.5}]},)") + small.mid(1)) << false;
        QTest::newRow("real number last")
            << (small.chopped(1) + R"(,{"id":"9","messages":[{"text":1.5}]}])") << false;
        QTest::newRow("blank") << QByteArray("  \n") << false;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("object") << QByteArray(R"({"id":"1"})") << false;
        QTest::newRow("cut short") << small.chopped(3) << false;
        QTest::newRow("text after the array") << (small + " x") << false;
    }
    void readsAsTheWholeText() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, accepted);
        const qint64 clockFrom = Timestamp::now().microsSinceEpoch();
        const std::optional<std::vector<Conversation>> whole =
            readHistoryDirectly(std::string_view(stored.constData(), std::size_t(stored.size())));
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), qsizetype(8), qsizetype(4096),
                                      qsizetype(1) << 20, std::max<qsizetype>(1, stored.size())}) {
            if (piece == 1 && stored.size() > 1 << 20)
                continue;
            const std::optional<std::vector<Conversation>> read = streamed(stored, piece);
            QCOMPARE(read.has_value(), accepted);
            if (read) {
                QVERIFY(whole);
                QVERIFY2(testing::sameRecords(*read, *whole, clockFrom), qPrintable(QString::number(piece)));
            }
        }
    }

    // Records in document order, exactly the history that was saved.
    void largeHistoryReadsBackAsSaved() {
        const std::vector<Conversation> saved = testing::largeHistory(900, 10, 600);
        const QByteArray stored = encoded(saved);
        QVERIFY(stored.size() > 8 << 20);
        const std::optional<std::vector<Conversation>> read = streamed(stored, 1 << 20);
        QVERIFY(read);
        QVERIFY(*read == saved);
    }

    // Dropped before the end, as when the read fails, it stops its threads and keeps nothing.
    void droppedHalfwayStops() {
        const QByteArray stored = encoded(testing::largeHistory(700, 8));
        {
            HistoryStreamDecoder decoder;
            for (qsizetype at = 0; at < stored.size() / 2; at += 1 << 20) {
                std::memcpy(decoder.room(1 << 20), stored.constData() + at, 1 << 20);
                QVERIFY(decoder.filled(1 << 20));
            }
        }
    }
};

QTEST_GUILESS_MAIN(HistoryStreamDecoderTest)
#include "HistoryStreamDecoderTest.moc"
