#pragma once

#include "common/csingleton.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"

#include <QString>

#include <utility>

// The status hub, the state store and status records as the hub tests use them.
namespace HubFixtures {

using AppStatus = AppControlBaseWidget::AppStatus;

inline DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

inline DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

inline AppStatus makeStatus(int status, int progress = 0, qint64 bytes = 0, int errorCode = 0, QString message = {})
{
    AppStatus s;
    s.status = status;
    s.progress = progress;
    s.bytes = bytes;
    s.errorCode = errorCode;
    s.message = std::move(message);
    return s;
}

// A record that names only a package key and its version.
inline StoreService::_AppBriefInfo makeRecord(const QString &key, const QString &version = QStringLiteral("1.0"))
{
    StoreService::_AppBriefInfo record;
    record.package_name = key;
    record.package_version = version;
    return record;
}

} // namespace HubFixtures
