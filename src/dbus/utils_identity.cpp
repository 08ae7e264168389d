// The parts of the system identity that ask the daemon link or the
// parental-control service: the platform (a child account reports
// "youngster"), the supported features and the whole request header.

#include "dbus/utils_daemonlink.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/systemfacts.h"
#include "common/utils.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/dbusmessagestorer.h"

#include <rvk/core/dsysinfo.h>

#include <QMutex>
#include <QMutexLocker>

using Rvk::Core::DSysInfo;

namespace {

// platformOf returns this text, and getIsChildrenGuard and getSystemInfo compare against it, so
// all three must keep using the same constant.
constexpr char kYoungster[] = "youngster";
// featuresOf prints these numbers in base 2: 63 is reported as "111111" and 13 as "1101".
constexpr int kFeaturesWithQuillon = 63;
constexpr int kFeaturesWithoutQuillon = 13;

// Where the account type comes from; tests script it.
struct AccountTypeSeam
{
    // Guards `source`, which is set and read through separate functions that may run on different
    // threads.
    QMutex mutex;
    // While this is empty, currentAccountType asks the parental-control service.
    std::function<int()> source;
};

// The static is built on the first call, and C++ makes that initialisation thread-safe, so no
// caller depends on the start-up order of globals.
AccountTypeSeam &accountTypeSeam()
{
    static AccountTypeSeam seam;
    return seam;
}

// The override of one field, or empty when overrides are off or it is unset.
QString overrideOf(QString StoreService::_Request_Pulic_Header::*field)
{
    // The member pointer lets one helper serve any text field of the header.
    return Utils::externalEnvInForce().*field;
}

// A scripted source wins over the service. It is copied under the lock and called after the lock
// is released: the mutex is not recursive, so a source that called setAccountTypeSource while it
// was held would deadlock.
int currentAccountType()
{
    std::function<int()> source;
    {
        AccountTypeSeam &seam = accountTypeSeam();
        const QMutexLocker locker(&seam.mutex);
        source = seam.source;
    }
    if (source)
        return source();
    ChildrenGuardDbusInterface *guard = CSingleton<ChildrenGuardDbusInterface>::getInstace();
    // Without a service object the account type reads as -1.
    return guard ? guard->getAccountType() : -1;
}

// An edition not listed here becomes "Unknown". platformOf compares the result with "Home", so
// changing that text would also switch off the child-account check.
QString editionName(int edition)
{
    switch (edition) {
    case DSysInfo::ZelProfessional: return QStringLiteral("Professional");
    case DSysInfo::ZelHome: return QStringLiteral("Home");
    case DSysInfo::ZelCommunity: return QStringLiteral("Community");
    case DSysInfo::ZelMilitary: return QStringLiteral("Military");
    case DSysInfo::ZelEducation: return QStringLiteral("Education");
    default: break;
    }
    return QStringLiteral("Unknown");
}

// Shows at most the first four characters: "abcdef" becomes "abcd****". A text of four characters
// or fewer, the empty one included, becomes just "****", so a short value is not shown whole.
QString masked(const QString &secret)
{
    constexpr int kShown = 4;
    return secret.size() <= kShown ? QStringLiteral("****") : secret.left(kShown) + QStringLiteral("****");
}

// getSystemInfo copies `mac` into the user agent's `device_id`, so both must be masked or one
// would reveal the other. The network address, CPU id, board UUID and disk serial number are not
// logged at all.
void logHeader(const StoreService::_Request_Pulic_Header &h)
{
    const StoreService::_User_Agent_Data &ua = h.user_agent;
    qCDebug(logMain()).noquote() << "================== Head info ==================\n"
                                 << "arch:" << h.arch << "mode:" << h.mode << "platform:" << h.platform
                                 << "mac:" << masked(h.mac) << "region:" << h.region << "language:" << h.language
                                 << "baseline_main_version:" << h.baseline_main_version
                                 << "baseline_version:" << h.baseline_version << "motherboard:" << h.motherboard
                                 << "cpu_clip:" << h.cpu_clip << "client_version:" << h.client_version
                                 << "iswayland:" << h.iswayland << "user_agent.device_id:" << masked(ua.device_id)
                                 << "user_agent.uid:" << ua.uid << "user_agent.client:" << ua.client
                                 << "user_agent.client_version:" << ua.client_version << "user_agent.os:" << ua.os
                                 << "user_agent.channel:" << ua.channel << "supFeatures:" << h.supfeatures;
}

} // namespace

// Passing an empty function brings the real service back. A call that copied the previous source
// before the swap may still be running it when this returns.
void Utils::setAccountTypeSource(std::function<int()> source)
{
    AccountTypeSeam &seam = accountTypeSeam();
    const QMutexLocker locker(&seam.mutex);
    seam.source = std::move(source);
}

namespace {

// The platform of `edition`; a child account on the Home edition is
// "youngster" whatever `forced` says.
QString platformOf(int edition, const QString &forced)
{
    // The edition is tested first, so the account type is asked for only on "Home".
    const QString name = editionName(edition);
    // A child account is never lifted by an override.
    if (name == QLatin1String("Home") && currentAccountType() == ChildrenGuardDbusInterface::kChildAccount) {
        // Asking for the platform therefore has a side effect: the finding is also recorded in
        // Utils.
        Utils::setBIsYoungster(true);
        return QString::fromLatin1(kYoungster);
    }
    // On a Home edition without a child account, an override of "Professional" gives
    // "Professional", and an empty one gives "Home".
    return forced.isEmpty() ? name : forced;
}

QString featuresOf(const QString &forced)
{
    // An override is handed out as it stands, so it must already be written as binary digits.
    if (!forced.isEmpty())
        return forced;
    // The storer is looked up but not created. Until one exists, the answer is the same as for a
    // daemon without the support, "1101".
    const DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::existingInstance();
    const bool quillon = storer && storer->isQuillonSupported();
    return QString::number(quillon ? kFeaturesWithQuillon : kFeaturesWithoutQuillon, 2);
}

} // namespace

QString Utils::systemPlatform()
{
    // Nothing is cached here: each call reads the edition, the override and, on Home, the account
    // type again.
    return platformOf(DSysInfo::zelEditionType(), overrideOf(&StoreService::_Request_Pulic_Header::platform));
}

QString Utils::getSupFeatures()
{
    return featuresOf(overrideOf(&StoreService::_Request_Pulic_Header::supfeatures));
}

bool Utils::getIsChildrenGuard()
{
    // This compares the final platform text, so an override of "youngster" also gives true on any
    // edition.
    return systemPlatform() == QLatin1String(kYoungster);
}

void Utils::getSystemInfo(StoreService::_Request_Pulic_Header &header)
{
    // Gathers the machine's facts and the overrides in force, and leaves the filling to the
    // overload that takes both as parameters.
    getSystemInfo(header, SystemFacts::read(), externalEnvInForce());
}

// Fills the header's own fields first and then derives much of the user agent from them, so an
// override applied once shows up in both places. Even with facts and overrides passed in, the
// storer and the account type are still consulted.
void Utils::getSystemInfo(StoreService::_Request_Pulic_Header &header, const SystemFacts &facts,
                          const StoreService::_Request_Pulic_Header &overrides)
{
    using Header = StoreService::_Request_Pulic_Header;
    // An empty override means "not forced", so a field cannot be forced to be empty.
    const auto pick = [&overrides](QString Header::*field, const QString &fact) {
        const QString &forced = overrides.*field;
        return forced.isEmpty() ? fact : forced;
    };
    // Never made here: this may run on a web client's worker.
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::existingInstance();
    // Without a storer, default-constructed CPU and board records stand in, and the header is
    // still filled.
    const CpuInfo cpu = storer ? storer->getCpuInfo() : CpuInfo();
    const BoardInfo board = storer ? storer->getBoardInfo() : BoardInfo();
    // Any non-empty override decides, but only "1" turns Wayland on: "0" and "true" both turn it
    // off.
    const bool wayland = overrides.iswayland.isEmpty() ? facts.wayland : overrides.iswayland == QLatin1String("1");

    header.arch = pick(&Header::arch, facts.arch);
    header.iswayland = wayland ? QStringLiteral("1") : QStringLiteral("0");
    header.mode = pick(&Header::mode, facts.mode);
    // Uses platformOf instead of `pick`, because a child account has to win over the override.
    header.platform = platformOf(facts.edition, overrides.platform);
    // This carries the machine id; the network address goes into `network_mac`. Neither can be
    // overridden.
    header.mac = facts.machineId;
    header.region = pick(&Header::region, facts.region);
    header.language = pick(&Header::language, facts.language);
    header.baseline_main_version = pick(&Header::baseline_main_version, facts.majorVersion);
    header.baseline_version = pick(&Header::baseline_version, facts.minorVersion);
    header.os_build = pick(&Header::os_build, facts.osBuild);
    header.client_version = getWareloftVersion();
    header.motherboard = board.board_name;
    header.cpu_clip = cpu.modelName;
    header.network_mac = facts.networkMac;
    header.supfeatures = featuresOf(overrides.supfeatures);
    header.templateId = templateId();

    // A reference, so the lines below write into the header itself. They read header fields and
    // must stay after the assignments above.
    StoreService::_User_Agent_Data &ua = header.user_agent;
    ua.client_version = header.client_version;
    ua.os = header.platform;
    // Main version "23" and version "1000" give "23,1000".
    ua.os_version = header.baseline_main_version + QLatin1Char(',') + header.baseline_version;
    ua.os_build = header.os_build;
    ua.device_id = header.mac;
    ua.client = QStringLiteral("ware_loft");
    ua.channel = facts.channel;
    // The caller may pass in a header that was used before, so an earlier user id is removed.
    ua.uid.clear();
    ua.youth_sys = header.platform == QLatin1String(kYoungster) ? QStringLiteral("true") : QStringLiteral("false");
    ua.cpuid = cpu.cpuID;
    ua.uuid = board.board_uuid;
    ua.SN = storer ? storer->getHardDriveSN() : QString();

    // The test uses `editionForActive`, not the reported platform, so a platform override does not
    // change whether the header is logged.
    if (facts.editionForActive != DSysInfo::ZelProfessional)
        logHeader(header);
}
