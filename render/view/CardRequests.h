#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Where the controls of a reply ask for a flash card: the card button of a stored reply and the selection
// menu of one of its lines hand over the item they sit in, and the window's card editor hears which stored
// message it belongs to. A reply still being revealed belongs to none.
class CardRequests : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The index of the stored reply row that holds `item`, or -1.
    Q_INVOKABLE static int messageIndexOf(QQuickItem* item);
    // Asks for a card from the reply holding `source`: the whole reply, or `selection` when not empty.
    Q_INVOKABLE void request(QQuickItem* source, const QString& selection = {});

signals:
    void cardRequested(int messageIndex, const QString& selection);
};

} // namespace noravi
