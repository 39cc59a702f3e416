// The fixed colours and sizes of the window, one row each: the named values of the Theme the screens
// read, the window as it opens on the dashboard, and with a conversation open. Behaviour that moves these
// values (text scale, width, state) is tested where that behaviour is.

#include "support/window/ProgramWindow.h"

#include <QColor>
#include <QFont>
#include <QQmlComponent>
#include <cmath>
#include <map>

using namespace noravi;
using noravi::testing::ProgramWindow;

namespace {

// The pixel size a Text or TextEdit lays its text out at, whether its font is given in pixels or points.
qreal fontPixelsOf(const QObject* item) {
    // pixelSize() is -1 for a font set in points, which is then converted at 96 dots per inch:
    // 10.5 points × 96 / 72 = 14 pixels.
    const QFont font = item->property("font").value<QFont>();
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
}

ChatMessage message(const QString& text, bool isUser) {
    ChatMessage m;
    m.text = text;
    m.isUser = isUser;
    return m;
}

} // namespace

// Each row names a view, an item, a property and the expected value. windowFor gives the window,
// objectAt the object in it, and the type of the expected value picks the comparison. The windows
// are shared between rows, so a row may only read.
class WindowLookTest : public QObject {
    Q_OBJECT

    // One window per view, opened at its first row and kept for the rows after it.
    std::map<QString, std::unique_ptr<ProgramWindow>> m_windows;

    ProgramWindow* windowFor(const QString& view) {
        // operator[] adds a null entry the first time a view is asked for. The reference stays
        // valid while the entry is filled, and later calls find the finished window.
        std::unique_ptr<ProgramWindow>& w = m_windows[view];
        if (w)
            return w.get();
        w = std::make_unique<ProgramWindow>();
        // One message from each side, so that the user's bubble and the assistant's row both exist
        // for the conversation rows. Any other view name gives the window as it opens.
        if (view == u"conversation")
            w->openConversation({message(QStringLiteral("**negrita**"), true),
                                 message(QStringLiteral("**negrita**"), false)});
        w->settle();
        return w.get();
    }

    // The Theme singleton as the screens see it, through the window's own engine.
    QObject* themeOf(ProgramWindow& w) {
        // A singleton is not in the item tree, so a small QML object is made whose property hands
        // it out. The result is kept for whichever window asks first, which suits the rows because
        // they all ask for the Theme in the "start" view.
        if (!m_theme) {
            QQmlComponent reader(&w.engine());
            reader.setData(
                "import QtQml\nimport Noravi.Theme\nQtObject { readonly property QtObject theme: Theme }",
                QUrl());
            // create() returns null when the QML cannot be built; m_theme then stays null and the
            // next call tries again.
            m_themeReader.reset(reader.create());
            if (m_themeReader)
                m_theme = m_themeReader->property("theme").value<QObject*>();
        }
        return m_theme;
    }
    // Only the reader is owned here. m_theme is borrowed from the engine and must not be deleted
    // or used after its window is gone.
    std::unique_ptr<QObject> m_themeReader;
    QObject* m_theme = nullptr;

    // "a/b": the item b inside the first item a; "Theme": the Theme singleton; empty: the window itself.
    QObject* objectAt(ProgramWindow& w, const QString& path) {
        // The window is not an item and could not be found by searching from contentItem, so the
        // empty path is handled before the search.
        if (path.isEmpty())
            return w.window();
        if (path == u"Theme")
            return themeOf(w);
        QQuickItem* item = w.window()->contentItem();
        // Each name is searched inside the item found for the one before. For
        // "assistantRow/assistantAvatar" the row is found first, then the avatar within it. A name
        // that is not there gives null, and the caller polls again.
        for (const QString& name : path.split(QLatin1Char('/')))
            if (!(item = testing::findIn(item, name)))
                return nullptr;
        return item;
    }

private slots:
    void cleanupTestCase() {
        // The reader was created by the engine of one of the windows, so it goes before that
        // engine.
        m_themeReader.reset();
        m_windows.clear();
    }

    void looksAsSpecified_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("property"); // "fontPixels": the font's size in pixels
        QTest::addColumn<QVariant>("expected");
        // The tag is made of the three names, so a failure reads like "start composer.color". The
        // strings are taken as Latin-1, which is enough for these names.
        auto row = [](const char* view, const char* item, const char* property, QVariant expected) {
            QTest::addRow("%s %s.%s", view, item, property)
                << QString::fromLatin1(view) << QString::fromLatin1(item) << QByteArray(property) << expected;
        };
        // A QColor made from one integer ignores the top byte and is opaque: 0xFF0D745F has red
        // 0x0D, green 0x74 and blue 0x5F.
        row("start", "Theme", "accent", QColor(0xFF0D745F));
        row("start", "Theme", "background", QColor(0xFFFDFDFD));
        row("start", "Theme", "bodyText", QColor(0xFF171D1B));
        row("start", "Theme", "textPrimary", QColor(0xFF282B2A));
        row("start", "Theme", "textSecondary", QColor(0xFF858A88));
        row("start", "Theme", "userBubble", QColor(0xFFF0F3F2));
        row("start", "Theme", "brandDark", QColor(0xFF064D41));
        row("start", "Theme", "fontBody", 14.0);
        row("start", "Theme", "fontCardTitle", 14.0);
        row("start", "Theme", "fontSmall", 12.0);
        row("start", "Theme", "fontNote", 10.0);
        row("start", "Theme", "fontFootnote", 9.5);
        row("start", "Theme", "fontDialogTitle", 17.0);
        row("start", "Theme", "iconRow", 16.0);
        row("start", "Theme", "iconDismiss", 17.0);
        row("start", "Theme", "radiusRow", 9.0);
        row("start", "Theme", "radiusSettingsCard", 14.0);
        row("start", "Theme", "gap", 12.0);
        row("start", "Theme", "gapStacked", 2.0);
        row("start", "Theme", "gapCaption", 3.0);
        row("start", "Theme", "gapListRow", 4.0);
        row("start", "Theme", "gapIconCaption", 5.0);
        row("start", "Theme", "gapIconLabel", 6.0);
        row("start", "Theme", "gapSectionTitle", 10.0);
        row("start", "Theme", "gapSection", 23.0);
        row("start", "Theme", "paddingCard", 14.0);
        row("start", "Theme", "paddingCardCompact", 11.0);
        row("start", "Theme", "paddingDialog", 24.0);
        row("start", "Theme", "dialogMargin", 24.0);
        row("start", "Theme", "sidebarInset", 16.0);
        row("start", "Theme", "sidebarListInset", 12.0);
        row("start", "Theme", "sidebarEmptyInset", 18.0);
        // The empty item name selects the window itself, which has to show the same colour as the
        // Theme's background row.
        row("start", "", "color", QColor(0xFD, 0xFD, 0xFD));
        row("start", "composer", "color", QColor(0xFFFDFDFD));
        row("start", "composerInputBox", "height", 47.0);
        row("start", "sendButton", "width", 37.0);
        row("start", "sendButton", "height", 37.0);
        row("start", "composerField", "leftPadding", 17.0);
        row("start", "composerField", "topPadding", 13.0);
        row("start", "composerField", "fontPixels", 14.0);
        row("start", "composerField", "color", QColor(0xFF171D1B));
        row("start", "composerDisclaimerText", "fontPixels", 9.2);
        // The path limits the search to an avatar inside the assistant's row, so one elsewhere in
        // the window cannot be taken for it.
        row("conversation", "assistantRow/assistantAvatar", "width", 30.0);
        row("conversation", "assistantRow/assistantAvatar", "height", 30.0);
        row("conversation", "assistantRow/assistantAvatar", "radius", 9.0);
        row("conversation", "assistantRow/assistantAvatar", "color", QColor(0xFF064D41));
        row("conversation", "userBubble", "color", QColor(0xFFF0F3F2));
        row("conversation", "userMessageText", "color", QColor(0xFF282B2A));
    }
    void looksAsSpecified() {
        QFETCH(QString, view);
        QFETCH(QString, item);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        ProgramWindow* w = windowFor(view);
        QVERIFY(w->window());
        QObject* object = nullptr;
        // Items of a view may appear a little after it opens, so the lookup is repeated; the
        // assignment inside the macro keeps the object once found.
        QTRY_VERIFY((object = objectAt(*w, item)));
        // Colours are compared as QColor and everything else as a real number, so a property held
        // as the integer 47 still equals 47.0.
        if (expected.typeId() == QMetaType::QColor) {
            QCOMPARE(object->property(property).value<QColor>(), expected.value<QColor>());
            return;
        }
        // "fontPixels" is a marker and not a property of the item, so it must not reach the plain
        // comparison. An unknown property reads as 0 there, which matches none of the expected
        // numbers.
        if (property != "fontPixels") {
            QCOMPARE(object->property(property).toReal(), expected.toReal());
            return;
        }
        const qreal pixels = fontPixelsOf(object);
        // Converting from points may leave a rounding error: 9.2 pixels are 6.9 points, and the
        // product back need not be exactly 9.2.
        QVERIFY2(std::abs(pixels - expected.toReal()) < 0.01,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(pixels).arg(expected.toReal())));
    }
};

QTEST_MAIN(WindowLookTest)
#include "WindowLookTest.moc"
