#include "childrenguard.h"
#include "standinruntime.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-childrenguard"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the parental-control service for tests"));
    parser.addHelpOption();
    // There is no default value, so leaving the option out reaches the error at the end.
    const QCommandLineOption roleOption(QStringLiteral("role"),
        QStringLiteral("\"account\" or \"config\" (system bus), or \"agent\" (session bus)."), QStringLiteral("role"));
    parser.addOption(roleOption);
    parser.process(app);

    const QString role = parser.value(roleOption);
    if (role == QLatin1String("account"))
        return StandinRuntime::serve<ChildrenGuardAccount>(app, QDBusConnection::systemBus());
    // The agent alone uses the session bus; its callers would not find it on the system bus.
    if (role == QLatin1String("agent"))
        return StandinRuntime::serve<ChildrenGuardAgent>(app, QDBusConnection::sessionBus());
    if (role == QLatin1String("config"))
        return StandinRuntime::serve<ChildrenGuardConfig>(app, QDBusConnection::systemBus());
    qCritical("--role must be account, agent or config");
    return 2;
}
