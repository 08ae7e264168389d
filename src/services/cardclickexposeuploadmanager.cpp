/*
 * Gives each card event an id, keeps a copy of it in a map while its request is open, and hands it
 * to the sender. The sender's finished signal brings the id back to slotUploadFinished, which
 * drops the copy.
 */
#include "services/cardclickexposeuploadmanager.h"

#include "common/logging.h"
#include "services/uploadlogservice.h"

#include <QMutexLocker>

CardClickExposeUploadManager *CardClickExposeUploadManager::instance()
{
    return CSingleton<CardClickExposeUploadManager>::getInstace();
}

CardClickExposeUploadManager::CardClickExposeUploadManager(QObject *parent)
    : QObject(parent)
    , m_uploadLogService(new UploadLogService)
{
    // Queued, so the slot runs from the event loop of the manager's thread and not inside the
    // sender's emit.
    connect(m_uploadLogService, &UploadLogService::sigUploadCardClickExposeEventFinished, this,
            &CardClickExposeUploadManager::slotUploadFinished, Qt::QueuedConnection);
}

CardClickExposeUploadManager::~CardClickExposeUploadManager()
{
    CSingleton<CardClickExposeUploadManager>::forget(this);
    delete m_uploadLogService;
}

UploadLogService *CardClickExposeUploadManager::sender() const
{
    return m_uploadLogService;
}

int CardClickExposeUploadManager::pendingCount() const
{
    const QMutexLocker locker(&m_mutex);
    return int(m_uploadTaskMap.size());
}

void CardClickExposeUploadManager::addUploadTask(UploadType type, const QString &source_id, int is_advert)
{
    _Card_ClickExpose_Data event;
    {
        const QMutexLocker locker(&m_mutex);
        // The id is taken before the type is checked: if event 2 is refused, the next one recorded
        // is 3.
        event.id = ++m_taskId;
        switch (type) {
        case Expose: event.type = 60; break;
        case Click: event.type = 61; break;
        default:
            qCWarning(logMain()) << "Unknown CardClickExpose UploadType:" << int(type);
            return;
        }
        event.source_id = source_id;
        event.is_advert = is_advert;
        m_uploadTaskMap.insert(event.id, event);
    }
    // The event is stored before the sender gets it, so that the finished signal finds its id. The
    // lock is released by then, since m_mutex is not recursive and should not be held during the
    // call.
    m_uploadLogService->uploadCardClickExposeEvent(event);
}

void CardClickExposeUploadManager::slotUploadFinished(qulonglong id)
{
    const QMutexLocker locker(&m_mutex);
    const auto it = m_uploadTaskMap.find(id);
    if (it == m_uploadTaskMap.end()) {
        qCWarning(logMain()) << "Upload task id not found:" << id;
        return;
    }
    qCDebug(logMain()) << "CardEvent" << it->type << "uploaded, source_id:" << it->source_id;
    m_uploadTaskMap.erase(it);
}
