// The daily update notice.
#include "dbus/wareloftdaemoninterface.h"

#include "dbus/updatenotice.h"
#include "plugin/guard.h"
#include "plugin/pluginlog.h"
#include "plugin/sessionenvironment.h"

#include "dconfig/dconfigwatcher.h"

#include <rvk/core/dnotifysender.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDate>

#include <malloc.h>

#include <utility>

namespace {

const QString kNoticeTimeNode = QStringLiteral("upgradeNoticeTime");
const QString kDateFormat = QStringLiteral("yyyyMMdd");
const QString kNeverNotified = QStringLiteral("19700101");

QDate today()
{
    return sessionEnvironment().now().date();
}

// Calls `handle` with the reply of `call`, through the event loop.
template<typename Handler>
void onReply(QObject *context, const QDBusPendingCall &call, Handler handle)
{
    auto *watcher = new QDBusPendingCallWatcher(call, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [handle](QDBusPendingCallWatcher *finished) {
                         finished->deleteLater();
                         handle(finished->reply());
                     });
}

} // namespace

void WareloftDaemonInterface::slotLocalAppsUpgradeNotify(const QStringList &infos)
{
    if (infos.isEmpty())
        return;
    TRIM_MEMORY_ON_RETURN();
    // One decision at a time, or two announcements of one day would both
    // read the date before either wrote it; the latest waits its turn.
    if (m_updateDecisionRunning) {
        m_pendingInfos = infos;
        m_hasPendingInfos = true;
        return;
    }
    startUpdateDecision(infos);
}

void WareloftDaemonInterface::startUpdateDecision(const QStringList &infos)
{
    if (!m_daemonInterface)
        return;
    m_updateDecisionRunning = true;
    getLocalUpgradeCheckStatus(infos);
}

void WareloftDaemonInterface::getLocalUpgradeCheckStatus(const QStringList &infos)
{
    QDBusMessage get = QDBusMessage::createMethodCall(m_daemonInterface->service(), m_daemonInterface->path(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << m_daemonInterface->interface() << QStringLiteral("LocalUpgradeCheckStatus");
    onReply(this, m_daemonInterface->connection().asyncCall(get), [this, infos](const QDBusMessage &reply) {
        bool running = false;
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            running = reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
        qCDebug(logMain()) << "LocalUpgradeCheckStatus:" << running;
        if (running || !m_daemonInterface) {
            finishUpdateDecision();
            return;
        }
        readNotifyTime(infos);
    });
}

void WareloftDaemonInterface::readNotifyTime(const QStringList &infos)
{
    onReply(this, m_daemonInterface->asyncCall(QStringLiteral("GetConfigByNodeName"), kNoticeTimeNode),
            [this, infos](const QDBusMessage &reply) {
                QString stored = kNeverNotified;
                if (reply.type() != QDBusMessage::ReplyMessage)
                    qCWarning(logMain()) << "GetConfigByNodeName upgradeNoticeTime failed:" << reply.errorMessage();
                else if (!reply.arguments().isEmpty())
                    stored = reply.arguments().constFirst().toString();
                decideUpdateNotice(infos, stored);
            });
}

void WareloftDaemonInterface::decideUpdateNotice(const QStringList &infos, const QString &storedDate)
{
    const QDate last = QDate::fromString(storedDate, kDateFormat);
    const QDate now = today();
    qCDebug(logMain()).noquote() << QStringLiteral("Last notify date: %1, current date: %2")
                                        .arg(last.toString(kDateFormat), now.toString(kDateFormat));
    if (last == now || !m_daemonInterface) {
        finishUpdateDecision();
        return;
    }
    const QList<UpdateNotice::Entry> kept = UpdateNotice::keptEntries(infos, m_ignoredNames, m_isWayland);
    if (kept.isEmpty()) {
        finishUpdateDecision();
        return;
    }
    const QString summary = QCoreApplication::translate("QObject", "App Updates are available");
    const QString body = UpdateNotice::body(kept);
    const QVariant notNotify = DConfigWatcher::instance()->getValueSync(
        kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), QStringLiteral("updateAppsNotNotify"));
    if (notNotify.isValid() && notNotify.toBool()) {
        finishUpdateDecision();
        return;
    }
    callNotify(summary, body, QString::fromLatin1(kUpdatesLink), QString::fromLatin1(kSourceId));
}

void WareloftDaemonInterface::callNotify(const QString &summary, const QString &body, const QString &link,
                                         const QString &sourceId)
{
    const QString command = QStringLiteral("orvane-home-wareloft-client,%1,--from,%2").arg(link, sourceId);
    const QDBusPendingCall posted = Rvk::Core::DUtil::DNotifySender(summary)
                                        .appName(QStringLiteral("orvane-ware-loft"))
                                        .appIcon(QStringLiteral("orvane-ware-loft"))
                                        .appBody(body)
                                        .replaceId(0)
                                        .actions({QStringLiteral("show_detail"),
                                                  QCoreApplication::translate("QObject", "View")})
                                        .hints({{QStringLiteral("x-orvane-action-show_detail"), command}})
                                        .timeOut(-1)
                                        .call();
    // The day counts as notified only once the service has taken the notice.
    onReply(this, posted, [this](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            && reply.arguments().constFirst().toUInt() != 0) {
            writeNotifyTime();
        } else {
            qCWarning(logMain()) << "Notify failed, the update notice is not counted:" << reply.errorName();
        }
        finishUpdateDecision();
    });
}

void WareloftDaemonInterface::writeNotifyTime()
{
    if (!m_daemonInterface)
        return;
    m_daemonInterface->asyncCall(QStringLiteral("SetConfigByNodeName"), kNoticeTimeNode,
                                 today().toString(kDateFormat));
}

void WareloftDaemonInterface::finishUpdateDecision()
{
    m_updateDecisionRunning = false;
    if (!m_hasPendingInfos)
        return;
    m_hasPendingInfos = false;
    startUpdateDecision(std::exchange(m_pendingInfos, {}));
}
