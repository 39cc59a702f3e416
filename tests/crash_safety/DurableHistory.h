#pragma once

#include "crash_safety/DurabilityReport.h"
#include "store/ChatRecords.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <vector>

namespace noravi::crash {

// What the store on disk must hold after the driver died: every message a "saved" line named, with the
// same content, and none of the conversations whose deletion was reported as stored. It starts from
// what the last verified load held, since the driver reads that and writes it back with each save.
class DurableHistory {
public:
    // Takes the driver's report lines of one run, in order.
    void apply(const ReportLine& line);
    // The problems of a loaded history, in words; empty when it holds what it must.
    QStringList check(const std::vector<Conversation>& loaded) const;
    // A verified load becomes the base for the next run.
    void adopt(const std::vector<Conversation>& loaded);

    qsizetype requiredMessages() const;
    bool requiresSpeed() const { return m_speedSaved; }

private:
    // Digests by message index; a conversation is present here once any of its messages is required.
    QMap<QString, QMap<qint64, QByteArray>> m_required;
    QSet<QString> m_deletionIssued;
    QSet<QString> m_deleted;
    bool m_speedSaved = false;
};

} // namespace noravi::crash
