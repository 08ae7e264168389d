#pragma once

#include "common/csingleton.h"
#include "common/storeservice.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class InstalledListBuild;

// The installed applications as the installed-applications page and the Wine
// acceleration card list them: one row per launcher entry, filed by install
// date. One instance, created without a parent through
// CSingleton<LocalAppDataManagerObj>; GUI thread only, no lock.
//
// A full read (getAllLocalAppData) asks the daemon for the installed packages
// (job 1) and the installed store applications (job 3) at once and rebuilds
// the lists once both have ended, whichever ends first; every full read ends
// with SignalManagerSingleton::getAllInstalledAppListFinish. While it runs
// the lists are empty. Single installs and removals and changes of the
// store's catalogue records are followed without a full read.
//
// A rebuild reads the store and the desktop files on the list builds' thread
// (dbus/listbuildthread.h) and is filed here when it comes back; until then
// the lists stay as they were. An install or removal notice that comes in
// meanwhile stands for its package: the rebuild leaves that package's entries
// and its status in the hub as the notice left them. A later rebuild, or a
// new full read, replaces one still under way.
class LocalAppDataManagerObj : public QObject
{
    Q_OBJECT
public:
    // The view asked for; the pages pass the numbers.
    enum PageKind : int {
        AppManagerPage = 0, // the installed-applications page
        WineAppsCard = 2,   // the Wine acceleration card
    };
    enum DataSortType : int {
        SortByInstallTime = 0, // newest install date first
        SortByName = 1,
    };

    // The load state.
    enum LoadStatus : int {
        NeverRead = 0,
        Reading = 1,           // both jobs started
        InstalledJobEnded = 2, // job 1 has ended
        Ready = 3,             // the lists are ready
    };

    explicit LocalAppDataManagerObj(QObject *parent = nullptr);
    ~LocalAppDataManagerObj() override;

    void initConnections();

    // Starts a full read from the states 0 and 3; refused while one runs.
    Q_INVOKABLE void getAllLocalAppData();
    int status() const { return m_status; }

    // AppManagerPage: every entry, newest date first (each date's entries in
    // name order), or all in name order with SortByName. WineAppsCard: the
    // entries of Windows applications, newest date first. Other kinds: empty.
    QList<StoreService::_LocalAppBriefInfo> getNeedToShowVector(PageKind kind, DataSortType sort);
    QList<StoreService::_LocalAppBriefInfo> appmanagerGetNeedToShowVector(DataSortType sort);
    QList<StoreService::_LocalAppBriefInfo> wineAccelarateCardAppsVector();

    // Name order: the Chinese collation of `name` with numbers by value
    // ("app 2" before "app 10"); equal names by package key.
    QList<StoreService::_LocalAppBriefInfo> sortAppByName(const QList<StoreService::_LocalAppBriefInfo> &list);
    static bool compareLocalAppBriefInfoByName(const StoreService::_LocalAppBriefInfo &a,
                                               const StoreService::_LocalAppBriefInfo &b);

    // Starts a rebuild from what the store holds: filed into the lists
    // (which a full read's rebuild only adds to, a catalogue change's
    // replaces) and registered with the status hub once it comes back; a full
    // read then ends.
    void handlingOtherData();

public Q_SLOTS:
    void slotGetAllLocalAppFinish();
    void slotGetAllOnTheShelvesAppFinish();
    // One package installed: only the first key of `info` counts. Its old
    // entries leave every date; the new ones are filed under the date of the
    // first.
    void slotInstallFinished(const QMap<QString, QList<StoreService::_LocalAppBriefInfo>> &info);
    // One package removed: its entries leave every date they are filed under.
    void slotRemoveFinished(const QString &packagename);
    // The store's catalogue records changed: a rebuild starts, unless a
    // full read is reading (its own rebuild follows).
    void slotOnTheShelfAppsInfoChanged();

private:
    using EntryMap = QMap<QString, QList<StoreService::_LocalAppBriefInfo>>;

    void onInstalledPackagesJobEnded();
    void onOnTheShelvesJobEnded();

    // What a rebuild found, on the list builds' thread.
    struct Rebuild;
    static Rebuild readRebuild();
    static EntryMap listedEntries(InstalledListBuild &build, QMap<QString, QStringList> &desktops);
    // Files `rebuild` and registers its packages, leaving those that notices
    // changed meanwhile; a catalogue change's rebuild replaces the rest.
    void fileRebuild(const Rebuild &rebuild, bool replaces);
    // Takes every entry of `key` out of the lists; a date left empty goes.
    void removeEntriesOf(const QString &key);
    // A notice about `key` came in.
    void noteChange(const QString &key);

    int m_status = NeverRead;
    // The latest rebuild started; an older one that comes back is dropped.
    quint64 m_rebuildGeneration = 0;
    bool m_rebuilding = false;
    QSet<QString> m_changedDuringRebuild;
    QMap<QString, QDateTime> m_packageInstallTimeMap;
    QMap<QDateTime, QList<StoreService::_LocalAppBriefInfo>> m_installTimeAppMap;
};
