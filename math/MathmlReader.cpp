#include "math/MathmlReader.h"

#include "math/tex/MathmlBuilder.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>

namespace noravi::math {
namespace {

// Tests the four XML whitespace characters by hand, because QChar::isSpace would also match U+00A0
// and the other Unicode spaces that have to survive.
bool isXmlSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// MathML token content: leading and trailing XML whitespace removed, inner runs collapsed to one space.
// Unicode spaces (U+00A0, U+2009…) are content and stay.
QString collapseWhitespace(const QString& text) {
    if (std::none_of(text.begin(), text.end(), isXmlSpace))
        return text;
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (QChar c : text) {
        if (isXmlSpace(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out.append(u' ');
        pendingSpace = false;
        out.append(c);
    }
    return out;
}

// Spacing accents KaTeX puts over text letters, as the combining marks that compose with them.
QChar combiningFor(QChar accent) {
    // Spacing and ASCII forms of an accent share one mark, for example U+02DC and "~". The null
    // QChar means that there is no counterpart, and the caller then leaves the mover as it is.
    switch (accent.unicode()) {
    case 0x02CA: // ˊ
    case 0x00B4:
        return QChar(0x0301);
    case 0x02CB: // ˋ
    case 0x0060:
        return QChar(0x0300);
    case 0x02DC: // ˜
    case 0x007E:
        return QChar(0x0303);
    case 0x00A8:
        return QChar(0x0308);
    case 0x02C6:
    case 0x005E:
        return QChar(0x0302);
    case 0x02C7:
        return QChar(0x030C);
    case 0x02D8:
        return QChar(0x0306);
    case 0x02D9:
        return QChar(0x0307);
    case 0x02DA:
        return QChar(0x030A);
    case 0x02C9:
    case 0x00AF:
        return QChar(0x0304);
    default:
        return QChar();
    }
}

// <mover accent="true"><mtext>n</mtext><mo>˜</mo></mover> → <mtext>ñ</mtext> when Unicode has the letter.
void composeTextAccent(MathmlNode& node) {
    if (node.element != Element::Mover || node.children.size() != 2 || node.flag(Attribute::Accent) != true)
        return;
    MathmlNode& base = *node.children[0];
    const MathmlNode& accent = *node.children[1];
    if (base.element != Element::Mtext || accent.element != Element::Mo || accent.text.size() != 1)
        return;
    const QChar mark = combiningFor(accent.text.front());
    if (mark.isNull() || base.text.isEmpty())
        return;
    // The mark follows the last character of the base. An unchanged length shows that
    // normalization absorbed it: "n" plus U+0303 is two units and composes to one, while "x" plus
    // U+0303 stays at two and keeps its mover.
    const QString composed = (base.text + mark).normalized(QString::NormalizationForm_C);
    if (composed.size() != base.text.size())
        return;
    // The child has to leave the vector first: assigning to node replaces node.children, which
    // would destroy the child while it is being moved from. The text keeps its own attributes;
    // those of the mover and the accent are gone.
    auto text = std::move(node.children[0]);
    text->text = composed;
    node = std::move(*text);
}

// Adjacent <mtext> runs of the same style in a row are one text (KaTeX splits words around accents).
void mergeAdjacentText(MathmlNode& node) {
    if (!isRowLike(node.element) || node.children.size() < 2)
        return;
    auto& children = node.children;
    // Compacts the vector in place: out counts the children kept so far, and out - 1 is the one
    // that later text may join. With texts "ma", "ñ" and "ana" of equal attributes, the first
    // grows to "mañana" and out ends at 1.
    std::size_t out = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (out > 0 && children[i]->element == Element::Mtext &&
            children[out - 1]->element == Element::Mtext &&
            children[i]->attributes == children[out - 1]->attributes && children[i]->children.empty()) {
            children[out - 1]->text += children[i]->text;
            continue;
        }
        children[out++] = std::move(children[i]);
    }
    children.resize(out);
}

// The outer row must have no attributes, since it is the one thrown away; the inner row's
// attributes survive.
void mergeSingleRow(MathmlNode& node) {
    while (node.element == Element::Mrow && node.attributes.empty() && node.children.size() == 1 &&
           node.children.front()->element == Element::Mrow) {
        auto child = std::move(node.children.front());
        node = std::move(*child);
    }
}

// What the reader does to an element once its children are read.
void finishElement(MathmlNode& node) {
    composeTextAccent(node);
    mergeAdjacentText(node);
    mergeSingleRow(node);
}

QString tooManyNodes(const ReadLimits& limits) {
    return QStringLiteral("formula too large (more than %1 elements)").arg(limits.maxNodes);
}

QString tooDeep(const ReadLimits& limits) {
    return QStringLiteral("formula nested too deeply (more than %1 levels)").arg(limits.maxDepth);
}

// XML 1.0's characters; markup holding any other does not parse.
bool isXmlText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// An XML parser's attribute-value normalisation: line ends and tabs read as spaces.
QString attributeValue(const QString& value) {
    if (std::none_of(value.begin(), value.end(), isXmlSpace))
        return value.trimmed();
    QString normalized = value;
    if (normalized.contains(u'\r')) {
        normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        normalized.replace(u'\r', u'\n');
    }
    normalized.replace(u'\n', u' ');
    normalized.replace(u'\t', u' ');
    return normalized.trimmed();
}

// The native parser's tree read as readMathml reads its markup, without writing and parsing the markup.
class TreeReader {
public:
    // NotXml: the markup would not parse (a character XML does not allow); let the XML reader say why.
    enum class Outcome { Read, Refused, NotXml };

    explicit TreeReader(const ReadLimits& limits) : m_limits(limits) {}

    Outcome read(const tex::MathmlNode& row, ReadResult& result) {
        auto math = std::make_unique<MathmlNode>();
        math->element = Element::Math;
        math->attributes.emplace_back(Attribute::Display, QStringLiteral("block"));
        Outcome outcome = enter(0, result);
        QString pending;
        if (outcome == Outcome::Read)
            outcome = add(row, *math, 1, pending, result);
        if (outcome != Outcome::Read)
            return outcome;
        finishElement(*math);
        result.root = std::move(math);
        return outcome;
    }

private:
    Outcome enter(int depth, ReadResult& result) {
        if (++m_nodes > m_limits.maxNodes)
            result.error = tooManyNodes(m_limits);
        else if (depth >= m_limits.maxDepth)
            result.error = tooDeep(m_limits);
        return result.error.isEmpty() ? Outcome::Read : Outcome::Refused;
    }

    // Adds what `node` writes to `parent`, whose children sit at `depth`; `pending` is the parent's
    // character data since its last child element, which is what a token keeps.
    Outcome add(const tex::MathmlNode& node, MathmlNode& parent, int depth, QString& pending,
                ReadResult& result) {
        using Kind = tex::MathmlNode::Kind;
        if (node.kind == Kind::Text) {
            if (!isXmlText(node.text))
                return Outcome::NotXml;
            if (isTokenElement(parent.element))
                pending += node.text;
            return Outcome::Read;
        }
        const bool isElement = node.kind == Kind::Element;
        if (node.kind == Kind::Fragment || (isElement && std::strcmp(node.type, "semantics") == 0))
            return addChildren(node, parent, depth, pending, result);
        if (isElement &&
            (std::strcmp(node.type, "annotation") == 0 || std::strcmp(node.type, "annotation-xml") == 0))
            return Outcome::Read;
        if (isElement)
            for (const auto& attribute : node.attributes)
                if (!isXmlText(attribute.second))
                    return Outcome::NotXml;
        if (const Outcome outcome = enter(depth, result); outcome != Outcome::Read)
            return outcome;

        auto element = std::make_unique<MathmlNode>();
        if (!isElement && !node.text.isEmpty()) {
            element->element = Element::Mtext;
            element->text = node.text;
        } else if (!isElement) {
            element->element = Element::Mspace;
            element->attributes.emplace_back(Attribute::Width, tex::makeEm(node.width));
        } else {
            element->element = elementFromName(node.type).value_or(Element::Unknown);
            element->attributes.reserve(node.attributes.size());
            element->children.reserve(node.children.size());
            for (const auto& [name, value] : node.attributes)
                if (const auto key = attributeFromName(name))
                    element->attributes.emplace_back(*key, attributeValue(value));
            QString text;
            if (const Outcome outcome = addChildren(node, *element, depth + 1, text, result);
                outcome != Outcome::Read)
                return outcome;
            if (isTokenElement(element->element))
                element->text = collapseWhitespace(text);
        }
        finishElement(*element);
        parent.children.push_back(std::move(element));
        pending.clear();
        return Outcome::Read;
    }

    Outcome addChildren(const tex::MathmlNode& node, MathmlNode& parent, int depth, QString& pending,
                        ReadResult& result) {
        for (const tex::MathmlNode& child : node.children)
            if (const Outcome outcome = add(child, parent, depth, pending, result); outcome != Outcome::Read)
                return outcome;
        return Outcome::Read;
    }

    const ReadLimits& m_limits;
    int m_nodes = 0;
};

} // namespace

ReadResult readMathml(const tex::MathmlNode& row, const ReadLimits& limits) {
    ReadResult result;
    if (TreeReader(limits).read(row, result) == TreeReader::Outcome::NotXml)
        return readMathml(tex::mathmlDocument(row), limits);
    return result;
}

ReadResult readMathml(const QString& xml, const ReadLimits& limits) {
    // Setting up a reader costs about as much as reading a short formula: keep one per thread.
    thread_local QXmlStreamReader reader;
    reader.clear();
    reader.setNamespaceProcessing(false);
    reader.addData(xml);
    std::unique_ptr<MathmlNode> root;
    std::vector<MathmlNode*> stack;
    int skipDepth = 0; // inside <annotation> or other ignored content
    int nodes = 0;
    QString pendingText;

    auto fail = [](QString message) { return ReadResult{nullptr, std::move(message)}; };

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (skipDepth > 0) {
                ++skipDepth;
                continue;
            }
            const QStringView name = reader.name();
            if (!root && stack.empty() && name != u"math")
                continue; // wrapper markup around <math>
            if (root && stack.empty())
                break; // a second <math>: only the first one counts
            if (name == u"semantics")
                continue; // transparent: its first child is the presentation markup
            if (name == u"annotation" || name == u"annotation-xml") {
                skipDepth = 1;
                continue;
            }
            if (++nodes > limits.maxNodes)
                return fail(tooManyNodes(limits));
            if (static_cast<int>(stack.size()) >= limits.maxDepth)
                return fail(tooDeep(limits));

            auto node = std::make_unique<MathmlNode>();
            node->element = elementFromName(name).value_or(Element::Unknown);
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (const auto key = attributeFromName(attribute.name()))
                    node->attributes.emplace_back(*key, attribute.value().toString().trimmed());
            }
            MathmlNode* raw = node.get();
            if (stack.empty())
                root = std::move(node);
            else
                stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
            pendingText.clear();
        } else if (token == QXmlStreamReader::EndElement) {
            if (skipDepth > 0) {
                --skipDepth;
                continue;
            }
            const QStringView name = reader.name();
            if (stack.empty() || name == u"semantics")
                continue;
            MathmlNode* node = stack.back();
            stack.pop_back();
            if (isTokenElement(node->element))
                node->text = collapseWhitespace(pendingText);
            pendingText.clear();
            finishElement(*node);
            if (stack.empty())
                break;
        } else if (token == QXmlStreamReader::Characters) {
            if (skipDepth == 0 && !stack.empty() && isTokenElement(stack.back()->element))
                pendingText += reader.text();
        }
    }
    if (reader.hasError() && !(root && stack.empty()))
        return fail(QStringLiteral("invalid MathML: %1").arg(reader.errorString()));
    if (!root)
        return fail(QStringLiteral("no <math> element"));
    if (!stack.empty())
        return fail(QStringLiteral("invalid MathML: unclosed <%1>")
                        .arg(QString::fromLatin1(elementName(stack.back()->element))));
    return {std::move(root), {}};
}

} // namespace noravi::math
