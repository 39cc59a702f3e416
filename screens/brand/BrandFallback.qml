import QtQuick
import Noravi.Theme

// The drawn wordmark that stands in for the logo picture. Its size is fixed: it does not follow the text
// scale of the messages.
Row {
    id: mark
    objectName: "brandFallback"
    property bool compact: false
    readonly property int fontSize: compact ? 18 : 38

    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: "Noravi IA"

    Text {
        objectName: "brandFallbackName"
        text: "NORAVI"
        font.pixelSize: mark.fontSize
        font.weight: 800
        color: Theme.bodyText
        Accessible.ignored: true
    }
    Text {
        objectName: "brandFallbackSuffix"
        text: " IA"
        font.pixelSize: mark.fontSize
        font.weight: 800
        color: Theme.seed
        Accessible.ignored: true
    }
}
