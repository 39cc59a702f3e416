import QtQuick
import QtQuick.Controls.Basic
import Noravi
import Noravi.Render
import Noravi.Controls
import Noravi.Theme

// The white pill with the message field and the send button. The field grows with its text up to five
// lines and scrolls inside beyond that; Enter sends and the field keeps the keyboard for the next question.
Item {
    id: box
    objectName: "composerInputBox"

    required property NoraviHomePageState homeState
    readonly property TextController controller: homeState.composerController
    readonly property FocusHandle focusHandle: homeState.composerFocus
    readonly property real pixelSize: Theme.fontBody * homeState.textScale
    readonly property real verticalPadding: 13
    readonly property real lineHeight: field.lineCount > 0 ? field.contentHeight / field.lineCount
                                                           : metrics.height
    readonly property real maxFieldHeight: Math.min(130, 5 * lineHeight + 2 * verticalPadding)
    readonly property alias field: field
    readonly property alias sendButton: sendButton

    implicitHeight: Math.max(47, Math.min(130, scroller.height))
    height: implicitHeight

    FontMetrics {
        id: metrics
        font: field.font
    }

    // A faint shadow 2 below the box, blurred over about 8: rings of the pill's outline, fading out.
    Repeater {
        model: 4
        delegate: Rectangle {
            required property int index
            x: -index - 1
            y: 2 - index - 1
            width: parent.width + 2 * (index + 1)
            height: parent.height + 2 * (index + 1)
            radius: 25 + index + 1
            color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, (4 - index) / 2 / 255)
            antialiasing: true
        }
    }

    Rectangle {
        id: pill
        anchors.fill: parent
        radius: Theme.radiusPill
        color: Theme.surface
        // The ring of a keyboard arrival; a click shows the caret alone.
        readonly property bool ringed: field.activeFocus
                                       && (field.focusReason === Qt.TabFocusReason || field.focusReason === Qt.BacktabFocusReason)
        border.width: ringed ? 2 : 1
        border.color: ringed ? Theme.seed : Theme.borderInput
        antialiasing: true
    }

    Flickable {
        id: scroller
        objectName: "composerScroller"
        anchors.left: parent.left
        anchors.right: sendButton.left
        anchors.bottom: parent.bottom
        height: Math.min(field.implicitHeight, box.maxFieldHeight)
        contentWidth: width
        contentHeight: field.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        interactive: contentHeight > height
        clip: true

        ScrollBar.vertical: ScrollBar {
            policy: scroller.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        TextArea.flickable: TextArea {
            id: field
            objectName: "composerField"
            // Set from the controller on every change of it, and written back on every edit; each
            // direction holds the other off while it runs.
            property bool syncing: false
            property bool pushing: false

            leftPadding: 17
            rightPadding: 17
            topPadding: box.verticalPadding
            bottomPadding: box.verticalPadding
            background: null
            wrapMode: TextArea.Wrap
            textFormat: TextArea.PlainText
            font.pointSize: FontPixels.toPoints(box.pixelSize)
            color: Theme.bodyText
            selectionColor: Theme.selection
            selectedTextColor: Theme.textPrimary
            placeholderText: "Preguntale a Noravi IA..."
            placeholderTextColor: Theme.placeholder
            selectByMouse: true
            persistentSelection: false
            Accessible.role: Accessible.EditableText
            Accessible.name: "Mensaje para Noravi IA"
            // Tab moves on, as everywhere else in the window, rather than typing a tab into the question.
            Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

            function submit() {
                box.homeState.sendMessage();
            }

            function pullFromController() {
                if (!box.controller || pushing)
                    return;
                syncing = true;
                if (text !== box.controller.text)
                    text = box.controller.text;
                cursorPosition = Math.min(box.controller.cursorPosition, length);
                syncing = false;
            }

            Component.onCompleted: pullFromController()
            function pushToController() {
                if (syncing || !box.controller)
                    return;
                pushing = true;
                box.controller.text = text;
                box.controller.cursorPosition = cursorPosition;
                pushing = false;
            }
            onTextChanged: pushToController()
            onCursorPositionChanged: pushToController()
            onActiveFocusChanged: {
                if (box.focusHandle)
                    box.focusHandle.hasFocus = activeFocus;
            }
            onCursorRectangleChanged: {
                // Keeps the caret in sight once the field scrolls inside.
                const r = cursorRectangle;
                if (r.y < scroller.contentY)
                    scroller.contentY = r.y;
                else if (r.y + r.height + bottomPadding > scroller.contentY + scroller.height)
                    scroller.contentY = r.y + r.height + bottomPadding - scroller.height;
            }

            // Enter sends instead of breaking the line; line breaks arrive only by pasting.
            Keys.onReturnPressed: event => submit()
            Keys.onEnterPressed: event => submit()
        }
    }

    Connections {
        target: box.controller
        function onTextChanged() {
            field.pullFromController();
        }
        function onCursorPositionChanged() {
            field.pullFromController();
        }
    }

    Connections {
        target: box.focusHandle
        function onFocusRequested() {
            field.forceActiveFocus();
        }
        function onUnfocusRequested() {
            field.focus = false;
        }
    }

    // Sends; while the server is asked it stops the request, and while a reply is revealed it shows the
    // rest at once.
    IconButton {
        id: sendButton
        objectName: "sendButton"
        readonly property bool stops: box.homeState.isSending
        readonly property bool showsAll: box.homeState.isTyping
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        width: 37
        height: 37
        filled: true
        glyph: stops ? "stop" : showsAll ? "fast_forward" : "arrow_upward"
        outlined: stops || showsAll
        glyphSize: 18
        glyphColor: Theme.textOnAccent
        toolTip: stops ? "Detener" : showsAll ? "Mostrar todo" : ""
        Accessible.name: stops ? "Detener" : showsAll ? "Mostrar todo" : "Enviar mensaje"
        onClicked: {
            if (stops || showsAll)
                box.homeState.stopAnswer();
            else
                box.homeState.sendMessage();
        }
    }

    // A press anywhere else in the window ends editing; the send button's click gives the focus back
    // with the send. It only watches: the press still reaches whatever is under it.
    Item {
        parent: box.Window.contentItem
        anchors.fill: parent
        z: 1000

        PointHandler {
            acceptedButtons: Qt.AllButtons
            onActiveChanged: {
                if (!active || !field.activeFocus)
                    return;
                const p = field.mapFromItem(null, point.scenePressPosition);
                if (p.x < 0 || p.y < 0 || p.x > field.width || p.y > field.height)
                    field.focus = false;
            }
        }
    }
}
