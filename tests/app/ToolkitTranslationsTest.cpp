/*
 * Installs the toolkit's translations on the running application and checks a few of its texts in
 * Spanish, along with the default locale. The installation runs once in initTestCase, and the rows
 * then go through QCoreApplication::translate, which reads what was installed.
 */
#include "app/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

using namespace noravi;

// The toolkit's own words that reach the student: the standard buttons of dialogs, the file dialog's
// actions and the text menus' entries.
class ToolkitTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // When initTestCase fails QtTest runs none of the test functions, so a non-empty list here
        // ends the run.
        QCOMPARE(installToolkitTranslations(*QCoreApplication::instance()), QStringList());
    }

    void toolkitWords_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        QTest::newRow("cancel") << "QPlatformTheme"
                                << "Cancel"
                                << "Cancelar";
        QTest::newRow("open") << "QPlatformTheme"
                              << "Open"
                              << "Abrir";
        // The ampersand belongs to the lookup key, so the text without it would be another entry.
        QTest::newRow("copy") << "QWidgetTextControl"
                              << "&Copy"
                              << "&Copiar";
        QTest::newRow("select all") << "QWidgetTextControl"
                                    << "Select All"
                                    << "Seleccionar todo";
    }
    void toolkitWords() {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        // translate gives back the source text when it finds no entry, so a missing translation
        // shows up as the English word.
        QCOMPARE(QCoreApplication::translate(context.toUtf8().constData(), english.toUtf8().constData()),
                 spanish);
    }

    void spanishIsTheDefaultLocale() { QCOMPARE(QLocale().language(), QLocale::Spanish); }
};

QTEST_GUILESS_MAIN(ToolkitTranslationsTest)
#include "ToolkitTranslationsTest.moc"
