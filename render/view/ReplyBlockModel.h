#pragma once

#include "render/parsing/ReplyBlocks.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// The blocks of one reply as rows. It is given the whole text again at every change (the reveal re-parses
// everything it has shown so far) and touches only the rows whose block changed, so that the rows above
// keep their delegates.
class ReplyBlockModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // The text is the part of a reply revealed so far (see ReplyText::BeingRevealed).
    Q_PROPERTY(bool revealing READ revealing WRITE setRevealing NOTIFY revealingChanged)
    // Whether the reply has more blocks than `windowedAbove` (never when that is negative), for a view that
    // then builds only the blocks in sight. It turns true before the rows of such a reply go in and false
    // only once they are gone, so a view that builds every row is never handed them.
    Q_PROPERTY(bool windowed READ windowed NOTIFY windowedChanged)
    Q_PROPERTY(int windowedAbove READ windowedAbove WRITE setWindowedAbove NOTIFY windowedAboveChanged)
public:
    enum Role {
        // "spacer", "heading", "bullet", "numbered", "paragraph", "formula", "table", "code", "rule"
        KindRole = Qt::UserRole + 1,
        HeadingLevelRole,
        HeadingSizeRole, // unscaled font size of a heading, 0 otherwise
        TextRole,
        LabelRole,
        ListDepthRole,
        QuoteDepthRole,
        LanguageRole,
        TableRowsRole,       // a list of rows, each a list of cell texts, the header first
        TableAlignmentsRole, // per column: "left", "center", "right" or ""
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool revealing() const { return m_revealing; }
    void setRevealing(bool revealing);
    bool windowed() const { return m_windowed; }
    int windowedAbove() const { return m_windowedAbove; }
    void setWindowedAbove(int blocks);

    const QList<ReplyBlock>& blocks() const { return m_blocks; }

    static QString kindName(ReplyBlock::Kind kind);

signals:
    void textChanged();
    void countChanged();
    void revealingChanged();
    void windowedChanged();
    void windowedAboveChanged();

private:
    void update();
    bool windowedFor(qsizetype blocks) const { return m_windowedAbove >= 0 && blocks > m_windowedAbove; }
    void setWindowed(bool windowed);

    QString m_text;
    bool m_revealing = false;
    bool m_windowed = false;
    int m_windowedAbove = -1;
    QList<ReplyBlock> m_blocks;
};

} // namespace noravi
