#pragma once

#include <QString>
#include <type_traits>
#include <utility>
#include <vector>

namespace noravi::math::tex {

class MathmlChildren;

// KaTeX's MathML tree: elements, text, its space node (an mtext of space characters or an mspace), and
// document fragments (children written without an element around them).
struct MathmlNode {
    enum class Kind { Element, Text, Space, Fragment };
    Kind kind = Kind::Element;
    const char* type = "";
    std::vector<std::pair<const char*, QString>> attributes;
    std::vector<MathmlNode> children;
    QString text;     // Text; a Space's characters
    double width = 0; // Space without characters

    static MathmlNode element(const char* type);
    static MathmlNode element(const char* type, MathmlChildren children);
    static MathmlNode textNode(QString text);
    static MathmlNode space(double width);
    static MathmlNode fragment(std::vector<MathmlNode> children);

    bool isElement(const char* name) const;
    // Replaces the value of an attribute already set, as KaTeX's setAttribute does.
    void setAttribute(const char* name, QString value);
    const QString* attribute(const char* name) const;
    // KaTeX's toText: the text of the node and its children.
    QString toText() const;
    void appendMarkup(QString& out) const;
};

// An element's children: a list, or nodes written in braces, which are moved in (through an
// std::initializer_list each would be copied, with its whole subtree).
class MathmlChildren {
public:
    MathmlChildren() = default;
    MathmlChildren(std::vector<MathmlNode> nodes) : m_nodes(std::move(nodes)) {}
    template <typename... Nodes>
    requires(sizeof...(Nodes) > 0 && (std::is_same_v<std::remove_cvref_t<Nodes>, MathmlNode> && ...))
        MathmlChildren(Nodes&&... nodes) {
        m_nodes.reserve(sizeof...(Nodes));
        (m_nodes.push_back(std::forward<Nodes>(nodes)), ...);
    }
    std::vector<MathmlNode> take() { return std::move(m_nodes); }

private:
    std::vector<MathmlNode> m_nodes;
};

// KaTeX's makeEm: a length in ems with at most four decimals.
QString makeEm(double value);

} // namespace noravi::math::tex
