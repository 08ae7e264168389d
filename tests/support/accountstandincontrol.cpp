#include "accountstandincontrol.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

const QString AccountDaemonControl::kService = QStringLiteral("com.orvane.orvaneid");
const QString AccountDaemonControl::kPath = QStringLiteral("/com/orvane/orvaneid");
const QString AccountDaemonControl::kInterface = QStringLiteral("com.orvane.orvaneid");

AccountDaemonControl::AccountDaemonControl(const QDBusConnection &bus, QObject *parent)
    : StandinControl(kService, bus, parent)
{
}

QVariantMap AccountDaemonControl::startProfile()
{
    return {{QStringLiteral("IsLoggedIn"), true},
            {QStringLiteral("Username"), QStringLiteral("tester")},
            {QStringLiteral("UserID"), QStringLiteral("1001")},
            {QStringLiteral("Region"), QStringLiteral("CN")},
            {QStringLiteral("Nickname"), QStringLiteral("Tester")}};
}

bool AccountDaemonControl::setProfile(const QVariantMap &profile)
{
    const QJsonDocument document(QJsonObject::fromVariantMap(profile));
    return configure(QStringLiteral("userInfo"), QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

bool AccountDaemonControl::setRegion(const QString &region)
{
    // Starts from the start profile each time, so entries set by an earlier setProfile() are lost.
    QVariantMap profile = startProfile();
    if (region.isEmpty())
        profile.remove(QStringLiteral("Region"));
    else
        profile.insert(QStringLiteral("Region"), region);
    return setProfile(profile);
}

bool AccountDaemonControl::setSilent(bool silent)
{
    return configure(QStringLiteral("silent"), silent);
}

bool AccountDaemonControl::announceProfile(const QString &interface)
{
    return configure(QStringLiteral("propertiesChanged"), interface);
}

// Static, because the constructor needs the name for its base class before the object exists.
QString AccountClientControl::serviceOf(Form form)
{
    return form == Form::OrvaneId ? QStringLiteral("com.orvane.orvaneid.Client")
                                  : QStringLiteral("com.orvane.home.sync.Client");
}

QString AccountClientControl::pathOf(Form form)
{
    return form == Form::OrvaneId ? QStringLiteral("/com/orvane/orvaneid/Client")
                                  : QStringLiteral("/com/orvane/home/sync/Client");
}

AccountClientControl::AccountClientControl(Form form, const QDBusConnection &bus, QObject *parent)
    : StandinControl(serviceOf(form), bus, parent)
{
}

QString AccountClientControl::authorized(const QString &code)
{
    return QStringLiteral("authorize:") + code;
}

// The code "abc" with the state "xyz" gives "authorize-state:abc:xyz"; a colon inside the code
// would blur where the state begins.
QString AccountClientControl::authorized(const QString &code, const QString &state)
{
    return QStringLiteral("authorize-state:") + code + QLatin1Char(':') + state;
}

QString AccountClientControl::cancelled()
{
    return QStringLiteral("cancel");
}

bool AccountClientControl::setAnswer(const QString &answer)
{
    // An empty answer is sent as the word "none"; callBack() passes its text on unchanged.
    return configure(QStringLiteral("answer"), answer.isEmpty() ? QStringLiteral("none") : answer);
}

bool AccountClientControl::callBack(const QString &answer)
{
    return configure(QStringLiteral("callBack"), answer);
}

bool AccountStandins::writeLoginConfig(const QString &clientId, const QString &scopes, const QString &address)
{
    // This folder depends on the application's name, so the name must be set before the call and
    // stay the same for the reader.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QFile config(dir + QStringLiteral("/wareloft-login-0618.conf"));
    // The folder is made first because opening a file does not create it; an older configuration
    // is overwritten.
    if (!QDir().mkpath(dir) || !config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = clientId + QLatin1Char('\n') + scopes + QLatin1Char('\n') + address + QLatin1Char('\n');
    // The write is buffered, so flush() is needed for a failure to show in the result.
    return config.write(text.toUtf8()) >= 0 && config.flush();
}
