#pragma once

// The machine the application cards of a store page meet, between private
// buses: the package daemon stand-in with the catalogue's packages (five of
// them installed, one with an update), the real status hub, the installed-application model
// whose full reads send the installed-list notice, DConfig in a folder of its
// own and the store-server stand-in for pictures and card events.
#include "../widgets/widgetkit.h"
#include "cardstest.h"
#include "fixturefiles.h"
#include "hubfixtures.h"
#include "stagedserver.h"
#include "standincontrol.h"

#include "cache/imagemanager.h"
#include "common/signalmanagersingleton.h"
#include "common/systempaths.h"
#include "common/windowstatemanagerment.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalsender.h"
#include "dconfig/dconfigwatcher.h"
#include "process/localappdatamanagerobj.h"
#include "services/cardclickexposeuploadmanager.h"
#include "services/uploadlogservice.h"

#include <rvk/core/dconfig.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

class CardsWorld
{
public:
    // Installed by the fixture, and offered.
    static QString browser() { return QStringLiteral("org.wayfarer.browser:1"); }
    static QString archiver() { return QStringLiteral("org.crate.archiver:1"); }
    static QString cleaner() { return QStringLiteral("org.sweeper.cleaner:1"); }
    static QString accounting() { return QStringLiteral("com.ledgerline.accounting.vexa:1"); }
    // Installed and offered in another version: the hub shows an update,
    // which the cards do not count as installed.
    static QString notes() { return QStringLiteral("net.inkpad.notes:1"); }
    // Only offered.
    static QString writer() { return QStringLiteral("org.quillworks.writer:1"); }
    static QString paint() { return QStringLiteral("org.prism.paint:1"); }
    static QString chess() { return QStringLiteral("org.glacier.chess:1"); }
    static QString player() { return QStringLiteral("org.reel.player:1"); }
    static QString terminal() { return QStringLiteral("org.harbor.terminal:1"); }
    static QString git() { return QStringLiteral("io.tidewater.git:1"); }

    // The short names of the application lists' tables: B and E are
    // installed, N is installed with an update, the others are not.
    static const QMap<QString, QString> &shortNames()
    {
        static const QMap<QString, QString> names{
            {"A", writer()},   {"B", browser()}, {"C", paint()},    {"D", chess()},
            {"E", archiver()}, {"F", player()},  {"G", terminal()}, {"N", notes()},
        };
        return names;
    }
    // The package key of a short name, or the name itself.
    static QString keyOf(const QString &name) { return shortNames().value(name, name); }
    // The short name of a package key, or the key itself.
    static QString shortName(const QString &key) { return shortNames().key(key, key); }
    // "A B C" as package keys.
    static QStringList keysOf(const QString &names)
    {
        QStringList keys;
        for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            keys.append(keyOf(name));
        return keys;
    }
    // Whether the status hub shows the short names installed as their table
    // says; false with the first that it does not.
    static bool shortNamesAsSaid(QString &why)
    {
        for (auto it = shortNames().cbegin(); it != shortNames().cend(); ++it) {
            const bool installed = it.key() == QLatin1String("B") || it.key() == QLatin1String("E");
            if (BaseCard::isInstalledPackage(it.value()) != installed) {
                why = QStringLiteral("%1 is %2").arg(it.key(), installed ? "not installed" : "installed");
                return false;
            }
        }
        return true;
    }

    // False with a message when a stand-in cannot be had.
    bool setUp(QString &why)
    {
        if (!m_staged.setUp(why))
            return false;
        Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
        Rvk::Core::DConfig::setDataDirectory(m_staged.home() + QStringLiteral("/dconfig"));
        if (!DConfigWatcher::instance()) {
            why = QStringLiteral("no DConfig watcher");
            return false;
        }
        CSingleton<ImageManager>::getInstace();
        CardClickExposeUploadManager::instance()->sender()->setEventEndpoint(m_staged.server().baseAddress());
        m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
        m_packages = stagedFixture();
        if (m_packages.isEmpty() || !m_daemon->reset() || !m_daemon->setStepInterval(1)
            || !m_daemon->loadPackages(m_packages)) {
            why = QStringLiteral("package daemon stand-in: ") + m_daemon->lastError();
            return false;
        }
        if (!HubFixtures::hub()) {
            why = QStringLiteral("no status hub");
            return false;
        }
        return true;
    }

    // What every test of the cards begins with: the toolkit's style, the
    // pointer away, the stand-ins, one full read of the installed
    // applications and a main window of size class 3.
    bool start(QString &why)
    {
        WidgetKit::useToolkitStyle();
        WidgetKit::movePointerAway();
        StoreService::registerMetaTypes();
        if (!setUp(why))
            return false;
        if (!fullRead()) {
            why = QStringLiteral("no installed-list notice");
            return false;
        }
        WindowStateManagerment::instance()->setWindowState(WindowStateManagerment::Medium);
        return true;
    }

    // DConfig notices the installed-application filter does not follow:
    // another key, another configuration, another application.
    static void sendOtherNotices()
    {
        DConfigWatcher *watcher = DConfigWatcher::instance();
        Q_EMIT watcher->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                        QStringLiteral("downloadRecord"), true);
        Q_EMIT watcher->sigValueChanged(kDConfigWareLoftAppId, QStringLiteral("org.orvane.other"), QString(),
                                        QStringLiteral("filterInstalledApps"), true);
        Q_EMIT watcher->sigValueChanged(QStringLiteral("Orvane-Ware-Loft"), kDConfigWareLoftName, QString(),
                                        QStringLiteral("filterInstalledApps"), true);
    }

    // Plays the setting's changes on cards filled while it was on: off; off
    // again with the notices the filter does not follow; on through a
    // notice of another sub-path, which counts. The state after each step.
    QStringList playSettingChanges(const std::function<QString()> &state)
    {
        QStringList states;
        if (!setFilterSetting(false))
            return {QStringLiteral("no DConfig write")};
        states.append(state());
        setFilterSetting(false);
        sendOtherNotices();
        states.append(state());
        Q_EMIT DConfigWatcher::instance()->sigValueChanged(kDConfigWareLoftAppId, kDConfigWareLoftName,
                                                           QStringLiteral("/any"),
                                                           QStringLiteral("filterInstalledApps"), true);
        states.append(state());
        return states;
    }

    // The catalogue's packages again, as at the start.
    bool restorePackages()
    {
        return m_daemon->loadPackages(m_packages);
    }

    // After a case that installed or removed packages (`changed`, which goes
    // back to false): the catalogue's packages and a full read again.
    bool restoreIfChanged(bool &changed)
    {
        return !std::exchange(changed, false) || (restorePackages() && fullRead());
    }

    // A full read of the installed applications, as the main window's
    // reload makes it: the hub forgets and learns every installed package
    // again, and the installed-list notice goes out. The daemon's answer on
    // updates, asked for after the notice, is waited for too, so that no
    // query of this read is still running when the next step reads the hub.
    bool fullRead()
    {
        HubFixtures::store()->clearAllData();
        HubFixtures::hub()->clear();
        QSignalSpy finished(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::getAllInstalledAppListFinish);
        CSingleton<LocalAppDataManagerObj>::getInstace()->getAllLocalAppData();
        return finished.wait(20000) && QTest::qWaitFor(
                                           [] {
                                               return HubFixtures::hub()->currentStatus(notes()).status
                                                      == AppStatusCodes::UpdateAvailable;
                                           },
                                           20000);
    }

    // Installs or removes a package through the daemon and waits until the
    // hub shows the end of it. An install ends with the install hook's
    // answer, which hands the package's record round: waiting for it keeps
    // that answer from landing on a later case's cleared hub.
    bool install(const StoreService::_AppBriefInfo &app)
    {
        bool answered = false;
        QObject watch;
        QObject::connect(HubFixtures::hub(), &DbusSignalReceiverSig::sig_AppDataChanged, &watch,
                         [&](const StoreService::_AppBriefInfo &info) {
                             answered = answered || info.package_name == app.package_name;
                         });
        DbusSignalSender::instence()->emitInstallAppSignal(app);
        return QTest::qWaitFor([&] { return answered && BaseCard::isInstalledPackage(app.package_name); }, 20000);
    }
    bool remove(const QString &key)
    {
        DbusSignalSender::instence()->emitRemoveAppSignal(key, key);
        // Not while it is being removed: a full read begun before the
        // removal's end may never finish.
        return QTest::qWaitFor(
            [&key] {
                const int status = HubFixtures::hub()->currentStatus(key).status;
                return !BaseCard::isInstalledPackage(key) && status != AppStatusCodes::WaitingForRemoval
                       && status != AppStatusCodes::Removing;
            },
            20000);
    }

    // Writes "filterInstalledApps" as the settings dialog does; the change
    // comes back through the DConfig watcher.
    bool setFilterSetting(bool on)
    {
        Utils::setInstallFilter(on);
        return DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                    QStringLiteral("filterInstalledApps"), on);
    }

    // The catalogue's application of a package key as the store server lists
    // it: name, introduction, icon, formats, score and downloads.
    StoreService::_AppBriefInfo app(const QString &key)
    {
        if (m_catalogue.isEmpty()) {
            QFile file(QStringLiteral(WARELOFT_CATALOGUE_APPS));
            if (file.open(QIODevice::ReadOnly))
                m_catalogue = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("apps")).toArray();
        }
        const QString name = key.section(QLatin1Char(':'), 0, 0);
        const int format = key.section(QLatin1Char(':'), 1, 1).toInt();
        StoreService::_AppBriefInfo record = CardsTest::app(key);
        for (const QJsonValue &value : std::as_const(m_catalogue)) {
            const QJsonObject entry = value.toObject();
            if (entry.value(QStringLiteral("package")).toString() != name
                || entry.value(QStringLiteral("pkgInstallMode")).toInt(1) != format)
                continue;
            const auto english = [&entry](const char *field) {
                return entry.value(QLatin1String(field)).toObject().value(QStringLiteral("en_US")).toString();
            };
            record.appid = entry.value(QStringLiteral("appid")).toInt();
            record.name = english("name");
            record.brief_info = english("brief");
            record.package_version = entry.value(QStringLiteral("version")).toString();
            record.package_mode = entry.value(QStringLiteral("package_mode")).toInt(0);
            record.pkgInstallMode = format;
            record.file_size = entry.value(QStringLiteral("size")).toInteger();
            record.downCount = entry.value(QStringLiteral("downloads")).toInteger();
            record.uri = QStringLiteral("app/%1").arg(record.appid);
            record.icon_url = m_staged.server()
                                  .url(QStringLiteral("/pictures/icon/%1/128x128.png")
                                           .arg(entry.value(QStringLiteral("picture")).toString()))
                                  .toString();
            break;
        }
        return record;
    }
    QList<StoreService::_AppBriefInfo> apps(const QStringList &keys)
    {
        QList<StoreService::_AppBriefInfo> list;
        for (const QString &key : keys)
            list.append(app(key));
        return list;
    }

    StagedServer &staged() { return m_staged; }
    StandinControl &daemon() { return *m_daemon; }

    // Another fixture in place of the catalogue's, staged as that one is;
    // restorePackages() brings the catalogue's back.
    bool loadOtherPackages(const QString &fixture)
    {
        const QString text = stagedFixture(fixture);
        return !text.isEmpty() && m_daemon->loadPackages(text);
    }

private:
    // The fixture with its desktop files in the staged applications folder,
    // written there, each running a command of its own.
    static QString stagedFixture(QString text = CardsTest::catalogueFixture())
    {
        const QString folder = SystemPaths::resolve(QString::fromLatin1(SystemPaths::kApplicationsDir));
        const QJsonArray available =
            QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("available")).toArray();
        for (const QJsonValue &value : available) {
            const QString name = value.toObject().value(QStringLiteral("package")).toString().section(QLatin1Char(':'), 0, 0);
            const QString label = value.toObject().value(QStringLiteral("record")).toObject().value(QStringLiteral("name")).toString();
            if (!FixtureFiles::writeFile(folder + name + QStringLiteral(".desktop"),
                                         "[Desktop Entry]\nType=Application\nName=" + label.toUtf8()
                                             + "\nExec=/bin/true " + name.toUtf8() + "\n"))
                return QString();
        }
        return text.replace(QLatin1String("\"/usr/share/applications/"), QLatin1Char('"') + folder);
    }

    StagedServer m_staged;
    std::unique_ptr<StandinControl> m_daemon;
    QJsonArray m_catalogue;
    QString m_packages;
};
