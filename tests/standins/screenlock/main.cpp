/*
 * Runs the lock service on the system bus in the form picked by --form, "current" when the option
 * is absent. The form decides the object path, the interface and the service name together, so it
 * has to be settled before the service is built.
 */
#include "lockservice.h"
#include "standinruntime.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wareloft-standin-screenlock"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stand-in of the screen-lock service for tests"));
    parser.addHelpOption();
    const QCommandLineOption formOption(QStringLiteral("form"),
        QStringLiteral("\"current\" (org.orvane.tlx.LockService1) or \"legacy\" (com.orvane.tlx.LockService)."),
        QStringLiteral("form"), QStringLiteral("current"));
    parser.addOption(formOption);
    parser.process(app);

    const QString form = parser.value(formOption);
    // A wrong form ends with 2, before the bus is touched; a failed start on the bus ends with 1.
    if (form != QLatin1String("current") && form != QLatin1String("legacy")) {
        qCritical("--form must be current or legacy");
        return 2;
    }
    const LockService::Form served = form == QLatin1String("current") ? LockService::currentForm()
                                                                      : LockService::legacyForm();
    QDBusConnection bus = QDBusConnection::systemBus();
    LockService service(bus, served);
    // The objects are registered first, and a failure there skips the start under the service
    // name.
    if (!service.registerOnBus() || !StandinRuntime::start(bus, served.service))
        return 1;
    return app.exec();
}
