#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ApplicationTextLabel;
class NoBearigCommandLinkButton;

// "Ask for update" of an application's detail views: the reminder to the
// maker and the count of reminders, through the feedback service, on the
// view's button and count label.
//
// setApplication asks for the count; its answers tell nothing, and only
// the answers to a user's ask are told. One ask at a time: a click while
// one is on its way, until the count after it is in, sends nothing. A
// click with the package not installed sends nothing and tells so. Only
// answers to the latest request of a kind for the application count.
// GUI thread only.
class AskForUpdate : public QObject
{
    Q_OBJECT
public:
    // How an outcome is told to the user.
    using Tell = std::function<void(bool success, const QString &text)>;

    // The count label gets the width of `minimumWidthText` as its least.
    AskForUpdate(NoBearigCommandLinkButton *button, ApplicationTextLabel *countLabel,
                 const QString &minimumWidthText, Tell tell, QObject *parent);

    // The application's id (the service's) and package key; asks for its count.
    void setApplication(const QString &id, const QString &packageKey);
    void click();

    bool isPending() const { return m_pending; }
    QString countText() const { return m_countText; }

Q_SIGNALS:
    // The count label shows a new count.
    void countShown();

private:
    void query();
    void onPut(qulonglong id, StoreService::ServicesInterface status, const QString &appid);
    void onInfo(qulonglong id, StoreService::ServicesInterface status, const QString &appid,
                const StoreService::AppUrgeMoreInfoData &info);

    QPointer<NoBearigCommandLinkButton> m_button;
    QPointer<ApplicationTextLabel> m_countLabel;
    QString m_minimumWidthText;
    Tell m_tell;
    QString m_id;
    QString m_packageKey;
    QString m_countText;
    quint64 m_infoRequestId = 0;
    quint64 m_askRequestId = 0;
    bool m_quiet = true;   // answers to the first query raise no message
    bool m_pending = false; // an ask the user made is under way
};
