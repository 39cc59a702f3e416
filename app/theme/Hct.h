#pragma once

#include <QRgb>

namespace noravi {

// A colour as hue and chroma from CAM16 and tone as L*. Tone alone decides contrast, so colours of the same
// tone contrast alike against any background whatever their hue and chroma.
class Hct {
public:
    // The sRGB colour nearest to the request: chroma is lowered to what sRGB has at that hue and tone.
    static Hct from(double hue, double chroma, double tone);
    static Hct fromArgb(QRgb argb);

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }
    double tone() const { return tone_; }
    QRgb toArgb() const { return argb_; }

private:
    explicit Hct(QRgb argb);

    QRgb argb_;
    double hue_;
    double chroma_;
    double tone_;
};

} // namespace noravi
