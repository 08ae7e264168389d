/*
 * Serves three parental-control objects whose answers come from settings a test can change. The
 * shared base exports the subclass's slots, attaches a test control and forwards its configure and
 * reset requests to the subclass. Each slot goes through answerCall(), so its lambda runs only
 * when no scripted reply or error takes its place. The settings decide what that lambda returns.
 */
#include "childrenguard.h"

#include "standincall.h"
#include "testcontrol.h"

#include <QJsonDocument>
#include <QJsonObject>

// The test control is built from m_path and m_service, so both must stay declared before m_control
// in the class.
ChildrenGuardObject::ChildrenGuardObject(const QDBusConnection &bus, const char *service, const char *path,
                                         QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(QString::fromLatin1(service))
    , m_path(QString::fromLatin1(path))
    , m_control(new TestControl(bus, m_path, m_service, this))
{
    // Virtual calls wait until a call comes, when the subclass is complete.
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() { reset(); });
}

bool ChildrenGuardObject::registerOnBus()
{
    // Every public slot of a subclass becomes a bus method under this interface, so adding a slot
    // there changes what callers can see.
    if (!m_bus.registerObject(m_path, m_service, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(logStandin()) << "Register" << m_path << "failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

ChildrenGuardAccount::ChildrenGuardAccount(const QDBusConnection &bus, QObject *parent)
    : ChildrenGuardObject(bus, kService, kPath, parent)
{
}

void ChildrenGuardAccount::reset()
{
    m_defaultType = 1;
    m_types.clear();
}

int ChildrenGuardAccount::GetAccountType(const QString &loginName)
{
    // A login name listed in m_types gets its own type and any other name the default, which is 1
    // until configured.
    return answerCall(*m_control, *this, [&]() { return m_types.value(loginName, m_defaultType); });
}

QString ChildrenGuardAccount::configure(const QString &key, const QVariant &value)
{
    bool ok = false;
    if (key == QLatin1String("accountType")) {
        const int type = value.toInt(&ok);
        // A value that is not a number is refused before anything is stored, so the former default
        // stays.
        if (!ok)
            return QStringLiteral("accountType needs a number");
        m_defaultType = type;
        return {};
    }
    if (key == QLatin1String("accountTypes")) {
        // The value is JSON text in a string. For example, {"kid":2} makes GetAccountType answer 2
        // for "kid" and the default for everyone else. The old entries are cleared first, so each
        // call gives the full list.
        const QJsonObject types = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        m_types.clear();
        for (auto it = types.constBegin(); it != types.constEnd(); ++it)
            m_types.insert(it.key(), it.value().toInt());
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}

ChildrenGuardAgent::ChildrenGuardAgent(const QDBusConnection &bus, QObject *parent)
    : ChildrenGuardObject(bus, kService, kPath, parent)
{
}

void ChildrenGuardAgent::reset()
{
    m_supported = true;
    m_approve = true;
}

bool ChildrenGuardAgent::IsChildrenGuardSupported()
{
    return answerCall(*m_control, *this, [this]() { return m_supported; });
}

bool ChildrenGuardAgent::ApplyForInstallingApp(const QString &)
{
    // The arguments play no part in the answer: m_approve alone decides this method, SetAppUseTime
    // and AuthenticateParent, and a test reads the arguments from the recorded calls.
    return answerCall(*m_control, *this, [this]() { return m_approve; });
}

bool ChildrenGuardAgent::SetAppUseTime(const QString &, const QString &)
{
    return answerCall(*m_control, *this, [this]() { return m_approve; });
}

bool ChildrenGuardAgent::AuthenticateParent(const QString &, int)
{
    return answerCall(*m_control, *this, [this]() { return m_approve; });
}

QString ChildrenGuardAgent::configure(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("approve")) {
        m_approve = value.toBool();
        return {};
    }
    if (key == QLatin1String("supported")) {
        m_supported = value.toBool();
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}

ChildrenGuardConfig::ChildrenGuardConfig(const QDBusConnection &bus, QObject *parent)
    : ChildrenGuardObject(bus, kService, kPath, parent)
{
}

void ChildrenGuardConfig::reset()
{
    m_switches.clear();
}

bool ChildrenGuardConfig::value(const QString &key)
{
    // A switch that was not configured reads as false, and so does an unknown key; only
    // configure() restricts the names.
    return answerCall(*m_control, *this, [&]() { return m_switches.value(key, false); });
}

QString ChildrenGuardConfig::configure(const QString &key, const QVariant &value)
{
    if (key != QLatin1String("AppInstallGuardEnable") && key != QLatin1String("AppUseGuardEnable"))
        return QStringLiteral("Unknown setting %1").arg(key);
    m_switches.insert(key, value.toBool());
    return {};
}
