#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <Qt>

class QQuickItem;
class QQuickWindow;

namespace noravi::testing {

// A left click at the centre of the item, or at a point of it in its own coordinates.
void click(QQuickItem* item);
void clickAt(QQuickItem* item, QPointF local);

// One key press per character with the character as its text, accents included, as a keyboard layout
// delivers them, to whatever has the focus.
void typeText(QQuickWindow* window, const QString& text);
void pressKey(QQuickWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {});

// Drags files over the window and drops them in its middle, as the desktop does.
void dropFiles(QQuickWindow* window, const QList<QUrl>& files);

// Turns the mouse wheel at a point of the window by `notches` notches: up (towards the top of the
// content) for a positive count, down for a negative one, one event a notch as a wheel sends them.
void turnWheel(QQuickWindow* window, QPointF scenePoint, int notches);
// Presses the left button at `from`, moves to `to` in small steps and lets go, as a hand drags.
void dragMouse(QQuickWindow* window, QPointF from, QPointF to);
// Drags files over the window and away from it again without dropping them.
void dragFilesAcross(QQuickWindow* window, const QList<QUrl>& files);
// Waits until the window has drawn a new frame, so that layouts are done and positions are final.
bool waitForFrame(QQuickWindow* window);

} // namespace noravi::testing
