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
    parser.addOption(formOption);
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
    if (!client.registerOnBus() || !StandinRuntime::start(bus, served.service))
        return 1;
    return app.exec();
}
