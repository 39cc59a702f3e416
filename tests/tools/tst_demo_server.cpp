/*
 * Runs the real demo server as a child process and checks its HTTP answers and exit codes from
 * outside. One server is started before the first test and shared by the request tests through
 * m_port; url() and finished() turn a request into a completed reply whose status and JSON are
 * then compared. Expected chat replies come from replyForTopic() and fileReply() rather than from
 * texts copied here. The tests on port arguments start further processes of their own and look at
 * how those exit.
 */
#include "support/RawHttpExchange.h"
#include "tools/demo-server/DemoRoutes.h"
#include "tools/demo-server/FileReply.h"
#include "tools/demo-server/ReplyChooser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <memory>

using namespace noravi::demo;

namespace {

// The real executable, started on a port of its own choosing, which it prints on its first line.
class DemoServerProcess {
public:
    // Port 0 lets the system pick a free port, so parallel runs don't collide. Arguments passed in
    // replace the whole default list, which lets a test provoke a failed start.
    explicit DemoServerProcess(const QStringList& arguments = {QStringLiteral("--port"),
                                                               QStringLiteral("0")}) {
        m_process.start(QStringLiteral(NORAVI_DEMO_SERVER_PATH), arguments);
    }
    // Also runs when a failed check returns early from a test, so the child doesn't outlive its
    // owner. The wait lets the kill take effect before QProcess itself is destroyed.
    ~DemoServerProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Returns 0 for a program that doesn't start, prints nothing in time or prints no matching
    // URL; a listening server never has port 0, so the value is free to mean failure.
    quint16 waitForPort() {
        if (!m_process.waitForStarted(10000))
            return 0;
        QByteArray line;
        // Output can arrive in pieces, and readLine() then returns a part without its newline, so
        // the parts are joined. The 10 seconds apply to each wait, not to the whole loop.
        while (!line.endsWith('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readLine();
        static const QRegularExpression port(QStringLiteral(R"(http://127\.0\.0\.1:(\d+)/)"));
        const auto match = port.match(QString::fromUtf8(line));
        return match.hasMatch() ? match.captured(1).toUShort() : 0;
    }

    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

QByteArray chatBody(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

class DemoServerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DemoServerProcess> m_server;
    quint16 m_port = 0;
    QNetworkAccessManager m_network;

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

    // Takes ownership, so the reply is deleted with the caller's variable instead of living as
    // long as m_network. After a timeout the reply comes back unfinished, and the caller's status
    // check is what fails.
    std::unique_ptr<QNetworkReply> finished(QNetworkReply* reply) {
        std::unique_ptr<QNetworkReply> owned(reply);
        // The signal is not repeated: waiting for it on a reply that has already finished would
        // last the full 20 seconds.
        if (!reply->isFinished())
            QSignalSpy(reply, &QNetworkReply::finished).wait(20000);
        return owned;
    }

private slots:
    // Qt Test calls this first and skips the test functions if it fails, so they can rely on a
    // nonzero m_port.
    void initTestCase() {
        m_server = std::make_unique<DemoServerProcess>();
        m_port = m_server->waitForPort();
        QVERIFY(m_port != 0);
    }

    void cleanupTestCase() { m_server.reset(); }

    void tellsItsVersionAtTheRoot() {
        const auto reply = finished(m_network.get(QNetworkRequest(url(QStringLiteral("/")))));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        const QJsonObject body = QJsonDocument::fromJson(reply->readAll()).object();
        QCOMPARE(body.value(QStringLiteral("version")).toString(), QString::fromLatin1(demoServerVersion()));
        // Two empty strings would pass the comparison above, so emptiness is ruled out separately.
        QVERIFY(!body.value(QStringLiteral("version")).toString().isEmpty());
    }

    void answersChatRequests_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reply");

        const QString prompt = QStringLiteral(
            "Quiero estudiar Genética. Explicame el tema relacionando mecanismos, herencia y clínica.");
        QTest::newRow("dashboard prompt")
            << chatBody({{QStringLiteral("message"), prompt}}) << replyForTopic(ReplyTopic::Genetics);
        QTest::newRow("no known topic") << chatBody({{QStringLiteral("message"), QStringLiteral("hola")}})
                                        << replyForTopic(ReplyTopic::General);
        const QByteArray pdf = "%PDF-1.4\n\x00\x01\xff binario";
        // The expected size is that of the raw bytes, not of the longer base64 text, so the server
        // has to decode fileData before it describes the file.
        QTest::newRow("file")
            << chatBody({{QStringLiteral("message"),
                          QStringLiteral("Analizá este archivo con finalidad educativa médica.")},
                         {QStringLiteral("fileName"), QStringLiteral("Guía clínica.pdf")},
                         {QStringLiteral("mimeType"), QStringLiteral("application/pdf")},
                         {QStringLiteral("fileData"), QString::fromLatin1(pdf.toBase64())}})
            << fileReply({QStringLiteral("Guía clínica.pdf"), QStringLiteral("application/pdf"), pdf.size()});
    }

    void answersChatRequests() {
        QFETCH(QByteArray, body);
        QFETCH(QString, reply);
        QNetworkRequest request(url(QStringLiteral("/chat")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const auto response = finished(m_network.post(request, body));
        QCOMPARE(response->error(), QNetworkReply::NoError);
        QCOMPARE(response->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Only the start is compared, which leaves room for a parameter such as a charset after
        // the media type.
        QVERIFY(response->header(QNetworkRequest::ContentTypeHeader)
                    .toString()
                    .startsWith(QStringLiteral("application/json")));
        const QJsonObject object = QJsonDocument::fromJson(response->readAll()).object();
        QCOMPARE(object.value(QStringLiteral("reply")).toString(), reply);
    }

    void refusesWithASpanishError_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");

        QTest::newRow("not json") << QByteArray("POST") << QStringLiteral("/chat") << QByteArray("hola")
                                  << 400 << QStringLiteral("El cuerpo de la solicitud no es un JSON válido.");
        QTest::newRow("no message") << QByteArray("POST") << QStringLiteral("/chat") << QByteArray("{}")
                                    << 400 << QStringLiteral("Falta el campo \"message\" o no es un texto.");
        // Valid JSON with a message, but only one of the three file fields, so the request gets
        // past the two checks above before it is refused.
        QTest::newRow("half a file")
            << QByteArray("POST") << QStringLiteral("/chat")
            << QByteArray(R"({"message":"m","fileData":"AA=="})") << 400
            << QStringLiteral(
                   "Los campos \"fileName\", \"mimeType\" y \"fileData\" van juntos: falta alguno.");
        // 405 is for a known path with the wrong method, 404 for a path that doesn't exist.
        QTest::newRow("chat by get") << QByteArray("GET") << QStringLiteral("/chat") << QByteArray() << 405
                                     << QStringLiteral("Método no admitido en esta ruta.");
        QTest::newRow("post to the root") << QByteArray("POST") << QStringLiteral("/") << QByteArray("{}")
                                          << 405 << QStringLiteral("Método no admitido en esta ruta.");
        QTest::newRow("unknown path") << QByteArray("GET") << QStringLiteral("/api") << QByteArray() << 404
                                      << QStringLiteral("No existe la ruta solicitada.");
    }

    void refusesWithASpanishError() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        QNetworkRequest request(url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // Sends the method as given, so one test body covers both GET and POST rows. The network
        // error isn't checked, because Qt reports 4xx answers as errors while their body stays
        // readable.
        const auto response = finished(m_network.sendCustomRequest(request, method, body));
        QCOMPARE(response->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        const QJsonObject object = QJsonDocument::fromJson(response->readAll()).object();
        QCOMPARE(object.value(QStringLiteral("error")).toString(), error);
    }

    // QNetworkAccessManager can only send well-formed requests, hence the raw exchange. The blank
    // line ends the head, so the server has a complete but invalid request to judge, and it must
    // close the connection after answering.
    void malformedHttpGetsAJsonError() {
        const auto raw = noravi::exchangeRaw(m_port, "ESTO NO ES HTTP\r\n\r\n");
        QVERIFY(raw.closedByServer);
        QCOMPARE(raw.statusLine(), QByteArray("HTTP/1.1 400 Bad Request"));
        const QJsonObject object = QJsonDocument::fromJson(raw.body()).object();
        QCOMPARE(object.value(QStringLiteral("error")).toString(),
                 QStringLiteral("La solicitud HTTP está mal formada."));
    }

    void refusesAPortThatIsTaken() {
        // Holds the port until the end of the test; it must be listening before the second process
        // starts.
        QTcpServer occupant;
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        DemoServerProcess second({QStringLiteral("--port"), QString::number(occupant.serverPort())});
        QVERIFY(second.process().waitForFinished(10000));
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 1);
        QVERIFY(second.process().readAllStandardError().contains(QByteArray::number(occupant.serverPort())));
    }

    void refusesAPortThatIsNotOne_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("word") << QStringLiteral("tres");
        QTest::newRow("too large") << QStringLiteral("70000");
        QTest::newRow("negative") << QStringLiteral("-1");
    }

    // A bad argument exits with 2, a taken port with 1, so a caller can tell them apart. 70000 is
    // a number but lies above the highest port, 65535.
    void refusesAPortThatIsNotOne() {
        QFETCH(QString, port);
        DemoServerProcess bad({QStringLiteral("--port"), port});
        QVERIFY(bad.process().waitForFinished(10000));
        QCOMPARE(bad.process().exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(DemoServerTest)
#include "tst_demo_server.moc"
