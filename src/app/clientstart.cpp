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
#include "routing/urlmanager.h"

#include <rvk/core/dlogmanager.h>
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/gui/dplatformhandle.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QWindow>

#include <cstdio>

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
            qCInfo(logMain()).noquote() << (saved ? "Screenshot written to" : "Screenshot not written to") << file;
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// WARELOFT_STARTUP_MARKS: prints when the window is first exposed and when
// the navigation first shows, in ms since the start (tools/measure-startup).
class StartupMarks : public QObject
{
public:
    StartupMarks(WareLoftMainwindow &window, qint64 start)
        : QObject(&window)
        , m_start(start)
    {
        window.winId();
        window.windowHandle()->installEventFilter(this);
        connect(&window, &WareLoftMainwindow::loadingStateChanged, this, [this](int state) {
            if (state != StoreService::LoadSuccess || m_navigationShown)
                return;
            m_navigationShown = true;
            print("navigation-shown");
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_exposed) {
            m_exposed = true;
            print("window-exposed");
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void print(const char *what) const
    {
        std::printf("Startup mark: %s %lld rss-kib %lld\n", what,
                    static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - m_start),
                    static_cast<long long>(residentKiB()));
        std::fflush(stdout);
    }

    qint64 m_start;
    bool m_exposed = false;
    bool m_navigationShown = false;
};

qint64 g_start = 0;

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
    screenshotWhenLoaded(window);
    if (qEnvironmentVariableIsSet("WARELOFT_STARTUP_MARKS"))
        new StartupMarks(window, g_start);
    window.show();
    if (!address.trimmed().isEmpty())
        PageRequests::openPage(address, PageNotKept);
    return runEventLoop(app);
}

} // namespace

int ClientStart::run(int argc, char **argv)
{
    g_start = QDateTime::currentMSecsSinceEpoch();
    prepareEnvironment();
    WareloftAppliction app(argc, argv);
    prepareToolkit();
    const StartOptions options = StartOptions::parse(app);
    return options.background ? runInBackground(app) : runInForeground(app, options);
}
