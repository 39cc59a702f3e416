#pragma once

#include <QString>
#include <QStringList>

namespace noravi {

// What the program's own file dialog makes of what the student typed and picked.

// The path a typed name stands for: an absolute path as it is, "~/" from the home folder, anything else
// inside `folder`. Empty when nothing but spaces was typed.
QString chosenPath(const QString& folder, const QString& typed);

// The name after the student picked the type with extension `extension`: a name ending in one of the
// dialog's types' extensions (`typeExtensions`, any case) takes the new one; any other name is left as
// typed, since the extension is added when the file is saved.
QString nameForType(const QString& name, const QString& extension, const QStringList& typeExtensions);

// The file a save goes to: a path that already ends in one of the types' extensions keeps it, so that a
// typed ".pdf" decides; any other gets the chosen type's.
QString pathForType(const QString& path, const QString& extension, const QStringList& typeExtensions);

// The extension inside a name filter such as "PDF (*.pdf)", without the dot; "" for one that takes every
// file ("*.*", "*").
QString filterExtension(const QString& nameFilter);

} // namespace noravi
