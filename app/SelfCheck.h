#pragma once

#include <QStringList>

class QTextStream;

namespace noravi {

class NoraviIAApp;

// `noravi-ia --self-check` opens the window, waits for its first frame, renders one formula through the
// whole engine (the TeX parser, the math font, the layout, the painter) and exits: 0 when both worked, 1
// otherwise, with one line per step on `out`. The packaging check runs it on the installed program, where a
// missing library, plugin, QML module or bundled file would otherwise only show on a student's machine.
bool selfCheckRequested(const QStringList& arguments);
int runSelfCheck(NoraviIAApp& app, QTextStream& out);

} // namespace noravi
