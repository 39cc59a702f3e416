/*
 * Turns the tree of laid-out boxes into a flat list of paint operations in drawing order, with
 * positions relative to the baseline's left end. Consecutive glyphs wait in a pending list and
 * leave it as one run; each operation carries its own ink rectangle, and the union of these gives
 * the formula's ink bounds. The walk must be followed by finish() before the bounds are read, or
 * the last run and its ink would be missing.
 */
#include "math/Formula.h"

#include "math/Box.h"
#include "math/FontCollection.h"

#include <QRawFont>
#include <algorithm>

namespace noravi::math {
namespace {

struct FlatGlyph {
    FontRef font;
    float size;
    std::uint32_t glyph;
    QPointF position;
    QPointF shadow;
    std::optional<QRgb> color;
};

class Flattener {
public:
    explicit Flattener(std::vector<Formula::Operation>& out) : m_out(out) {}

    // A box's own items come before its children, so children paint over them. Offsets add up on
    // the way down: a child at (3, 2) that holds one at (10, -4) gives the inner one the origin
    // (13, -2).
    void walk(const Box& box, QPointF origin) {
        for (const DrawItem& item : box.items)
            add(item, origin);
        for (const PlacedBox& child : box.children)
            walk(child.box, origin + QPointF(child.x, child.y));
    }

    void finish() { flushGlyphs(); }
    QRectF inkBounds() const { return m_ink; }

private:
    void add(const DrawItem& item, QPointF origin) {
        if (const auto* glyph = std::get_if<GlyphItem>(&item.shape)) {
            FlatGlyph flat{glyph->font,   glyph->size, glyph->glyph, origin + glyph->position,
                           glyph->shadow, item.color};
            if (!m_pending.empty()) {
                const FlatGlyph& last = m_pending.back();
                // A run is drawn with one font, size, colour and shadow, so a change in any of
                // them ends it. The length is tested before the glyph is added: 70 like glyphs
                // become runs of 32, 32 and 6.
                if (last.font != flat.font || last.size != flat.size || last.color != flat.color ||
                    last.shadow != flat.shadow || m_pending.size() >= Formula::maxGlyphsPerRun)
                    flushGlyphs();
            }
            m_pending.push_back(flat);
            return;
        }
        // Glyphs queued so far must go out first, or this shape would be painted beneath them.
        flushGlyphs();
        Formula::Operation operation;
        operation.color = item.color;
        if (const auto* rule = std::get_if<RuleItem>(&item.shape)) {
            const QRectF rect = rule->rect.translated(origin);
            operation.shape = Formula::Rule{rect};
            operation.ink = rect;
        } else if (const auto* line = std::get_if<LineItem>(&item.shape)) {
            const QLineF moved = line->line.translated(origin);
            operation.shape = Formula::Line{moved, line->width, line->dashed};
            const float half = line->width / 2;
            // Normalizing handles lines drawn leftwards or upwards. Half the pen width on each
            // side gives a level line some height: 2 px wide from (0, 0) to (10, 0), it covers
            // (-1, -1) to (11, 1).
            operation.ink = QRectF(moved.p1(), moved.p2()).normalized().adjusted(-half, -half, half, half);
        } else if (const auto* path = std::get_if<PathItem>(&item.shape)) {
            const QPainterPath moved = path->path.translated(origin);
            operation.shape = Formula::Path{moved, path->width};
            const float half = path->width / 2;
            operation.ink = moved.boundingRect().adjusted(-half, -half, half, half);
        }
        unite(m_ink, operation.ink);
        m_out.push_back(std::move(operation));
    }

    void flushGlyphs() {
        if (m_pending.empty())
            return;
        // add() lets only like glyphs queue together, so the first one speaks for the whole run.
        // The reference is good until the list is cleared at the end.
        const FlatGlyph& first = m_pending.front();
        FontCollection& fonts = FontCollection::shared();
        const QRawFont raw = fonts.rawFont(first.font, first.size);
        QList<quint32> indexes;
        QList<QPointF> positions;
        indexes.reserve(m_pending.size());
        positions.reserve(m_pending.size());
        QRectF runInk;
        for (const FlatGlyph& glyph : m_pending) {
            indexes.push_back(glyph.glyph);
            positions.push_back(glyph.position);
            QRectF ink;
            // Embedded faces report ink in font units with y up, so it is scaled and flipped: at
            // size 20 with 1000 units per em, a top of 700 becomes y = -14. Other fonts are
            // measured by the raw font, already in pixels with y down.
            if (glyph.font < embeddedFaceCount) {
                const FontFace& face = fonts.face(static_cast<FaceId>(glyph.font));
                const GlyphInk extents = face.ink(glyph.glyph);
                const float scale = glyph.size / face.unitsPerEm();
                ink = QRectF(QPointF(extents.left * scale, -extents.top * scale),
                             QPointF(extents.right * scale, extents.bottom * scale));
            } else {
                ink = raw.boundingRect(glyph.glyph);
            }
            if (!ink.isEmpty()) {
                unite(runInk, ink.translated(glyph.position));
                // The shadow is a second drawing of the glyph, so its ink counts too; otherwise a
                // tile that meets only the shadow would skip the run.
                if (!glyph.shadow.isNull())
                    unite(runInk, ink.translated(glyph.position + glyph.shadow));
            }
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(indexes);
        run.setPositions(positions);
        unite(m_ink, runInk);
        // A run of blanks alone keeps a null ink rectangle, which the painter does not use to skip
        // it.
        m_out.push_back({Formula::Glyphs{run, first.shadow}, first.color, runInk});
        m_pending.clear();
    }

    // A null rectangle means no ink yet: it is ignored as input and replaced as total.
    static void unite(QRectF& total, const QRectF& rect) {
        if (!rect.isNull())
            total = total.isNull() ? rect : total.united(rect);
    }

    std::vector<Formula::Operation>& m_out;
    std::vector<FlatGlyph> m_pending;
    QRectF m_ink;
};

} // namespace

Formula Formula::fromBox(const Box& box, float pixelSize) {
    Formula formula;
    formula.m_pixelSize = pixelSize;
    formula.m_width = box.width;
    formula.m_ascent = box.ascent;
    formula.m_descent = box.descent;
    Flattener flattener(formula.m_operations);
    flattener.walk(box, QPointF(0, 0));
    flattener.finish();
    formula.m_inkBounds = flattener.inkBounds();
    return formula;
}

// The line must not be empty, since isError() tells errors from formulas by that alone.
Formula Formula::error(QString line) {
    Formula formula;
    formula.m_errorLine = std::move(line);
    return formula;
}

QRectF Formula::paintBounds() const {
    // y grows downwards, so an ascent of 12 and a descent of 4 give a box from y = -12 to y = 4.
    const QRectF box(0, -m_ascent, m_width, m_ascent + m_descent);
    return m_inkBounds.isNull() ? box : box.united(m_inkBounds);
}

// Tests each operation rather than the total bounds, so an area lying in a gap between shapes does
// not count as met.
bool Formula::meets(const QRectF& area) const {
    return std::any_of(m_operations.begin(), m_operations.end(),
                       [&](const Operation& operation) { return area.intersects(operation.ink); });
}

} // namespace noravi::math
