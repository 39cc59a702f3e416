#pragma once

#include <QString>

namespace noravi::bench {

// A study reply of exactly `length` UTF-16 code units, written like the assistant writes: ten sections, each
// with a heading, prose with three inline formulas, bold and code, bullet and numbered items and one
// displayed formula (30 inline and 10 displayed formulas in all), padded with prose.
QString longStudyReply(qsizetype length = 10000);

} // namespace noravi::bench
