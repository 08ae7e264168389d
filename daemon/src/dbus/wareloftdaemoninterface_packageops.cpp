// The notices of package operations, for this session's user.
#include "dbus/wareloftdaemoninterface.h"

#include "dbus/packageopnotice.h"
#include "plugin/guard.h"
#include "plugin/pluginlog.h"

#include <rvk/core/dnotifysender.h>

#include <malloc.h>

void WareloftDaemonInterface::slotSystemNotificationSent(const QString &noticeJsonStr)
{
    if (!m_isCommunityEdition)
        return;
    TRIM_MEMORY_ON_RETURN();
    _System_Notification_Data data;
    if (!data.fromJsonString(noticeJsonStr) || data.isEmpty())
        return;
    if (data.logname != m_logName)
        return;
    callPkgOpNotify(data.opt, data.appName, data.packageName);
}

void WareloftDaemonInterface::callPkgOpNotify(int opt, const QString &appName, const QString &packageName)
{
    if (opt == OptNone)
        return;
    QString summary;
    QString icon;
    if (!PackageOpNotice::describe(opt, appName, packageName, &summary, &icon)) {
        qCWarning(logMain()) << "Package operation" << opt << "names no notice: ignored";
        return;
    }
    Rvk::Core::DUtil::DNotifySender(summary)
        .appName(QStringLiteral("orvane-ware-loft"))
        .appIcon(icon)
        .replaceId(0)
        .timeOut(3000)
        .call();
}
