#pragma once

#include "math/Box.h"
#include "math/FontCollection.h"
#include "math/LayoutBudget.h"
#include "math/MathTable.h"
#include "math/MathmlNode.h"

#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

// Lays out TeX or MathML and finds the boxes of elements, with their origins in formula coordinates
// (baseline left of the formula at 0, y down), so tests can compare the layout facts TeX defines.
class LayoutProbe {
public:
    struct Found {
        const noravi::math::Box* box = nullptr;
        QPointF origin;
        explicit operator bool() const { return box != nullptr; }
        float top() const { return static_cast<float>(origin.y()) - box->ascent; }
        float bottom() const { return static_cast<float>(origin.y()) + box->descent; }
        float left() const { return static_cast<float>(origin.x()); }
        float right() const { return static_cast<float>(origin.x()) + box->width; }
        float baseline() const { return static_cast<float>(origin.y()); }
    };

    // `fonts` null: the program's fonts.
    static LayoutProbe fromTex(const QString& tex, float fontSize = 100,
                               noravi::math::FontCollection* fonts = nullptr);
    static LayoutProbe fromMathml(const QString& mathml, float fontSize = 100,
                                  noravi::math::FontCollection* fonts = nullptr);
    // A tree laid out as it is, without the normaliser.
    static LayoutProbe fromTree(std::unique_ptr<noravi::math::MathmlNode> root, float fontSize = 100,
                                noravi::math::FontCollection* fonts = nullptr);
    // Latin Modern Math with every MATH constant distinct from the others (tests/math/fonts): a rule that
    // takes the wrong constant shows.
    static noravi::math::FontCollection& distinctConstantsFonts();

    bool ok() const { return m_root != nullptr && m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const noravi::math::Box& box() const { return m_box; }
    // What the layout spent of the formula's budget, also when it stopped at a bound.
    const noravi::math::LayoutBudget& spent() const { return m_spent; }
    float fontSize() const { return m_fontSize; }
    float em(float value) const { return value * m_fontSize; }
    // The math font's MATH constant and x-height in pixels at the probe's size.
    float mathConstant(noravi::math::MathConstant constant) const;
    float ex() const;

    // Boxes of an element in the order of the tree; `text` filters token elements by content.
    std::vector<Found> all(noravi::math::Element element, const QString& text = {}) const;
    Found first(noravi::math::Element element, const QString& text = {}) const;

private:
    std::unique_ptr<noravi::math::MathmlNode> m_root;
    noravi::math::Box m_box;
    QString m_error;
    noravi::math::LayoutBudget m_spent;
    float m_fontSize = 100;
    noravi::math::FontCollection* m_fonts = nullptr;
};
