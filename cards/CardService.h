#pragma once

#include "async/Lifetime.h"
#include "cards/Card.h"
#include "cards/CardListModel.h"
#include "render/export/ExportFile.h"

#include <QCoroQmlTask>
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace noravi {

class PreferenceStore;

// The student's flash cards, kept in the preference store under noravi_cards_v1 and saved like the
// history: the whole list at every change, encoded on the store's worker, after the stored list was read so
// that nothing overwrites it; a stored value that cannot be read is kept aside in the data folder first.
class CardService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the state holder")
    Q_PROPERTY(noravi::CardListModel* model READ model CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool exporting READ exporting NOTIFY exportingChanged)
    // Whether the cards screen stands in the content area; opening a conversation puts it away.
    Q_PROPERTY(bool screenShown READ screenShown WRITE setScreenShown NOTIFY screenShownChanged)
public:
    static inline const QString cardsKey = QStringLiteral("noravi_cards_v1");
    static inline const QString saveFailedNotice =
        QStringLiteral("No se pudieron guardar las tarjetas. Revisá el espacio libre en el disco.");
    enum class ExportType { Package, Text };

    CardService(PreferenceStore* store, QString dataFolder, Lifetime::Guard owner, QObject* parent = nullptr);

    CardListModel* model() const { return m_model; }
    int count() const { return m_model->count(); }
    bool exporting() const { return m_exporting; }
    bool screenShown() const { return m_screenShown; }
    void setScreenShown(bool shown) {
        if (shown == m_screenShown)
            return;
        m_screenShown = shown;
        emit screenShownChanged();
    }

    QCoro::Task<> load();
    // Adds a card (empty id) or changes one; `tags` is the editor's text, tags split at spaces and commas.
    // True once the list with it is stored; on false the card stays in the list for this run.
    Q_INVOKABLE QCoro::QmlTask saveCard(const QString& id, const QString& front, const QString& back,
                                        const QString& tags, const QString& conversationId) {
        return saveCardTask(id, front, back, tags, conversationId);
    }
    QCoro::Task<bool> saveCardTask(QString id, QString front, QString back, QString tags,
                                   QString conversationId);
    Q_INVOKABLE QCoro::QmlTask deleteCard(const QString& id) { return deleteCardTask(id); }
    QCoro::Task<bool> deleteCardTask(QString id);
    // Writes every card as an Anki package or text file, off the user-interface thread, and fills
    // `result`.
    QCoro::Task<> exportCards(QString path, ExportType type, std::shared_ptr<ExportResult> result);

    // The tags of the editor's text.
    static QStringList splitTags(const QString& text);

signals:
    void countChanged();
    void exportingChanged();
    void screenShownChanged();
    void saveFailed(const QString& notice);
    // The stored list was read (or could not be).
    void loadEnded();

private:
    QCoro::Task<bool> save();
    QCoro::Task<> waitForRead();
    QString newId();

    PreferenceStore* m_store;
    QString m_dataFolder;
    Lifetime::Guard m_owner;
    CardListModel* m_model;
    bool m_readEnded = false;
    bool m_lastSaveWritten = true;
    bool m_exporting = false;
    bool m_screenShown = false;
    qint64 m_lastId = 0;
};

} // namespace noravi
