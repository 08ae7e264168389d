#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_report.h"
#include "services/storewebclient.h"

#include <QByteArray>
#include <QString>

class QNetworkRequest;

// Delivers two kinds of small record, one request each, on a worker thread of
// its own: the signed download and install reports, posted to the store
// server, and the card click and exposure events, sent as a GET to the
// data-collection endpoint. Made and owned by the report queue and by the
// card event manager; it hands out no ids of its own: every record carries
// its manager's id, and each record handed over is answered by exactly one
// finished signal with that id, emitted on the worker thread.
class UploadLogService : public StoreWebClient
{
    Q_OBJECT
public:
    // Reads the store server's base address, starts the read of the system's
    // identity and the worker thread; waits for nothing.
    explicit UploadLogService(QObject *parent = nullptr);
    ~UploadLogService() override;

    // Queue one record to the worker thread and return at once. Any thread.
    void uploadDownloadLogData(_BI_DownloadInstall_Data data);
    void uploadCardClickExposeEvent(const _Card_ClickExpose_Data &data);

    // The data-collection endpoint's base address (a built-in https address);
    // reaches the events queued after it.
    void setEventEndpoint(const QString &address);

    // The report's body: one compact JSON object, keys in alphabetical order.
    static QByteArray reportBody(const _BI_DownloadInstall_Data &data);
    // True only for an envelope with "status" 200.
    static bool parseUploadResult(const QByteArray &body);

Q_SIGNALS:
    // `isSuccess` only when the store server accepted the report.
    void sigUploadFinish(qulonglong taskid, bool isSuccess);
    void sigUploadCardClickExposeEventFinished(qulonglong id);

private:
    void OnUploadDownloadLogDataSlot(const BI_DownloadInstall_Data &data);
    void slotUploadCardClickExposeEvent(const Card_ClickExpose_Data &data);
    // Only the event's User-Agent: no identity headers of the store's.
    void initRequestHeaderForCardClickExposeEvent(_Card_ClickExpose_Data data, QNetworkRequest &request);

    QString m_eventEndpoint; // touched on the worker thread once started
};
