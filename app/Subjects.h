#pragma once

#include <QList>
#include <QString>

namespace noravi {

// One subject card of the study dashboard. `icon` names a Material Icons glyph.
struct SubjectData {
    QString title;
    QString subtitle;
    QString icon;
    QString prompt;
};

const QList<SubjectData>& studySubjects();

} // namespace noravi
