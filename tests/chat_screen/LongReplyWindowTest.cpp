// A stored reply of many thousand short lines, opened from the history and read by keys and wheel: only
// the lines near the visible area are built, and the ones shown are the right ones.

#include "support/window/ProgramWindow.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace noravi;
using namespace noravi::testing;

namespace {

QString lineText(int number) {
    return QStringLiteral("Línea %1: la glucosa se oxida a piruvato en el citosol.").arg(number);
}

QString longReply(int lines, bool withFormulas = false) {
    QStringList text;
    text.reserve(lines);
    for (int i = 1; i <= lines; ++i)
        text.append(withFormulas && i % 10 == 0 ? lineText(i) + QStringLiteral(" $\\Delta G = -RT\\ln K$")
                                                : lineText(i));
    return text.join(u'\n');
}

ConversationPtr storeConversation(ProgramWindow& w, const QString& id, const QString& title,
                                  const QString& reply) {
    ConversationPtr c = addConversation(w.state(), id, title);
    c->messages = {ChatMessage{QStringLiteral("Contame la glucólisis línea por línea"), true, {}, {}, {}},
                   ChatMessage{reply, false, {}, {}, {}}};
    return c;
}

void openFromHistory(ProgramWindow& w, const QString& title) {
    QQuickItem* row = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        for (QQuickItem* item : onScreen(w.findAll(QStringLiteral("historyRow"))))
            if (accessibleNameOf(item) == title)
                row = item;
        return row != nullptr;
    }));
    w.click(row);
    QVERIFY(QTest::qWaitFor([&] { return w.isShown(QStringLiteral("conversationView")); }));
}

// The numbers of the reply's lines the student sees, top to bottom.
QList<int> shownLineNumbers(ProgramWindow& w) {
    static const QRegularExpression number(QStringLiteral("^Línea (\\d+):"));
    QList<std::pair<qreal, int>> shown;
    for (QQuickItem* line : onScreen(w.findAll(QStringLiteral("replyLine")))) {
        const QRegularExpressionMatch m = number.match(accessibleNameOf(line));
        if (m.hasMatch())
            shown.append({line->mapToScene(QPointF(0, 0)).y(), m.captured(1).toInt()});
    }
    std::sort(shown.begin(), shown.end());
    QList<int> numbers;
    for (const auto& [top, n] : shown)
        numbers.append(n);
    return numbers;
}

// Whether the lines shown run one after another without a gap.
bool runOn(const QList<int>& numbers) {
    for (qsizetype i = 1; i < numbers.size(); ++i)
        if (numbers[i] != numbers[i - 1] + 1) {
            qWarning() << "lines shown:" << numbers;
            return false;
        }
    return !numbers.isEmpty();
}

// Far more than a screenful, far fewer than the reply's lines.
constexpr qsizetype builtAtMost = 300;

// Whether the view's offset stops moving: the same for `still` frames in a row, within `frames` frames.
bool comesToRest(ProgramWindow& w, QQuickItem* view, int frames = 200, int still = 10) {
    qreal last = view->property("contentY").toReal();
    int same = 0;
    for (int i = 0; i < frames && same < still; ++i) {
        w.settle();
        const qreal now = view->property("contentY").toReal();
        same = std::abs(now - last) < 0.5 ? same + 1 : 0;
        last = now;
    }
    if (same < still)
        qWarning() << "still moving at" << last;
    return same >= still;
}

} // namespace

class LongReplyWindowTest : public QObject {
    Q_OBJECT

private slots:
    void longReplyBuildsOnlyWhatIsInSight_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("20 000 lines") << 20000;
        QTest::newRow("100 000 lines") << 100000;
    }
    void longReplyBuildsOnlyWhatIsInSight() {
        QFETCH(int, lines);
        ProgramWindow w;
        storeConversation(w, QStringLiteral("1700000000000001"), QStringLiteral("Glucólisis larga"),
                          longReply(lines));
        openFromHistory(w, QStringLiteral("Glucólisis larga"));

        // It opens at its end: the last line is on screen, after the lines before it.
        QTRY_COMPARE(shownLineNumbers(w).value(shownLineNumbers(w).size() - 1), lines);
        QVERIFY(runOn(shownLineNumbers(w)));
        QVERIFY2(w.findAll(QStringLiteral("replyLine")).size() <= builtAtMost,
                 qPrintable(QString::number(w.findAll(QStringLiteral("replyLine")).size())));

        // A click into the conversation, then Home: the question and the first lines.
        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        w.click(view, QPointF(view->width() / 2, view->height() / 2));
        w.pressKey(Qt::Key_Home);
        QTRY_COMPARE(shownLineNumbers(w).value(0), 1);
        QVERIFY(runOn(shownLineNumbers(w)));
        QVERIFY(w.findByAccessibleName(QStringLiteral("Contame la glucólisis línea por línea")));
        QVERIFY(w.findAll(QStringLiteral("replyLine")).size() <= builtAtMost);

        // The wheel moves on through the reply, line after line.
        const int firstShown = shownLineNumbers(w).value(0);
        turnWheel(w.window(), view->mapToScene(QPointF(view->width() / 2, view->height() / 2)), -5);
        QTRY_VERIFY(shownLineNumbers(w).value(0) > firstShown);
        QVERIFY(runOn(shownLineNumbers(w)));

        // End brings the last line back, PageUp the lines just above it.
        w.pressKey(Qt::Key_End);
        QTRY_COMPARE(shownLineNumbers(w).value(shownLineNumbers(w).size() - 1), lines);
        QVERIFY(runOn(shownLineNumbers(w)));
        const int topAtEnd = shownLineNumbers(w).value(0);
        w.pressKey(Qt::Key_PageUp);
        QTRY_VERIFY(shownLineNumbers(w).value(0) < topAtEnd);
        QVERIFY(runOn(shownLineNumbers(w)));
        QVERIFY(shownLineNumbers(w).constLast() >= topAtEnd - 1);
        QVERIFY(w.findAll(QStringLiteral("replyLine")).size() <= builtAtMost);
    }

    // Two long replies: at the end the first one's row is parked for reuse, at the top the second's. End
    // takes a parked row back for the last reply, at its height, and the view rests at the last line.
    void endAfterHomeRestsAtTheLastLine() {
        ProgramWindow w;
        const int lines = 3000;
        QStringList first;
        for (int i = 1; i <= lines; ++i)
            first.append(QStringLiteral("Paso %1: el piruvato entra en la mitocondria.").arg(i));
        ConversationPtr c = addConversation(w.state(), QStringLiteral("1700000000000001"),
                                            QStringLiteral("Dos respuestas largas"));
        c->messages = {ChatMessage{QStringLiteral("Contame el ciclo de Krebs"), true, {}, {}, {}},
                       ChatMessage{first.join(u'\n'), false, {}, {}, {}},
                       ChatMessage{QStringLiteral("Contame la glucólisis línea por línea"), true, {}, {}, {}},
                       ChatMessage{longReply(lines), false, {}, {}, {}}};
        openFromHistory(w, QStringLiteral("Dos respuestas largas"));
        QQuickItem* view = w.find(QStringLiteral("conversationView"));
        QTRY_COMPARE(shownLineNumbers(w).value(shownLineNumbers(w).size() - 1), lines);
        QVERIFY(comesToRest(w, view));

        w.click(view, QPointF(view->width() / 2, view->height() / 2));
        for (int round = 0; round < 3; ++round) {
            w.pressKey(Qt::Key_Home);
            QTRY_VERIFY(w.findByAccessibleName(QStringLiteral("Contame el ciclo de Krebs")));
            QVERIFY(comesToRest(w, view));
            w.pressKey(Qt::Key_End);
            QVERIFY(comesToRest(w, view));
            QCOMPARE(shownLineNumbers(w).value(shownLineNumbers(w).size() - 1), lines);
            QVERIFY(runOn(shownLineNumbers(w)));
        }
    }

    // The PDF of a long reply with formulas is drawn while the window goes on answering: a click on
    // another conversation opens it before the file is written, and the file is written in the end.
    void exportOfALongReplyLeavesTheWindowAnswering() {
        ProgramWindow w;
        QTemporaryDir dir;
        storeConversation(w, QStringLiteral("1700000000000001"), QStringLiteral("Otra conversación"),
                          QStringLiteral("Respuesta corta sobre el ciclo de Krebs."));
        const ConversationPtr c =
            storeConversation(w, QStringLiteral("1700000000000002"), QStringLiteral("Glucólisis larga"),
                              longReply(20000, true));
        openFromHistory(w, QStringLiteral("Glucólisis larga"));
        QSignalSpy ended(&w.state(), &NoraviHomePageState::exportEnded);
        const QString path = dir.filePath(QStringLiteral("glucolisis.pdf"));
        w.state().exportConversation(c->id, path, QStringLiteral("pdf"));

        QTRY_COMPARE(w.state().currentNotice(), QStringLiteral("Exportando…"));
        openFromHistory(w, QStringLiteral("Otra conversación"));
        QTRY_VERIFY(w.findByAccessibleName(QStringLiteral("Respuesta corta sobre el ciclo de Krebs.")));
        QVERIFY(ended.isEmpty());
        QVERIFY(!QFileInfo::exists(path));

        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 120000);
        QCOMPARE(ended.first().first().toString(), QString());
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }
};

QTEST_MAIN(LongReplyWindowTest)
#include "LongReplyWindowTest.moc"
