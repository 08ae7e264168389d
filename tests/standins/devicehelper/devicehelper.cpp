/*
 * Answers device queries over D-Bus with one stored JSON text. QueryDeviceInfo runs through
 * answerCall together with the test control, while the control's configure and reset handlers, set
 * in the constructor, change the same m_answer that the query returns.
 */
#include "devicehelper.h"

#include "standincall.h"
#include "testcontrol.h"

DeviceHelper::DeviceHelper(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_control(new TestControl(bus, QString::fromLatin1(kPath), QString::fromLatin1(kInterface), this))
    , m_answer(QString::fromLatin1(kStartAnswer))
{
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() { m_answer = QString::fromLatin1(kStartAnswer); });
}

bool DeviceHelper::registerOnBus()
{
    if (!m_bus.registerObject(QString::fromLatin1(kPath), QString::fromLatin1(kInterface), this,
                              QDBusConnection::ExportAllSlots)) {
        qCWarning(logStandin()) << "Register device helper object failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

QString DeviceHelper::QueryDeviceInfo(const QString &family)
{
    return answerCall(*m_control, *this, [&]() {
        if (family == QLatin1String("pelix"))
            return m_answer;
        // sendErrorReply makes Qt skip the slot's own return value, so the empty text below does
        // not go out as a second reply.
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Unknown device family %1").arg(family));
        return QString();
    });
}

QString DeviceHelper::configure(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("answer")) {
        // The type must match exactly: a number is refused, not converted, and m_answer stays as
        // it was. The text is not parsed, so malformed JSON is accepted too.
        if (value.metaType() != QMetaType::fromType<QString>())
            return QStringLiteral("answer needs a text");
        m_answer = value.toString();
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}
