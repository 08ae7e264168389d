/*
 * Serves one "who is logged in" call on D-Bus for tests, under either of two service names. The
 * user id and name are the only state; they start from the account running the process and can be
 * replaced through the test control, which is registered on the same path. A replacement also
 * sends the UserChanged signal, so a client sees the same order as a real switch: new state first,
 * then the notice.
 */
#include "lockservice.h"

#include "standincall.h"
#include "testcontrol.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <pwd.h>
#include <unistd.h>

LockService::Form LockService::currentForm()
{
    return {QStringLiteral("org.orvane.tlx.LockService1"), QStringLiteral("/org/orvane/tlx/LockService1"),
            QStringLiteral("org.orvane.tlx.LockService1")};
}

LockService::Form LockService::legacyForm()
{
    return {QStringLiteral("com.orvane.tlx.LockService"), QStringLiteral("/com/orvane/tlx/LockService"),
            QStringLiteral("com.orvane.tlx.LockService")};
}

// State is filled before the handlers are set, so CurrentUser has an answer without any
// configuring.
LockService::LockService(const QDBusConnection &bus, const Form &form, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_form(form)
    , m_control(new TestControl(bus, form.path, form.interface, this))
{
    reset();
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() { reset(); });
}

LockService::~LockService() = default;

bool LockService::registerOnBus()
{
    // The interface name is passed explicitly because one class serves both forms.
    if (!m_bus.registerObject(m_form.path, m_form.interface, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(logStandin()) << "Register lock service object failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

void LockService::reset()
{
    // The user who runs the test is the one logged in.
    m_uid = getuid();
    const passwd *entry = getpwuid(getuid());
    // An account without a passwd entry leaves the name empty while the uid stays set.
    m_name = entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString LockService::CurrentUser()
{
    return answerCall(*m_control, *this, [this]() {
        QJsonObject user;
        user.insert(QStringLiteral("Uid"), m_uid);
        user.insert(QStringLiteral("Name"), m_name);
        return QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact));
    });
}

QString LockService::configure(const QString &key, const QVariant &value)
{
    if (key != QLatin1String("user"))
        return QStringLiteral("Unknown setting %1").arg(key);
    const QJsonObject user = QJsonDocument::fromJson(value.toString().toUtf8()).object();
    // Text that isn't a JSON object parses to an empty object and is refused here, before either
    // member changes.
    if (!user.value(QStringLiteral("Uid")).isDouble() || !user.value(QStringLiteral("Name")).isString())
        return QStringLiteral("user needs {\"Uid\": number, \"Name\": text}");
    m_uid = user.value(QStringLiteral("Uid")).toInteger();
    m_name = user.value(QStringLiteral("Name")).toString();
    // With {"Uid": 1001, "Name": "tester"} the next CurrentUser gives both values, but the signal
    // carries only {"Name":"tester"}.
    emitUserChanged();
    return {};
}

void LockService::emitUserChanged()
{
    QJsonObject info;
    info.insert(QStringLiteral("Name"), m_name);
    // Built by hand instead of as a Qt signal, so that path and interface follow the form being
    // served.
    QDBusMessage signal = QDBusMessage::createSignal(m_form.path, m_form.interface, QStringLiteral("UserChanged"));
    signal << QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact));
    m_bus.send(signal);
}
