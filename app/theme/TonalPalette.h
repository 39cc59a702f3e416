#pragma once

#include <QRgb>

namespace noravi {

// Every tone of one hue at one chroma (lowered where sRGB has less).
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : hue_(hue), chroma_(chroma) {}

    double hue() const { return hue_; }
    double chroma() const { return chroma_; }
    QRgb tone(double tone) const;

private:
    double hue_;
    double chroma_;
};

} // namespace noravi
