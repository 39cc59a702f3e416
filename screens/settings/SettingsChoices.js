.pragma library

// The entries of the settings dropdowns, and which entry a stored value shows: a value between
// entries shows the nearest one by fixed bounds, so there is always a matching entry.

var textSizes = [
    { label: "Pequeño", value: 0.9 },
    { label: "Normal", value: 1.0 },
    { label: "Grande", value: 1.12 }
];

var typingSpeeds = [
    { label: "Rápida", value: 6 },
    { label: "Normal", value: 12 },
    { label: "Lenta", value: 24 }
];

var themes = [
    { label: "Claro", value: "light" },
    { label: "Oscuro", value: "dark" },
    { label: "Alto contraste", value: "high-contrast" }
];

function textSizeIndex(scale) {
    if (scale <= 0.91)
        return 0;
    if (scale >= 1.09)
        return 2;
    return 1;
}

function typingSpeedIndex(milliseconds) {
    if (milliseconds <= 7)
        return 0;
    if (milliseconds >= 20)
        return 2;
    return 1;
}

function themeIndex(theme) {
    for (var i = 0; i < themes.length; ++i)
        if (themes[i].value === theme)
            return i;
    return 0;
}

function summary(scale, milliseconds) {
    return "Texto: " + textSizes[textSizeIndex(scale)].label
        + "  ·  Respuesta: " + typingSpeeds[typingSpeedIndex(milliseconds)].label;
}
