import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Noravi.Exchange

// The open conversation from oldest to newest, rows built only near the visible area. After the messages
// come the typing dots while a request is outstanding, or the reply being revealed, with its cursor.
ListView {
    id: view
    objectName: "conversationView"

    // What the view shows, from the home state: the open conversation's message model, the busy flags,
    // the reply being revealed, the text size and where the reading position is kept.
    required property var messages
    required property bool isSending
    required property bool isTyping
    required property string typingText
    required property real textScale
    required property ScrollPosition scroll
    // The conversation shown, and the latest answer: which one it is, the conversation it answers and where
    // its outcome stands there (-1 until placed). The revealed row goes to the row of that message.
    property string conversationId: ""
    property int answerTurn: 0
    property string answerConversation: ""
    property int answerIndex: -1
    // Whether the newest question is left without an answer, or with a failure: "Reintentar" under it.
    property bool canRetry: false
    // The newest reply, which offers "Regenerar respuesta", and the newest question, which offers "Editar
    // pregunta"; -1 for none.
    property int regenerableReply: -1
    property int editableQuestion: -1
    // The reply that the answer under way is to replace; -1 for none.
    // It is kept out of sight meanwhile, the dots or the new reply standing where it was.
    property int replacingIndex: -1
    // The message whose text shows the search's words, and those words.
    property int highlightMessage: -1
    property var highlightWords: []

    // The copy button of a stored reply was pressed.
    signal copyRequested(int index)
    // "Reintentar" under the newest question was pressed.
    signal retryRequested()
    signal regenerateRequested()
    signal editRequested()
    // The messages plus the row after them, while there is one.
    readonly property int rowCount: count + (isSending || isTyping ? 1 : 0)
    // The screen's own redraws (a resize, a drag over the window, a notice).
    property var screenRedraw
    // Changes whenever the screen redraws its rows (a message, the busy flags, the text size, the end of a
    // scroll, a redraw of the screen), so that attachment rows look at the disk again.
    readonly property var redraw: [count, isSending, isTyping, textScale, scrolls, screenRedraw]
    property int scrolls: 0
    property bool attachedToScroll: false

    Accessible.role: Accessible.List
    Accessible.name: "Conversación"

    leftMargin: 30
    rightMargin: 30
    topMargin: 28
    bottomMargin: 28
    spacing: 0
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    // Rows above and below the visible area kept built, so that a flick shows finished rows.
    cacheBuffer: 600
    reuseItems: true

    onMovementEnded: {
        ++scrolls;
        studentMoved(movedToEnd);
    }

    // A row of a message of the list's model.
    component MessageDelegate: MessageRow {
        required hasAttachment
        required attachmentName
        required attachmentPath
        required attachmentIsImage
        required attachmentIsPdf
        required property int index
        // The list, through the attached property: its ids are out of a delegate's reach.
        readonly property ConversationView view: ListView.view as ConversationView

        copyable: !isUser
        onCopyRequested: view.copyRequested(index)
        regenerable: index === view.regenerableReply
        onRegenerateRequested: view.regenerateRequested()
        editable: index === view.editableQuestion
        onEditRequested: view.editRequested()
        setAside: index === view.replacingIndex
        // A message replaced in place (a regenerated reply, or the previous one put back) shows the new
        // text: the reveal this row took over goes, and the row may take over the one that replaced it.
        onTextChanged: if (adopted && adopted.text !== text) view.release(this)
        width: view.width - view.leftMargin - view.rightMargin
        textScale: view.textScale
        recheck: view.redraw
        highlightWords: index === view.highlightMessage ? view.highlightWords : []
        shownTop: view.contentY - y
        // Nothing is in sight until the view has taken its opening place: the rows are built at the top
        // before it moves to the newest message.
        shownHeight: view.attachedToScroll ? view.height : 0
        adopted: isUser ? null : view.finishedRowFor(index)
        // Also later: a change of the list's extent can build the row before the reveal has handed over.
        onAdoptedChanged: if (adopted) view.adopt(this)
        Component.onCompleted: if (adopted) view.adopt(this)
        // A row parked for reuse stays where it was: out of sight, of the pointer and of the screen reader
        // until it shows another message.
        ListView.onPooled: {
            visible = false;
            view.release(this);
        }
        ListView.onReused: visible = true
    }

    // Students' messages and replies are parked for reuse apart: a row taken from the pool is always of the
    // kind it was built as, and never builds its other form while the list scrolls.
    delegate: DelegateChooser {
        role: "isUser"
        DelegateChoice {
            roleValue: true
            MessageDelegate {}
        }
        DelegateChoice {
            roleValue: false
            MessageDelegate {}
        }
    }

    footer: Item {
        id: after
        objectName: "conversationTail"
        readonly property ConversationView view: ListView.view as ConversationView
        width: view.width - view.leftMargin - view.rightMargin
        height: (tail.item as Item)?.implicitHeight ?? view.revealing?.implicitHeight
                ?? (retry.visible ? retry.height + 22 : 0)

        Loader {
            id: tail
            width: after.width
            sourceComponent: after.view.isSending ? dotsRow : null
        }

        RetryButton {
            id: retry
            x: 30 + 12
            visible: after.view.canRetry && !after.view.isSending && !after.view.revealing
            onClicked: after.view.retryRequested()
        }

        Component {
            id: dotsRow
            Item {
                implicitHeight: dots.height + 22
                TypingDots {
                    id: dots
                }
            }
        }
    }

    // The reply being revealed. Made here rather than by a loader so that, once committed, the row of its
    // message can take it over with its layout instead of laying the whole reply out again.
    property MessageRow revealing: null
    // The finished reveal, until the row of the committed message takes it over.
    property MessageRow handover: null

    Component {
        id: revealRow
        MessageRow {
            objectName: "revealRow"
            // Given at creation: the row is made outside the list's delegates and later moves into one.
            required property ConversationView view
            width: view.width - view.leftMargin - view.rightMargin
            text: ""
            isUser: false
            showCursor: true
            visible: !view.isSending
            textScale: view.textScale
        }
    }

    function startReveal() {
        dropHandover();
        if (!revealing)
            revealing = revealRow.createObject(footerItem, {text: typingText, view: view, turn: answerTurn});
    }

    function finishReveal() {
        const finished = revealing;
        if (!finished)
            return;
        if (finished.text.length === 0) {
            revealing = null;
            finished.destroy();
            return;
        }
        dropHandover();
        // Handed over before anything changes the list's extent, which can build the message's row at once.
        // It waits there until that row takes it, or the next reveal starts.
        handover = finished;
        revealing = null;
        if (handover !== finished)
            return;
        finished.visible = false;
        finished.showCursor = false;
        finished.objectName = "";
        finished.parent = null;
    }

    function dropHandover() {
        if (handover)
            handover.destroy();
        handover = null;
    }

    // The reveal's row, for the row of the message its answer placed: that row takes it over, with its
    // layout, whether it is built before or after the reveal reports its end.
    function finishedRowFor(index) {
        // The index first, so that the other rows do not depend on the answer.
        if (index !== answerIndex || answerConversation !== conversationId)
            return null;
        const finished = handover || revealing;
        return finished && finished.turn === answerTurn ? finished : null;
    }

    function adopt(row) {
        const finished = row.adopted;
        // Fixed from here on: the binding would let go of it as soon as the view forgets it.
        row.adopted = finished;
        if (finished === revealing)
            revealing = null;
        handover = null;
        finished.objectName = "";
        finished.showCursor = false;
        finished.parent = row.content;
        finished.width = Qt.binding(() => row.width);
        finished.textScale = Qt.binding(() => row.textScale);
        finished.copyable = Qt.binding(() => row.copyable);
        finished.regenerable = Qt.binding(() => row.regenerable);
        finished.highlightWords = Qt.binding(() => row.highlightWords);
        finished.copyRequested.connect(row.copyRequested);
        finished.regenerateRequested.connect(row.regenerateRequested);
        finished.visible = true;
    }

    // A row parked for reuse will show another message: the reveal it took over goes, and it may take over
    // the next one.
    function release(row) {
        if (!row.adopted)
            return;
        row.adopted.destroy();
        row.adopted = Qt.binding(() => row.isUser ? null : view.finishedRowFor(row.index));
    }

    onIsTypingChanged: isTyping ? startReveal() : finishReveal()
    // The reveal clears its text as it commits, after the message is recorded: the row keeps what it
    // showed, for the message's row to take over.
    onTypingTextChanged: {
        chases = 0;
        if (revealing && typingText.length > 0)
            revealing.text = typingText;
    }

    ScrollBar.vertical: ScrollBar {
        objectName: "conversationScrollBar"
        policy: ScrollBar.AsNeeded
        // Held, the handle is the student's: the end is not followed under it, and let go at the end it
        // is followed again.
        onPressedChanged: {
            if (pressed) {
                view.followingEnd = false;
                scrollAnimation.stop();
            } else {
                view.studentMoved(false);
            }
        }
    }

    // The end of the content, as far down as the view can scroll.
    function endContentY() {
        return Math.max(originY - topMargin, originY + contentHeight + bottomMargin - height);
    }

    // ListView guesses the height of rows it has not built, and a long reply makes the guess far off: an
    // end taken before a move can lie well past or short of the real one, and the guess is mended only
    // frames later. So a move to the end keeps following the end, as the content's extent changes, until
    // the student scrolls away, and again once they scroll back to it.
    property bool followingEnd: false
    // True while the view moves itself (to the end, to a row); any other move of the content is the
    // student's, whichever way they scroll: wheel, scrollbar, flick or keys.
    property bool steering: false
    // What the animated move to the end drives; the move passes it on to the content as the view's own.
    property real steerY: 0
    onSteerYChanged: steerTo(steerY)

    function steerTo(y) {
        steering = true;
        contentY = y;
        steering = false;
    }

    // Whether the last step of a flick or a wheel turn brought the content to the end as it was then: a
    // reply growing meanwhile has moved the end on by the time the movement is over.
    property bool movedToEnd: false
    // The offset before the latest change. A move that is neither a flick, the wheel nor the scrollbar
    // comes from the keys, with the focus on the view: the list itself also moves the offset as it lays
    // rows out and the scrollbar writes it back, a fraction of a pixel off, as the content grows. So only
    // a move up, or one to the end, made with the focus here is the student's.
    property real shownY: 0

    // The student moved the content: away from the end it is no longer followed, brought to the end it is
    // again.
    function studentMoved(reachedEnd) {
        chases = 0;
        if (reachedEnd || contentY >= endContentY() - 1) {
            if (!followingEnd) {
                followingEnd = true;
                followEndLater();
            }
        } else if (followingEnd) {
            followingEnd = false;
            scrollAnimation.stop();
        }
    }

    NumberAnimation {
        id: scrollAnimation
        property double startedAt: 0
        target: view
        property: "steerY"
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        onFinished: view.followEnd()
    }

    function animateToEnd(duration) {
        followingEnd = true;
        scrollAnimation.stop();
        const end = endContentY();
        if (Math.abs(end - contentY) < 0.5)
            return;
        steerY = contentY;
        scrollAnimation.from = contentY;
        scrollAnimation.to = end;
        scrollAnimation.duration = duration;
        scrollAnimation.startedAt = Date.now();
        scrollAnimation.start();
    }

    function jumpToEnd() {
        followingEnd = true;
        scrollAnimation.stop();
        steering = true;
        if (count > 0)
            positionViewAtEnd();
        contentY = endContentY();
        steering = false;
    }

    // A search hit: the row's top at the top of the view (the list stops at its end for the last rows).
    function showRow(index) {
        followingEnd = false;
        scrollAnimation.stop();
        steering = true;
        positionViewAtIndex(index, ListView.Beginning);
        // The row keeps the view's top margin above it, as the first row does.
        contentY = Math.max(originY - topMargin, contentY - topMargin);
        steering = false;
    }

    // Jumps to the end made since the conversation last changed (a message, the reveal, the student, a
    // request to go to the end). The list mends its guesses in a few; past this many, a jump that only
    // makes the end move on again is not repeated: the view stays where it is until something changes.
    property int chases: 0
    readonly property int chasesAtMost: 40
    onCountChanged: chases = 0
    onIsSendingChanged: chases = 0

    // Called a turn after the extent changes, once the list has settled its guess for this frame.
    function followEnd() {
        const running = scrollAnimation.running;
        if (!followingEnd || moving || Math.abs(endContentY() - (running ? scrollAnimation.to : contentY)) < 0.5)
            return;
        const left = running ? scrollAnimation.duration - (Date.now() - scrollAnimation.startedAt) : 0;
        if (left > 0) {
            animateToEnd(left);
        } else if (chases < chasesAtMost) {
            ++chases;
            jumpToEnd();
        }
    }

    // Once, after whichever of these change together. Called through a local: Qt 6.4's linter takes
    // Qt.callLater for a property, not a method.
    function followEndLater() {
        const later = Qt.callLater;
        later(followEnd);
    }
    onFooterItemChanged: if (revealing) revealing.parent = footerItem
    onContentHeightChanged: if (followingEnd) followEndLater()
    onOriginYChanged: if (followingEnd) followEndLater()
    onHeightChanged: if (followingEnd) followEndLater()
    onMovementStarted: {
        followingEnd = false;
        scrollAnimation.stop();
    }

    onContentYChanged: {
        if (!attachedToScroll)
            return;
        if (moving)
            movedToEnd = contentY >= endContentY() - 1;
        else if (!steering && activeFocus && (contentY < shownY - 0.5 || contentY >= endContentY() - 1))
            studentMoved(false);
        shownY = contentY;
        if (scroll)
            scroll.offset = contentY - originY + topMargin;
    }

    Connections {
        target: view.scroll
        function onAnimateToEndRequested(durationMs) {
            view.chases = 0;
            view.animateToEnd(durationMs);
        }
        function onFollowToEndRequested(durationMs) {
            view.chases = 0;
            if (view.followingEnd)
                view.animateToEnd(durationMs);
        }
        function onJumpToEndRequested() {
            view.chases = 0;
            view.jumpToEnd();
        }
        function onShowRowRequested(index) {
            view.showRow(index);
        }
        // A view of the previous conversation going away after this one was built lets go of the
        // position; this one still holds it.
        function onHasViewChanged() {
            if (view.attachedToScroll && !view.scroll.hasView)
                view.scroll.hasView = true;
        }
    }

    // Reading by keyboard: once the student has clicked into the conversation (or Tab reached a reply's
    // button), the paging keys, Home and End and the arrows move through it.
    PointHandler {
        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (active && !view.activeFocus)
                view.forceActiveFocus(Qt.MouseFocusReason);
        }
    }
    Keys.onPressed: event => {
        event.accepted = readByKey(event.key, event.modifiers);
    }

    // One reading key: PageUp/PageDown, Home/End or an arrow moves through the conversation. Whether the
    // key was one of them. The page hands over the keys that the focused control leaves unused too.
    function readByKey(key, modifiers) {
        if (modifiers & ~Qt.KeypadModifier)
            return false;
        const page = Math.max(40, height - topMargin - bottomMargin - 40);
        let to;
        switch (key) {
        case Qt.Key_PageUp: to = contentY - page; break;
        case Qt.Key_PageDown: to = contentY + page; break;
        case Qt.Key_Up: to = contentY - 60; break;
        case Qt.Key_Down: to = contentY + 60; break;
        case Qt.Key_Home:
            if (count > 0)
                positionViewAtBeginning();
            to = originY - topMargin;
            break;
        case Qt.Key_End:
            jumpToEnd();
            return true;
        default:
            return false;
        }
        followingEnd = false;
        scrollAnimation.stop();
        contentY = Math.max(originY - topMargin, Math.min(endContentY(), to));
        ++scrolls;
        return true;
    }

    Component.onCompleted: {
        // Opens at the newest message, with no frame of the top in between. The model is given only now,
        // with the position far down, so that the first rows built are the last ones and not a screenful
        // of the oldest that would be thrown away at once.
        contentY = 1e7;
        model = messages;
        jumpToEnd();
        attachedToScroll = true;
        if (isTyping)
            startReveal();
        if (scroll) {
            scroll.hasView = true;
            scroll.offset = contentY - originY + topMargin;
        }
    }
    Component.onDestruction: {
        attachedToScroll = false;
        if (scroll)
            scroll.hasView = false;
    }
}
