import QtQuick
import QtQuick.Controls.Basic
import Noravi
import Noravi.Theme
import Noravi.Brand

// The starting screen while no conversation is open: the mark, the greeting and the cards that put a
// ready-made prompt into the composer. Nothing here sends.
Flickable {
    id: dashboard
    objectName: "studyDashboard"
    required property NoraviHomePageState homeState

    // Both follow the size at every layout pass.
    readonly property bool compact: height < 720
    readonly property real columnWidth: Math.max(0, Math.min(820, width - 46))
    readonly property int columns: columnWidth >= 710 ? 3 : columnWidth >= 470 ? 2 : 1
    readonly property real subjectCardWidth: (columnWidth - (columns - 1) * 10) / columns
    readonly property real topInset: compact ? 14 : 24

    readonly property var studyTools: [
        { glyph: "lightbulb", label: "Explicar",
          prompt: "Explicame este tema de manera clara, ordenada y con nivel universitario." },
        { glyph: "quiz", label: "Practicar", prompt: "Quiero practicar este tema con preguntas progresivas." },
        { glyph: "compare_arrows", label: "Comparar", prompt: "Quiero comparar dos conceptos." },
        { glyph: "psychology", label: "Razonar", prompt: "Quiero practicar razonamiento médico." }
    ]

    function suggest(prompt) {
        homeState.setSuggestedPrompt(prompt);
    }

    clip: true
    contentWidth: width
    contentHeight: content.implicitHeight + topInset + 14
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.Pane
    Accessible.name: "Panel de estudio"
    ScrollBar.vertical: ScrollBar { objectName: "dashboardScrollBar" }

    // The offset lives in the state holder, so it survives the dashboard being rebuilt.
    onContentYChanged: {
        if (homeState.dashboardScroll)
            homeState.dashboardScroll.offset = contentY;
    }
    Component.onCompleted: {
        const scroll = homeState.dashboardScroll;
        if (!scroll)
            return;
        const saved = scroll.offset;
        scroll.hasView = true;
        Qt.callLater(() => {
            dashboard.contentY = Math.max(0, Math.min(saved, dashboard.contentHeight - dashboard.height));
        });
    }
    Component.onDestruction: {
        if (homeState.dashboardScroll)
            homeState.dashboardScroll.hasView = false;
    }

    Connections {
        target: dashboard.homeState.dashboardScroll
        function onJumpToEndRequested() {
            toEnd.stop();
            dashboard.contentY = Math.max(0, dashboard.contentHeight - dashboard.height);
        }
        function onAnimateToEndRequested(durationMs) {
            toEnd.stop();
            toEnd.duration = durationMs;
            toEnd.to = Math.max(0, dashboard.contentHeight - dashboard.height);
            toEnd.start();
        }
    }
    // Content cut by the bottom edge fades out, so that it reads as more to scroll to.
    Rectangle {
        objectName: "dashboardBottomFade"
        parent: dashboard
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 18
        visible: dashboard.contentY + dashboard.height < dashboard.contentHeight - 1
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0) }
            GradientStop { position: 1; color: Theme.background }
        }
    }

    NumberAnimation {
        id: toEnd
        target: dashboard
        property: "contentY"
        easing.type: Easing.Bezier
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }

    Column {
        id: content
        objectName: "dashboardContent"
        x: Math.round((dashboard.width - width) / 2)
        y: dashboard.topInset
        width: dashboard.columnWidth
        spacing: 0

        BrandLogo {
            objectName: "dashboardLogo"
            anchors.horizontalCenter: parent.horizontalCenter
            logoHeight: dashboard.compact ? 64 : 88
            compactFallback: false
            maximumWidth: content.width
        }

        Item { width: 1; height: dashboard.compact ? 14 : 22 }

        Text {
            objectName: "dashboardGreeting"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "¿Qué querés estudiar hoy?"
            elide: Text.ElideRight
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: Theme.textTitle
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item { width: 1; height: dashboard.compact ? 14 : 20 }

        Grid {
            objectName: "subjectGrid"
            width: parent.width
            columns: dashboard.columns
            spacing: 10

            Repeater {
                model: dashboard.homeState.subjects
                delegate: SubjectCard {
                    required property var modelData
                    // The dashboard, above the grid, the column and the content item: its ids are out of a
                    // delegate's reach.
                    readonly property StudyDashboard dashboard: parent?.parent?.parent?.parent as StudyDashboard
                    subject: modelData
                    compact: dashboard.compact
                    width: dashboard.subjectCardWidth
                    onPromptChosen: prompt => dashboard.suggest(prompt)
                }
            }
        }

        Item { width: 1; height: 11 }

        ClinicalCasesCard {
            width: parent.width
            compact: dashboard.compact
            onPromptChosen: prompt => dashboard.suggest(prompt)
        }

        Item { width: 1; height: 13 }

        Text {
            objectName: "studyToolsCaption"
            text: "HERRAMIENTAS DE ESTUDIO"
            font.pixelSize: Theme.fontListCaption
            font.bold: true
            font.letterSpacing: Theme.letterSpacingListCaption
            color: Theme.textSecondary
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item { width: 1; height: 7 }

        Row {
            objectName: "studyToolRow"
            width: parent.width
            spacing: 8

            Repeater {
                model: dashboard.studyTools
                delegate: StudyToolCard {
                    required property var modelData
                    // The dashboard, above the row, the column and the content item: its ids are out of a
                    // delegate's reach.
                    readonly property StudyDashboard dashboard: parent?.parent?.parent?.parent as StudyDashboard
                    width: (dashboard.columnWidth - 3 * 8) / 4
                    glyph: modelData.glyph
                    label: modelData.label
                    prompt: modelData.prompt
                    onPromptChosen: prompt => dashboard.suggest(prompt)
                }
            }
        }
    }
}
