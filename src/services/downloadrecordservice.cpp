/*
 * Adds, lists and deletes the user's installation records in the store. Each public call queues a
 * lambda under a new id; the matching slot later builds the address and body, sends them, and
 * turns the reply into one signal carrying that id. Only submitting is gated, by the configuration
 * switch, the login and the region, all judged at the time of the call. The switch is kept current
 * by the configuration watcher, whose thread writes it directly.
 */
#include "services/downloadrecordservice.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/utils.h"
#include "dconfig/dconfigwatcher.h"
#include "services/account/accountproxy.h"
#include "services/community/userlistjson.h"
#include "services/storeaddress.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;
using StoreService::ServicesInterface;

namespace {

const QString kRecordPath = u"/store-common-report/app/myInstalledRecord"_s;
const QString kDeletePath = u"/store-common-report/app/delMyInstalledRecord/v2"_s;
const QString kSwitchKey = u"downloadRecord"_s;

// A late reply or a reply error: no answer; else the reader's outcome.
template <typename Read>
ServicesInterface outcome(const WebReply &reply, Read read)
{
    return reply.failed() ? StoreService::ServicesNetworkError : read(reply.body);
}

} // namespace

DownloadRecordService::DownloadRecordService(QObject *parent)
    : StoreWebClient(u"record-client"_s, parent)
{
    qRegisterMetaType<StoreService::ServicesInterface>("StoreService::ServicesInterface");
    qRegisterMetaType<StoreService::AppList_Card>("StoreService::AppList_Card");
    qRegisterMetaType<QMap<QString, StoreService::AppBriefInfo>>("QMap<QString, AppBriefInfo>");
    // Connected before the first read, so a change that comes in between is still heard.
    initConnections();
    if (DConfigWatcher *watcher = DConfigWatcher::instance()) {
        const QVariant value = watcher->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kSwitchKey);
        // Without a readable setting the member keeps its initial value.
        if (value.isValid())
            m_recordsAllowed = value.toBool();
    }
    // Comes last, so the switch is set before the first request can run.
    start();
}

DownloadRecordService::~DownloadRecordService()
{
    // Done while all members still exist, because queued requests and their reply handlers use
    // this object.
    shutDown();
    CSingleton<DownloadRecordService>::forget(this);
}

void DownloadRecordService::initConnections()
{
    DConfigWatcher *watcher = DConfigWatcher::instance();
    if (!watcher)
        return;
    // Straight on the watcher's thread: the switch is atomic, and the next
    // call after a change already sees it.
    connect(watcher, &DConfigWatcher::sigValueChanged, this, &DownloadRecordService::slotDConfigValueChanged,
            Qt::DirectConnection);
}

void DownloadRecordService::slotDConfigValueChanged(const QString &appId, const QString &name,
                                                    const QString & /*subpath*/, const QString &key,
                                                    const QVariant &value)
{
    // The watcher also reports other settings, so application, name and key must all match. A
    // value that does not convert to a bool counts as off.
    if (appId == kDConfigWareLoftAppId && name == kDConfigWareLoftName && key == kSwitchKey)
        m_recordsAllowed = value.toBool();
}

bool DownloadRecordService::recordsAllowed() const
{
    return m_recordsAllowed;
}

void DownloadRecordService::setLoginLookup(std::function<Login()> lookup)
{
    // An empty function brings back the lookup through the account facade.
    m_loginLookup = std::move(lookup);
}

DownloadRecordService::Login DownloadRecordService::currentLogin() const
{
    if (m_loginLookup)
        return m_loginLookup();
    // Never made from here: without the facade (before start-up made it,
    // after the quit deleted it) nobody is logged in.
    AccountProxy *account = AccountProxy::existingInstance();
    if (!account)
        return Login{StoreService::LoggedOut, {}};
    return Login{account->getCurrentLoginState(), account->getUserInfoCache()};
}

// Returns 0 when a check refuses the records; nothing is queued then, so no reply signal follows
// and the caller must not wait for one.
qulonglong DownloadRecordService::submitMyRecord(const QStringList &packageKeys)
{
    if (!m_recordsAllowed)
        return 0;
    const Login login = currentLogin();
    if (login.state != StoreService::LoggedIn)
        return 0;
    // A missing region reads as an empty string and is refused like any other region.
    if (login.userInfo.value(u"Region"_s).toString() != "CN"_L1)
        return 0;
    // The keys are captured by value, since the lambda may run after the caller's list is gone.
    return queueRequest([this, packageKeys](qulonglong id) { slotSubmitMyRecord(id, packageKeys); });
}

qulonglong DownloadRecordService::requestAllRecord(int reqPageNum, int maxResults)
{
    // Page number and size are passed on unchecked, and no login is asked for here.
    return queueRequest([this, reqPageNum, maxResults](qulonglong id) { slotRequestAllRecord(id, reqPageNum, maxResults); });
}

qulonglong DownloadRecordService::requestDeleteRocord(QStringList packageNames)
{
    return queueRequest([this, packageNames](qulonglong id) { slotRequestDeleteRecord(id, packageNames); });
}

QByteArray DownloadRecordService::recordBody(const QStringList &packageKeys)
{
    // One object per key, in the order given; duplicates stay, and an empty list gives [].
    QJsonArray records;
    for (const QString &key : packageKeys) {
        // The key is used twice, once for the plain package name and once for its install mode, so
        // callers must pass the full key. The time is local and in 24-hour form: five past two in
        // the afternoon is written 14:05:00.
        records.append(QJsonObject{
            {u"pkgName"_s, Utils::ensurePackageName(key)},
            {u"time"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s)},
            {u"pkgInstallMode"_s, Utils::getPkgModeByPackageName(key)},
        });
    }
    return QJsonDocument(records).toJson(QJsonDocument::Compact);
}

void DownloadRecordService::slotSubmitMyRecord(qulonglong count, const QStringList &packageKeys)
{
    sendToStore(QByteArrayLiteral("POST"), StoreAddress::make(serverAddress(), kRecordPath), recordBody(packageKeys),
                [this, count](const WebReply &reply) {
                    Q_EMIT sigReplySubmitMyRecord(count, outcome(reply, &UserListJson::parseSubmitRecordReply));
                });
}

void DownloadRecordService::slotRequestAllRecord(qulonglong count, int reqPageNum, int maxResults)
{
    // Same path as submitting; the verb tells them apart. Page 2 with 20 entries is asked for as
    // reqPageNum=2 and maxResults=20.
    const QUrl url = StoreAddress::make(serverAddress(), kRecordPath, {},
                                        {{u"reqPageNum"_s, QString::number(reqPageNum)},
                                         {u"maxResults"_s, QString::number(maxResults)}});
    sendToStore(QByteArrayLiteral("GET"), url, QByteArray(), [this, count](const WebReply &reply) {
        StoreService::AppList_Card page;
        // Capturing the page by reference works because outcome() calls the reader at once, before
        // the page leaves scope.
        const ServicesInterface ret = outcome(reply, [&page](const QByteArray &body) {
            return UserListJson::parseRecordPage(body, page);
        });
        // A reader that fails midway may have filled part of the page, so listeners get an empty
        // one with every outcome but success.
        if (ret != StoreService::ServicesSuccess)
            page = StoreService::AppList_Card();
        Q_EMIT sigReplyAllRecordDataFinished(count, ret, page);
    });
}

void DownloadRecordService::slotRequestDeleteRecord(qulonglong count, const QStringList &packageNames)
{
    // An empty list is not refused: it goes out as [] and stands for all records, so a caller must
    // not pass an empty selection by accident.
    if (packageNames.isEmpty())
        qCDebug(logMain()) << "Empty pkgList, deleting all records...";
    // The names are sent as given, without the conversion that recordBody() applies to its keys.
    const QByteArray body = QJsonDocument(QJsonArray::fromStringList(packageNames)).toJson(QJsonDocument::Compact);
    sendToStore(QByteArrayLiteral("PUT"), StoreAddress::make(serverAddress(), kDeletePath), body,
                [this, count, packageNames](const WebReply &reply) {
                    // The names are echoed, whatever the outcome, so that a listener can tell
                    // which entries the reply is about.
                    Q_EMIT sigReplyDeleteRecordFinished(count, outcome(reply, &UserListJson::parseDeleteRecordReply),
                                                        packageNames);
                });
}
