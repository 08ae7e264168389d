#include "hierarchicalcontrol.h"

#include "testcontrol.h"

#include <QDBusMetaType>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

QDBusArgument &operator<<(QDBusArgument &argument, const AllowFlag &flag)
{
    argument.beginStructure();
    argument << flag.appType << flag.allow;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, AllowFlag &flag)
{
    argument.beginStructure();
    argument >> flag.appType >> flag.allow;
    argument.endStructure();
    return argument;
}

HierarchicalControl::HierarchicalControl(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), this))
{
    qDBusRegisterMetaType<AllowFlag>();
    qDBusRegisterMetaType<QList<AllowFlag>>();
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() {
        m_mode = 0;
        m_flags.clear();
    });
}

bool HierarchicalControl::registerOnBus()
{
    if (!m_bus.registerObject(QString::fromLatin1(kPath), QString::fromLatin1(kInterface), this,
                              QDBusConnection::ExportAllSlots)) {
        qCWarning(logStandin()) << "Register ACL object failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

void HierarchicalControl::GetMode()
{
    // Two out arguments: the reply is built here, after the test control had its say.
    setDelayedReply(true);
    const TestControl::Decision decision = m_control->intercept(message());
    if (decision.answered)
        return;
    const QDBusMessage reply = message().createReply({m_mode, QVariant::fromValue(m_flags)});
    if (decision.delayMs <= 0) {
        m_bus.send(reply);
        return;
    }
    QDBusConnection bus = m_bus;
    QTimer::singleShot(decision.delayMs, this, [bus, reply]() mutable { bus.send(reply); });
}

QString HierarchicalControl::configure(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("mode")) {
        bool ok = false;
        const int mode = value.toInt(&ok);
        if (!ok)
            return QStringLiteral("mode needs a number");
        m_mode = mode;
        return {};
    }
    if (key == QLatin1String("allowFlags")) {
        const QJsonObject flags = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        m_flags.clear();
        for (auto it = flags.constBegin(); it != flags.constEnd(); ++it) {
            bool ok = false;
            const int type = it.key().toInt(&ok);
            if (!ok || !it.value().isBool())
                return QStringLiteral("allowFlags needs {\"<type>\": bool, ...}");
            m_flags.append({type, it.value().toBool()});
        }
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}
