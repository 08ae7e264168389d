/*
 * Serves two small D-Bus objects whose replies a test sets beforehand: one reports a mode with a
 * list of flags, the other a developer mode switch. Each owns a TestControl whose Configure and
 * reset handlers change its fields, and the exported slots report those fields. GetMode() builds
 * its reply by hand, while IsDeveloperMode() leaves that to answerCall().
 */
#include "hierarchicalcontrol.h"

#include "testcontrol.h"

#include "standincall.h"

#include <QDBusMetaType>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The order of the fields is the wire format, so this operator and the reading one have to change
// together.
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
    // QtDBus can marshal a custom type only after its registration, and the list counts as a type
    // of its own, which GetMode() needs for its reply.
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
    // The reply takes the mode and flags as they are now, so a Configure during the delay does not
    // change it.
    m_control->sendLater(message().createReply({m_mode, QVariant::fromValue(m_flags)}), decision.delayMs);
}

QString HierarchicalControl::configure(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("mode")) {
        bool ok = false;
        // Text holding a number, such as "3", converts too; anything else is refused and the old
        // mode stays.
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
            // JSON keys are strings, so the type is parsed out of the key: {"1": true, "2": false}
            // gives the flags (1, true) and (2, false).
            const int type = it.key().toInt(&ok);
            if (!ok || !it.value().isBool())
                return QStringLiteral("allowFlags needs {\"<type>\": bool, ...}");
            m_flags.append({type, it.value().toBool()});
        }
        return {};
    }
    // Sets the same list as allowFlags, but from an array, which keeps the given order and
    // repeated types: [[2, true], [1, false], [2, false]] yields three flags in that order, where
    // an object could hold the key "2" only once.
    if (key == QLatin1String("appTypes")) {
        const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
        const QString usage = QStringLiteral("appTypes needs [[<type>, bool], ...]");
        if (!document.isArray())
            return usage;
        // Collected apart from m_flags, so one bad entry refuses the whole setting and leaves the
        // current flags alone.
        QList<AllowFlag> flags;
        for (const QJsonValue &entry : document.array()) {
            // An entry that is not an array turns into an empty one here and fails the size check.
            const QJsonArray pair = entry.toArray();
            if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isBool())
                return usage;
            flags.append({pair.at(0).toInt(), pair.at(1).toBool()});
        }
        m_flags = flags;
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}

SyncHelper::SyncHelper(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QString::fromLatin1(kPath), QString::fromLatin1(kService), this))
{
    // The return type is spelled out because it cannot be deduced from "return {}".
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) -> QString {
        if (key != QLatin1String("developerMode"))
            return QStringLiteral("Unknown setting %1").arg(key);
        m_developerMode = value.toBool();
        return {};
    });
    m_control->setResetHandler([this]() { m_developerMode = false; });
}

bool SyncHelper::registerOnBus()
{
    if (!m_bus.registerObject(QString::fromLatin1(kPath), QString::fromLatin1(kService), this,
                              QDBusConnection::ExportAllSlots)) {
        qCWarning(logStandin()) << "Register sync helper object failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

// With a single return value the slot can use answerCall(), unlike GetMode() with its two.
bool SyncHelper::IsDeveloperMode()
{
    return answerCall(*m_control, *this, [this]() { return m_developerMode; });
}
