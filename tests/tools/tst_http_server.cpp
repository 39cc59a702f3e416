/*
 * Drives HttpServer over real loopback sockets and checks the bytes a client gets back. Each test
 * builds its own server, calls listen() and reads the port from port(), so the tests share no
 * state. Simple cases send one request through exchangeRaw and inspect the parsed answer. Cases
 * that depend on timing drive a QTcpSocket by hand and wait with the QTRY macros, which keep the
 * event loop running until the condition holds or the time runs out.
 */
#include "support/RawHttpExchange.h"
#include "tools/http/HttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QtTest>

using namespace noravi::http;
using noravi::exchangeRaw;

class HttpServerTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithTheHandlersResponseAndCloses() {
        HttpServer server;
        QVERIFY(server.listen());
        QList<HttpRequest> seen;
        connect(&server, &HttpServer::requestReceived, this,
                [&seen](const HttpRequest& r) { seen.append(r); });
        server.setHandler([](const HttpRequest& request) {
            // Echoes method, full target and body, so that one comparison below covers all three.
            // Plain concatenation gives valid JSON here only because none of these inputs holds a
            // quote or a backslash.
            return HttpResponse::json(201, "{\"eco\":\"" + request.method + ' ' + request.target + ' ' +
                                               request.body + "\"}");
        });

        const auto raw =
            exchangeRaw(server.port(), "POST /eco?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nhola");
        QVERIFY(raw.closedByServer);
        QCOMPARE(raw.statusLine(), QByteArray("HTTP/1.1 201 Created"));
        QCOMPARE(raw.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(raw.header("Connection"), QByteArray("close"));
        QCOMPARE(raw.body(), QByteArray(R"({"eco":"POST /eco?x=1 hola"})"));
        // The header has to count exactly the bytes received: {"eco":"POST /eco?x=1 hola"} is 28.
        QCOMPARE(raw.header("Content-Length"), QByteArray::number(raw.body().size()));
        QCOMPARE(seen.size(), 1);
        // raw() must give back head and body byte for byte, not a version rebuilt from the parsed
        // fields.
        QCOMPARE(seen.first().raw(),
                 QByteArray("POST /eco?x=1 HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nhola"));
    }

    // Qt Test pairs this slot with the test of the same name by its _data suffix and runs that
    // test once for each row.
    void refusedRequestsNeverReachTheHandler_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("malformed") << QByteArray("HOLA\r\n\r\n") << QByteArray("HTTP/1.1 400 Bad Request");
        QTest::newRow("chunked")
            << QByteArray("POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n")
            << QByteArray("HTTP/1.1 501 Not Implemented");
        // These 5019 bytes contain no blank line, so the head never ends and the refusal has to
        // come from size alone, past the 4096 given to setLimits.
        QTest::newRow("head too large") << QByteArray("GET / HTTP/1.1\r\nX: " + QByteArray(5000, 'x'))
                                        << QByteArray("HTTP/1.1 431 Request Header Fields Too Large");
    }

    void refusedRequestsNeverReachTheHandler() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, statusLine);
        HttpServer server;
        server.setLimits({4096, 100, 1024});
        QVERIFY(server.listen());
        int handled = 0;
        server.setHandler([&handled](const HttpRequest&) {
            ++handled;
            return HttpResponse::text(200, "no");
        });
        QList<int> refused;
        // Recording the status here and the calls in the handler lets the test prove that a
        // refusal takes one path only: refused ends with one entry and handled stays at 0.
        server.setErrorResponder([&refused](int status, const QByteArray&) {
            refused.append(status);
            return HttpResponse::json(status, R"({"error":"rechazada"})");
        });

        const auto raw = exchangeRaw(server.port(), bytes);
        QVERIFY(raw.closedByServer);
        QCOMPARE(raw.statusLine(), statusLine);
        // The status line comes from the server's own decision, while this body can only come from
        // the error responder, so both halves of the refusal are checked.
        QCOMPARE(raw.body(), QByteArray(R"({"error":"rechazada"})"));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(handled, 0);
    }

    // A client still pushing a refused body must be able to read the refusal: closing outright would
    // reset the connection and could destroy the response before the client reads it.
    void oversizedBodyIsRefusedReadably() {
        HttpServer server;
        server.setLimits({4096, 100, 1024});
        QVERIFY(server.listen());

        // The state the handlers write outlives the socket, whose destructor still emits disconnected.
        QByteArray received;
        bool closed = false;
        QTcpSocket socket;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
        connect(&socket, &QTcpSocket::disconnected, this, [&] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 8000000\r\n\r\n");
        const QByteArray piece(64 * 1024, 'z');
        // Sends at most 16 * 65536 = 1048576 bytes of the 8000000 announced, so the answer cannot
        // depend on the whole body arriving. The state check stops the writes once the connection
        // is no longer up.
        for (int i = 0; i < 16 && socket.state() == QAbstractSocket::ConnectedState; ++i)
            socket.write(piece);
        // Also ends when the connection closes without an answer, so that the next check fails at
        // once and shows what did arrive instead of waiting out the 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(received.contains("\r\n\r\n") || closed, 20000);
        QVERIFY2(received.startsWith("HTTP/1.1 413 "), received.left(80));
    }

    void invitesTheBodyWhenTheClientWaitsForIt() {
        HttpServer server;
        QVERIFY(server.listen());
        server.setHandler([](const HttpRequest& request) { return HttpResponse::text(200, request.body); });

        QByteArray received;
        QTcpSocket socket;
        connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("POST / HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
        // Compares the whole buffer, so nothing but the interim response may arrive before the
        // client sends its body.
        QTRY_COMPARE(received, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
        socket.write("datos");
        QTRY_VERIFY(received.endsWith("\r\n\r\ndatos"));
        // The interim response "HTTP/1.1 100 Continue" plus two line ends takes 25 bytes, so the
        // final response must start right at offset 25.
        QVERIFY(received.mid(25).startsWith("HTTP/1.1 200 OK\r\n"));
    }

    void connectionHandlerMayAnswerLater() {
        HttpServer server;
        QVERIFY(server.listen());
        server.setConnectionHandler([](const HttpRequest&, HttpConnection& connection) {
            // The connection is also the timer's context object: if it is destroyed within the 20
            // ms, Qt drops the call and the captured reference is not used.
            QTimer::singleShot(20, &connection,
                               [&connection] { connection.respond(HttpResponse::text(202, "luego")); });
        });
        const auto raw = exchangeRaw(server.port(), "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
        QCOMPARE(raw.statusLine(), QByteArray("HTTP/1.1 202 Accepted"));
        QCOMPARE(raw.body(), QByteArray("luego"));
    }

    void connectionOfAClientThatLeftGoesAway() {
        HttpServer server;
        QVERIFY(server.listen());
        QPointer<HttpConnection> held;
        // Keeps the connection without answering it. QPointer turns null when the object is
        // destroyed, which is how the test sees the server let go of it.
        server.setConnectionHandler(
            [&held](const HttpRequest&, HttpConnection& connection) { held = &connection; });

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
        // Waits until the request has reached the handler; disconnecting earlier would test a
        // client that left before asking.
        QTRY_VERIFY(held);
        QVERIFY(held->isOpen());
        socket.disconnectFromHost();
        QTRY_VERIFY(held.isNull());
    }

    void stopsAcceptingWhenClosed() {
        HttpServer server;
        QVERIFY(server.listen());
        // Read while the server still listens, since the number is needed for the attempt after
        // close().
        const quint16 port = server.port();
        server.close();
        QVERIFY(!server.isListening());
        const auto raw = exchangeRaw(port, "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
        QVERIFY(!raw.connected);
    }
};

// Runs the tests under a QCoreApplication, which gives the sockets an event loop without needing a
// display.
QTEST_GUILESS_MAIN(HttpServerTest)
#include "tst_http_server.moc"
