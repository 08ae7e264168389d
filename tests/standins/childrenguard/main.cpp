#include "childrenguard.h"
#include "standinruntime.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-childrenguard"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the parental-control service for tests"));
    parser.addHelpOption();
    const QCommandLineOption roleOption(QStringLiteral("role"),
        QStringLiteral("\"account\" (system bus) or \"agent\" (session bus)."), QStringLiteral("role"));
    parser.addOption(roleOption);
    parser.process(app);

    const QString role = parser.value(roleOption);
    if (role == QLatin1String("account")) {
        QDBusConnection bus = QDBusConnection::systemBus();
        ChildrenGuardAccount account(bus);
        if (!account.registerOnBus() || !StandinRuntime::start(bus, QString::fromLatin1(ChildrenGuardAccount::kService)))
            return 1;
        return app.exec();
    }
    if (role == QLatin1String("agent")) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ChildrenGuardAgent agent(bus);
        if (!agent.registerOnBus() || !StandinRuntime::start(bus, QString::fromLatin1(ChildrenGuardAgent::kService)))
            return 1;
        return app.exec();
    }
    qCritical("--role must be account or agent");
    return 2;
}
