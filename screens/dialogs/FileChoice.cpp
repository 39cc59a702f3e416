/*
 * Turns a typed file name into a clean path and fits its extension to a chosen file type.
 * Extensions are compared in lower case and without the dot, so typeExtensions must hold them that
 * way.
 */
#include "screens/dialogs/FileChoice.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace noravi {

namespace {

// The extension of the last component, lower case; "" when it has none.
QString suffixOf(const QString& name) {
    const QString last = name.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    // A leading dot starts a hidden name, not an extension: ".bashrc" gives "", "a.tar.gz" gives
    // "gz".
    return dot <= 0 ? QString() : last.mid(dot + 1).toLower();
}

} // namespace

QString chosenPath(const QString& folder, const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    if (name == u"~")
        return QDir::homePath();
    if (name.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(QDir::homePath() + name.mid(1));
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(QDir::fromNativeSeparators(name));
    return QDir::cleanPath(QDir(folder).filePath(QDir::fromNativeSeparators(name)));
}

QString nameForType(const QString& name, const QString& extension, const QStringList& typeExtensions) {
    const QString suffix = suffixOf(name);
    if (suffix.isEmpty() || !typeExtensions.contains(suffix) || extension.isEmpty())
        return name;
    // With "pdf" as the extension, "notes.TXT" becomes "notes.pdf" if "txt" is listed; "v1.2"
    // stays as it is.
    return name.chopped(suffix.size()) + extension;
}

QString pathForType(const QString& path, const QString& extension, const QStringList& typeExtensions) {
    if (path.isEmpty() || extension.isEmpty() || typeExtensions.contains(suffixOf(path)))
        return path;
    // Adds rather than replaces: "report.v2" becomes "report.v2.pdf".
    return path + u'.' + extension;
}

QString filterExtension(const QString& nameFilter) {
    // Anchored at the end, so the last pattern counts: "Images (*.png *.jpg)" gives "jpg", "All
    // files (*)" gives "".
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)\\)?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

} // namespace noravi
