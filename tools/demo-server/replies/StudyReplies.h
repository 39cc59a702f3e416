#pragma once

#include <QString>

// The ready-made study replies, written in the reply markup: "#" headings, "-" and "*" bullets,
// numbered items, **bold**, `code`, $inline$ and $$displayed$$ TeX.
namespace noravi::demo {

QString cellBiologyReply();
QString histologyReply();
QString embryologyReply();
QString geneticsReply();
QString anatomyReply();
QString internalMedicineReply();
QString clinicalCaseReply();
QString practiceReply();
QString comparisonReply();
QString generalReply();

} // namespace noravi::demo
