#include "hierarchicalcontrol.h"
#include "standinruntime.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-acl"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the system policy services for tests"));
    parser.addHelpOption();
    const QCommandLineOption roleOption(QStringLiteral("role"),
        QStringLiteral("\"acl\" (the default) or \"synchelper\"."), QStringLiteral("role"), QStringLiteral("acl"));
    parser.addOption(roleOption);
    // Ends the process itself for --help or an unknown option, so the code below sees only parsed
    // input.
    parser.process(app);

    const QString role = parser.value(roleOption);
    if (role == QLatin1String("acl"))
        return StandinRuntime::serve<HierarchicalControl>(app, QDBusConnection::systemBus());
    if (role == QLatin1String("synchelper"))
        return StandinRuntime::serve<SyncHelper>(app, QDBusConnection::systemBus());
    // A wrong role exits with 2, whereas serve() returns 1 when start-up fails.
    qCritical("--role must be acl or synchelper");
    return 2;
}
