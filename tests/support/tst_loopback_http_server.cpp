/*
 * Checks the loopback server's scripts from the client's side, one behaviour to a test. The tests
 * create their own server, script a path, send a request and compare what arrived with the script
 * and with the requests the server recorded. Most go through QNetworkAccessManager, which shows
 * how a real client takes the answer; exchangeRaw() or a plain socket is used where the exact
 * bytes or the end of the connection matter. Client and server share one thread, so the event loop
 * must run between sending and checking.
 */
#include "support/LoopbackHttpServer.h"
#include "support/RawHttpExchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

using namespace std::chrono_literals;
using noravi::exchangeRaw;
using noravi::LoopbackHttpServer;
using noravi::LoopbackScript;
using noravi::RawHttpExchange;

namespace {

// Holds just the request line and Host, and the empty line that ends the head. It does not ask for
// the connection to be closed, so an end seen by the raw client comes from the server.
QByteArray getRequest(const QByteArray& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

} // namespace

class LoopbackHttpServerTest : public QObject {
    Q_OBJECT

private:
    // Takes ownership of the reply and runs the event loop until it is finished, so the caller can
    // read it straight away.
    std::unique_ptr<QNetworkReply> finished(QNetworkReply* reply) {
        std::unique_ptr<QNetworkReply> owned(reply);
        // A reply that is already finished will not emit the signal again, and the spy would then
        // wait the full 20 seconds for nothing.
        if (!reply->isFinished()) {
            QSignalSpy spy(reply, &QNetworkReply::finished);
            // The result of the wait is not looked at: after 20 seconds the reply is handed back
            // even if it is unfinished, which a test can tell from isFinished().
            spy.wait(20000);
        }
        return owned;
    }

    QNetworkAccessManager m_network;

private slots:
    void listensOnLoopbackWithAFreePort() {
        // Both servers live at the same time, so the system cannot give them the same port.
        LoopbackHttpServer first;
        LoopbackHttpServer second;
        QVERIFY(first.isListening());
        QVERIFY(second.isListening());
        QVERIFY(first.port() != 0);
        QVERIFY(first.port() != second.port());
        QCOMPARE(first.baseUrl().host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(first.url(QStringLiteral("/chat")).path(), QStringLiteral("/chat"));
        QCOMPARE(first.url(QStringLiteral("/chat")).port(), int(first.port()));
    }

    void repliesAsScripted_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");

        QTest::newRow("json success")
            << 200 << QByteArray(R"({"reply":"hola"})") << QByteArray("application/json");
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"error":"falló"})") << QByteArray("application/json");
        QTest::newRow("html not found")
            << 404 << QByteArray("<html><body>Not Found</body></html>") << QByteArray("text/html");
        // 0xC3 starts a two-byte sequence that 0x28 cannot continue, and 0xFF never occurs in
        // UTF-8. The test compares bytes, so a conversion to text on the way would show up.
        QTest::newRow("invalid utf-8")
            << 200 << QByteArray("{\"reply\":\"\xC3\x28\xFF\"}") << QByteArray("application/json");
        QTest::newRow("empty body") << 200 << QByteArray() << QByteArray("text/plain");
    }

    void repliesAsScripted() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        LoopbackHttpServer server;
        server.on("/chat", LoopbackScript::reply(status, body, {{"Content-Type", contentType}}));

        const auto reply = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/chat")))));
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->rawHeader("Content-Type"), contentType);
        QCOMPARE(reply->readAll(), body);
    }

    void recordsEveryRequestByteForByte() {
        LoopbackHttpServer server;
        server.on("/chat", LoopbackScript::json(200, R"({"reply":"ok"})"));
        QSignalSpy received(&server, &LoopbackHttpServer::requestReceived);

        // The query belongs to the target but not to the path, so the script for "/chat" still
        // answers this request.
        QNetworkRequest request(server.url(QStringLiteral("/chat?intento=2")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // In UTF-8 the characters ¿ and é take two bytes each, so this body is 35 bytes for 33
        // characters. Content-Length must match the bytes.
        const QByteArray body = R"({"message":"¿Qué es la mitosis?"})";
        const auto reply = finished(m_network.post(request, body));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // Nothing is scripted for "/", so this gets a 404, but it is recorded like any other
        // request and becomes the last one.
        const auto second = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/")))));

        QCOMPARE(received.count(), 2);
        QCOMPARE(server.requestCount(), 2);
        // requests() returns a list by value; taking a copy of the element keeps it valid after
        // that temporary list is gone.
        const auto recorded = server.requests().first();
        QCOMPARE(recorded.method, QByteArray("POST"));
        QCOMPARE(recorded.target, QByteArray("/chat?intento=2"));
        QCOMPARE(recorded.path(), QByteArray("/chat"));
        // Asked for in lower case on purpose of the lookup, which must not depend on how the
        // client spelled the name.
        QCOMPARE(recorded.header("content-type"), std::optional<QByteArray>("application/json"));
        QCOMPARE(recorded.header("Content-Length"),
                 std::optional<QByteArray>(QByteArray::number(body.size())));
        QCOMPARE(recorded.body, body);
        QVERIFY(recorded.raw().startsWith("POST /chat?intento=2 HTTP/1.1\r\n"));
        QVERIFY(recorded.raw().endsWith("\r\n\r\n" + body));
        QCOMPARE(server.lastRequest().method, QByteArray("GET"));

        server.clearRequests();
        QCOMPARE(server.requestCount(), 0);
        // With the list empty, lastRequest() gives a default request, whose method is empty.
        QCOMPARE(server.lastRequest().method, QByteArray());
    }

    void unscriptedPathIsNotFound() {
        LoopbackHttpServer server;
        server.on("/chat", LoopbackScript::json(200, "{}"));
        const auto reply = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/otra")))));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        // The request counts even though no script matched its path.
        QCOMPARE(server.requestCount(), 1);
    }

    void laterScriptReplacesEarlierOne() {
        LoopbackHttpServer server;
        server.on("/", LoopbackScript::json(500, "{}"));
        // The second script must win entirely, so both the status and the body are checked.
        server.on("/", LoopbackScript::json(200, R"({"version":"2.1"})"));
        const auto reply = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/")))));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->readAll(), QByteArray(R"({"version":"2.1"})"));
    }

    void delayedReplyStillArrivesWhole() {
        LoopbackHttpServer server;
        server.on("/chat", LoopbackScript::json(200, R"({"reply":"tarde"})").delayedBy(50ms));
        const auto reply = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/chat")))));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->readAll(), QByteArray(R"({"reply":"tarde"})"));
    }

    void delayedReplyToAClientThatLeftIsDropped() {
        LoopbackHttpServer server;
        server.on("/chat", LoopbackScript::json(200, "{}").delayedBy(300ms));
        QNetworkRequest request(server.url(QStringLiteral("/chat")));
        // The client gives up after 50 ms, well before the answer is due at 300 ms.
        request.setTransferTimeout(50);
        const auto reply = finished(m_network.get(request));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        // The answer's timer fires on a connection that is gone; the server must survive it.
        QTest::qWait(400);
        // The path still has its 300 ms delay, but this request sets no transfer timeout, so it
        // waits for the answer and shows that the server goes on working.
        const auto next = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/chat")))));
        QCOMPARE(next->error(), QNetworkReply::NoError);
    }

    void neverAnsweringKeepsTheClientWaiting() {
        LoopbackHttpServer server;
        server.on("/", LoopbackScript::neverAnswer());
        QNetworkRequest request(server.url(QStringLiteral("/")));
        request.setTransferTimeout(200);
        const auto reply = finished(m_network.get(request));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        // The attribute is filled from a status line, so an invalid value shows that none arrived.
        // The request count below shows that the server did read the request and simply kept
        // silent.
        QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
        QCOMPARE(server.requestCount(), 1);
    }

    void closingWithoutAnswerIsAClosedConnection() {
        LoopbackHttpServer server;
        server.on("/chat", LoopbackScript::closeWithoutAnswer());
        const auto reply = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/chat")))));
        QCOMPARE(reply->error(), QNetworkReply::RemoteHostClosedError);
        QVERIFY(!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());

        // The network client reports only an error, so the same path is asked again over a bare
        // socket to see that the server closed and sent not a single byte.
        const RawHttpExchange raw = exchangeRaw(server.port(), getRequest("/chat"));
        QVERIFY(raw.closedByServer);
        QCOMPARE(raw.received, QByteArray());
    }

    void rawBytesGoOutUnchanged() {
        LoopbackHttpServer server;
        // There is no Content-Length here, so only the close marks the end of the body. Equality
        // with the received bytes also shows that the server added no headers of its own.
        const QByteArray bytes = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nhasta el cierre";
        server.on("/", LoopbackScript::rawThenClose(bytes));
        const RawHttpExchange raw = exchangeRaw(server.port(), getRequest("/"));
        QCOMPARE(raw.received, bytes);
    }

    void partialBodyThenEnd_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("reset") << true;
        QTest::newRow("orderly close") << false;
    }

    void partialBodyThenEnd() {
        QFETCH(bool, reset);
        LoopbackHttpServer server;
        const QByteArray full = R"({"reply":"una respuesta que nunca llega entera"})";
        // The body is 48 bytes long and the cut at 12 falls inside the text: the client gets
        // {"reply":"un and nothing more.
        server.on("/chat", reset ? LoopbackScript::partialThenReset(200, full, 12)
                                 : LoopbackScript::partialThenClose(200, full, 12));

        const RawHttpExchange raw = exchangeRaw(server.port(), getRequest("/chat"));
        QCOMPARE(raw.statusLine(), QByteArray("HTTP/1.1 200 OK"));
        QCOMPARE(raw.header("Content-Length"), QByteArray::number(full.size()));
        QCOMPARE(raw.body(), full.left(12));
        // The socket reports this same error for a reset and for an orderly close, so this check
        // holds for both rows and does not tell them apart.
        QCOMPARE(raw.error, QAbstractSocket::RemoteHostClosedError);

        const auto reply = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/chat")))));
        // The body ends short of its declared length, so the client must report a failure; which
        // error it is stays open.
        QVERIFY(reply->error() != QNetworkReply::NoError);
    }

    void trickledBodyArrivesComplete() {
        LoopbackHttpServer server;
        const QByteArray body = R"({"reply":"gota"})";
        server.on("/chat", LoopbackScript::trickle(200, body, 2ms, {{"Content-Type", "application/json"}}));
        // Declared before the reply, so it is destroyed after it and the handler never writes to a
        // list that is gone.
        QList<qint64> progress;
        QNetworkReply* pending = m_network.get(QNetworkRequest(server.url(QStringLiteral("/chat"))));
        // Connected before finished() runs the event loop, so no progress report is missed.
        connect(pending, &QNetworkReply::downloadProgress, this,
                [&progress](qint64 received, qint64) { progress.append(received); });
        const auto reply = finished(pending);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), body.size());
        QCOMPARE(reply->readAll(), body);
        QVERIFY(!progress.isEmpty());
        // The last report must reach all 16 bytes, which arrive one at a time.
        QCOMPARE(progress.last(), body.size());
    }

    // Reads 50 MiB through a plain socket and keeps only the total, the beginning and the last 16
    // bytes, so the test does not hold the body either.
    void hugeBodyIsStreamedWithoutBeingHeld() {
        LoopbackHttpServer server;
        const qint64 fill = 50LL * 1024 * 1024;
        server.on("/chat", LoopbackScript::huge(200, R"({"reply":")", 'a', fill, R"("})",
                                                {{"Content-Type", "application/json"}}));

        // Declared before the socket: its destructor still emits disconnected into the handler below.
        qint64 total = 0;
        QByteArray start;
        QByteArray tail;
        bool closed = false;
        QTcpSocket socket;
        const auto drain = [&] {
            while (socket.bytesAvailable() > 0) {
                const QByteArray piece = socket.read(1024 * 1024);
                // Up to 512 bytes are added while fewer than 512 are held, so start ends with 512
                // to 1023 bytes, enough for the head and the first part of the body.
                if (start.size() < 512)
                    start += piece.left(512);
                // The old tail is joined with the new piece before cutting, so the last 16 bytes
                // are right even when the final piece is shorter than that.
                tail = (tail + piece).right(16);
                total += piece.size();
            }
        };
        connect(&socket, &QTcpSocket::readyRead, this, drain);
        connect(&socket, &QTcpSocket::disconnected, this, [&] {
            // Reads what is still buffered at the close, so that total is final once closed is
            // set.
            drain();
            closed = true;
        });
        socket.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write(getRequest("/chat"));
        QTRY_VERIFY_WITH_TIMEOUT(closed, 120000);

        // The 12 bytes are the prefix {"reply":" with 10 and the suffix "} with 2, which makes
        // 52428812 in all.
        const qint64 length = fill + 12;
        // Putting the beginning of the response into a RawHttpExchange makes its header() and
        // body() usable here; body() then gives only the part that was kept.
        const RawHttpExchange head{start};
        QCOMPARE(head.header("Content-Length"), QByteArray::number(length));
        // The 4 bytes are the empty line that ends the head, so total must be the head plus the
        // declared body.
        const qint64 headLength = start.indexOf("\r\n\r\n") + 4;
        QCOMPARE(total, headLength + length);
        QVERIFY(head.body().startsWith(R"({"reply":"aaaa)"));
        QVERIFY(tail.endsWith(R"(aaaa"})"));
        // sendHuge() stops filling at 256 KiB and adds at most 64 KiB at a time, so 1 MiB leaves
        // ample room, while a body queued as a whole would reach 50 MiB.
        QVERIFY2(server.peakQueuedBytes() < 1024 * 1024, QByteArray::number(server.peakQueuedBytes()));
    }

    void redirectIsFollowed() {
        LoopbackHttpServer server;
        // The location is only a path, so the client resolves it against the server's own address.
        server.on("/viejo", LoopbackScript::redirect("/nuevo", 301));
        server.on("/nuevo", LoopbackScript::json(200, R"({"version":"3"})"));
        const auto reply = finished(m_network.get(QNetworkRequest(server.url(QStringLiteral("/viejo")))));
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // After a redirect, url() gives the address that was finally answered. Both steps show up
        // in the server's record, in order.
        QCOMPARE(reply->url().path(), QStringLiteral("/nuevo"));
        QCOMPARE(reply->readAll(), QByteArray(R"({"version":"3"})"));
        QCOMPARE(server.requestCount(), 2);
        QCOMPARE(server.requests().at(0).path(), QByteArray("/viejo"));
        QCOMPARE(server.requests().at(1).path(), QByteArray("/nuevo"));
    }

    void redirectLoopExhaustsTheClient() {
        LoopbackHttpServer server;
        // The location equals the scripted path, so every answer leads back to the same script and
        // only the client's limit ends the loop.
        server.on("/", LoopbackScript::redirect("/"));
        QNetworkRequest request(server.url(QStringLiteral("/")));
        request.setMaximumRedirectsAllowed(5);
        const auto reply = finished(m_network.get(request));
        QCOMPARE(reply->error(), QNetworkReply::TooManyRedirectsError);
        // A lower bound is enough, so the test does not depend on whether the client counts the
        // first request towards its limit.
        QVERIFY(server.requestCount() >= 5);
        for (const auto& recorded : server.requests())
            QCOMPARE(recorded.path(), QByteArray("/"));
    }

    void stoppedServerRefusesConnections() {
        LoopbackHttpServer server;
        server.on("/", LoopbackScript::json(200, "{}"));
        const QUrl url = server.url(QStringLiteral("/"));
        server.stopListening();
        QVERIFY(!server.isListening());
        // The port is remembered after the close, so the address stays the same and now leads to a
        // refused connection.
        QCOMPARE(server.url(QStringLiteral("/")), url);
        const auto reply = finished(m_network.get(QNetworkRequest(url)));
        QCOMPARE(reply->error(), QNetworkReply::ConnectionRefusedError);
        QCOMPARE(server.requestCount(), 0);
    }
};

// Starts a QCoreApplication, which supplies the event loop these tests need without requiring a
// display. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(LoopbackHttpServerTest)
#include "tst_loopback_http_server.moc"
