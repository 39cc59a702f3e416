#pragma once

#include <QGlyphRun>
#include <QLineF>
#include <QPainterPath>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace noravi::math {

struct Box;

// A formula ready to paint: runs of glyphs, rules and lines relative to the baseline's left end, in
// pixels at the size it was laid out for; or the error line that replaces it.
class Formula {
public:
    struct Glyphs {
        QGlyphRun run;
        QPointF shadow; // \pmb: the run again at this offset
    };
    struct Rule {
        QRectF rect;
    };
    struct Line {
        QLineF line;
        float width;
        bool dashed;
    };
    struct Path {
        QPainterPath path;
        float width; // stroke width; 0 fills the path
    };
    struct Operation {
        std::variant<Glyphs, Rule, Line, Path> shape;
        std::optional<QRgb> color; // none: the colour the formula is painted in
        QRectF ink;                // what it paints, relative to the baseline's left end
    };
    // Glyph runs are cut to this many glyphs, so that painting a part of a long formula (a tile, a
    // scrolled strip) draws only the runs that meet it.
    static constexpr int maxGlyphsPerRun = 32;

    static Formula fromBox(const Box& box, float pixelSize);
    static Formula error(QString line);

    bool isError() const { return !m_errorLine.isEmpty(); }
    // "Parser Error: …" or "Build Exception: …"; empty for a formula.
    const QString& errorLine() const { return m_errorLine; }
    float pixelSize() const { return m_pixelSize; }
    float width() const { return m_width; }
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; }
    // Everything painted, relative to the baseline's left end; ink may stick out of the box
    // (an italic f, a tall accent), so pictures take the union of both.
    QRectF inkBounds() const { return m_inkBounds; }
    QRectF paintBounds() const;
    // Whether anything painted meets `area` (relative to the baseline's left end).
    bool meets(const QRectF& area) const;
    const std::vector<Operation>& operations() const { return m_operations; }

private:
    QString m_errorLine;
    float m_pixelSize = 0;
    float m_width = 0;
    float m_ascent = 0;
    float m_descent = 0;
    QRectF m_inkBounds;
    std::vector<Operation> m_operations;
};

} // namespace noravi::math
