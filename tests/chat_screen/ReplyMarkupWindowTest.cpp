// A reply written the way chat models write (a table, a code block, a quote, nested items, italics and
// links) asked for by keys in the real window and answered over loopback: read through the accessibility
// tree and in the window's pixels while it is revealed and once it is, copied with its button, its links
// opened only after the student confirms, and exported to PDF through the save dialog.

#include "export/ExportReading.h"
#include "render/parsing/ReplyBlocks.h"
#include "support/window/ProgramWindow.h"

#include <QAccessible>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickTextDocument>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace noravi;
using namespace noravi::testing;

namespace {

const QString codeLong =
    QStringLiteral("print(\"una línea de código bien larga que no entra en la columna de la "
                   "respuesta y se corre de costado, nunca se parte en dos renglones\")");
const QString code = QStringLiteral("#iiiiiiii#\n#MMMMMMMM#\n") + codeLong;

const QString reply =
    QStringLiteral("Te comparo *tres* fármacos:\n"
                   "\n"
                   "| Fármaco | Dosis | Vida media |\n"
                   "|:---|:---:|---:|\n"
                   "| Amoxicilina | 500 mg | 1 h |\n"
                   "| Enalapril | $10\\,mg$ | 11 h |\n"
                   "| Metformina | `850 mg` | *6 h* |\n"
                   "\n"
                   "> Ojo con la **función renal**.\n"
                   "\n"
                   "$$\n"
                   "\\mathrm{Cl}_{cr} = \\frac{(140 - \\text{edad}) \\cdot \\text{peso}}{72 \\cdot "
                   "\\mathrm{Cr}_s}\n"
                   "$$\n"
                   "\n"
                   "- Antibióticos\n"
                   "  - Betalactámicos\n"
                   "    - Penicilinas\n"
                   "\n"
                   "```python\n") +
    code +
    QStringLiteral("\n```\n"
                   "\n"
                   "Fuente: [MedlinePlus](https://medlineplus.gov/spanish/) o "
                   "https://www.who.int/es; no [esto](javascript:alert(1)) ni "
                   "[apuntes](file:///etc/passwd). Y 2 * 3 * 4 con snake_case.");

// The cells as a screen reader reads them, the header first: inline markup drawn, not typed.
const QList<QStringList> cells{
    {"Fármaco", "Dosis", "Vida media"},
    {"Amoxicilina", "500 mg", "1 h"},
    {"Enalapril", "$10\\,mg$", "11 h"},
    {"Metformina", "850 mg", "6 h"},
};

QByteArray replyJson(const QString& text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("reply"), text}}).toJson(QJsonDocument::Compact);
}

// Asks the question by keys; the loopback server answers with the reply.
void ask(ProgramWindow& w) {
    w.server().on("/chat", LoopbackScript::json(200, replyJson(reply)));
    w.focusComposer();
    w.typeText(QStringLiteral("Compará amoxicilina, enalapril y metformina"));
    w.pressKey(Qt::Key_Return);
}

// The row of the stored reply, once the reveal is over.
QQuickItem* revealedRow(ProgramWindow& w) {
    QQuickItem* row = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                return !w.state().isTyping() && (row = w.find(QStringLiteral("assistantMessageRow"))) &&
                       isOnScreen(row);
            },
            30000))
        return nullptr;
    w.settle();
    return row;
}

QTextDocument* documentOf(QQuickItem* line) {
    return line->property("textDocument").value<QQuickTextDocument*>()->textDocument();
}

QRectF sceneRect(const QQuickItem* item) {
    return QRectF(item->mapToScene({}), item->size());
}

// Turns the wheel over the conversation until the item stands wholly inside it.
bool bringIntoView(ProgramWindow& w, QQuickItem* item) {
    QQuickItem* view = w.find(QStringLiteral("conversationView"));
    for (int turn = 0; turn < 60; ++turn) {
        w.settle();
        const QRectF visible = sceneRect(view);
        const QRectF r = sceneRect(item);
        if (r.top() >= visible.top() && r.bottom() <= visible.bottom())
            return true;
        turnWheel(w.window(), visible.center(), r.top() < visible.top() ? 1 : -1);
    }
    return false;
}

// The line of the reply that shows `text`.
QQuickItem* lineShowing(QQuickItem* row, const QString& text) {
    for (QQuickItem* line : findAllIn(row, QStringLiteral("replyLine"))) {
        if (isOnScreen(line) && documentOf(line)->toPlainText().contains(text))
            return line;
    }
    return nullptr;
}

// The middle of `text` in the line, in the line's own coordinates.
QPointF pointOf(QQuickItem* line, const QString& text) {
    const int at = int(documentOf(line)->toPlainText().indexOf(text));
    QRectF from;
    QRectF to;
    QMetaObject::invokeMethod(line, "positionToRectangle", Q_RETURN_ARG(QRectF, from), Q_ARG(int, at));
    QMetaObject::invokeMethod(line, "positionToRectangle", Q_RETURN_ARG(QRectF, to),
                              Q_ARG(int, at + int(text.size()) - 1));
    return QPointF((from.left() + to.right()) / 2, from.center().y());
}

// The interfaces of one role under `node`, in the order of the tree.
void collect(QAccessibleInterface* node, QAccessible::Role role, QList<QAccessibleInterface*>& out) {
    if (!node)
        return;
    if (node->role() == role)
        out.append(node);
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), role, out);
}

// The table's rows as the accessibility tree gives them: one list of cell names per row.
QList<QStringList> accessibleRows(QQuickItem* table) {
    QList<QAccessibleInterface*> rows;
    collect(QAccessible::queryAccessibleInterface(table), QAccessible::Row, rows);
    QList<QStringList> out;
    for (QAccessibleInterface* row : rows) {
        QList<QAccessibleInterface*> rowCells;
        collect(row, QAccessible::Cell, rowCells);
        QStringList names;
        for (QAccessibleInterface* cell : rowCells)
            names.append(cell->text(QAccessible::Name));
        out.append(names);
    }
    return out;
}

// The cell items of the table from top to bottom, left to right, as drawn.
QList<QList<QQuickItem*>> cellItems(QQuickItem* table) {
    QList<QQuickItem*> rows = findAllIn(table, QStringLiteral("replyTableHeaderRow"));
    rows += findAllIn(table, QStringLiteral("replyTableRow"));
    rows.removeIf([](QQuickItem* r) { return !isOnScreen(r); });
    std::sort(rows.begin(), rows.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).y() < b->mapToScene({}).y(); });
    QList<QList<QQuickItem*>> out;
    for (QQuickItem* r : rows) {
        QList<QQuickItem*> cellsOfRow = findAllIn(r, QStringLiteral("replyTableHeaderCell"));
        cellsOfRow += findAllIn(r, QStringLiteral("replyTableCell"));
        std::sort(cellsOfRow.begin(), cellsOfRow.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->mapToScene({}).x() < b->mapToScene({}).x(); });
        out.append(cellsOfRow);
    }
    return out;
}

QColor pixel(const QImage& shot, QPointF p) {
    return shot.pixelColor(p.toPoint());
}

// Whether a one-pixel line of `colour` crosses the point: an item at a fraction of a pixel is drawn on the
// whole pixel next to it, on either side.
bool lineAt(const QImage& shot, QPointF p, const QColor& colour, Qt::Orientation across) {
    for (int d = -1; d <= 1; ++d) {
        const QPointF q = across == Qt::Horizontal ? p + QPointF(d, 0) : p + QPointF(0, d);
        if (pixel(shot, q) == colour)
            return true;
    }
    return false;
}

// The columns of the ink (pixels clearly darker than the background) in a rectangle of the shot: first
// and last, or {-1, -1} without ink.
std::pair<int, int> inkColumns(const QImage& shot, const QRect& area) {
    const QRect a = area.intersected(shot.rect());
    int lightest = 0;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            lightest = std::max(lightest, qGray(shot.pixel(x, y)));
    int first = -1;
    int last = -1;
    for (int x = a.left(); x <= a.right(); ++x)
        for (int y = a.top(); y <= a.bottom(); ++y)
            if (qGray(shot.pixel(x, y)) < lightest - 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// A colour of the Theme singleton as the screens see it, through the window's own engine.
QColor themeColor(ProgramWindow& w, const char* name) {
    QQmlComponent reader(&w.engine());
    reader.setData(QByteArrayLiteral(
                       "import QtQuick\nimport Noravi.Theme\nQtObject { readonly property color c: Theme.") +
                       name + QByteArrayLiteral(" }"),
                   QUrl());
    const std::unique_ptr<QObject> object(reader.create());
    return object ? object->property("c").value<QColor>() : QColor();
}

// What the student sees of the table: the theme's lines around the cells, the header filled, the cells'
// texts where their column's alignment puts them. Gives the faults found.
QStringList tableFaults(ProgramWindow& w, const QImage& shot, QQuickItem* table) {
    QStringList faults;
    const QList<QList<QQuickItem*>> rows = cellItems(table);
    const QColor line = themeColor(w, "border");
    const QColor header = themeColor(w, "tableHeader");
    for (int r = 0; r < rows.size(); ++r) {
        const QList<QQuickItem*>& row = rows[r];
        if (row.size() != 3) {
            faults << QStringLiteral("row %1 has %2 cells drawn").arg(r).arg(row.size());
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const QRectF box = sceneRect(row[c]);
            const QString where = QStringLiteral("row %1, column %2").arg(r).arg(c);
            // The line at the cell's right, and the one under it, halfway along.
            if (!lineAt(shot, QPointF(box.right() - 0.5, box.center().y()), line, Qt::Horizontal))
                faults << where + QStringLiteral(": no line at its right");
            if (!lineAt(shot, QPointF(box.center().x(), box.bottom() + 0.5), line, Qt::Vertical))
                faults << where + QStringLiteral(": no line under it");
            // Inside the padding, clear of the text: the row's fill.
            const QColor fill = pixel(shot, box.topLeft() + QPointF(3, 3));
            if (r == 0 && fill != header)
                faults << where + QStringLiteral(": the header is filled with %1").arg(fill.name());
            if (r > 0 && fill == header)
                faults << where + QStringLiteral(": a body cell is filled like the header");
            const auto [first, last] = inkColumns(shot, box.adjusted(2, 2, -2, -2).toAlignedRect());
            if (first < 0) {
                faults << where + QStringLiteral(": no text drawn");
                continue;
            }
            // Left, centred, right: the colons of the delimiter row.
            const qreal slack = 3;
            const qreal padding = 8;
            if (c == 0 && qAbs(first - (box.left() + padding)) > slack)
                faults << where + QStringLiteral(": text starts at %1, not at the left").arg(first);
            if (c == 1 && qAbs((first + last + 1) / 2.0 - box.center().x()) > slack)
                faults << where + QStringLiteral(": text is not centred");
            if (c == 2 && qAbs(last + 1 - (box.right() - 1 - padding)) > slack)
                faults << where + QStringLiteral(": text ends at %1, not at the right").arg(last + 1);
        }
    }
    return faults;
}

// What the student sees of the code block: the tinted box, the language, the code in a monospace face
// (two lines of as many letters, one of "i" and one of "M", as wide as each other) and unwrapped.
QStringList codeFaults(ProgramWindow& w, const QImage& shot, QQuickItem* block, int shownLines) {
    QStringList faults;
    const QRectF box = sceneRect(block);
    if (pixel(shot, box.topLeft() + QPointF(4, box.height() / 2)) != themeColor(w, "tileBackground"))
        faults << QStringLiteral("the code block is not tinted");
    QQuickItem* language = findIn(block, QStringLiteral("replyCodeLanguage"));
    if (!isOnScreen(language) || accessibleNameOf(language) != u"python")
        faults << QStringLiteral("the language is not shown");
    QQuickItem* text = findIn(block, QStringLiteral("replyCodeText"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(text);
    const QStringList codeLines = code.split(u'\n');
    const QString shown = codeLines.first(shownLines).join(u'\n');
    if (!face || !face->text(QAccessible::Name).startsWith(shown))
        faults << QStringLiteral("the code reads «%1»").arg(face ? face->text(QAccessible::Name) : QString());
    const qreal lineHeight =
        text->height() / std::max(1, int(face->text(QAccessible::Name).count(u'\n')) + 1);
    QList<std::pair<int, int>> ink;
    for (int l = 0; l < 2; ++l) {
        const QPointF top = text->mapToScene(QPointF(0, l * lineHeight));
        ink << inkColumns(shot, QRectF(top, QSizeF(text->width(), lineHeight)).toAlignedRect());
    }
    if (ink[0].first < 0 || qAbs((ink[0].second - ink[0].first) - (ink[1].second - ink[1].first)) > 1)
        faults << QStringLiteral("the code is not drawn in a monospace face: %1 and %2 px")
                      .arg(ink[0].second - ink[0].first)
                      .arg(ink[1].second - ink[1].first);
    if (shownLines == int(codeLines.size())) {
        QQuickItem* strip = findIn(block, QStringLiteral("replyCodeStrip"));
        // The long line runs past the strip, which cuts it, and takes one line.
        if (text->width() <= strip->width() || qAbs(text->height() - 3 * lineHeight) > 0.5)
            faults << QStringLiteral("the long line is wrapped or cut short");
        const QRectF stripBox = sceneRect(strip);
        const QPointF lastLine = text->mapToScene(QPointF(0, 2.5 * lineHeight));
        const auto [first, last] =
            inkColumns(shot, QRectF(stripBox.left(), lastLine.y() - 4, stripBox.width(), 8).toAlignedRect());
        if (last < stripBox.right() - 12)
            faults << QStringLiteral("the long line stops at %1, the strip at %2")
                          .arg(last)
                          .arg(stripBox.right());
    }
    return faults;
}

// Records the addresses the desktop is asked to open, for the schemes a reply's link might carry.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() {
        for (const char* scheme : schemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenedUrls() override {
        for (const char* scheme : schemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    static constexpr const char* schemes[] = {"http", "https", "javascript", "file"};
};

} // namespace

class ReplyMarkupWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    // While the reply is revealed the table gains whole rows, each drawn as it will stay, and no line
    // shows pipes or a fence; the code block grows a line at a time in its box. Once revealed, both read
    // as the reply says.
    void tableAndCodeAreDrawnDuringAndAfterTheReveal() {
        ProgramWindow w;
        QVERIFY(w.window());
        ask(w);
        QVERIFY(QTest::qWaitFor([&] { return w.state().isTyping(); }, 20000));

        QSet<int> tableRowsSeen;
        QSet<int> codeLinesSeen;
        QHash<int, qreal> rowTops;
        while (w.state().isTyping()) {
            // The frame first: grabbing it lays out what a step added, and items are read as drawn.
            const QImage shot = w.window()->grabWindow();
            QQuickItem* reveal = w.find(QStringLiteral("revealRow"));
            if (!reveal || !w.state().isTyping()) {
                QTest::qWait(5);
                continue;
            }
            const QString shown = w.state().typingText();
            for (QQuickItem* line : findAllIn(reveal, QStringLiteral("replyLine"))) {
                const QString text = documentOf(line)->toPlainText();
                QVERIFY2(!isOnScreen(line) ||
                             (!text.startsWith(u'|') && !text.startsWith(QStringLiteral("```"))),
                         qPrintable(QStringLiteral("a line shows «%1»").arg(text)));
            }
            // A display formula shows once its closing "$$" is there, never its parser's complaint.
            for (QQuickItem* error : findAllIn(reveal, QStringLiteral("formulaErrorLine")))
                QVERIFY2(!isOnScreen(error),
                         qPrintable(QStringLiteral("a formula shows «%1»").arg(textOf(error))));
            QQuickItem* table = findIn(reveal, QStringLiteral("replyTable"));
            if (isOnScreen(table)) {
                const QList<QStringList> read = accessibleRows(table);
                QVERIFY2(!read.isEmpty() && read.size() <= cells.size(),
                         qPrintable(QStringLiteral("%1 rows read").arg(read.size())));
                QCOMPARE(read, cells.first(read.size()));
                const QStringList faults = tableFaults(w, shot, table);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
                // A row drawn once stays where it was drawn in its table.
                const QList<QList<QQuickItem*>> drawn = cellItems(table);
                for (int r = 0; r < drawn.size(); ++r) {
                    const qreal top = drawn[r][0]->mapToItem(table, QPointF()).y();
                    if (rowTops.contains(r))
                        QCOMPARE(top, rowTops[r]);
                    rowTops[r] = top;
                }
                tableRowsSeen.insert(int(read.size()));
            }
            QQuickItem* block = findIn(reveal, QStringLiteral("replyCodeBlock"));
            if (isOnScreen(block)) {
                const int lines = int(findIn(block, QStringLiteral("replyCodeText"))
                                          ->property("text")
                                          .toString()
                                          .count(u'\n')) +
                                  1;
                if (lines >= 2 && shown.contains(QStringLiteral("#MMMMMMMM#"))) {
                    const QStringList faults = codeFaults(w, shot, block, 2);
                    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
                }
                codeLinesSeen.insert(lines);
            }
            QTest::qWait(5);
        }
        // The table was seen with its header alone or with some rows but not all.
        QVERIFY2(tableRowsSeen.contains(1) || tableRowsSeen.contains(2) || tableRowsSeen.contains(3),
                 qPrintable(QStringLiteral("table sizes seen: %1").arg(tableRowsSeen.size())));
        QVERIFY(codeLinesSeen.size() >= 2);

        QQuickItem* row = revealedRow(w);
        QVERIFY(row);
        QQuickItem* table = findIn(row, QStringLiteral("replyTable"));
        QVERIFY(bringIntoView(w, table));
        QImage shot = w.window()->grabWindow();
        QCOMPARE(accessibleRows(table), cells);
        QStringList faults = tableFaults(w, shot, table);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(QAccessible::queryAccessibleInterface(table)->role(), QAccessible::Table);

        QQuickItem* block = findIn(row, QStringLiteral("replyCodeBlock"));
        QVERIFY(bringIntoView(w, block));
        shot = w.window()->grabWindow();
        faults = codeFaults(w, shot, block, 3);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        // Quote, nested items and italics as drawn, not as typed.
        QVERIFY(lineShowing(row, QStringLiteral("Ojo con la función renal.")));
        QVERIFY(!findAllIn(row, QStringLiteral("replyQuoteBar")).isEmpty());
        QList<qreal> itemLefts;
        for (const char* item : {"Antibióticos", "Betalactámicos", "Penicilinas"}) {
            QQuickItem* line = lineShowing(row, QString::fromUtf8(item));
            QVERIFY2(line, item);
            QCOMPARE(documentOf(line)->toPlainText(), QString::fromUtf8(item));
            itemLefts << line->mapToScene({}).x();
        }
        QVERIFY(itemLefts[0] < itemLefts[1] && itemLefts[1] < itemLefts[2]);
        QVERIFY(lineShowing(row, QStringLiteral("Te comparo tres fármacos:")));
        QVERIFY(lineShowing(row, QStringLiteral("Y 2 * 3 * 4 con snake_case.")));
    }

    // "Copiar código" gives the code exactly as written, "Copiar tabla" the table as its Markdown.
    void copyButtonsGiveWhatTheReplySays_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("copied");
        QTest::newRow("code") << "Copiar código" << code;
        const qsizetype tableStart = reply.indexOf(QStringLiteral("| Fármaco"));
        QTest::newRow("table") << "Copiar tabla"
                               << reply.sliced(tableStart,
                                               reply.indexOf(QStringLiteral("\n\n>")) - tableStart);
    }
    void copyButtonsGiveWhatTheReplySays() {
        QFETCH(QString, button);
        QFETCH(QString, copied);
        ProgramWindow w;
        QVERIFY(w.window());
        ask(w);
        QQuickItem* row = revealedRow(w);
        QVERIFY(row);
        QQuickItem* control = findByAccessibleNameIn(row, button);
        QVERIFY(control);
        QVERIFY(bringIntoView(w, control));
        QGuiApplication::clipboard()->clear();
        w.click(control);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied);
    }

    // A link asks first; only "Abrir" on an http or https address opens it, and only that address. What
    // looks like a link to another scheme is plain text, and clicking it asks nothing.
    void linksOpenOnlyWebAddressesAfterAsking_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("opened");
        QTest::newRow("link, opened") << "MedlinePlus"
                                      << "Abrir"
                                      << "https://medlineplus.gov/spanish/";
        QTest::newRow("bare address, opened") << "www.who.int"
                                              << "Abrir"
                                              << "https://www.who.int/es";
        QTest::newRow("link, cancelled") << "MedlinePlus"
                                         << "Cancelar" << QString();
        QTest::newRow("javascript look-alike") << "javascript:alert" << QString() << QString();
        QTest::newRow("file look-alike") << "file:///etc/passwd" << QString() << QString();
    }
    void linksOpenOnlyWebAddressesAfterAsking() {
        QFETCH(QString, clicked);
        QFETCH(QString, answer);
        QFETCH(QString, opened);
        OpenedUrls urls;
        ProgramWindow w;
        QVERIFY(w.window());
        ask(w);
        QQuickItem* row = revealedRow(w);
        QVERIFY(row);
        QQuickItem* line = lineShowing(row, clicked);
        QVERIFY(line);
        QVERIFY(bringIntoView(w, line));
        w.click(line, pointOf(line, clicked));
        // The tap is handled as it is delivered: the question is there now, or never.
        w.settle();
        QQuickItem* title = w.find(QStringLiteral("linkOpenTitle"));
        if (answer.isEmpty()) {
            QVERIFY(!isOnScreen(title));
            QVERIFY(urls.urls.isEmpty());
            return;
        }
        QTRY_VERIFY(isOnScreen(title));
        QCOMPARE(accessibleNameOf(title), QStringLiteral("¿Abrir este enlace en el navegador?"));
        const QString address =
            opened.isEmpty() ? QStringLiteral("https://medlineplus.gov/spanish/") : opened;
        QCOMPARE(accessibleNameOf(w.find(QStringLiteral("linkOpenAddress"))), address);
        QVERIFY(urls.urls.isEmpty());
        w.click(w.findByAccessibleName(answer));
        QTRY_VERIFY(!isOnScreen(w.find(QStringLiteral("linkOpenTitle"))));
        QCOMPARE(urls.urls, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
    }

    // When the desktop cannot hand the address to a browser the dialog says so and offers the address to
    // copy instead of closing as if it had opened.
    void aLinkTheDesktopCannotOpenIsOfferedToCopy() {
        // A handler without the method named makes the desktop's opening fail, as a missing browser does.
        QObject refusing;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &refusing, "noSuchMethod");
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        ProgramWindow w;
        QVERIFY(w.window());
        ask(w);
        QQuickItem* row = revealedRow(w);
        QVERIFY(row);
        QQuickItem* line = lineShowing(row, QStringLiteral("MedlinePlus"));
        QVERIFY(line && bringIntoView(w, line));
        w.click(line, pointOf(line, QStringLiteral("MedlinePlus")));
        QTRY_VERIFY(isOnScreen(w.find(QStringLiteral("linkOpenTitle"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("noSuchMethod")));
        w.click(w.findByAccessibleName(QStringLiteral("Abrir")));
        QQuickItem* problem = nullptr;
        QTRY_VERIFY(isOnScreen(problem = w.find(QStringLiteral("linkOpenProblem"))));
        QCOMPARE(
            accessibleNameOf(problem),
            QStringLiteral("No se pudo abrir el navegador. Copiá la dirección y pegala en el navegador."));
        QVERIFY(isOnScreen(w.find(QStringLiteral("linkOpenTitle"))));
        QGuiApplication::clipboard()->clear();
        w.click(w.findByAccessibleName(QStringLiteral("Copiar dirección")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                     QStringLiteral("https://medlineplus.gov/spanish/"));
        QTRY_VERIFY(!isOnScreen(w.find(QStringLiteral("linkOpenTitle"))));
    }

    // The PDF export draws the table: its cells' texts row by row in their order, and not a pipe.
    void pdfExportDrawsTheTableAndTheCode() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext is missing: run scripts/install-deps (poppler-utils)");
        ProgramWindow w;
        QVERIFY(w.window());
        ask(w);
        QVERIFY(revealedRow(w));
        QTemporaryDir dir;
        w.pressKey(Qt::Key_E, Qt::ControlModifier);
        QQuickItem* name = nullptr;
        QTRY_VERIFY((name = w.find(QStringLiteral("fileChooserName"))) && name->hasActiveFocus());
        w.pressKey(Qt::Key_A, Qt::ControlModifier);
        w.pressKey(Qt::Key_Backspace);
        w.typeText(dir.filePath(QStringLiteral("farmacos.pdf")));
        w.pressKey(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(w.state().currentNotice(),
                                  QStringLiteral("Conversación exportada: farmacos.pdf"), 60000);
        const QString text = test::pdfText(dir.filePath(QStringLiteral("farmacos.pdf")), {"-layout"});
        QVERIFY2(!text.contains(u'|'), qPrintable(text));
        const QStringList lines = text.split(u'\n');
        qsizetype at = 0;
        for (const QStringList& cellsOfRow : cells) {
            QStringList plain = cellsOfRow;
            plain.removeIf([](const QString& c) { return c.startsWith(u'$'); });
            // A cell's own spaces are gaps between glyphs that the reader may or may not take for one.
            QString pattern;
            for (const QString& c : plain)
                pattern +=
                    (pattern.isEmpty() ? QString() : QStringLiteral("\\s+.*")) +
                    QRegularExpression::escape(c).replace(QStringLiteral("\\ "), QStringLiteral("\\s*"));
            const QRegularExpression rowPattern(pattern);
            while (at < lines.size() && !rowPattern.match(lines[at]).hasMatch())
                ++at;
            QVERIFY2(
                at < lines.size(),
                qPrintable(QStringLiteral("no line holds «%1» in order:\n%2").arg(plain.join(u' '), text)));
        }
        for (const QString& l : code.split(u'\n').first(2))
            QVERIFY2(text.contains(l), qPrintable(l));
        QVERIFY(!text.contains(QStringLiteral("```")));
    }
};

QTEST_MAIN(ReplyMarkupWindowTest)
#include "ReplyMarkupWindowTest.moc"
