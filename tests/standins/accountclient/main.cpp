/*
 * Runs an AccountClient as a process of its own on the session bus. The options choose which
 * service it plays and how it answers; the objects are registered before StandinRuntime::start()
 * gets the service name, and then the event loop serves calls. The exit code is 2 for a bad option
 * value and 1 for a failure on the bus.
 */
#include "accountclient.h"
#include "standinruntime.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-accountclient"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the account client program for tests"));
    parser.addHelpOption();
    const QCommandLineOption formOption(QStringLiteral("form"),
        QStringLiteral("\"orvaneid\" (com.orvane.orvaneid.Client) or \"homesync\" (com.orvane.home.sync.Client)."),
        QStringLiteral("form"), QStringLiteral("orvaneid"));
    // The environment variable is only the option's default, so --answer wins over it. A variable
    // that is set but empty does not become "none": it fails to parse and ends the program with 2.
    const QCommandLineOption answerOption(QStringLiteral("answer"),
        QStringLiteral("How every Authorize is answered, as Configure(\"answer\") takes it (or WARELOFT_STANDIN_ACCOUNT_ANSWER)."),
        QStringLiteral("answer"), qEnvironmentVariable("WARELOFT_STANDIN_ACCOUNT_ANSWER", QStringLiteral("none")));
    parser.addOption(formOption);
    parser.addOption(answerOption);
    // Handles --help and unknown options by itself, ending the process.
    parser.process(app);

    const QString form = parser.value(formOption);
    if (form != QLatin1String("orvaneid") && form != QLatin1String("homesync")) {
        qCritical("--form must be orvaneid or homesync");
        return 2;
    }
    const AccountClient::Form served = form == QLatin1String("orvaneid") ? AccountClient::orvaneIdForm()
                                                                         : AccountClient::homeSyncForm();
    QDBusConnection bus = QDBusConnection::sessionBus();
    AccountClient client(bus, served);
    if (!client.setStartAnswer(parser.value(answerOption))) {
        qCritical("--answer takes none, cancel, authorize:<code> or authorize-state:<code>:<state>");
        return 2;
    }
    if (!client.registerOnBus() || !StandinRuntime::start(bus, served.service))
        return 1;
    return app.exec();
}
