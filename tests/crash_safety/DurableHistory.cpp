/*
 * Records what the report lines say is stored and compares that record with a history loaded
 * later. apply adds the lines of a run, check reads the record without changing it, and adopt
 * replaces the required messages with those of the load. adopt takes its argument as correct, so
 * it belongs after a check that found no problems.
 */
#include "crash_safety/DurableHistory.h"

namespace noravi::crash {

void DurableHistory::apply(const ReportLine& line) {
    switch (line.kind) {
    case ReportLine::Kind::Saved:
        // A later line for the same index replaces the earlier digest, so the newest reported
        // content is what counts.
        m_required[line.id].insert(line.index, line.digest);
        break;
    case ReportLine::Kind::Deleting:
        m_deletionIssued.insert(line.id);
        break;
    case ReportLine::Kind::Deleted:
        m_deleted.insert(line.id);
        m_required.remove(line.id);
        break;
    case ReportLine::Kind::Speed:
        m_speedSaved = true;
        break;
    default:
        break;
    }
}

QStringList DurableHistory::check(const std::vector<Conversation>& loaded) const {
    QStringList problems;
    QMap<QString, const Conversation*> byId;
    for (const Conversation& c : loaded) {
        if (byId.contains(c.id))
            problems << QStringLiteral("conversation %1 is stored twice").arg(c.id);
        byId.insert(c.id, &c);
    }
    for (auto it = m_required.cbegin(); it != m_required.cend(); ++it) {
        const Conversation* c = byId.value(it.key());
        if (!c) {
            // A deletion that was issued but not confirmed may have reached the disk or not, so
            // absence is accepted here; if the conversation is still there, its messages are
            // checked as usual.
            if (!m_deletionIssued.contains(it.key()))
                problems << QStringLiteral("conversation %1 is lost").arg(it.key());
            continue;
        }
        for (auto m = it.value().cbegin(); m != it.value().cend(); ++m) {
            // With 3 messages stored the valid indexes are 0 to 2, so a required index 3 is lost.
            // Stored messages beyond the required ones are no problem.
            if (m.key() >= c->messages.size())
                problems << QStringLiteral("message %1 of conversation %2 is lost (%3 stored)")
                                .arg(m.key())
                                .arg(it.key())
                                .arg(c->messages.size());
            else if (messageDigest(c->messages[m.key()]) != m.value())
                problems << QStringLiteral("message %1 of conversation %2 differs from what was saved")
                                .arg(m.key())
                                .arg(it.key());
        }
    }
    for (const QString& id : m_deleted)
        if (byId.contains(id))
            problems << QStringLiteral("deleted conversation %1 is back").arg(id);
    return problems;
}

void DurableHistory::adopt(const std::vector<Conversation>& loaded) {
    // m_deleted is kept, so a conversation deleted in an earlier run must stay away in later ones
    // too.
    m_required.clear();
    m_deletionIssued.clear();
    for (const Conversation& c : loaded) {
        // The lookup creates the entry even for a conversation without messages, so check will
        // still miss it if it disappears.
        QMap<qint64, QByteArray>& digests = m_required[c.id];
        for (qsizetype i = 0; i < c.messages.size(); ++i)
            digests.insert(i, messageDigest(c.messages[i]));
    }
}

qsizetype DurableHistory::requiredMessages() const {
    qsizetype count = 0;
    for (const auto& digests : m_required)
        count += digests.size();
    return count;
}

} // namespace noravi::crash
