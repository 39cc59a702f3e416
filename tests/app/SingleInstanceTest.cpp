#include "app/SingleInstance.h"

#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace noravi;

namespace {

// The program itself, started on its own user folder through the platform's lookup of it.
QProcess* startProgram(const QString& home, QObject* parent) {
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // On Linux Qt looks up the data folder under this variable, so the program works in the
    // temporary home and not in the user's own.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(NORAVI_PROGRAM_PATH), {});
    return process;
}

qint64 lockOwner(const QString& folder) {
    // The lock object only reads who holds the file and never tries to lock it, so polling cannot
    // take the folder from a program. The result is 0 while there is no readable lock.
    QLockFile lock(folder + QLatin1Char('/') + SingleInstance::lockFileName());
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondGuardOnTheFolderActivatesTheFirst() {
        QTemporaryDir folder;
        SingleInstance first(folder.path());
        QVERIFY(first.acquire());
        QSignalSpy activations(&first, &SingleInstance::activationRequested);

        SingleInstance second(folder.path());
        QVERIFY(!second.acquire());
        QVERIFY(second.activateRunning());
        // The request reaches the first guard through the event loop, which this macro keeps
        // running while it waits.
        QTRY_COMPARE(activations.size(), 1);

        QTemporaryDir otherFolder;
        SingleInstance elsewhere(otherFolder.path());
        QVERIFY(elsewhere.acquire());
    }

    // A file in the folder's place: no lock file can be made there, as in a read-only or full folder,
    // and a second copy must still not run beside the first.
    void aFolderWhereNoLockCanBeMadeIsStillGuarded() {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("datos"));
        QFile inThePlace(folder);
        QVERIFY(inThePlace.open(QIODevice::WriteOnly));
        inThePlace.close();
        {
            SingleInstance first(folder);
            QVERIFY(first.acquire());
            QSignalSpy activations(&first, &SingleInstance::activationRequested);
            SingleInstance second(folder);
            QVERIFY(!second.acquire());
            QVERIFY(second.activateRunning());
            QTRY_COMPARE(activations.size(), 1);
        }
        // Once the first has ended, the next start runs.
        SingleInstance next(folder);
        QVERIFY(next.acquire());
    }

    void twoProgramsOnOneFolder() {
        QTemporaryDir home;
        const QString folder = home.path() + QStringLiteral("/Noravi/Noravi IA");
        QProcess* first = startProgram(home.path(), this);
        QVERIFY(first->waitForStarted());
        // Being started says nothing about the lock. Without this wait the second program could
        // win the folder and the roles would be swapped.
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(folder), first->processId(), 30000);

        // The second start hands over to the first and ends at once, successfully.
        QProcess* second = startProgram(home.path(), this);
        QVERIFY(second->waitForFinished(30000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        // A killed program leaves its lock behind; the next start takes it over and keeps running.
        const qint64 killed = first->processId();
        first->kill();
        QVERIFY(first->waitForFinished());
        // The process id was copied before the kill, because QProcess reports 0 once the process
        // has ended. The file must still name the dead owner, or the next step would test an
        // ordinary start.
        QCOMPARE(lockOwner(folder), killed);
        QProcess* third = startProgram(home.path(), this);
        QVERIFY(third->waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(lockOwner(folder), third->processId(), 30000);
        QCOMPARE(third->state(), QProcess::Running);
        third->terminate();
        QVERIFY(third->waitForFinished(30000));
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
