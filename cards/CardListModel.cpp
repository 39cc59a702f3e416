/*
 * Keeps the cards sorted newest first and shows views the subset matching a search. m_cards owns
 * the cards, while m_shown holds the positions in m_cards of the visible rows, so a change to the
 * cards or the query has to be followed by refilter before views read rows again. setQuery,
 * replaceAll, put and remove do this inside a model reset.
 */
#include "cards/CardListModel.h"

#include "render/parsing/InlineRuns.h"

#include <QRegularExpression>
#include <algorithm>

namespace noravi {

namespace {

// Decomposing splits an accented letter into its base and a mark, and dropping the mark lets
// "angulo" find "Ángulo". Both query and card text go through here, so they compare alike.
QString folded(const QString& text) {
    QString decomposed = text.normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return decomposed.toCaseFolded();
}

// Equal creation times are settled by id, which keeps the order the same from one sort to the
// next.
bool newerFirst(const Card& a, const Card& b) {
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return a.id > b.id;
}

} // namespace

int CardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant CardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= int(m_shown.size()))
        return {};
    const Card& card = m_cards[std::size_t(m_shown[std::size_t(index.row())])];
    switch (role) {
    case IdRole:
        return card.id;
    case FrontRole:
        return card.front;
    case BackRole:
        return card.back;
    case BackStartRole:
        return backStart(card.back);
    case TagsRole:
        return card.tags.join(QLatin1Char(' '));
    default:
        return {};
    }
}

QHash<int, QByteArray> CardListModel::roleNames() const {
    return {{IdRole, "cardId"},
            {FrontRole, "front"},
            {BackRole, "back"},
            {BackStartRole, "backStart"},
            {TagsRole, "tags"}};
}

void CardListModel::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    // Sent before the rows are refiltered, so a directly connected slot still sees the old rows.
    emit queryChanged();
    beginResetModel();
    refilter();
    endResetModel();
}

// The pointer leads into m_cards and is only good until the cards next change.
const Card* CardListModel::find(const QString& id) const {
    const auto found =
        std::find_if(m_cards.begin(), m_cards.end(), [&](const Card& c) { return c.id == id; });
    return found == m_cards.end() ? nullptr : &*found;
}

void CardListModel::replaceAll(std::vector<Card> cards) {
    beginResetModel();
    m_cards = std::move(cards);
    std::stable_sort(m_cards.begin(), m_cards.end(), newerFirst);
    refilter();
    endResetModel();
    emit countChanged();
}

void CardListModel::put(Card card) {
    beginResetModel();
    const auto found =
        std::find_if(m_cards.begin(), m_cards.end(), [&](const Card& c) { return c.id == card.id; });
    const bool added = found == m_cards.end();
    if (added)
        m_cards.push_back(std::move(card));
    else
        *found = std::move(card);
    std::stable_sort(m_cards.begin(), m_cards.end(), newerFirst);
    refilter();
    endResetModel();
    if (added)
        emit countChanged();
}

bool CardListModel::remove(const QString& id) {
    // The search comes before the reset, so an unknown id leaves views undisturbed.
    const auto found =
        std::find_if(m_cards.begin(), m_cards.end(), [&](const Card& c) { return c.id == id; });
    if (found == m_cards.end())
        return false;
    beginResetModel();
    m_cards.erase(found);
    refilter();
    endResetModel();
    emit countChanged();
    return true;
}

// Builds a one-line preview from the visible text of the back, leaving out blank lines and one
// leading heading or list marker per line: "## Title" and "- item" give "Title item".
QString CardListModel::backStart(const QString& back) {
    QString line;
    for (const QString& part : back.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString shown;
        for (const InlineRun& run : richText(part.trimmed()))
            shown += run.text;
        shown.remove(QStringLiteral("$$"));
        static const QRegularExpression marker(QStringLiteral("^(#+|[-*]|\\d+\\.)\\s+"));
        shown.remove(marker);
        if (shown.trimmed().isEmpty())
            continue;
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += shown.trimmed();
        // Stops once the limit is passed, so a long reply is not parsed to its end; the cut below
        // then adds the ellipsis.
        if (line.size() > backStartLength)
            break;
    }
    if (line.size() > backStartLength)
        line = line.left(backStartLength).trimmed() + QChar(0x2026);
    return line;
}

// Must run between beginResetModel and endResetModel, since it replaces the rows. The signal
// compares sizes only, so a new selection with the same number of rows does not emit it.
void CardListModel::refilter() {
    const int before = int(m_shown.size());
    m_shown.clear();
    const QStringList words =
        folded(m_query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (int i = 0; i < int(m_cards.size()); ++i) {
        const Card& card = m_cards[std::size_t(i)];
        if (!words.isEmpty()) {
            const QString haystack =
                folded(card.front + QLatin1Char('\n') + card.back + QLatin1Char('\n') + card.tags.join(' '));
            // Each word must occur somewhere in the front, back or tags, in any order and also
            // inside longer words. An empty query has no words and shows every card.
            if (!std::all_of(words.begin(), words.end(),
                             [&](const QString& w) { return haystack.contains(w); }))
                continue;
        }
        m_shown.push_back(i);
    }
    if (int(m_shown.size()) != before)
        emit shownCountChanged();
}

} // namespace noravi
