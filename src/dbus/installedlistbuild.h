#pragma once

#include "common/storeservice.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// One build of the installed-application lists, which may answer several
// questions (calls of needToShow) about the same moment.
//
// The constructor copies what the build reads of the state store, once:
// the size map, the on-the-shelf map (which getTargetOnTheShelvesAppInfo
// would read), the pre-installed package names and the compulsory id list.
// Changes to those maps after that are not seen by this build. The AppStream
// index (PackageFacts::compulsoryIndex, loaded again only once the metadata
// has changed) is taken when the first entry reaches the compulsory test, and
// "qn-cli --json list" runs when the first containerised package needs its
// install time; each at most once per build.
//
// What each question writes to the store is unchanged: an entry judged not
// to show extends the package's not-shown list (read from the store when the
// package comes up), and each listed entry offers its command to the
// exec-info map, where the first package keeps it. The build does not reset
// the exec-info map between questions: a caller that asks twice about the
// same package removes that package's claims in between
// (DBussMessageStorer::removeExecInfoMapItem).
//
// Used on one thread at a time, the list builds' (dbus/listbuildthread.h):
// it reads files and may wait for AppStream and qn-cli, never on the GUI
// thread. No lock is held while the store, AppStream or qn-cli are asked.
class InstalledListBuild
{
public:
    InstalledListBuild();
    ~InstalledListBuild();
    InstalledListBuild(const InstalledListBuild &) = delete;
    InstalledListBuild &operator=(const InstalledListBuild &) = delete;

    // The caller's catalogue record of `key`, used in place of the store's
    // on-the-shelf record (or as one, when the store has none) by every later
    // question of this build: the package counts as on the shelf and its
    // modes, name, description and icon come from `record`.
    void setOnShelfRecord(const QString &key, const StoreService::_AppBriefInfo &record);

    // Per package key of `packageDesktops` (ascending), the records to list;
    // see Utils::getNeedtoShowAppPackageNameList for the flags.
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> needToShow(QMap<QString, QStringList> &packageDesktops,
                                                                     bool hideBuiltIn, bool withoutDesktop,
                                                                     bool keepOnShelf);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
