/*
 * Turns bytes fed in pieces of any size into one HttpRequest, as a small state machine. Head bytes
 * gather in m_buffer until readHead() finds the empty line; the head is then split and checked
 * line by line, checkFraming() settles the body length, and bytes that came after the head go on
 * to readBody(). A failed check goes through fail(), which stores status and reason and moves to
 * Failed. The parsing steps return m_state, so their callers need only compare it with Failed.
 * Complete and Failed are final, and feed() ignores bytes that arrive in either.
 */
#include "tools/http/HttpRequestParser.h"

#include <QList>
#include <algorithm>
#include <cctype>

namespace noravi::http {

namespace {

bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Space, colon and control characters are not in the set, so a token can never run past the
    // separator that follows it.
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (!isTokenChar(c))
            return false;
    }
    return true;
}

// Visible ASCII and obs-text; no controls, no spaces.
bool isTargetChar(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would fail the comparison below
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f;
}

bool isFieldValueChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 0x20 && u != 0x7f);
}

QByteArrayView trimmedOws(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Text made only of blanks stops with begin equal to end and gives an empty view. CR is not
    // trimmed, so a stray one is left for the caller's character check.
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.sliced(begin, end - begin);
}

// Lines end in LF; a CR right before it belongs to the line ending.
QByteArrayView withoutCr(QByteArrayView line) {
    return line.endsWith('\r') ? line.chopped(1) : line;
}

} // namespace

HttpRequestParser::HttpRequestParser(HttpLimits limits) : m_limits(limits) {
}

HttpRequestParser::State HttpRequestParser::fail(int status, QByteArray reason) {
    m_state = State::Failed;
    m_failureStatus = status;
    m_failureReason = std::move(reason);
    // Bytes still buffered are dropped, as no later call reads them; m_request keeps whatever was
    // parsed before the failure.
    m_buffer.clear();
    return m_state;
}

HttpRequestParser::State HttpRequestParser::feed(QByteArrayView bytes) {
    switch (m_state) {
    case State::ReadingHead:
        m_buffer.append(bytes);
        return readHead();
    case State::ReadingBody:
        return readBody(bytes);
    case State::Complete:
    case State::Failed:
        return m_state;
    }
    return m_state;
}

HttpRequestParser::State HttpRequestParser::readHead() {
    // Empty lines before the request line are tolerated, as clients may send a stray CRLF.
    {
        qsizetype skip = 0;
        while (skip < m_buffer.size() && (m_buffer[skip] == '\n' || m_buffer[skip] == '\r'))
            ++skip;
        if (skip > 0) {
            m_buffer.remove(0, skip);
            // Removing bytes at the front shifts every index, so the saved scan position no longer
            // fits.
            m_scanFrom = 0;
        }
    }

    // The head ends at the first empty line; resume the scan where the last one stopped so that a
    // client sending one byte at a time costs linear work.
    qsizetype headEnd = -1;
    qsizetype bodyStart = -1;
    for (qsizetype i = m_scanFrom; i < m_buffer.size(); ++i) {
        if (m_buffer[i] != '\n')
            continue;
        // Two endings count: LF LF and LF CR LF. For "GET / HTTP/1.0\r\n\r\n" the LF at 15 matches
        // the second form, giving headEnd 15 and bodyStart 18.
        if (i + 1 < m_buffer.size() && m_buffer[i + 1] == '\n') {
            headEnd = i;
            bodyStart = i + 2;
            break;
        }
        if (i + 2 < m_buffer.size() && m_buffer[i + 1] == '\r' && m_buffer[i + 2] == '\n') {
            headEnd = i;
            bodyStart = i + 3;
            break;
        }
    }
    if (headEnd < 0) {
        if (m_buffer.size() > m_limits.maxHeadBytes)
            return fail(431, "request head too large");
        // The longest ending is three bytes, so stepping back three finds one that is split
        // between feeds. With the 18-byte example above cut after 17 bytes, the next scan starts
        // at 14 and still meets the LF at 15.
        m_scanFrom = qMax<qsizetype>(0, m_buffer.size() - 3);
        return m_state;
    }
    // A head that arrives together with its end skips the check above. bodyStart includes the
    // empty line, so a head of exactly maxHeadBytes with that line passes.
    if (bodyStart > m_limits.maxHeadBytes)
        return fail(431, "request head too large");

    // The views made while parsing point into this array, not into m_buffer, because fail() clears
    // m_buffer while they are still in use.
    const QByteArray head = m_buffer.left(headEnd);
    if (parseHead(head) == State::Failed)
        return m_state;
    if (checkFraming() == State::Failed)
        return m_state;

    m_request.rawHead = m_buffer.left(bodyStart);
    const QByteArray rest = m_buffer.mid(bodyStart);
    m_buffer.clear();
    m_state = State::ReadingBody;
    // Called even when rest is empty: a request without a body becomes Complete here, within the
    // same feed.
    return readBody(rest);
}

HttpRequestParser::State HttpRequestParser::parseHead(QByteArrayView head) {
    const QList<QByteArrayView> lines = [&] {
        QList<QByteArrayView> result;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= head.size(); ++i) {
            // The head was cut before its last LF, so the end of the text also closes a line. The
            // list therefore has at least one entry, which lines.first() relies on.
            if (i == head.size() || head[i] == '\n') {
                result.append(withoutCr(head.sliced(start, i - start)));
                start = i + 1;
            }
        }
        return result;
    }();

    if (parseRequestLine(lines.first()) == State::Failed)
        return m_state;
    if (lines.size() - 1 > m_limits.maxHeaderCount)
        return fail(431, "too many header fields");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (parseHeaderLine(lines[i]) == State::Failed)
            return m_state;
    }
    return m_state;
}

HttpRequestParser::State HttpRequestParser::parseRequestLine(QByteArrayView line) {
    // The target is everything between the first and last space. "GET /a b HTTP/1.1" gives the
    // target "/a b", which the character check then refuses because of its space.
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype lastSpace = line.lastIndexOf(' ');
    if (firstSpace <= 0 || lastSpace == firstSpace)
        return fail(400, "malformed request line");
    const QByteArrayView method = line.first(firstSpace);
    const QByteArrayView target = line.sliced(firstSpace + 1, lastSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(lastSpace + 1);

    if (!isToken(method))
        return fail(400, "malformed method");
    if (target.isEmpty() || !std::all_of(target.begin(), target.end(), isTargetChar))
        return fail(400, "malformed request target");
    if (!(target.startsWith('/') || target == "*" || target.startsWith("http://") ||
          target.startsWith("https://")))
        return fail(400, "malformed request target");
    // The size test must come first, since it guards the indexing that follows. A well-formed but
    // different version such as HTTP/2.0 passes here and gets 505 below.
    if (version.size() != 8 || !version.startsWith("HTTP/") || version[6] != '.' ||
        !std::isdigit(static_cast<unsigned char>(version[5])) ||
        !std::isdigit(static_cast<unsigned char>(version[7])))
        return fail(400, "malformed protocol version");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return fail(505, "unsupported protocol version");

    m_request.method = method.toByteArray();
    m_request.target = target.toByteArray();
    m_request.version = version.toByteArray();
    return m_state;
}

HttpRequestParser::State HttpRequestParser::parseHeaderLine(QByteArrayView line) {
    // A folded continuation line is obsolete and a known smuggling vector.
    if (line.startsWith(' ') || line.startsWith('\t'))
        return fail(400, "folded header line");
    // Only the first colon separates, so "Host: localhost:8080" keeps its port in the value. "Host
    // : x" yields a name ending in a space, which is no token and is refused.
    const qsizetype colon = line.indexOf(':');
    if (colon < 0)
        return fail(400, "header line without a colon");
    const QByteArrayView name = line.first(colon);
    if (!isToken(name))
        return fail(400, "malformed header name");
    const QByteArrayView value = trimmedOws(line.sliced(colon + 1));
    if (!std::all_of(value.begin(), value.end(), isFieldValueChar))
        return fail(400, "control character in a header value");
    m_request.headers.append({name.toByteArray(), value.toByteArray()});
    return m_state;
}

HttpRequestParser::State HttpRequestParser::checkFraming() {
    qsizetype hosts = 0;
    bool haveLength = false;
    for (const auto& [name, value] : m_request.headers) {
        if (name.compare("Host", Qt::CaseInsensitive) == 0) {
            ++hosts;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            return fail(501, "transfer codings are not supported");
        } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // Digits only: no sign, no list, and short enough that it cannot overflow.
            if (value.isEmpty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return fail(400, "malformed Content-Length");
            const qint64 length = value.toLongLong();
            // Repeated lengths are accepted when their numbers agree, so 5 and 05 do not conflict.
            // haveLength tells an earlier explicit 0 from the initial 0, which stands for no body.
            if (haveLength && length != m_contentLength)
                return fail(400, "conflicting Content-Length");
            haveLength = true;
            m_contentLength = length;
        } else if (name.compare("Expect", Qt::CaseInsensitive) == 0) {
            m_expectsContinue = value.compare("100-continue", Qt::CaseInsensitive) == 0;
        }
    }
    // HTTP/1.1 needs exactly one Host; HTTP/1.0 may leave it out but not repeat it.
    if (m_request.version == "HTTP/1.1" && hosts != 1)
        return fail(400, hosts == 0 ? "missing Host" : "repeated Host");
    if (hosts > 1)
        return fail(400, "repeated Host");
    // Judged from the declared length, before any body byte is stored.
    if (m_contentLength > m_limits.maxBodyBytes)
        return fail(413, "body too large");
    if (m_request.version != "HTTP/1.1")
        m_expectsContinue = false;
    return m_state;
}

HttpRequestParser::State HttpRequestParser::readBody(QByteArrayView bytes) {
    // The body never grows past m_contentLength, so missing is never negative. With length 5 and 3
    // bytes held, a feed of 4 takes 2, completes the request and drops the other 2.
    const qint64 missing = m_contentLength - m_request.body.size();
    const qsizetype take = static_cast<qsizetype>(qMin<qint64>(missing, bytes.size()));
    if (take > 0)
        m_request.body.append(bytes.first(take));
    if (m_request.body.size() == m_contentLength)
        m_state = State::Complete;
    return m_state;
}

} // namespace noravi::http
