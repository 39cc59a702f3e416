#include "FileSizeLimit.h"
#include "app/NoraviHomePageState.h"
#include "store/PreferenceStore.h"
#include "store/StoreFailure.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace noravi;

namespace {

enum class Trouble {
    FullDisk,
    LockedByAnotherProgram,
    WritesLockedByAnotherProgram,
    Noise,
    FolderInPlace,
    ReadOnlyFolderAndFile,
};

QString storeFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("preferences.sqlite3"));
}

std::unique_ptr<NoraviHomePageState> startedState(const QString& folder) {
    auto state = std::make_unique<NoraviHomePageState>(QUrl(QStringLiteral("http://127.0.0.1:9")), folder);
    state->setNoticeDuration(std::chrono::milliseconds(20));
    state->start();
    return state;
}

QStringList ids(const NoraviHomePageState& state) {
    QStringList list;
    for (const ConversationPtr& c : state.conversations()->items())
        list.append(c->id);
    return list;
}

void addAndSave(NoraviHomePageState& state, const QString& id) {
    auto c = std::make_shared<Conversation>();
    c->id = id;
    c->updatedAt = Timestamp::now();
    c->messages.append({QStringLiteral("¿Pregunta %1?").arg(id), true, {}, {}, {}});
    c->messages.append({QStringLiteral("Respuesta %1").arg(id), false, {}, {}, {}});
    state.conversations()->prepend(c);
    QCoro::waitFor(state.saveHistory());
}

// The ids of the stored history, in ascending order; a conversation stored twice is listed twice.
QStringList storedIds(const QString& folder) {
    PreferenceStore store(storeFile(folder));
    QCoro::waitFor(store.ready());
    const auto history = nlohmann::json::parse(
        store.getString(NoraviHomePageState::historyKey).value_or(QStringLiteral("[]")).toStdString());
    QStringList found;
    for (const auto& c : history)
        found.append(QString::fromStdString(c["id"].get<std::string>()));
    found.sort();
    return found;
}

// Every notice the state shows, in order.
class SeenNotices {
public:
    explicit SeenNotices(NoraviHomePageState& state) {
        QObject::connect(&state, &NoraviHomePageState::currentNoticeChanged, &state, [this, &state] {
            if (!state.currentNotice().isEmpty())
                m_seen.append(state.currentNotice());
        });
    }
    const QStringList& seen() const { return m_seen; }

private:
    QStringList m_seen;
};

// The cause of one row, in force from begin() to end(). Each binds a process running as root too, since
// tests run as root here and in CI: a file size limit, a lock held by a real second process, and for a
// read-only folder a switch of the effective user to one that owns neither the folder nor the file.
class StoreTrouble {
public:
    StoreTrouble(Trouble trouble, QString folder) : m_trouble(trouble), m_folder(std::move(folder)) {}
    ~StoreTrouble() { end(); }

    bool begin() {
        switch (m_trouble) {
        case Trouble::FullDisk:
#ifdef Q_OS_UNIX
            // Below the size of the shared-memory file of the log, so that not even that can be made.
            m_limit = std::make_unique<testing::FileSizeLimit>(16 * 1024);
            return true;
#else
            return false;
#endif
        case Trouble::LockedByAnotherProgram:
        case Trouble::WritesLockedByAnotherProgram:
            m_holder = std::make_unique<QProcess>();
            m_holder->start(QStringLiteral(STORE_LOCK_HOLDER),
                            m_trouble == Trouble::LockedByAnotherProgram
                                ? QStringList{storeFile(m_folder)}
                                : QStringList{storeFile(m_folder), QStringLiteral("--writers-only")});
            return m_holder->waitForReadyRead(10000) && m_holder->readLine().trimmed() == "held";
        case Trouble::Noise: {
            QFile file(storeFile(m_folder));
            QByteArray noise(8192, '\0');
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = char((i * 7919 + 13) % 251);
            return file.open(QIODevice::WriteOnly) && file.write(noise) == noise.size();
        }
        case Trouble::FolderInPlace:
            return QDir().mkpath(storeFile(m_folder));
        case Trouble::ReadOnlyFolderAndFile:
#ifdef Q_OS_UNIX
            if (chmod(QFile::encodeName(storeFile(m_folder)).constData(), 0444) != 0 ||
                chmod(QFile::encodeName(m_folder).constData(), 0555) != 0)
                return false;
            if (geteuid() == 0) {
                if (seteuid(65534) != 0)
                    return false;
                m_wasRoot = true;
            }
            return true;
#else
            return false;
#endif
        }
        return false;
    }

    void end() {
#ifdef Q_OS_UNIX
        m_limit.reset();
#endif
        if (m_holder) {
            m_holder->closeWriteChannel();
            m_holder->waitForFinished(10000);
            m_holder.reset();
        }
#ifdef Q_OS_UNIX
        if (m_wasRoot) {
            if (seteuid(0) != 0)
                qFatal("cannot become root again");
            m_wasRoot = false;
        }
        if (m_trouble == Trouble::ReadOnlyFolderAndFile) {
            chmod(QFile::encodeName(m_folder).constData(), 0755);
            chmod(QFile::encodeName(storeFile(m_folder)).constData(), 0644);
        }
#endif
        if (m_trouble == Trouble::FolderInPlace)
            QDir(storeFile(m_folder)).removeRecursively();
    }

private:
    Trouble m_trouble;
    QString m_folder;
#ifdef Q_OS_UNIX
    std::unique_ptr<testing::FileSizeLimit> m_limit;
#endif
    std::unique_ptr<QProcess> m_holder;
    bool m_wasRoot = false;
};

} // namespace

Q_DECLARE_METATYPE(Trouble)

class StoreRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // The store is in trouble from the start: what can be read is shown, the notices say what failed,
    // and once the cause is gone the next save keeps everything the student saw.
    void nothingIsLostOnceTheCauseIsGone_data() {
        QTest::addColumn<Trouble>("trouble");
        // Whether the history stored before shows at start, and whether it is stored at the end.
        QTest::addColumn<bool>("shownAtStart");
        QTest::addColumn<bool>("keptAtEnd");
        QTest::addColumn<QString>("startNotice");
        QTest::addColumn<QString>("saveNotice");

        QTest::newRow("disk full, room comes back") << Trouble::FullDisk << true << true << QString()
                                                    << storeFailureNotice(StoreFailure::DiskFull, false);
        QTest::newRow("locked by another program for a while")
            << Trouble::LockedByAnotherProgram << false << true
            << storeFailureNotice(StoreFailure::Locked, true)
            << storeFailureNotice(StoreFailure::Locked, false);
        QTest::newRow("noise instead of a database")
            << Trouble::Noise << false << false << damagedStoreReplacedNotice() << QString();
        QTest::newRow("a folder where the file should be")
            << Trouble::FolderInPlace << false << false << storeFailureNotice(StoreFailure::Folder, true)
            << storeFailureNotice(StoreFailure::Folder, false);
        QTest::newRow("read-only folder and file")
            << Trouble::ReadOnlyFolderAndFile << true << true << QString()
            << storeFailureNotice(StoreFailure::ReadOnly, false);
    }
    void nothingIsLostOnceTheCauseIsGone() {
        QFETCH(Trouble, trouble);
        QFETCH(bool, shownAtStart);
        QFETCH(bool, keptAtEnd);
        QFETCH(QString, startNotice);
        QFETCH(QString, saveNotice);
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther |
                                              QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        if (trouble != Trouble::Noise && trouble != Trouble::FolderInPlace) {
            auto earlier = startedState(dir.path());
            QTRY_VERIFY(earlier->historyLoaded());
            addAndSave(*earlier, QStringLiteral("1"));
        }
        StoreTrouble cause(trouble, dir.path());
        if (!cause.begin())
            QSKIP("this machine cannot make the trouble");
        {
            auto state = startedState(dir.path());
            SeenNotices notices(*state);
            QTRY_VERIFY_WITH_TIMEOUT(state->historyLoaded(), 20000);
            QCOMPARE(ids(*state), shownAtStart ? QStringList{"1"} : QStringList{});
            if (!startNotice.isEmpty())
                QTRY_COMPARE(notices.seen().value(0), startNotice);

            // While the cause lasts: shown, not stored, and told.
            addAndSave(*state, QStringLiteral("2"));
            if (!saveNotice.isEmpty())
                QTRY_VERIFY(notices.seen().contains(saveNotice));
            QCOMPARE(ids(*state), shownAtStart ? (QStringList{"2", "1"}) : QStringList{"2"});

            // Once it is gone, the next save stores everything; a history read only now joins the list.
            cause.end();
            const qsizetype told = notices.seen().size();
            addAndSave(*state, QStringLiteral("3"));
            QCOMPARE(ids(*state), keptAtEnd ? (QStringList{"3", "2", "1"}) : (QStringList{"3", "2"}));
            QTest::qWait(50);
            QCOMPARE(notices.seen().size(), told);
        }
        QCOMPARE(storedIds(dir.path()), keptAtEnd ? (QStringList{"1", "2", "3"}) : (QStringList{"2", "3"}));
        if (trouble == Trouble::Noise) {
            const QStringList aside =
                QDir(dir.path()).entryList({QStringLiteral("preferences-damaged-*.sqlite3")}, QDir::Files);
            QCOMPARE(aside.size(), 1);
            QCOMPARE(QFileInfo(QDir(dir.path()).filePath(aside.first())).size(), 8192);
        }
    }

    // Two saves under way at once after a start that could not read the history: the stored history
    // joins the list once.
    void overlappingSavesReadTheStoredHistoryOnce() {
        QTemporaryDir dir;
        {
            auto earlier = startedState(dir.path());
            QTRY_VERIFY(earlier->historyLoaded());
            addAndSave(*earlier, QStringLiteral("1"));
        }
        StoreTrouble cause(Trouble::LockedByAnotherProgram, dir.path());
        QVERIFY(cause.begin());
        auto state = startedState(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(state->historyLoaded(), 20000);
        cause.end();
        auto c = std::make_shared<Conversation>();
        c->id = QStringLiteral("2");
        c->updatedAt = Timestamp::now();
        state->conversations()->prepend(c);
        auto first = state->saveHistory();
        auto second = state->saveHistory();
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(ids(*state), (QStringList{"2", "1"}));
        state.reset();
        QCOMPARE(storedIds(dir.path()), (QStringList{"1", "2"}));
    }

    // A write that fails while the program runs names its cause, and the next one after it goes through.
    void aLockDuringTheRunIsToldAsALock() {
        QTemporaryDir dir;
        auto state = startedState(dir.path());
        SeenNotices notices(*state);
        QTRY_VERIFY(state->historyLoaded());
        addAndSave(*state, QStringLiteral("1"));
        {
            StoreTrouble cause(Trouble::WritesLockedByAnotherProgram, dir.path());
            QVERIFY(cause.begin());
            addAndSave(*state, QStringLiteral("2"));
            QTRY_COMPARE(notices.seen(), QStringList{storeFailureNotice(StoreFailure::Locked, false)});
        }
        addAndSave(*state, QStringLiteral("3"));
        state.reset();
        QCOMPARE(storedIds(dir.path()), (QStringList{"1", "2", "3"}));
    }
};

QTEST_GUILESS_MAIN(StoreRecoveryTest)
#include "StoreRecoveryTest.moc"
