#pragma once

#include <QtGlobal>

namespace noravi::bench {

// Resident memory of this process, from /proc (Linux).
qint64 residentBytes();
// The peak of resident memory since the last resetPeakResident().
qint64 peakResidentBytes();
void resetPeakResident();

} // namespace noravi::bench
