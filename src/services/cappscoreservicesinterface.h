#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "services/storewebclient.h"

#include <QByteArray>
#include <QString>

// The web client of application scores: an application's rating summary
// with the user's own rating, and the user's rating (one to five stars).
// Reached through CSingleton<CAppScoreServicesInterface>::getInstace() (no
// parent), which starts its worker thread; deleted by the application at quit.
//
// Both requests return their id at once (1 for the first of the client) and
// are answered by one signal carrying that id, on the worker thread. An
// application id that is not a decimal number is refused with -1 and
// nothing is sent.
class CAppScoreServicesInterface : public StoreWebClient
{
    Q_OBJECT
public:
    explicit CAppScoreServicesInterface(QObject *parent = nullptr);
    ~CAppScoreServicesInterface() override;

    // 1 with the record; 0 after a reply error or HTTP error status; -1 for
    // a late reply, a blank body, one that is no JSON object or an envelope
    // status other than 200.
    qulonglong getAppScore(QString appid);
    // 1 for envelope status 200; 0 after a reply error, a late reply or a
    // body that is no JSON; -1 for other JSON or another status. The body is
    // {"appid": "<appid>", "star": n}, indented.
    qulonglong putAppScore(QString appid, int star);

    // Reads a score reply into `score`; false for a blank body, no JSON
    // object (warned of) or a status other than 200 (`score` untouched).
    static bool parseAppScoreData(const QByteArray &body, StoreService::_AppScore &score);
    // The rating's body.
    static QByteArray ratingBody(const QString &appid, int star);

Q_SIGNALS:
    void sigReplyAppScoreData(qulonglong replyCount, StoreService::ServicesInterface ret, QString appid,
                              StoreService::AppScore score);
    void sigReplyPutAppScore(qulonglong replyCount, StoreService::ServicesInterface ret, QString appid, int star);

private:
    void getAppScoreImply(quint64 count, const QString &appid);
    void putAppScoreImply(quint64 count, const QString &appid, int star);
};
