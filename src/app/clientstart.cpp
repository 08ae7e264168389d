#include "app/clientstart.h"

#include "app/clienthandoff.h"
#include "app/dbusmanager.h"
#include "app/pagerequests.h"
#include "app/quitonsignal.h"
#include "app/startoptions.h"
#include "app/wareloftappliction.h"
#include "common/logging.h"
#include "common/utils.h"
#include "mainwindow/wareloftmainwindow.h"

#include <rvk/core/dlogmanager.h>
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/gui/dplatformhandle.h>

#include <QDBusConnection>
#include <QDBusMessage>

using Rvk::Gui::DGuiApplicationHelper;

namespace {

void prepareEnvironment()
{
    // Read by the toolkit when the application object is made.
    if (!Utils::isWayland())
        qputenv("RVK_FORCE_RASTER_WIDGETS", "TRUE");
    DGuiApplicationHelper::setAttribute(DGuiApplicationHelper::RoundedWindowFrames, true);
}

void prepareToolkit()
{
    Rvk::Core::DLogManager::registerConsoleAppender();
    Rvk::Core::DLogManager::registerFileAppender();
    Rvk::Core::DLogManager::registerJournalAppender();
    if (!Rvk::Gui::DPlatformHandle::pluginVersion().isEmpty())
        QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, true);
    Utils::addFontIconFamilies();
    Utils::setTooltipFont();
    QApplication::setFont(Utils::getRegularFont(), "QObject");
    DGuiApplicationHelper::instance()->setPaletteType(DGuiApplicationHelper::LightType);
}

// Fire and forget: the plug-in only notes that the client started.
void wakeSessionDaemon()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kWareloftSessionDaemonServiceName), QLatin1String(kWareloftSessionDaemonServicePath),
        QLatin1String(kWareloftSessionDaemonServiceInterface), QStringLiteral("Instance"));
    QDBusConnection::sessionBus().send(call);
}

// Hands the window to the application object and lets the bus raise it.
void attachWindow(WareloftAppliction &app, WareLoftMainwindow &window)
{
    if (!Utils::isWayland()) {
        window.winId();
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    }
    app.setMainWindow(&window);
    WareLoftMainwindow::setHelpHandler([&app]() { app.triggerHelpAction(); });
    QObject::connect(DBusManager::instance(), &DBusManager::activeWindow, &window, [&window]() {
        qCInfo(logMain()) << "Raise the main window";
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.activateWindow();
        window.show();
    });
}

int runEventLoop(WareloftAppliction &app)
{
    const QuitOnSignal quitOnSignal;
    wakeSessionDaemon();
    const int result = QCoreApplication::exec();
    // The window goes next; no event may reach it on its way out.
    app.setMainWindow(nullptr);
    WareLoftMainwindow::setHelpHandler(nullptr);
    return result;
}

int noBus()
{
    qCCritical(logMain()).noquote() << "Cannot start: no session bus, or the bus refused the name"
                                    << kWareLoftDbusService;
    return 1;
}

int runInBackground(WareloftAppliction &app)
{
    const DBusManager::Registration claim = DBusManager::instance()->registerDBus();
    if (claim != DBusManager::Registration::Registered)
        return claim == DBusManager::Registration::NameTaken ? 0 : noBus();
    WareLoftMainwindow window;
    attachWindow(app, window);
    return runEventLoop(app);
}

int handOff(const QString &address)
{
    qCWarning(logMain()) << "Another instance has already been running";
    ClientHandOff handOff(QDBusConnection::sessionBus());
    QObject::connect(&handOff, &ClientHandOff::finished, qApp,
                     [](bool delivered) { QCoreApplication::exit(delivered ? 0 : 1); });
    handOff.send(address);
    return QCoreApplication::exec();
}

int runInForeground(WareloftAppliction &app, const StartOptions &options)
{
    QString address = options.startAddress();
    if (!address.trimmed().isEmpty() && !PageRequests::isSafeAddress(address))
        address.clear();
    if (options.hasSource)
        PageRequests::setStartSource(options.source, address);

    const DBusManager::Registration claim = DBusManager::instance()->registerDBus();
    if (claim != DBusManager::Registration::Registered)
        return claim == DBusManager::Registration::NameTaken ? handOff(address) : noBus();
    WareLoftMainwindow window;
    attachWindow(app, window);
    window.show();
    if (!address.trimmed().isEmpty())
        PageRequests::openPage(address, PageNotKept);
    return runEventLoop(app);
}

} // namespace

int ClientStart::run(int argc, char **argv)
{
    prepareEnvironment();
    WareloftAppliction app(argc, argv);
    prepareToolkit();
    const StartOptions options = StartOptions::parse(app);
    return options.background ? runInBackground(app) : runInForeground(app, options);
}
