/*
 * Checks that the attachments path is the support folder written with the host's separators,
 * followed by "/attachments" with a forward slash on every host. The table passes the separator
 * explicitly, so Windows, Linux and macOS forms are all checked on whichever system runs the
 * tests. A last test leaves the separator out and compares with Qt's own conversion for the
 * running host.
 */
#include "attachments/AttachmentsFolderPath.h"

#include <QTest>

using noravi::attachmentsFolderPath;

class AttachmentsFolderPathTest : public QObject {
    Q_OBJECT
private slots:
    void hostForms_data() {
        QTest::addColumn<QString>("supportFolder");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        // Qt reports Windows folders with forward slashes; the stored path shows the host's backslashes
        // up to the support folder and forward slashes from "attachments" on.
        QTest::newRow("windows, as Qt reports it")
            << QStringLiteral("C:/Users/Sofía/AppData/Roaming/Noravi/Noravi IA") << QChar(u'\\')
            << QStringLiteral("C:\\Users\\Sofía\\AppData\\Roaming\\Noravi\\Noravi IA/attachments");
        QTest::newRow("windows, already native")
            << QStringLiteral("D:\\Perfiles\\ana\\Noravi\\Noravi IA") << QChar(u'\\')
            << QStringLiteral("D:\\Perfiles\\ana\\Noravi\\Noravi IA/attachments");
        // Both leading slashes must be converted too: "//servidor" becomes "\\servidor", keeping
        // the network share prefix.
        QTest::newRow("windows network share")
            << QStringLiteral("//servidor/perfiles/ana/Noravi/Noravi IA") << QChar(u'\\')
            << QStringLiteral("\\\\servidor\\perfiles\\ana\\Noravi\\Noravi IA/attachments");
        QTest::newRow("linux") << QStringLiteral("/home/ana/.local/share/Noravi/Noravi IA") << QChar(u'/')
                               << QStringLiteral("/home/ana/.local/share/Noravi/Noravi IA/attachments");
        QTest::newRow("macos") << QStringLiteral("/Users/ana/Library/Application Support/Noravi/Noravi IA")
                               << QChar(u'/')
                               << QStringLiteral(
                                      "/Users/ana/Library/Application Support/Noravi/Noravi IA/attachments");
        // Without a support folder the result stays empty; appending anyway would give
        // "/attachments", a folder at the root.
        QTest::newRow("no support folder") << QString() << QChar(u'\\') << QString();
    }
    void hostForms() {
        QFETCH(QString, supportFolder);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(attachmentsFolderPath(supportFolder, separator), expected);
    }

    // cleanPath yields forward slashes, so on Windows the input differs from the expected native
    // form and the default separator is really exercised.
    void followsThisHost() {
        const QString folder = QDir::cleanPath(QDir::tempPath() + QStringLiteral("/Noravi/Noravi IA"));
        QCOMPARE(attachmentsFolderPath(folder),
                 QDir::toNativeSeparators(folder) + QStringLiteral("/attachments"));
    }
};

QTEST_GUILESS_MAIN(AttachmentsFolderPathTest)
#include "AttachmentsFolderPathTest.moc"
