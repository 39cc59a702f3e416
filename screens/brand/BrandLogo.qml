import QtQuick
import Qt.labs.folderlistmodel

// The product's mark: the logo picture at the given height, its width following the picture's own
// proportions, or the drawn wordmark when the picture is missing or cannot be decoded.
Item {
    id: logo
    objectName: "brandLogo"

    property real logoHeight: 51
    // Which wordmark stands in for the picture.
    property bool compactFallback: true
    // Beyond this the picture shrinks, keeping its proportions.
    property real maximumWidth: Infinity
    property url source: "qrc:/assets/iA.png"

    readonly property bool showsPicture: picture.status === Image.Ready && picture.sourceSize.height > 0

    implicitWidth: showsPicture ? picture.width : fallback.implicitWidth
    implicitHeight: showsPicture ? picture.height : fallback.implicitHeight
    Accessible.role: Accessible.Graphic
    Accessible.name: "Noravi IA"

    readonly property string sourceText: String(source)
    readonly property string sourceFolder: sourceText.substring(0, sourceText.lastIndexOf("/") + 1)
    readonly property string sourceName: sourceText.substring(sourceText.lastIndexOf("/") + 1)

    // The program ships without a picture: asking the image loader for an absent file would print a
    // warning at every start, so the folder is listed first and the loader only sees a file that is there.
    FolderListModel {
        id: assetLookup
        folder: logo.sourceFolder
        nameFilters: [logo.sourceName]
        showDirs: false
        showDotAndDotDot: false
        caseSensitive: true
    }
    readonly property bool assetFound: assetLookup.status === FolderListModel.Ready && assetLookup.count > 0
    // True once it is known whether the picture or the wordmark shows.
    readonly property bool isSettled: assetLookup.status === FolderListModel.Ready
                                      && (!assetFound || picture.status === Image.Ready
                                          || picture.status === Image.Error)

    Image {
        id: picture
        objectName: "brandLogoPicture"
        anchors.centerIn: parent
        source: logo.assetFound ? logo.source : ""
        visible: logo.showsPicture
        fillMode: Image.PreserveAspectFit
        // Loaded once for the window's life; nothing gains from keeping it in the shared cache too.
        cache: false
        smooth: true
        mipmap: true
        readonly property real naturalWidth: sourceSize.height > 0
                                              ? logo.logoHeight * sourceSize.width / sourceSize.height : 0
        width: Math.min(naturalWidth, logo.maximumWidth)
        height: naturalWidth > 0 ? width * sourceSize.height / sourceSize.width : 0
        Accessible.ignored: true
    }

    BrandFallback {
        id: fallback
        anchors.centerIn: parent
        visible: !logo.showsPicture
        compact: logo.compactFallback
    }
}
