import QtQuick

// The cards screen's list: its rows tell what they ask for through it, since a delegate cannot reach the
// screen's ids.
ListView {
    signal editAsked(string cardId, string front, string back, string tags)
    signal deleteAsked(string cardId, string front)
}
