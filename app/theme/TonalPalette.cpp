#include "app/theme/TonalPalette.h"

#include "app/theme/ColorMath.h"
#include "app/theme/Hct.h"

namespace noravi {

namespace {

bool isYellow(double hue) {
    return hue >= 105 && hue < 125;
}

QRgb average(QRgb a, QRgb b) {
    using colormath::roundHalfUp;
    return colormath::argbFromRgb(roundHalfUp((qRed(a) + qRed(b)) / 2.0),
                                  roundHalfUp((qGreen(a) + qGreen(b)) / 2.0),
                                  roundHalfUp((qBlue(a) + qBlue(b)) / 2.0));
}

} // namespace

QRgb TonalPalette::tone(double tone) const {
    // Material's palettes define tone 99 of a yellow as the mean of tones 98 and 100, not a solved colour.
    if (tone == 99 && isYellow(hue_)) {
        return average(this->tone(98), this->tone(100));
    }
    return Hct::from(hue_, chroma_, tone).toArgb();
}

} // namespace noravi
