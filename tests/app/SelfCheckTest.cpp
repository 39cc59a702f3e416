#include "app/SelfCheck.h"

#include "app/AppIcon.h"
#include "app/NoraviIAApp.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

class SelfCheckTest : public QObject {
    Q_OBJECT
private slots:
    void switchIsRecognised_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("requested");
        QTest::newRow("plain start") << QStringList{"noravi-ia"} << false;
        QTest::newRow("switch") << QStringList{"noravi-ia", "--self-check"} << true;
        QTest::newRow("switch among others")
            << QStringList{"noravi-ia", "-platform", "offscreen", "--self-check"} << true;
        // A program that happens to be called so is not a request.
        QTest::newRow("program name only") << QStringList{"--self-check"} << false;
    }
    void switchIsRecognised() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, requested);
        QCOMPARE(noravi::selfCheckRequested(arguments), requested);
    }

    // The whole check on the real window and the real formula engine, on a fresh data folder and a
    // server that does not answer, as on a first start after installing.
    void passesOnTheRealWindow() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        noravi::NoraviIAApp app(QUrl(QStringLiteral("http://127.0.0.1:9")), folder.path());
        QString report;
        QTextStream out(&report);
        const int status = noravi::runSelfCheck(app, out);
        out.flush();
        QVERIFY2(status == 0, qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("inked pixels")), qPrintable(report));
        QVERIFY(report.endsWith(QStringLiteral("self-check: OK\n")));
    }

    // Each usual size is drawn for itself, not scaled from another.
    void iconHasEverySize() {
        const QIcon icon = noravi::applicationIcon();
        for (const int size : {16, 32, 48, 128, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            // Below the letter, the dark green: the picture itself loaded, not a blank stand-in.
            QCOMPARE(image.pixelColor(size / 2, size - 2 - size / 16).rgb() & 0xFFFFFF, 0x064D41u);
        }
    }
};

QTEST_MAIN(SelfCheckTest)
#include "SelfCheckTest.moc"
