/*
 * Starts the demo server on the loopback address and runs it until the event loop ends. The port
 * is read from the command line, both callbacks are installed before listen(), and requests are
 * then answered by the demo routes. Stdout receives the address line, while the request log and
 * the start-up errors go to stderr. The exit code is 2 for a bad port and 1 when listening fails.
 */
#include "tools/demo-server/DemoRoutes.h"
#include "tools/http/HttpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace noravi;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("noravi-demo-server"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(demo::demoServerVersion()));

    QCommandLineParser options;
    options.setApplicationDescription(
        QString::fromUtf8("Servidor de demostración de Noravi IA: respuestas de estudio ya preparadas."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QString::fromUtf8("Puerto en 127.0.0.1 (0 elige uno libre)."),
                                        QStringLiteral("N"), QStringLiteral("3000"));
    options.addOption(portOption);
    // Ends the process by itself for --help, --version or an unknown option, so the name and
    // version must be set earlier.
    options.process(app);

    bool portIsNumber = false;
    const uint port = options.value(portOption).toUInt(&portIsNumber);
    QTextStream err(stderr);
    // Checked before the cast to quint16, where 65536 would wrap to 0 and silently pick a free
    // port. Negative or non-numeric text already fails in toUInt.
    if (!portIsNumber || port > 65535) {
        err << QString::fromUtf8("Puerto inválido: ") << options.value(portOption) << '\n';
        return 2;
    }

    http::HttpServer server;
    server.setErrorResponder([](int status, const QByteArray&) { return demo::demoErrorResponse(status); });
    // The handler holds err by reference, which works because err is declared before the server
    // and so outlives it. Qt::endl flushes, so each request shows up in the log at once.
    server.setHandler([&err](const http::HttpRequest& request) {
        const auto response = demo::answerDemoRequest(request);
        err << request.method << ' ' << request.target << ' ' << response.status << Qt::endl;
        return response;
    });
    if (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        err << QString::fromUtf8("No se pudo escuchar en 127.0.0.1:") << port << ": " << server.errorString()
            << '\n';
        return 1;
    }

    // Tests start the server on port 0 and read the chosen port from this line.
    QTextStream out(stdout);
    // Prints the port in use, which differs from the requested one when that was 0. The flush
    // matters when stdout is a pipe, as a reader would otherwise wait for a line still in the
    // buffer.
    out << QString::fromUtf8("Servidor de demostración en http://127.0.0.1:") << server.port() << '/'
        << Qt::endl;
    return app.exec();
}
