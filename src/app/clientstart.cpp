#include "app/clientstart.h"

#include "app/clienthandoff.h"
#include "app/dbusmanager.h"
#include "app/pagerequests.h"
#include "app/quitonsignal.h"
#include "app/startoptions.h"
#include "app/startupmarks.h"
#include "app/startupthread.h"
#include "app/wareloftappliction.h"
#include "common/logging.h"
#include "common/utils.h"
#include "display/utils_display.h"
#include "mainwindow/wareloftmainwindow.h"
#include "routing/urlmanager.h"

#include <rvk/core/dlogmanager.h>
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/gui/dplatformhandle.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QWindow>

#include <fontconfig/fontconfig.h>

#include <memory>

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
    // The icon font is registered when a widget first asks for it.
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

// WARELOFT_SCREENSHOT names a PNG file: once the first page has loaded, the
// window is grabbed into it and the client quits (run-client --screenshot).
void screenshotWhenLoaded(WareLoftMainwindow &window)
{
    const QString file = qEnvironmentVariable("WARELOFT_SCREENSHOT");
    UrlManager *router = UrlManager::instance();
    if (file.isEmpty() || !router)
        return;
    auto *once = new QObject(&window);
    QObject::connect(router, &UrlManager::sig_pageLoadSuccess, once, [once, &window, file]() {
        once->deleteLater();
        // The page's pictures and the tabs' icons arrive just after it.
        QTimer::singleShot(1500, &window, [&window, file]() {
            const bool saved = window.grab().save(file, "PNG");
            if (saved)
                qCInfo(logMain()).noquote() << "Screenshot written to" << file;
            else
                qCWarning(logMain()).noquote() << "Screenshot not written to" << file;
            QCoreApplication::exit(saved ? 0 : 1);
        });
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

    // Connecting to the session bus (the socket, the authentication, the
    // greeting) takes some milliseconds: it overlaps the window's building,
    // and the name is claimed after that, before the window shows.
    StartupThread bus([]() { QDBusConnection::sessionBus(); });
    // Not shown, and its services wait for the event loop: a second instance
    // drops it before that unseen.
    auto window = std::make_unique<WareLoftMainwindow>();
    StartupMarks::mark("window-constructed");
    bus.wait();
    const DBusManager::Registration claim = DBusManager::instance()->registerDBus();
    StartupMarks::mark("bus-name-claimed");
    if (claim != DBusManager::Registration::Registered) {
        window.reset();
        return claim == DBusManager::Registration::NameTaken ? handOff(address) : noBus();
    }
    attachWindow(app, *window);
    screenshotWhenLoaded(*window);
    StartupMarks::watch(*window);
    window->show();
    StartupMarks::mark("window-shown");
    if (!address.trimmed().isEmpty())
        PageRequests::openPage(address, PageNotKept);
    return runEventLoop(app);
}

} // namespace

int ClientStart::run(int argc, char **argv)
{
    StartupMarks::begin();
    // The font configuration's first load (its files and caches) overlaps
    // the application object's making; the first text layout comes after it.
    StartupThread fonts([]() { FcInit(); });
    prepareEnvironment();
    WareloftAppliction app(argc, argv);
    StartupMarks::mark("application-made");
    prepareToolkit();
    StartupMarks::mark("toolkit-prepared");
    // Before the command line, which may end the program (help, version, a
    // wrong option) while the load still runs.
    fonts.wait();
    StartupMarks::mark("fonts-loaded");
    const StartOptions options = StartOptions::parse(app);
    return options.background ? runInBackground(app) : runInForeground(app, options);
}
