/*
 * Runs a process that answers as the package daemon on the system bus. The command line, with
 * environment variables as its defaults, picks a package fixture and a step length. The fixture is
 * loaded before anything touches the bus, so a bad one ends the process with exit code 1. The
 * daemon object is then registered and the event loop drives its timers.
 */
#include "packagedaemon.h"
#include "standinruntime.h"
#include "testcontrol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

namespace {

constexpr int kDefaultStepMs = 25;

// Both failure paths leave the database as it was, because fromJson assigns it only on success. An
// empty path is no error and selects the built-in packages.
bool loadDatabase(const QString &fixture, PackageDatabase *database)
{
    if (fixture.isEmpty()) {
        *database = PackageDatabase::builtIn();
        return true;
    }
    QFile file(fixture);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(logStandin()) << "Cannot read package fixture" << fixture;
        return false;
    }
    QString error;
    if (!PackageDatabase::fromJson(file.readAll(), database, &error)) {
        qCCritical(logStandin()) << fixture << error;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-packagedaemon"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the store's package daemon for tests"));
    parser.addHelpOption();
    const QCommandLineOption packagesOption(QStringLiteral("packages"),
        QStringLiteral("JSON fixture of installed and offered packages (or WARELOFT_STANDIN_PACKAGES)."),
        QStringLiteral("file"), qEnvironmentVariable("WARELOFT_STANDIN_PACKAGES"));
    const QCommandLineOption stepOption(QStringLiteral("step-ms"),
        QStringLiteral("Milliseconds between two steps of an operation (or WARELOFT_STANDIN_STEP_MS)."),
        QStringLiteral("ms"), qEnvironmentVariable("WARELOFT_STANDIN_STEP_MS", QString::number(kDefaultStepMs)));
    parser.addOption(packagesOption);
    parser.addOption(stepOption);
    parser.process(app);

    PackageDatabase database;
    if (!loadDatabase(parser.value(packagesOption), &database))
        return 1;
    bool ok = false;
    int stepMs = parser.value(stepOption).toInt(&ok);
    // Text that is no number, zero or a negative value falls back to the default, so "abc" and "0"
    // both give 25 ms.
    if (!ok || stepMs <= 0)
        stepMs = kDefaultStepMs;

    QDBusConnection bus = QDBusConnection::systemBus();
    PackageDaemon daemon(bus, database, stepMs);
    if (!daemon.registerOnBus() || !StandinRuntime::start(bus, QString::fromLatin1(PackageDaemon::kServiceName)))
        return 1;
    return app.exec();
}
