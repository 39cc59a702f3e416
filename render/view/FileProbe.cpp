/*
 * Answers from a pool thread whether the current path has a file, while the properties and signals
 * stay on the object's own thread. A new path starts a probe, and a generation number ties each
 * answer to its request.
 */
#include "render/view/FileProbe.h"

#include "render/view/LocalFiles.h"

#include <QPointer>
#include <QtConcurrent>

namespace noravi {

FileProbe::FileProbe(QObject* parent) : QObject(parent) {
}

void FileProbe::setPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
    probe();
}

void FileProbe::setProbing(bool probing) {
    if (probing == m_probing)
        return;
    m_probing = probing;
    emit probingChanged();
}

void FileProbe::probe() {
    const quint64 generation = ++m_generation;
    setProbing(true);
    auto* watcher = new QFutureWatcher<bool>(this);
    // Connected before setFuture so that a quick finish is not missed; if two probes overlap, only
    // generation 2's answer is used.
    connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        const bool found = watcher->result();
        setProbing(false);
        if (found != m_exists) {
            m_exists = found;
            emit existsChanged();
        }
    });
    watcher->setFuture(QtConcurrent::run([path = m_path] { return LocalFiles::exists(path); }));
}

} // namespace noravi
