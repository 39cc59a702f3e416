#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace noravi {

// Whether a file is still on disk, looked up off the user-interface thread so that a slow or absent disk
// never holds a redraw. Each probe() looks again; until the first answer the file counts as present, as
// it was when it was attached.
class FileProbe : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY existsChanged)
    Q_PROPERTY(bool probing READ probing NOTIFY probingChanged)
public:
    explicit FileProbe(QObject* parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString& path);
    bool exists() const { return m_exists; }
    bool probing() const { return m_probing; }

    // Looks at the disk again; an answer to an earlier look that comes later is dropped.
    Q_INVOKABLE void probe();

signals:
    void pathChanged();
    void existsChanged();
    void probingChanged();

private:
    void setProbing(bool probing);

    QString m_path;
    bool m_exists = true;
    bool m_probing = false;
    quint64 m_generation = 0;
};

} // namespace noravi
