/*
 * Parses a reply's text into blocks and serves them as rows, turning each new parse into updates
 * in place, at most one removal and at most one insertion. A change of text or of the revealing
 * state goes through `update`, which compares the new list with the old from both ends and leaves
 * `m_blocks` equal to the new one. `setWindowed` is called on both sides of the row changes, so
 * that the flag is up before a large reply arrives. The signals for the text and the state follow
 * once the rows are in place.
 */
#include "render/view/ReplyBlockModel.h"

#include <algorithm>

namespace noravi {

int ReplyBlockModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant ReplyBlockModel::data(const QModelIndex& index, int role) const {
    // A stale or foreign index yields an empty value instead of reading outside `m_blocks`.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReplyBlock& b = m_blocks[index.row()];
    switch (role) {
    case KindRole:
        return kindName(b.kind);
    case HeadingLevelRole:
        return b.headingLevel;
    case HeadingSizeRole:
        return b.kind == ReplyBlock::Kind::Heading ? headingBaseSize(b.headingLevel) : 0.0;
    case TextRole:
        return b.text;
    case LabelRole:
        return b.label;
    case ListDepthRole:
        return b.listDepth;
    case QuoteDepthRole:
        return b.quoteDepth;
    case LanguageRole:
        return b.language;
    case TableRowsRole: {
        QVariantList rows;
        rows.reserve(b.rows.size());
        for (const QStringList& row : b.rows)
            rows.append(row);
        return rows;
    }
    case TableAlignmentsRole: {
        QStringList aligns;
        for (ReplyBlock::Align a : b.alignments) {
            aligns.append(a == ReplyBlock::Align::Left     ? QStringLiteral("left")
                          : a == ReplyBlock::Align::Center ? QStringLiteral("center")
                          : a == ReplyBlock::Align::Right  ? QStringLiteral("right")
                                                           : QString());
        }
        return aligns;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> ReplyBlockModel::roleNames() const {
    return {{KindRole, "kind"},
            {HeadingLevelRole, "headingLevel"},
            {HeadingSizeRole, "headingSize"},
            {TextRole, "text"},
            {LabelRole, "label"},
            {ListDepthRole, "listDepth"},
            {QuoteDepthRole, "quoteDepth"},
            {LanguageRole, "language"},
            {TableRowsRole, "tableRows"},
            {TableAlignmentsRole, "tableAlignments"}};
}

QString ReplyBlockModel::kindName(ReplyBlock::Kind kind) {
    switch (kind) {
    case ReplyBlock::Kind::Spacer:
        return QStringLiteral("spacer");
    case ReplyBlock::Kind::Heading:
        return QStringLiteral("heading");
    case ReplyBlock::Kind::BulletItem:
        return QStringLiteral("bullet");
    case ReplyBlock::Kind::NumberedItem:
        return QStringLiteral("numbered");
    case ReplyBlock::Kind::Paragraph:
        return QStringLiteral("paragraph");
    case ReplyBlock::Kind::DisplayFormula:
        return QStringLiteral("formula");
    case ReplyBlock::Kind::Table:
        return QStringLiteral("table");
    case ReplyBlock::Kind::CodeBlock:
        return QStringLiteral("code");
    case ReplyBlock::Kind::Rule:
        return QStringLiteral("rule");
    }
    return {};
}

void ReplyBlockModel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    // The rows are brought up to date before the signal, so a handler of `textChanged` reads
    // blocks that match the text.
    update();
    emit textChanged();
}

void ReplyBlockModel::setRevealing(bool revealing) {
    if (revealing == m_revealing)
        return;
    m_revealing = revealing;
    // The parse depends on this state, so the same text may give other blocks.
    update();
    emit revealingChanged();
}

void ReplyBlockModel::setWindowedAbove(int blocks) {
    if (blocks == m_windowedAbove)
        return;
    m_windowedAbove = blocks;
    setWindowed(windowedFor(m_blocks.size()));
    emit windowedAboveChanged();
}

void ReplyBlockModel::setWindowed(bool windowed) {
    if (windowed == m_windowed)
        return;
    m_windowed = windowed;
    emit windowedChanged();
}

void ReplyBlockModel::update() {
    QList<ReplyBlock> next =
        parseBlocks(m_text, m_revealing ? ReplyText::BeingRevealed : ReplyText::Finished);
    // Before any row goes in: a view that builds every row lets go of the model first.
    if (windowedFor(next.size()))
        setWindowed(true);

    const qsizetype oldCount = m_blocks.size();
    const qsizetype newCount = next.size();
    const qsizetype shorter = std::min(oldCount, newCount);

    // Rows equal at both ends keep their delegates.
    qsizetype head = 0;
    while (head < shorter && m_blocks[head] == next[head])
        ++head;
    qsizetype tail = 0;
    // The limit keeps a block from being matched at both ends: from [A] to [A, A] the head takes
    // 1, `shorter - head` is 0, and the second A is inserted as a new row.
    while (tail < shorter - head && m_blocks[oldCount - 1 - tail] == next[newCount - 1 - tail])
        ++tail;

    // In the changed middle, rows that keep their kind are updated in place (only their text or label
    // differs), from the top down to the first change of kind and from the bottom up to the last: a row
    // reused for another reply with one block more or less builds only that block. The rest is replaced.
    const auto sameKind = [](const ReplyBlock& a, const ReplyBlock& b) {
        return a.kind == b.kind && a.headingLevel == b.headingLevel;
    };
    // From paragraph, heading, paragraph to paragraph, heading, bullet, paragraph, with every text
    // different, `same` stops at 2. Then the last pair matches and the ends go from 3 and 4 to 2
    // and 3: nothing is removed and only row 2 is inserted.
    qsizetype oldEnd = oldCount - tail;
    qsizetype newEnd = newCount - tail;
    qsizetype same = head;
    while (same < oldEnd && same < newEnd && sameKind(m_blocks[same], next[same]))
        ++same;
    for (qsizetype i = head; i < same; ++i)
        m_blocks[i] = next[i];
    // The empty role list tells views that any role may have changed.
    if (same > head)
        emit dataChanged(index(int(head)), index(int(same - 1)), {});
    const qsizetype keptBelow = newEnd;
    while (oldEnd > same && newEnd > same && sameKind(m_blocks[oldEnd - 1], next[newEnd - 1])) {
        --oldEnd;
        --newEnd;
    }

    if (oldEnd > same) {
        beginRemoveRows({}, int(same), int(oldEnd - 1));
        m_blocks.remove(same, oldEnd - same);
        endRemoveRows();
    }
    if (newEnd > same) {
        beginInsertRows({}, int(same), int(newEnd - 1));
        // With no rows left, nothing matched at either end, so `same` is 0 and `newEnd` is the
        // whole count; the later loop then has no rows to take from the emptied list.
        if (m_blocks.isEmpty()) {
            // A reply shown anew: the list is taken whole, not moved over block by block.
            m_blocks = std::move(next);
        } else {
            m_blocks.insert(same, newEnd - same, ReplyBlock{});
            std::move(next.begin() + same, next.begin() + newEnd, m_blocks.begin() + same);
        }
        endInsertRows();
    }
    // The lower rows are written only now, because they have their new indexes once the removal
    // and the insertion are done; `m_blocks` and `next` then line up index by index.
    if (keptBelow > newEnd) {
        for (qsizetype i = newEnd; i < keptBelow; ++i)
            m_blocks[i] = std::move(next[i]);
        emit dataChanged(index(int(newEnd)), index(int(keptBelow - 1)), {});
    }
    if (oldCount != newCount)
        emit countChanged();
    // `newCount` is used since `next` may have been moved from. A reply that shrank to the limit
    // or under it loses the flag here, after its surplus rows are gone.
    setWindowed(windowedFor(newCount));
}

} // namespace noravi
