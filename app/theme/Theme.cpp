/*
 * Computes the scheme once, from kSeed, when the theme is constructed.
 */
#include "app/theme/Theme.h"

namespace noravi {

Theme::Theme(QObject* parent) : QObject(parent), scheme_(lightTonalSpotScheme(kSeed)) {
}

} // namespace noravi
