#pragma once

// The main window's surroundings in a test: a temporary home (configuration,
// data and cache), the store-server stand-in named by the services file of a
// staged root, the client's DConfig description, and the package daemon
// stand-in's control on the private system bus.
#include "standincontrol.h"
#include "storeservercontrol.h"

#include "app/wareloftappliction.h"

#include "common/csingleton.h"
#include "common/systempaths.h"
#include "dbus/daemonidentity.h"
#include "routing/pagecontrolwidget.h"
#include "services/cardclickexposeuploadmanager.h"
#include "services/uploadlogservice.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/core/dconfig.h>
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dstyle.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <functional>

namespace WindowFixture {

// Before the application object: every folder the client writes lies below `home`.
inline void useHome(const QString &home)
{
    const QDir folder(home);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
}

inline void useHome(const QTemporaryDir &home)
{
    useHome(home.path());
}

// The staged root below `home` with the services file that names the server
// at `address`, and the client's DConfig there; false with `why`.
inline bool stageAddress(const QString &home, const QString &address, QString &why)
{
    const QDir folder(home);
    const QString root = folder.filePath(QStringLiteral("root"));
    const QString services = root + QLatin1String(SystemPaths::kServicesConfigFile);
    QDir().mkpath(QFileInfo(services).path());
    QFile file(services);
    if (!file.open(QIODevice::WriteOnly) || file.write(address.toUtf8() + '\n') < 0) {
        why = file.errorString();
        return false;
    }
    file.close();
    SystemPaths::setStagedRoot(root);
    // Cards in view report exposures: to the stand-in, never outside.
    CardClickExposeUploadManager::instance()->sender()->setEventEndpoint(address);
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(folder.filePath(QStringLiteral("dconfig-data")));
    return true;
}

// The staged root with the services file that names the stand-in; false with `why`.
inline bool stageServer(const QTemporaryDir &home, StoreServerControl &server, QString &why)
{
    if (!server.start()) {
        why = server.lastError();
        return false;
    }
    return stageAddress(home.path(), server.baseAddress(), why);
}

// stageServer, then the package daemon stand-in's control (owned by
// `owner`) reset to its start; false with `why`.
inline bool stageWithDaemon(const QTemporaryDir &home, StoreServerControl &server, QObject *owner,
                            StandinControl *&daemon, QString &why)
{
    if (!stageServer(home, server, why))
        return false;
    daemon = new StandinControl(kWareloftDaemonServiceName, QDBusConnection::systemBus(), owner);
    if (!daemon->reset()) {
        why = daemon->lastError();
        return false;
    }
    return true;
}

// The daemon stand-in's packages from the fixture `catalogue`, their desktop
// files in the staged applications folder, where the client reads them:
// those of the "installed" packages, and of the "available" ones too with
// `available`. `extra` gives lines more for a package key's entries. False
// with `why`.
inline bool stageDaemonPackages(StandinControl *daemon, const QString &catalogue, bool available, QString &why,
                                const std::function<QByteArray(const QString &key)> &extra = {})
{
    QFile file(catalogue);
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return false;
    }
    QString text = QString::fromUtf8(file.readAll());
    const QString system = QString::fromLatin1(SystemPaths::kApplicationsDir);
    const QString staged = SystemPaths::resolve(system);
    QDir().mkpath(staged);
    const QJsonObject packages = QJsonDocument::fromJson(text.toUtf8()).object();
    QStringList lists{QStringLiteral("installed")};
    if (available)
        lists.append(QStringLiteral("available"));
    for (const QString &list : std::as_const(lists)) {
        for (const QJsonValue &package : packages.value(list).toArray()) {
            const QString key = package.toObject().value(QStringLiteral("package")).toString();
            const QByteArray name = key.section(QLatin1Char(':'), 0, 0).toUtf8();
            for (const QJsonValue &desktop : package.toObject().value(QStringLiteral("desktopFiles")).toArray()) {
                QFile entry(staged + desktop.toString().mid(system.size()));
                // Each with a command of its own: entries that run the same command are one.
                const QByteArray content = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true "
                    + name + "\n" + (extra ? extra(key) : QByteArray());
                if (!entry.open(QIODevice::WriteOnly) || entry.write(content) < 0) {
                    why = entry.errorString();
                    return false;
                }
            }
        }
    }
    text.replace(QLatin1Char('"') + system, QLatin1Char('"') + staged);
    if (!daemon->loadPackages(text)) {
        why = daemon->lastError();
        return false;
    }
    return true;
}

// A navigation of the given tabs ({uri, name}) as the server sends it for one
// language, icons from the stand-in's pictures.
inline QByteArray navigationBody(const StoreServerControl &server, const QList<QPair<QString, QString>> &tabs)
{
    QJsonArray defs;
    for (const auto &tab : tabs) {
        defs.append(QJsonObject{
            {QStringLiteral("uri"), tab.first},
            {QStringLiteral("tab_name"), tab.second},
            {QStringLiteral("tab_icon_url"), server.baseAddress() + QStringLiteral("/pictures/tab/home/32x32.png")},
        });
    }
    const QJsonObject datas{
        {QStringLiteral("id"), QStringLiteral("test-navigation")},
        {QStringLiteral("template_name"), QStringLiteral("Test")},
        {QStringLiteral("search_hot_word_defs"), QJsonArray{QStringLiteral("Editor")}},
        {QStringLiteral("appDetailDef"),
         QJsonObject{{QStringLiteral("tabName"), QStringLiteral("AppDetail")}, {QStringLiteral("type"), 5},
                     {QStringLiteral("uri"), QStringLiteral("tab/appDetail")}}},
        {QStringLiteral("tab_defs"), defs},
    };
    const QJsonObject envelope{{QStringLiteral("status"), 200}, {QStringLiteral("desc"), QStringLiteral("success")},
                               {QStringLiteral("datas"), datas}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

// Once true, the window's callbacks of every answer the catalogue client
// gave before have run: a copy read asks no server, so its answer is the
// next the client's worker gives, queued behind those callbacks.
inline bool settleCatalogue()
{
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::existingInstance();
    if (!client)
        return false;
    QObject context;
    bool answered = false;
    qulonglong probe = 0;
    QObject::connect(client, &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData, &context,
                     [&answered, &probe](qulonglong id) { answered = answered || id == probe; });
    probe = client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"));
    return QTest::qWaitFor([&answered] { return answered; }, 10000);
}

// Qt lets a finished thread end on its own; the leak check at exit must not
// meet one still on its way out. Waits until this is the process's only
// thread, or `timeoutMs` has passed.
inline void waitUntilSingleThreaded(int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 1
           && !clock.hasExpired(timeoutMs))
        QThread::yieldCurrentThread();
}

// A test's main in the home the caller gives (a QTemporaryDir or a folder's
// path): the client's application object, the test object `Test(home)`,
// then the services' teardown as at quit.
template <typename Test, typename Home>
int runWindowTestIn(Home &home, int argc, char *argv[])
{
    useHome(home);
    Rvk::Gui::DGuiApplicationHelper::setAttribute(Rvk::Gui::DGuiApplicationHelper::RoundedWindowFrames, true);
    int result = 0;
    {
        WareloftAppliction app(argc, argv);
        QApplication::setStyle(new Rvk::Widget::DStyle);
        Test test(home);
        result = QTest::qExec(&test, argc, argv);
        // As at the program's quit: the services' threads end before the process does.
        app.slotAboutToQuit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThreadPool::globalInstance()->waitForDone();
    }
    waitUntilSingleThreaded();
    return result;
}

// A test's main: runWindowTestIn a home of its own.
template <typename Test>
int runWindowTest(int argc, char *argv[])
{
    QTemporaryDir home;
    return runWindowTestIn<Test>(home, argc, argv);
}

} // namespace WindowFixture
