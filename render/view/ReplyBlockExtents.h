#pragma once

#include "render/view/BlockHeightSums.h"
#include "render/view/ReplyBlockEstimate.h"
#include "render/view/ReplyBlockModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Where each block of a long reply stands, whether it is laid out or not: the measured height of every
// block that has been built, a guess from its text for the others. The reply's height is their sum from
// the moment its text is known, and it moves only by what a block built for the first time differs from
// its guess, so that the list holding the reply sees it at nearly its final height at once instead of
// growing from nothing as blocks come into sight.
class ReplyBlockExtents : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(noravi::ReplyBlockModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(qreal totalHeight READ totalHeight NOTIFY totalHeightChanged)
    // Changes whenever a block's top may have moved, for bindings that place blocks.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    using QObject::QObject;

    ReplyBlockModel* model() const { return m_model; }
    void setModel(ReplyBlockModel* model);
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);
    qreal totalHeight() const { return m_sums.total(); }
    int revision() const { return m_revision; }

    // The distance from the reply's top to the top of block `row`.
    Q_INVOKABLE qreal top(int row) const;
    // The block at `y` below the reply's top (the first or last one beyond the ends); -1 without blocks.
    Q_INVOKABLE int rowAt(qreal y) const;
    // A built block tells its height; it stands for the guess from then on.
    Q_INVOKABLE void measured(int row, qreal height);
    Q_INVOKABLE bool isMeasured(int row) const;

signals:
    void modelChanged();
    void widthChanged();
    void textScaleChanged();
    void totalHeightChanged();
    void revisionChanged();
    // Every guess was made anew (another width or text size, other blocks): the built blocks tell their
    // heights again.
    void estimatesRenewed();

private:
    double estimate(qsizetype row) const;
    void rebuild();
    void inserted(int first, int last);
    void removed(int first, int last);
    void changed(int first, int last);
    void publish(double totalBefore);

    QPointer<ReplyBlockModel> m_model;
    qreal m_width = 0;
    qreal m_textScale = 1;
    ReplyTextMetrics m_metrics;
    QList<bool> m_measured;
    BlockHeightSums m_sums;
    int m_revision = 0;
};

} // namespace noravi
