/*
 * Checks that the block model answers each new text with row notifications limited to what
 * differs, so that views keep the rows already built. ChangeLog writes the notifications down as
 * strings in the order they arrive, and rowsOf reads the model back through its roles for
 * comparison with parseBlocks. The tests cover single edits, a reply revealed step by step, a
 * growing table passed on to its own row model, and the switch to windowed mode. Most attach the
 * log only after the starting text is set, or empty it on the way, so that just the steps of
 * interest are judged.
 */
#include "render/view/ReplyBlockModel.h"

#include "render/view/ReplyTableRows.h"

#include <QAbstractItemModelTester>
#include <QTest>

using noravi::ReplyBlock;
using noravi::ReplyBlockModel;

namespace {

// Records what a model tells its views, one line per notification: "changed 1-1", "removed 0-2",
// "inserted 3-3".
class ChangeLog : public QObject {
public:
    explicit ChangeLog(QAbstractItemModel* model) {
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& a, const QModelIndex& b) { add("changed", a.row(), b.row()); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int a, int b) { add("removed", a, b); });
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int a, int b) { add("inserted", a, b); });
        // A reset has no row range and adds nothing to firstRows, so it can only be found in
        // entries.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { entries << QStringLiteral("reset"); });
    }
    // Hands over the entries and leaves the list empty for the next step; firstRows is not touched
    // and has to be cleared separately.
    QStringList take() { return std::exchange(entries, {}); }
    QList<int> firstRows;
    QStringList entries;

private:
    void add(const char* what, int a, int b) {
        entries << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(a).arg(b);
        firstRows << a;
    }
};

// Rebuilds blocks from what a view can read, so a role that returns the wrong value shows up as a
// difference from the parser's output.
QList<ReplyBlock> rowsOf(const ReplyBlockModel& model) {
    QList<ReplyBlock> out;
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex idx = model.index(i);
        ReplyBlock b;
        const QString kind = idx.data(ReplyBlockModel::KindRole).toString();
        // The role gives the kind as a name, so each listed kind is tried until its name matches.
        // A table is not in the list and keeps the default kind; the table test compares only the
        // number of rows.
        for (auto k : {ReplyBlock::Kind::Spacer, ReplyBlock::Kind::Heading, ReplyBlock::Kind::BulletItem,
                       ReplyBlock::Kind::NumberedItem, ReplyBlock::Kind::Paragraph,
                       ReplyBlock::Kind::DisplayFormula}) {
            if (ReplyBlockModel::kindName(k) == kind)
                b.kind = k;
        }
        b.headingLevel = idx.data(ReplyBlockModel::HeadingLevelRole).toInt();
        b.text = idx.data(ReplyBlockModel::TextRole).toString();
        b.label = idx.data(ReplyBlockModel::LabelRole).toString();
        out << b;
    }
    return out;
}

} // namespace

class ReplyBlockModelTest : public QObject {
    Q_OBJECT

private slots:
    void updatesOnlyTheRowsThatChanged_data();
    void updatesOnlyTheRowsThatChanged();
    void revealTouchesNothingAboveTheLastBlock();
    void exposesRolesForTheDelegates();
    void aRevealedTableKeepsItsRowAndGrowsDownwards();
    void windowedTurnsBeforeTheRowsComeAndAfterTheyGo_data();
    void windowedTurnsBeforeTheRowsComeAndAfterTheyGo();
};

void ReplyBlockModelTest::updatesOnlyTheRowsThatChanged_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Row numbers count in the model as it stands when the notification is sent, so a later entry
    // already includes the effect of an earlier one.
    QTest::addColumn<QStringList>("notifications");

    QTest::newRow("last line grows") << "a\nb"
                                     << "a\nbc" << QStringList{"changed 1-1"};
    QTest::newRow("new line appended") << "a\nb"
                                       << "a\nb\n- c" << QStringList{"inserted 2-2"};
    // The open formula already reads like the closed one, so closing it leaves row 1 alone and
    // only the prose after it is new.
    QTest::newRow("formula closes and prose follows") << "x $$y"
                                                      << "x $$y$$ z" << QStringList{"inserted 2-2"};
    QTest::newRow("closing delimiter half revealed") << "x $$y$"
                                                     << "x $$y$$" << QStringList{"changed 1-1"};
    // A row does not change its kind in place: it is removed and another is inserted. The next row
    // shows the same for a heading's level.
    QTest::newRow("paragraph becomes a heading") << "a\nb"
                                                 << "a\n# b" << QStringList{"removed 1-1", "inserted 1-1"};
    QTest::newRow("heading changes level") << "# T\nx"
                                           << "## T\nx" << QStringList{"removed 0-0", "inserted 0-0"};
    QTest::newRow("middle line edited") << "a\nb\nc"
                                        << "a\nB\nc" << QStringList{"changed 1-1"};
    QTest::newRow("label renumbered") << "1. a"
                                      << "12. a" << QStringList{"changed 0-0"};
    // The unpaired delimiter turns what follows into a formula, so the bullet in row 2 gives way
    // to a block of another kind.
    QTest::newRow("unpaired delimiter swallows lines")
        << "a\nb\n- c"
        << "a\nb $$\n- c" << QStringList{"removed 2-2", "inserted 2-2"};
    // The blank line is a spacer row of its own, which makes three rows, 0 to 2.
    QTest::newRow("everything removed") << "a\n\nb"
                                        << "" << QStringList{"removed 0-2"};
    QTest::newRow("from nothing") << ""
                                  << "a\n\nb" << QStringList{"inserted 0-2"};
    // Rows are matched from both ends. The heading and "a" match at the front and the last
    // paragraph at the back, so only "b" in row 2 is removed; the paragraph then moves up to row 2
    // and changes there.
    QTest::newRow("a block less, the last of the same kind kept")
        << "# T\n- a\n- b\nfin"
        << "# T\n- a\nfin 2" << QStringList{"removed 2-2", "changed 2-2"};
    QTest::newRow("a block more, the last of the same kind kept")
        << "# T\nfin"
        << "# T\n- a\nfin 2" << QStringList{"inserted 1-1", "changed 2-2"};
    // The parser drops the trailing spaces, so the blocks are equal and the model must stay
    // silent.
    QTest::newRow("same blocks, different text") << "a  "
                                                 << "a" << QStringList{};
}

void ReplyBlockModelTest::updatesOnlyTheRowsThatChanged() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, notifications);

    ReplyBlockModel model;
    // Checks the model's consistency whenever it signals a change, and reports a violation as a
    // test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setText(before);
    // Created after the first setText, so only the change from before to after is recorded.
    ChangeLog log(&model);
    model.setText(after);
    QCOMPARE(log.take(), notifications);
    QCOMPARE(rowsOf(model), noravi::parseBlocks(after));
}

// Reveals a reply four characters at a time and allows changes only from the row that was last
// before the step. Prefixes may end inside a line break, a marker or a formula, and each must
// still give the same blocks as parsing it from scratch.
void ReplyBlockModelTest::revealTouchesNothingAboveTheLastBlock() {
    const QString reply =
        QString::fromUtf8("## Ciclo celular\r\n\r\nLa **interfase** dura ~90% del ciclo; cuesta $5 o $10.\n"
                          "1. Profase: `condensación`\n2. Metafase $x_i$\n* Anafase\n"
                          "$$\n\\frac{dN}{dt} = rN\n$$\nFin $$a$$ y $$b$$.\n");
    ReplyBlockModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ChangeLog log(&model);
    for (qsizetype shown = 4;; shown += 4) {
        // The last step is cut to the reply's length, so the full text is always tested before the
        // loop ends.
        const qsizetype e = std::min(shown, reply.size());
        const int rowsBefore = model.rowCount();
        model.setText(reply.first(e));
        for (int row : std::as_const(log.firstRows))
            QVERIFY2(row >= rowsBefore - 1,
                     qPrintable(QStringLiteral("step ending at %1 touched row %2 of %3")
                                    .arg(e)
                                    .arg(row)
                                    .arg(rowsBefore)));
        log.firstRows.clear();
        QCOMPARE(rowsOf(model), noravi::parseBlocks(reply.first(e)));
        if (e == reply.size())
            break;
    }
    // The entries are never emptied in the loop, so this covers all the steps.
    QVERIFY(!log.entries.contains(QStringLiteral("reset")));
}

void ReplyBlockModelTest::exposesRolesForTheDelegates() {
    ReplyBlockModel model;
    model.setText(QStringLiteral("### Tres\n## Dos\n# Uno\n07. siete\n- viñeta\n$$ x $$"));
    struct Row {
        const char* kind;
        int level;
        double headingSize;
        const char* text;
        const char* label;
    };
    // The spacer comes from the line break before the display formula. The label keeps its zero as
    // written, and blocks other than headings report level and size 0.
    const Row expected[] = {
        {"heading", 3, 15.0, "Tres", ""}, {"heading", 2, 16.5, "Dos", ""},
        {"heading", 1, 18.0, "Uno", ""},  {"numbered", 0, 0.0, "siete", "07."},
        {"bullet", 0, 0.0, "viñeta", ""}, {"spacer", 0, 0.0, "", ""},
        {"formula", 0, 0.0, "x", ""},
    };
    // A mismatch ends the test here, which keeps the loop below from reading past the end of
    // expected.
    QCOMPARE(model.rowCount(), int(std::size(expected)));
    // Roles are looked up by name, as QML delegates refer to them, so a renamed role fails here
    // even if its number is unchanged.
    const auto roles = model.roleNames();
    for (int i = 0; i < model.rowCount(); ++i) {
        const QModelIndex idx = model.index(i);
        QCOMPARE(idx.data(roles.key("kind")).toString(), QLatin1String(expected[i].kind));
        QCOMPARE(idx.data(roles.key("headingLevel")).toInt(), expected[i].level);
        QCOMPARE(idx.data(roles.key("headingSize")).toDouble(), expected[i].headingSize);
        QCOMPARE(idx.data(roles.key("text")).toString(), QString::fromUtf8(expected[i].text));
        QCOMPARE(idx.data(roles.key("label")).toString(), QLatin1String(expected[i].label));
    }
}

// The reveal hands the model every prefix: the table is one row from its header on, only updated, and
// its rows, handed to the table's own row model, are only appended to, so no row drawn is rebuilt.
void ReplyBlockModelTest::aRevealedTableKeepsItsRowAndGrowsDownwards() {
    const QString reply =
        QString::fromUtf8("Antes\n| Fármaco | Dosis |\n|:--|--:|\n| Amoxicilina | 500 mg |\n"
                          "| Enalapril | $10\\,mg$ |\n| Ceftriaxona | 1 g |\nDespués");
    ReplyBlockModel model;
    model.setRevealing(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    noravi::ReplyTableRows tableRows;
    ChangeLog blockLog(&model);
    ChangeLog rowLog(&tableRows);
    // Stays -1 until a table first appears. From then on the index is fixed, and the table has to
    // remain in that row.
    int tableRow = -1;
    for (qsizetype n = 1; n <= reply.size(); ++n) {
        model.setText(reply.first(n));
        if (tableRow < 0) {
            for (int i = 0; i < model.rowCount(); ++i) {
                if (model.index(i).data(ReplyBlockModel::KindRole).toString() == u"table")
                    tableRow = i;
            }
            // Drops the notifications up to and including the step in which the table appears,
            // since its own insertion is expected.
            blockLog.take();
        }
        if (tableRow < 0)
            continue;
        QCOMPARE(model.index(tableRow).data(ReplyBlockModel::KindRole).toString(), QStringLiteral("table"));
        // With the table in row 1, "changed 1-1" passes and "inserted 1-1" fails, while "inserted
        // 2-2" belongs to a later block and is ignored.
        for (const QString& entry : blockLog.take())
            QVERIFY2(!entry.endsWith(QStringLiteral(" %1-%1").arg(tableRow)) || entry.startsWith(u"changed"),
                     qPrintable(QStringLiteral("prefix %1: %2").arg(n).arg(entry)));
        // The complete list is handed over after each character. The row model has to work out
        // what is new, and any entry other than an insertion fails.
        tableRows.setRows(model.index(tableRow).data(ReplyBlockModel::TableRowsRole).toList());
        for (const QString& entry : rowLog.take())
            QVERIFY2(entry.startsWith(u"inserted"),
                     qPrintable(QStringLiteral("prefix %1: %2").arg(n).arg(entry)));
    }
    // The header and three rows of data; the line of dashes and colons is not a row.
    QCOMPARE(tableRows.rowCount(), 4);
    // Once the reveal is over, the model must hold as many blocks as a plain parse of the full
    // reply.
    model.setRevealing(false);
    QCOMPARE(rowsOf(model).size(), noravi::parseBlocks(reply).size());
}

void ReplyBlockModelTest::windowedTurnsBeforeTheRowsComeAndAfterTheyGo_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QStringList>("notifications");

    // The limit in the test is 3, so going from two blocks to four crosses it, and the signal
    // comes before rows 2 and 3.
    QTest::newRow("short to long") << "a\nb"
                                   << "a\nb\nc\nd" << QStringList{"windowed true", "inserted 2-3"};
    QTest::newRow("long to short") << "a\nb\nc\nd"
                                   << "a" << QStringList{"removed 1-3", "windowed false"};
    // No kinds match, so all rows are replaced. The signal comes ahead of the removal too, not
    // just ahead of the insertion.
    QTest::newRow("another reply, long")
        << "# a\n# b"
        << "a\nb\nc\nd" << QStringList{"windowed true", "removed 0-1", "inserted 0-3"};
    // Both replies are over the limit, so the state does not change and no signal is expected.
    QTest::newRow("long to long") << "a\nb\nc\nd"
                                  << "a\nb\nc\nd\ne" << QStringList{"inserted 4-4"};
    QTest::newRow("short to short") << "a"
                                    << "a\nb" << QStringList{"inserted 1-1"};
}

// A reply of more blocks than the limit is for a view that builds only the blocks in sight: a view that
// builds every row is told before such rows go in, and is given the model back only once they are gone.
void ReplyBlockModelTest::windowedTurnsBeforeTheRowsComeAndAfterTheyGo() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QStringList, notifications);

    ReplyBlockModel model;
    model.setWindowedAbove(3);
    model.setText(before);
    ChangeLog log(&model);
    // Writes into the same list as the row notifications, which is what makes their relative order
    // visible.
    connect(&model, &ReplyBlockModel::windowedChanged, &log,
            [&] { log.entries << QStringLiteral("windowed %1").arg(model.windowed() ? "true" : "false"); });
    model.setText(after);
    QCOMPARE(log.take(), notifications);
    QCOMPARE(model.windowed(), model.rowCount() > 3);

    // Without a limit the model is never windowed; with one set later it is at once.
    ReplyBlockModel unlimited;
    unlimited.setText(after);
    QVERIFY(!unlimited.windowed());
    // The limit applies to rows already present: four blocks turn windowed on at this call, one or
    // two leave it off.
    unlimited.setWindowedAbove(3);
    QCOMPARE(unlimited.windowed(), unlimited.rowCount() > 3);
}

QTEST_GUILESS_MAIN(ReplyBlockModelTest)
#include "ReplyBlockModelTest.moc"
