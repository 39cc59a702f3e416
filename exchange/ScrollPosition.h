#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// A scroll offset owned by the state holder and followed by one list view. Requests to move are signals
// that the attached view carries out; with no view attached they do nothing.
class ScrollPosition : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the state holder")
    Q_PROPERTY(qreal offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(bool hasView READ hasView WRITE setHasView NOTIFY hasViewChanged)
public:
    using QObject::QObject;

    qreal offset() const { return m_offset; }
    void setOffset(qreal offset) {
        if (offset == m_offset)
            return;
        m_offset = offset;
        emit offsetChanged();
    }
    bool hasView() const { return m_hasView; }
    void setHasView(bool attached) {
        if (attached == m_hasView)
            return;
        m_hasView = attached;
        emit hasViewChanged();
    }

    void animateToEnd(int durationMs) {
        if (m_hasView)
            emit animateToEndRequested(durationMs);
    }
    // An animated move to the end only while the view is following it: a student who scrolled away to
    // read is left where they are.
    void followToEnd(int durationMs) {
        if (m_hasView)
            emit followToEndRequested(durationMs);
    }
    void jumpToEnd() {
        if (m_hasView)
            emit jumpToEndRequested();
    }
    // Brings row `index` into view, its top at the top of the view.
    void showRow(int index) {
        if (m_hasView)
            emit showRowRequested(index);
    }

signals:
    void offsetChanged();
    void hasViewChanged();
    void animateToEndRequested(int durationMs);
    void followToEndRequested(int durationMs);
    void jumpToEndRequested();
    void showRowRequested(int index);

private:
    qreal m_offset = 0;
    bool m_hasView = false;
};

} // namespace noravi
