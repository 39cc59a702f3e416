#pragma once

#include <QStringList>

class QCoreApplication;

namespace noravi {

// The toolkit's own words (file dialog, standard buttons, text menus) in Spanish, from Qt's translation
// catalogues where the platform keeps them. Gives the catalogues that could not be loaded; the program
// then shows those words in English and carries on.
QStringList installToolkitTranslations(QCoreApplication& application);

} // namespace noravi
