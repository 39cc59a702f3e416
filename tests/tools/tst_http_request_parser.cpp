/*
 * Feeds byte strings to HttpRequestParser and checks the state, the parsed request or the failure
 * status it ends in. The table tests go through parse(), and most run each row twice, whole and
 * byte by byte, because network reads can split a request at any point. A parser moves from
 * ReadingHead through ReadingBody to Complete, or stops in Failed with a status and a reason. The
 * last tests call feed() directly to look at the states in between, before the whole request has
 * arrived.
 */
#include "tools/http/HttpRequestParser.h"

#include <QtTest>

using noravi::http::HttpLimits;
using noravi::http::HttpRequestParser;
using State = HttpRequestParser::State;

namespace {

// Feeds the bytes whole, or one at a time, which must not change the outcome.
HttpRequestParser parse(const QByteArray& bytes, bool byteByByte, HttpLimits limits = {}) {
    HttpRequestParser parser(limits);
    if (!byteByByte) {
        parser.feed(bytes);
        return parser;
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Stops at a failure but not at Complete, so bytes after a finished request are still fed
        // and must leave the result unchanged.
        if (parser.feed(QByteArrayView(bytes).sliced(i, 1)) == State::Failed)
            break;
    }
    return parser;
}

} // namespace

class HttpRequestParserTest : public QObject {
    Q_OBJECT

private slots:
    void acceptsRequests_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("raw");

        // The length counts UTF-8 bytes, not characters: the body has 16 characters, but ¿ takes
        // two bytes, which makes 17.
        const QByteArray post =
            "POST /chat HTTP/1.1\r\nHost: 127.0.0.1:3000\r\nContent-Type: application/json\r\n"
            "Content-Length: 17\r\n\r\n{\"message\":\"¿?\"}";
        QTest::newRow("post with body") << post << QByteArray("POST") << QByteArray("/chat")
                                        << QByteArray("{\"message\":\"¿?\"}") << post;
        const QByteArray get = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
        QTest::newRow("get without body")
            << get << QByteArray("GET") << QByteArray("/") << QByteArray() << get;
        // The raw column repeats the input, so raw() must keep the bare line feeds as received and
        // not turn them into CRLF.
        const QByteArray lf = "GET /a?b=c HTTP/1.1\nHost: x\n\n";
        QTest::newRow("bare line feeds")
            << lf << QByteArray("GET") << QByteArray("/a?b=c") << QByteArray() << lf;
        // The empty lines are skipped and also left out of raw(), which starts at the request
        // line.
        QTest::newRow("stray empty lines before the request")
            << QByteArray("\r\n\r\n" + get) << QByteArray("GET") << QByteArray("/") << QByteArray() << get;
        // The 17 declared bytes end the request; the start of a second one behind them appears
        // neither in the body nor in raw().
        QTest::newRow("bytes after the body are not part of it")
            << QByteArray(post + "GET / HTTP/1.1\r\n") << QByteArray("POST") << QByteArray("/chat")
            << QByteArray("{\"message\":\"¿?\"}") << post;
        // Host is required from HTTP/1.1 on; the same head with version 1.1 is refused with 400 in
        // refusesRequests_data().
        const QByteArray old = "GET / HTTP/1.0\r\n\r\n";
        QTest::newRow("HTTP/1.0 needs no Host")
            << old << QByteArray("GET") << QByteArray("/") << QByteArray() << old;
        // A repeated length is tolerated while the values agree, and the names match in any case.
        // Lengths of 2 and 3 together are refused further down.
        const QByteArray twice =
            "PUT /x HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nok";
        QTest::newRow("repeated equal lengths")
            << twice << QByteArray("PUT") << QByteArray("/x") << QByteArray("ok") << twice;
        const QByteArray zero = "POST /chat HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
        QTest::newRow("zero length") << zero << QByteArray("POST") << QByteArray("/chat") << QByteArray()
                                     << zero;
        // The target is stored exactly as sent; taking the scheme and host off is left to path().
        const QByteArray absolute = "GET http://127.0.0.1:3000/ HTTP/1.1\r\nHost: 127.0.0.1:3000\r\n\r\n";
        QTest::newRow("absolute target") << absolute << QByteArray("GET")
                                         << QByteArray("http://127.0.0.1:3000/") << QByteArray() << absolute;
    }

    void acceptsRequests() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, raw);
        // Both passes must give identical results, so a parser that relies on a line or on the
        // final blank line arriving in one piece fails the second pass.
        for (const bool byteByByte : {false, true}) {
            const auto parser = parse(bytes, byteByByte);
            QCOMPARE(parser.state(), State::Complete);
            QCOMPARE(parser.request().method, method);
            QCOMPARE(parser.request().target, target);
            QCOMPARE(parser.request().body, body);
            QCOMPARE(parser.request().raw(), raw);
        }
    }

    void readsHeadersInOrderAndFindsThemByAnyCase() {
        // Spaces and tabs around a value are not part of it, while those inside, as in "café con
        // leche", stay. Non-ASCII bytes pass through unchanged.
        const auto parser =
            parse("POST /chat?x=1 HTTP/1.1\r\nHost:  127.0.0.1 \r\nX-Nota:\tcafé con leche\t\r\n"
                  "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}",
                  false);
        QCOMPARE(parser.state(), State::Complete);
        const auto& request = parser.request();
        QCOMPARE(request.headers.size(), 4);
        // The stored name keeps the spelling it was sent with; only the lookup by header() ignores
        // case.
        QCOMPARE(request.headers.at(0).first, QByteArray("Host"));
        QCOMPARE(request.headers.at(0).second, QByteArray("127.0.0.1"));
        QCOMPARE(request.header("x-nota"), std::optional<QByteArray>("café con leche"));
        QCOMPARE(request.header("CONTENT-TYPE"), std::optional<QByteArray>("application/json"));
        // An absent header gives nullopt, which callers can tell apart from a header with an empty
        // value.
        QCOMPARE(request.header("Accept"), std::nullopt);
        QCOMPARE(request.path(), QByteArray("/chat"));
        QCOMPARE(request.version, QByteArray("HTTP/1.1"));
    }

    void pathLeavesOutQueryAndOrigin_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("plain") << QByteArray("/chat") << QByteArray("/chat");
        QTest::newRow("query") << QByteArray("/chat?a=1&b=/x") << QByteArray("/chat");
        // The "://" here belongs to the query. Searching the whole target for it would take this
        // for an absolute target and give "/y" instead of "/ir".
        QTest::newRow("query with a scheme") << QByteArray("/ir?a=http://x/y") << QByteArray("/ir");
        QTest::newRow("absolute") << QByteArray("http://127.0.0.1:3000/chat?x") << QByteArray("/chat");
        // An absolute target may end right after the port, with no slash to start the path from;
        // it then counts as the root.
        QTest::newRow("absolute root") << QByteArray("http://127.0.0.1:3000") << QByteArray("/");
        QTest::newRow("asterisk") << QByteArray("*") << QByteArray("*");
    }

    void pathLeavesOutQueryAndOrigin() {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, path);
        // No parser is involved: path() works from the target alone, so a request filled in by
        // hand is enough.
        noravi::http::HttpRequest request;
        request.target = target;
        QCOMPARE(request.path(), path);
    }

    void refusesRequests_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");

        const QByteArray host = "Host: x\r\n";
        QTest::newRow("not http") << QByteArray("GARBAGE\r\n\r\n") << 400;
        QTest::newRow("two spaces in the request line")
            << QByteArray("GET  / HTTP/1.1\r\n" + host + "\r\n") << 400;
        QTest::newRow("target without slash") << QByteArray("GET chat HTTP/1.1\r\n" + host + "\r\n") << 400;
        QTest::newRow("bad version") << QByteArray("GET / HTTP/1.1x\r\n" + host + "\r\n") << 400;
        QTest::newRow("lower-case protocol") << QByteArray("GET / http/1.1\r\n" + host + "\r\n") << 400;
        // A well-formed but unsupported version gets 505, whereas one that can't be read as a
        // version, like "HTTP/1.1x" above, gets 400.
        QTest::newRow("newer version") << QByteArray("GET / HTTP/2.0\r\n" + host + "\r\n") << 505;
        QTest::newRow("method with a slash") << QByteArray("GE/T / HTTP/1.1\r\n" + host + "\r\n") << 400;
        QTest::newRow("missing host") << QByteArray("GET / HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("two hosts") << QByteArray("GET / HTTP/1.1\r\n" + host + host + "\r\n") << 400;
        QTest::newRow("space before the colon") << QByteArray("GET / HTTP/1.1\r\nHost : x\r\n\r\n") << 400;
        QTest::newRow("header without colon")
            << QByteArray("GET / HTTP/1.1\r\n" + host + "Nada\r\n\r\n") << 400;
        QTest::newRow("folded header")
            << QByteArray("GET / HTTP/1.1\r\n" + host + "X-A: a\r\n b\r\n\r\n") << 400;
        // The NUL is added as a single char because a QByteArray made from a plain literal would
        // end at it, and the rest of the header would be lost.
        QTest::newRow("nul in a value")
            << QByteArray("GET / HTTP/1.1\r\n" + host + "X-A: a" + '\0' + "b\r\n\r\n") << 400;
        QTest::newRow("bare carriage return in a value")
            << QByteArray("GET / HTTP/1.1\r\n" + host + "X-A: a\rb\r\n\r\n") << 400;
        QTest::newRow("negative length")
            << QByteArray("POST / HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n") << 400;
        // Number conversions such as QByteArray::toInt() accept a leading plus, and two body bytes
        // do follow, so this row passes only if the length is held to digits.
        QTest::newRow("signed length")
            << QByteArray("POST / HTTP/1.1\r\n" + host + "Content-Length: +2\r\n\r\nok") << 400;
        // Refused even though the two values agree; equal lengths are accepted only as separate
        // headers.
        QTest::newRow("length list") << QByteArray("POST / HTTP/1.1\r\n" + host +
                                                   "Content-Length: 2, 2\r\n\r\nok")
                                     << 400;
        QTest::newRow("conflicting lengths")
            << QByteArray("POST / HTTP/1.1\r\n" + host + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok")
            << 400;
        // Twenty nines don't fit in 64 bits. This counts as an unreadable length with status 400,
        // not as a body that is too large with 413.
        QTest::newRow("overflowing length")
            << QByteArray("POST / HTTP/1.1\r\n" + host + "Content-Length: 99999999999999999999\r\n\r\n")
            << 400;
        // The body is framed correctly, so the refusal is about the transfer coding being
        // unsupported: 501 rather than 400.
        QTest::newRow("chunked body") << QByteArray("POST / HTTP/1.1\r\n" + host +
                                                    "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n")
                                      << 501;
        // This is 32 MiB plus one byte, so the default body limit must be lower than that. No body
        // bytes follow: the declared length alone causes the refusal.
        QTest::newRow("declared body over the limit")
            << QByteArray("POST / HTTP/1.1\r\n" + host + "Content-Length: 33554433\r\n\r\n") << 413;
    }

    void refusesRequests() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        for (const bool byteByByte : {false, true}) {
            const auto parser = parse(bytes, byteByByte);
            QCOMPARE(parser.state(), State::Failed);
            QCOMPARE(parser.failureStatus(), status);
            // Requires some reason but not its wording, so the texts can change without touching
            // this table.
            QVERIFY(!parser.failureReason().isEmpty());
        }
    }

    void boundsWhatAClientCanMakeItHold_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");

        // A head that never ends: refused as soon as it passes the bound, not when it ends.
        QTest::newRow("endless head") << QByteArray("GET / HTTP/1.1\r\nX-A: " + QByteArray(2000, 'a')) << 431;
        // Host is missing too, which would give 400; expecting 431 fixes that the size check comes
        // first.
        QTest::newRow("long request line")
            << QByteArray("GET /" + QByteArray(2000, 'a') + " HTTP/1.1\r\n\r\n") << 431;
        // Host and X-0 to X-10 make 12 headers against a limit of 10. The whole head is only 114
        // bytes, far below 1024, so it must be the count that triggers the refusal.
        QByteArray many = "GET / HTTP/1.1\r\nHost: x\r\n";
        for (int i = 0; i < 11; ++i)
            many += "X-" + QByteArray::number(i) + ": v\r\n";
        QTest::newRow("too many headers") << QByteArray(many + "\r\n") << 431;
        QTest::newRow("body over the limit")
            << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 101\r\n\r\n") << 413;
    }

    void boundsWhatAClientCanMakeItHold() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);
        // In order: 1024 bytes of head, 10 headers and 100 bytes of body. They are small so that
        // short inputs can pass them, and the rows above are sized to match.
        const HttpLimits limits{1024, 10, 100};
        for (const bool byteByByte : {false, true}) {
            const auto parser = parse(bytes, byteByByte, limits);
            QCOMPARE(parser.state(), State::Failed);
            QCOMPARE(parser.failureStatus(), status);
        }
        // Exactly at the limits is still fine.
        const auto atLimit =
            parse("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, 'b'), false,
                  limits);
        // The body limit is inclusive: 100 declared bytes complete, while the 101 of the last row
        // fail with 413.
        QCOMPARE(atLimit.state(), State::Complete);
    }

    void waitsForTheRest() {
        HttpRequestParser parser;
        // The last line is complete, but without the blank line more headers may follow, so the
        // head is still open.
        QCOMPARE(parser.feed("POST /chat HTTP/1.1\r\nHost: x\r\n"), State::ReadingHead);
        QVERIFY(!parser.isHeadComplete());
        // One call can finish the head and start the body: two of the four declared bytes are in,
        // and the request line and headers can already be read.
        QCOMPARE(parser.feed("Content-Length: 4\r\n\r\nab"), State::ReadingBody);
        QVERIFY(parser.isHeadComplete());
        QCOMPARE(parser.request().target, QByteArray("/chat"));
        // Only "cd" is needed to reach four bytes; "EXTRA" is dropped. Feeding a completed parser,
        // as below, changes neither its state nor its body.
        QCOMPARE(parser.feed("cdEXTRA"), State::Complete);
        QCOMPARE(parser.request().body, QByteArray("abcd"));
        QCOMPARE(parser.feed("more"), State::Complete);
        QCOMPARE(parser.request().body, QByteArray("abcd"));
    }

    void noticesAClientWaitingToSendItsBody_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("expects");
        QTest::newRow("asks")
            << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n")
            << true;
        // The value of Expect is compared without regard to case, like header names.
        QTest::newRow("asks in capitals")
            << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-Continue\r\nContent-Length: 5\r\n\r\n")
            << true;
        QTest::newRow("does not ask")
            << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\n") << false;
        // 100-continue came with HTTP/1.1, so the header is ignored in a 1.0 request, though the
        // body is still awaited.
        QTest::newRow("HTTP/1.0 cannot ask")
            << QByteArray("POST / HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n") << false;
    }

    void noticesAClientWaitingToSendItsBody() {
        QFETCH(QByteArray, head);
        QFETCH(bool, expects);
        HttpRequestParser parser;
        // The head is complete and five body bytes are still due. A server has to ask at this
        // point, since a client that waits for the interim answer may send nothing more until it
        // comes.
        QCOMPARE(parser.feed(head), State::ReadingBody);
        QCOMPARE(parser.expectsContinue(), expects);
    }
};

// Provides main() with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(HttpRequestParserTest)
#include "tst_http_request_parser.moc"
