/*
 * Parses MathML text into a tree of nodes in one pass over the XML tokens, simplifying the tree as
 * it goes. A start tag creates a node and pushes it on a stack of open elements; the matching end
 * tag pops it, assigns its text and runs three clean-up steps on it. Because children close before
 * their parents, each step sees children that are already simplified. Reading stops when the
 * outermost math element closes, and failures come back as a null root with a message.
 */
#include "math/MathmlReader.h"

#include <QXmlStreamReader>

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
    QString out;
    out.reserve(text.size());
    // A space is written only once a further character arrives, so trailing whitespace is never
    // written. The isEmpty test does the same for leading whitespace: "  a \n b " becomes "a b".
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

} // namespace

ReadResult readMathml(const QString& xml, const ReadLimits& limits) {
    // Setting up a reader costs about as much as reading a short formula: keep one per thread.
    thread_local QXmlStreamReader reader;
    // The reader outlives the call, and a call may stop halfway through its input, so leftover
    // data and any error state must be cleared before new text is added.
    reader.clear();
    reader.setNamespaceProcessing(false);
    reader.addData(xml);
    std::unique_ptr<MathmlNode> root;
    // Non-owning pointers to the open elements, innermost last. They stay valid while the tree
    // grows, because a growing children vector moves the unique_ptrs and not the nodes they own.
    std::vector<MathmlNode*> stack;
    int skipDepth = 0; // inside <annotation> or other ignored content
    int nodes = 0;
    QString pendingText;

    auto fail = [](QString message) { return ReadResult{nullptr, std::move(message)}; };

    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (skipDepth > 0) {
                // Counts nested tags so that skipping ends at the matching end tag: an element
                // inside annotation-xml raises the depth to 2, and its end brings it back to 1.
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
                return fail(QStringLiteral("formula too large (more than %1 elements)").arg(limits.maxNodes));
            // The stack does not yet hold the new element, so with a limit of 256 the 256th level
            // is accepted and the 257th fails.
            if (static_cast<int>(stack.size()) >= limits.maxDepth)
                return fail(
                    QStringLiteral("formula nested too deeply (more than %1 levels)").arg(limits.maxDepth));

            auto node = std::make_unique<MathmlNode>();
            // An unrecognised element still becomes a node, so its children are not lost.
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
            // A semantics start tag pushes nothing, so its end tag must not pop anything;
            // otherwise the enclosing element would be closed too early.
            if (stack.empty() || name == u"semantics")
                continue;
            MathmlNode* node = stack.back();
            stack.pop_back();
            if (isTokenElement(node->element))
                node->text = collapseWhitespace(pendingText);
            // Clearing here and at start tags keeps a child's text out of its parent. For an mo
            // inside an mo, the outer one ends up with empty text, which the normalizer requires
            // before it unwraps it.
            pendingText.clear();
            // The order matters: a composed accent turns into an mtext here, and when the parent
            // closes, mergeAdjacentText can join it to its neighbours.
            composeTextAccent(*node);
            mergeAdjacentText(*node);
            mergeSingleRow(*node);
            if (stack.empty())
                break;
        } else if (token == QXmlStreamReader::Characters) {
            // Appends, since the parser may deliver one run of text in several pieces.
            if (skipDepth == 0 && !stack.empty() && isTokenElement(stack.back()->element))
                pendingText += reader.text();
        }
    }
    // An XML error counts only if the math element had not been completed. This test precedes the
    // one for a missing root, so broken input is reported with the parser's own message.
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
