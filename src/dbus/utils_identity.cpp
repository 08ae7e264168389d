// The parts of the system identity that ask the daemon link or the
// parental-control service: the platform (a child account reports
// "youngster"), the supported features and the whole request header.

#include "dbus/utils_daemonlink.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/utils.h"
#include "dbus/childrenguarddbusinterface.h"
#include "dbus/dbusmessagestorer.h"

#include <rvk/core/dsysinfo.h>

#include <QMutex>
#include <QMutexLocker>

using Rvk::Core::DSysInfo;

namespace {

constexpr char kYoungster[] = "youngster";
constexpr int kFeaturesWithQuillon = 63;
constexpr int kFeaturesWithoutQuillon = 13;

// Where the account type comes from; tests script it.
struct AccountTypeSeam
{
    QMutex mutex;
    std::function<int()> source;
};

AccountTypeSeam &accountTypeSeam()
{
    static AccountTypeSeam seam;
    return seam;
}

// The override of one field, or empty when overrides are off or it is unset.
QString overrideOf(QString StoreService::_Request_Pulic_Header::*field)
{
    return Utils::externalEnvInForce().*field;
}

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
    return guard ? guard->getAccountType() : -1;
}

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

QString masked(const QString &secret)
{
    constexpr int kShown = 4;
    return secret.size() <= kShown ? QStringLiteral("****") : secret.left(kShown) + QStringLiteral("****");
}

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

void Utils::setAccountTypeSource(std::function<int()> source)
{
    AccountTypeSeam &seam = accountTypeSeam();
    const QMutexLocker locker(&seam.mutex);
    seam.source = std::move(source);
}

QString Utils::systemPlatform()
{
    const QString name = editionName(DSysInfo::zelEditionType());
    // A child account is never lifted by an override.
    if (name == QLatin1String("Home") && currentAccountType() == ChildrenGuardDbusInterface::kChildAccount) {
        setBIsYoungster(true);
        return QString::fromLatin1(kYoungster);
    }
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::platform);
    return forced.isEmpty() ? name : forced;
}

QString Utils::getSupFeatures()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::supfeatures);
    if (!forced.isEmpty())
        return forced;
    const DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
    const bool quillon = storer && storer->isQuillonSupported();
    return QString::number(quillon ? kFeaturesWithQuillon : kFeaturesWithoutQuillon, 2);
}

bool Utils::getIsChildrenGuard()
{
    return systemPlatform() == QLatin1String(kYoungster);
}

void Utils::getSystemInfo(StoreService::_Request_Pulic_Header &header)
{
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
    const CpuInfo cpu = storer ? storer->getCpuInfo() : CpuInfo();
    const BoardInfo board = storer ? storer->getBoardInfo() : BoardInfo();

    header.arch = systemArch();
    header.iswayland = isWayland() ? QStringLiteral("1") : QStringLiteral("0");
    header.mode = systemMode();
    header.platform = systemPlatform();
    header.mac = getMachineId();
    header.region = systemRegion();
    header.language = systemLanguage();
    header.baseline_main_version = systemMajorVersion();
    header.baseline_version = systemMinorVersion();
    header.os_build = systemOsBuild();
    header.client_version = getWareloftVersion();
    header.motherboard = board.board_name;
    header.cpu_clip = cpu.modelName;
    header.network_mac = internetMacAddress();
    header.supfeatures = getSupFeatures();
    header.templateId = templateId();

    StoreService::_User_Agent_Data &ua = header.user_agent;
    ua.client_version = header.client_version;
    ua.os = header.platform;
    ua.os_version = header.baseline_main_version + QLatin1Char(',') + header.baseline_version;
    ua.os_build = header.os_build;
    ua.device_id = header.mac;
    ua.client = QStringLiteral("ware_loft");
    ua.channel = getChannel();
    ua.uid.clear();
    ua.youth_sys = header.platform == QLatin1String(kYoungster) ? QStringLiteral("true") : QStringLiteral("false");
    ua.cpuid = cpu.cpuID;
    ua.uuid = board.board_uuid;
    ua.SN = storer ? storer->getHardDriveSN() : QString();

    if (getSystemEditionForActive() != DSysInfo::ZelProfessional)
        logHeader(header);
}
