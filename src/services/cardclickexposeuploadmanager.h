#pragma once

#include "common/csingleton.h"
#include "common/storeservice_report.h"

#include <QMap>
#include <QMutex>
#include <QObject>

class UploadLogService;

// Reports to the data-collection endpoint that an item of a banner or picture
// card was shown (an exposure) or clicked: one GET per event, made at once by
// the manager's own sender; nothing is batched, stored or tried again.
// Lives on the GUI thread; callers get no result.
class CardClickExposeUploadManager : public QObject
{
    Q_OBJECT
public:
    enum UploadType : int {
        Expose = 0, // sent as event type 60
        Click = 1,  // sent as event type 61
    };
    Q_ENUM(UploadType)

    // The one manager, made on first use (GUI thread); it lives until the
    // process ends.
    static CardClickExposeUploadManager *instance();
    // Starts the sender's worker thread. Tests make managers of their own.
    explicit CardClickExposeUploadManager(QObject *parent = nullptr);
    ~CardClickExposeUploadManager() override;

    // Records one event (the next id, also used up by a type it refuses) and
    // hands it to the sender; returns at once.
    void addUploadTask(UploadType type, const QString &source_id, int is_advert);

    // Events handed to the sender whose requests have not ended.
    int pendingCount() const;
    // The sender, for tests that point it at a stand-in.
    UploadLogService *sender() const;

private Q_SLOTS:
    void slotUploadFinished(qulonglong id);

private:
    UploadLogService *m_uploadLogService = nullptr; // owned
    mutable QMutex m_mutex;
    quint64 m_taskId = 0;                                  // guarded by m_mutex
    QMap<quint64, _Card_ClickExpose_Data> m_uploadTaskMap; // guarded by m_mutex
};
