/*
 * Checks how the answer of the server's root address becomes the status line of the settings
 * check, including redirects, failures and a check that is cut short. The tests script "/" on a
 * loopback server, build a started state with its address, hand that state to a ServerStatusCheck
 * and run checkServerTask. The status text and the checking flag are read while the task runs and
 * after its shared flag turns true. A last test creates the type from QML and sets its home state
 * as a property.
 */
#include "exchange/ServerStatusCheck.h"

#include "app/QmlEngineSetup.h"
#include "exchange/StateFixture.h"
#include "support/LoopbackHttpServer.h"

#include <QQmlComponent>
#include <QQmlEngine>

using namespace noravi;
using namespace noravi::testing;
using namespace std::chrono_literals;

namespace {

// "/" redirected `count` times before it answers with a version.
void redirectChain(LoopbackHttpServer& server, int count) {
    // For a count of 2, "/" leads to "/r1", "/r1" to "/r2", and "/r2" answers with version 9. With
    // 0 the loop is skipped and "/" answers itself.
    QByteArray from = "/";
    for (int i = 1; i <= count; ++i) {
        const QByteArray to = "/r" + QByteArray::number(i);
        server.on(from, LoopbackScript::redirect(to));
        from = to;
    }
    server.on(from, LoopbackScript::json(200, R"({"version":"9"})"));
}

} // namespace

class ServerStatusCheckTest : public QObject {
    Q_OBJECT

private slots:
    void statusLines_data() {
        // Holds a small notation that statusLines() turns into a script: a status code with the
        // body after the first space, or a word such as "loop" or "none".
        QTest::addColumn<QString>("server"); // what answers at "/"
        QTest::addColumn<QString>("line");
        QTest::newRow("version text") << R"(200 {"version":"2.1"})"
                                      << "Conectado · 2.1";
        QTest::newRow("version number") << R"(200 {"version":3})"
                                        << "Conectado · 3";
        QTest::newRow("version null") << R"(200 {"version":null})"
                                      << "Conectado";
        QTest::newRow("version empty") << R"(200 {"version":""})"
                                       << "Conectado";
        // A successful status is enough to count as connected; the body adds a version only when
        // it can be read as JSON that has one.
        QTest::newRow("plain text") << "200 ok"
                                    << "Conectado";
        // The status decides first, so a version in an error body is not shown.
        QTest::newRow("error with a version") << R"(500 {"version":"2.1"})"
                                              << "Servidor respondió con código 500";
        QTest::newRow("nothing at the root") << "404"
                                             << "Servidor respondió con código 404";
        // Five redirects are followed and the sixth is given up as no connection, which also puts
        // an end to the endless loop two rows below.
        QTest::newRow("five redirects") << "redirects 5"
                                        << "Conectado · 9";
        QTest::newRow("six redirects") << "redirects 6"
                                       << "Sin conexión";
        QTest::newRow("redirect loop") << "loop"
                                       << "Sin conexión";
        QTest::newRow("closes without answer") << "close"
                                               << "Sin conexión";
        QTest::newRow("never answers") << "silent"
                                       << "Sin conexión";
        QTest::newRow("no server") << "none"
                                   << "Sin conexión";
    }
    void statusLines() {
        QFETCH(QString, server);
        QFETCH(QString, line);
        LoopbackHttpServer http;
        // The first word selects the script. For "404" no branch applies and "/" is left without a
        // script, so the server's own reply to an unknown path is tested.
        const QStringList words = server.split(u' ');
        if (words[0] == u"redirects")
            redirectChain(http, words[1].toInt());
        else if (server == u"loop")
            http.on("/", LoopbackScript::redirect("/"));
        else if (server == u"close")
            http.on("/", LoopbackScript::closeWithoutAnswer());
        else if (server == u"silent")
            http.on("/", LoopbackScript::neverAnswer());
        else if (server == u"none")
            http.stopListening();
        else if (words[0] != u"404")
            http.on("/", LoopbackScript::reply(words[0].toInt(), server.section(u' ', 1).toUtf8()));
        StartedState s(http.baseUrl());
        ServerStatusCheck check;
        QCOMPARE(check.serverStatus(), QStringLiteral("Sin comprobar"));
        QVERIFY(!check.checkingServer());
        check.setHomeState(s.state.get());
        // Short enough for the silent server to run into the limit within the default wait of
        // QTRY_VERIFY.
        check.setTimeLimit(500ms);
        const auto ended = startTask(check.checkServerTask());
        // A check may be over before startTask returns, so the intermediate state is looked at
        // only if the task is still running.
        if (!*ended) {
            QCOMPARE(check.serverStatus(), QStringLiteral("Comprobando..."));
            QVERIFY(check.checkingServer());
        }
        QTRY_VERIFY(*ended);
        QCOMPARE(check.serverStatus(), line);
        QVERIFY(!check.checkingServer());
        if (server.startsWith(u"200"))
            QCOMPARE(http.lastRequest().method, QByteArray("GET"));
    }

    void oneCheckAtATime() {
        LoopbackHttpServer http;
        http.on("/", LoopbackScript::json(200, R"({"version":"1"})").delayedBy(200ms));
        StartedState s(http.baseUrl());
        ServerStatusCheck check;
        check.setHomeState(s.state.get());
        const auto first = startTask(check.checkServerTask());
        const auto second = startTask(check.checkServerTask());
        // The second task must end at once, without waiting for the first, whose answer is delayed
        // by 200 ms. The request count of 1 shows that it asked the server nothing.
        QVERIFY(*second);
        QTRY_VERIFY(*first);
        QCOMPARE(http.requestCount(), 1);
        QCOMPARE(check.serverStatus(), QStringLiteral("Conectado · 1"));
    }

    // The check is destroyed while its request is open. The task still has to finish, or the flag
    // stays false, and it must do so without using the object that is gone.
    void aDialogClosedDuringTheCheckTakesItsResultWithIt() {
        LoopbackHttpServer http;
        http.on("/", LoopbackScript::json(200, R"({"version":"1"})").delayedBy(100ms));
        StartedState s(http.baseUrl());
        auto check = std::make_unique<ServerStatusCheck>();
        check->setHomeState(s.state.get());
        const auto ended = startTask(check->checkServerTask());
        // Makes sure the request is under way before the object goes; the 100 ms delay keeps the
        // answer from coming first.
        QTRY_COMPARE(http.requestCount(), 1);
        check.reset();
        QTRY_VERIFY(*ended);
    }

    void creatableInQml() {
        StartedState s;
        QQmlEngine engine;
        prepareQmlEngine(&engine);
        QQmlComponent component(&engine);
        component.setData("import Noravi\nServerStatusCheck {}\n", QUrl());
        // The caller owns what create() returns. Declared after the engine, the object is
        // destroyed before it.
        std::unique_ptr<QObject> check(component.create());
        QVERIFY2(check, qPrintable(component.errorString()));
        QCOMPARE(check->property("serverStatus").toString(), QStringLiteral("Sin comprobar"));
        QCOMPARE(check->property("checkingServer").toBool(), false);
        // setProperty gives false for an unknown property or a value of the wrong type, so it also
        // proves that the state pointer is accepted from QML.
        QVERIFY(check->setProperty("homeState", QVariant::fromValue(s.state.get())));
    }
};

QTEST_MAIN(ServerStatusCheckTest)
#include "ServerStatusCheckTest.moc"
