#include "dbus/dbusmessagethread.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QThread>

namespace {

constexpr char kOwnPackageKey[] = "orvane-ware-loft:1";

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

void hubNothingToOpen(const QString &key, qint64 size)
{
    if (DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace())
        hub->insertInstallCantOpenList(key, size);
}

bool isJobType(int type)
{
    return type == InstalledPackagesJob || (type >= OnTheShelvesAppsJob && type <= AgreeVersionJob);
}

// Parses `data` into a default record appended to `list`; an empty text adds nothing.
template <typename Record>
void appendParsed(const QByteArray &data, QList<Record> &list)
{
    if (data.isEmpty())
        return;
    Record record;
    record.parseJsonByteArray(data);
    list.append(record);
}

} // namespace

DbusMessageThread::DbusMessageThread(ThreadType type, QStringList args, QObject *parent, const QDBusConnection &bus)
    : QObject(parent)
    , m_bus(bus)
    , m_type(type)
    , m_args(std::move(args))
    , m_nothingToOpen(&hubNothingToOpen)
{
    StoreService::registerMetaTypes();
    registerOperationRecordMetaTypes();

    if (m_type == SignalListenerType) {
        m_dbusMessageManager = DbusMessageManager::instence();
        listenSignal();
        return;
    }
    if (!isJobType(m_type)) {
        qCWarning(logMain()) << "DbusMessageThread: no job of type" << int(m_type);
        return;
    }
    if (parent) {
        // A job moves to its own thread, which an object with a parent cannot.
        qCWarning(logMain()) << "DbusMessageThread: a job takes no parent, type" << int(m_type);
        setParent(nullptr);
    }
    // Started from the creating thread's event loop, after the requester
    // has connected to the result.
    QMetaObject::invokeMethod(this, &DbusMessageThread::startWorker, Qt::QueuedConnection);
}

DbusMessageThread::~DbusMessageThread()
{
    if (m_thread) {
        m_thread->requestInterruption();
        m_thread->quit();
    }
}

bool DbusMessageThread::isValid() const
{
    return m_type == SignalListenerType || isJobType(m_type);
}

void DbusMessageThread::setReplyTimeout(int ms)
{
    m_replyTimeoutMs = ms;
}

void DbusMessageThread::setNothingToOpenHandler(NothingToOpenHandler handler)
{
    m_nothingToOpen = std::move(handler);
}

void DbusMessageThread::startWorker()
{
    if (m_started)
        return;
    m_started = true;
    m_thread = new QThread;
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
    QMetaObject::invokeMethod(this, &DbusMessageThread::setFunction, Qt::QueuedConnection);
}

void DbusMessageThread::setFunction()
{
    switch (m_type) {
    case InstalledPackagesJob: getAllInstalledApp(); break;
    case OnTheShelvesAppsJob: getLocalOnTheShelvesAppInfo(); break;
    case PackageLatestInfoJob: getPackgeInfoList(); break;
    case WareLoftPackageInfoJob: getWareLoftPackageInfo(); break;
    case InstallHistoryJob: getHistoryInstalledPackageList(); break;
    case AptOperationListJob: getAptOperationList(); break;
    case PackageAptOperationJob: getPackageAptOperationInfo(); break;
    case AgreeStateJob: getAgreeState(); break;
    case AgreeVersionJob: getAgreeVersion(); break;
    case SignalListenerType: break;
    }
}

void DbusMessageThread::callDaemon(const QString &method, const QVariantList &args,
                                   void (DbusMessageThread::*handler)(QDBusPendingCallWatcher *))
{
    QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kDaemonService),
                                                          QString::fromLatin1(kDaemonPath),
                                                          QString::fromLatin1(kDaemonInterface), method);
    message.setArguments(args);
    // A child of the job, so a job deleted before its reply takes it along.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, m_replyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, handler, method](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (w->isError())
            qCWarning(logMain()) << method << "failed:" << w->error().name() << w->error().message();
        (this->*handler)(w);
    });
}

QStringList DbusMessageThread::replyStringList(QDBusPendingCallWatcher *watcher)
{
    const QDBusMessage reply = watcher->reply();
    if (watcher->isError() || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toStringList();
}

QString DbusMessageThread::replyString(QDBusPendingCallWatcher *watcher)
{
    const QDBusMessage reply = watcher->reply();
    if (watcher->isError() || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

void DbusMessageThread::getAllInstalledApp()
{
    qCDebug(logMain()) << "GetLocalPackageList start";
    callDaemon(QStringLiteral("GetLocalPackageList"), {}, &DbusMessageThread::onInstalledPackagesReply);
}

void DbusMessageThread::getLocalOnTheShelvesAppInfo()
{
    qCDebug(logMain()) << "GetLocalOnTheShelvesAppInfo start";
    callDaemon(QStringLiteral("GetLocalOnTheShelvesAppInfo"), {}, &DbusMessageThread::onOnTheShelvesReply);
}

void DbusMessageThread::getPackgeInfoList()
{
    qCDebug(logMain()) << "GetPackageLatestList start" << m_args.size();
    callDaemon(QStringLiteral("GetPackageLatestList"), {QVariant(m_args), QVariant(false)},
               &DbusMessageThread::onPackageLatestReply);
}

void DbusMessageThread::getWareLoftPackageInfo()
{
    m_args = QStringList{QString::fromLatin1(kOwnPackageKey)};
    getPackgeInfoList();
}

void DbusMessageThread::getHistoryInstalledPackageList()
{
    qCDebug(logMain()) << "GetHistoryInstalledPackageList start";
    callDaemon(QStringLiteral("GetHistoryInstalledPackageList"), {}, &DbusMessageThread::onHistoryReply);
}

void DbusMessageThread::getAptOperationList()
{
    callDaemon(QStringLiteral("GetAptOperationList"), {}, &DbusMessageThread::onAptOperationListReply);
}

void DbusMessageThread::getPackageAptOperationInfo()
{
    if (m_args.isEmpty()) {
        qCWarning(logMain()) << "GetPackageAptOperationInfo without a package key";
        Q_EMIT finish({});
        return;
    }
    qCDebug(logMain()) << "GetPackageAptOperationInfo start";
    callDaemon(QStringLiteral("GetPackageAptOperationInfo"), {QVariant(m_args.first())},
               &DbusMessageThread::onPackageAptOperationReply);
}

void DbusMessageThread::getAgreeState()
{
    callDaemon(QStringLiteral("GetAgreeState"), {}, &DbusMessageThread::onAgreeReply);
}

void DbusMessageThread::getAgreeVersion()
{
    callDaemon(QStringLiteral("GetAgreeVersion"), {}, &DbusMessageThread::onAgreeReply);
}

void DbusMessageThread::onInstalledPackagesReply(QDBusPendingCallWatcher *watcher)
{
    const QStringList entries = replyStringList(watcher);
    qCInfo(logMain()) << "GetLocalPackageList end";
    for (const QString &entry : entries)
        storeInstalledPackage(entry);
    Q_EMIT finish({});
}

void DbusMessageThread::storeInstalledPackage(const QString &entry)
{
    // "{key version size channel [desktop files]}"
    const QStringList parts = entry.split(QLatin1Char('['));
    const QStringList fields = parts.first().split(QLatin1Char(' '));
    if (fields.size() < 4) {
        qCWarning(logMain()) << "Parse LocalPackageInfo error:" << entry;
        return;
    }
    const QString key = QString(fields.at(0)).remove(QLatin1Char('{'));
    DBussMessageStorer *storer = store();
    storer->addLocalPackageVersionMapItem(key, fields.at(1));
    storer->addLocalPackageSizeMapItem(key, fields.at(2));
    storer->addLocalPackageChannelMapItem(key, fields.at(3));

    bool ok = false;
    qint64 size = fields.at(2).toLongLong(&ok, 10);
    if (!ok)
        size = 0;
    // Without a "[" the entry names no desktop file at all.
    insertPackageDesktopMap(key, parts.size() > 1 ? parts.last() : QString(), size);
}

void DbusMessageThread::insertPackageDesktopMap(const QString &key, const QString &desktopText, qint64 size)
{
    if (desktopText.isEmpty() || desktopText == QLatin1String("]}") || desktopText == QLatin1String("]")) {
        if (m_nothingToOpen)
            m_nothingToOpen(key, size);
        return;
    }
    QStringList desktops = desktopText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (desktops.isEmpty())
        return;
    desktops.last().remove(QLatin1String("]}"));
    desktops.last().remove(QLatin1Char(']'));
    if (!desktops.first().isEmpty())
        store()->addLocalPackageDesktopMap(key, desktops);
}

void DbusMessageThread::onOnTheShelvesReply(QDBusPendingCallWatcher *watcher)
{
    const QStringList entries = replyStringList(watcher);
    DBussMessageStorer *storer = store();
    for (const QString &entry : entries) {
        if (entry.trimmed().isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(entry.toUtf8(), &error);
        if (!document.isObject()) {
            qCDebug(logMain()) << "parseJson:" << error.errorString() << entry;
            continue;
        }
        StoreService::AppBriefInfo record;
        record.fromJsonObject(document.object());
        storer->addOnTheShelvesAppMapItem(record.package_name, record);
    }
    qCInfo(logMain()) << "GetLocalOnTheShelvesAppInfo end, count:" << storer->getOnTheShelvesAppMapCount();
    Q_EMIT finish({});
}

void DbusMessageThread::onPackageLatestReply(QDBusPendingCallWatcher *watcher)
{
    const QStringList entries = replyStringList(watcher);
    qCInfo(logMain()) << "GetPackageLatestList end" << m_args.size();
    QMap<QString, StoreService::AppBriefInfo> records;
    for (const QString &entry : entries)
        parseAppBriefInfosReplyData(entry.toUtf8(), records);
    Q_EMIT finish(records);
}

void DbusMessageThread::onHistoryReply(QDBusPendingCallWatcher *watcher)
{
    const QStringList entries = replyStringList(watcher);
    qCInfo(logMain()) << "GetHistoryInstalledPackageList end";
    QList<HistoryInstalledPackageInfo> history;
    for (const QString &entry : entries)
        parseHistoryInstalledPackageInfo(entry.toUtf8(), history);
    Q_EMIT getHistoryInstalledPackageListFinished(history);
}

void DbusMessageThread::onAptOperationListReply(QDBusPendingCallWatcher *watcher)
{
    const QStringList entries = replyStringList(watcher);
    QList<PackageOperation> operations;
    for (const QString &entry : entries)
        parsePackageOperationData(entry.toUtf8(), operations);
    for (const PackageOperation &operation : std::as_const(operations))
        Q_EMIT packageOperation(operation);
    Q_EMIT finish({});
}

void DbusMessageThread::onPackageAptOperationReply(QDBusPendingCallWatcher *watcher)
{
    const QString entry = replyString(watcher);
    qCInfo(logMain()) << "GetPackageAptOperationInfo end";
    QList<PackageOperation> operations;
    parsePackageOperationData(entry.toUtf8(), operations);
    if (!operations.isEmpty())
        Q_EMIT packageOperation(operations.first());
    Q_EMIT finish({});
}

void DbusMessageThread::onAgreeReply(QDBusPendingCallWatcher *watcher)
{
    Q_EMIT sigAgreeInfo(replyString(watcher));
}

void DbusMessageThread::parseAppBriefInfosReplyData(const QByteArray &data,
                                                    QMap<QString, StoreService::AppBriefInfo> &map)
{
    if (data.isEmpty())
        return;
    StoreService::AppBriefInfo record;
    record.parseJsonByteArray(data);
    map.insert(record.package_name, record);
}

void DbusMessageThread::parseHistoryInstalledPackageInfo(const QByteArray &data,
                                                         QList<HistoryInstalledPackageInfo> &list)
{
    appendParsed(data, list);
}

void DbusMessageThread::parsePackageOperationData(const QByteArray &data, QList<PackageOperation> &list)
{
    appendParsed(data, list);
}
