#include "childrenguard.h"

#include "standincall.h"
#include "testcontrol.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool registerService(QDBusConnection &bus, const char *path, const char *interface, QObject *object,
                     TestControl *control)
{
    if (!bus.registerObject(QString::fromLatin1(path), QString::fromLatin1(interface), object,
                            QDBusConnection::ExportAllSlots)) {
        qCWarning(logStandin()) << "Register" << path << "failed:" << bus.lastError().message();
        return false;
    }
    return control->registerOnBus();
}

} // namespace

ChildrenGuardAccount::ChildrenGuardAccount(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QString::fromLatin1(kPath), QString::fromLatin1(kService), this))
{
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() {
        m_defaultType = 1;
        m_types.clear();
    });
}

bool ChildrenGuardAccount::registerOnBus()
{
    return registerService(m_bus, kPath, kService, this, m_control);
}

int ChildrenGuardAccount::GetAccountType(const QString &loginName)
{
    return answerCall(*m_control, *this, [&]() { return m_types.value(loginName, m_defaultType); });
}

QString ChildrenGuardAccount::configure(const QString &key, const QVariant &value)
{
    bool ok = false;
    if (key == QLatin1String("accountType")) {
        const int type = value.toInt(&ok);
        if (!ok)
            return QStringLiteral("accountType needs a number");
        m_defaultType = type;
        return {};
    }
    if (key == QLatin1String("accountTypes")) {
        const QJsonObject types = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        m_types.clear();
        for (auto it = types.constBegin(); it != types.constEnd(); ++it)
            m_types.insert(it.key(), it.value().toInt());
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}

ChildrenGuardAgent::ChildrenGuardAgent(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QString::fromLatin1(kPath), QString::fromLatin1(kService), this))
{
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() {
        m_supported = true;
        m_approve = true;
    });
}

bool ChildrenGuardAgent::registerOnBus()
{
    return registerService(m_bus, kPath, kService, this, m_control);
}

bool ChildrenGuardAgent::IsChildrenGuardSupported()
{
    return answerCall(*m_control, *this, [this]() { return m_supported; });
}

bool ChildrenGuardAgent::ApplyForInstallingApp(const QString &)
{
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
