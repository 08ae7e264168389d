#include "common/logging.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"

#include <rvk/core/dconfig.h>
#include <rvk/core/ddesktopentry.h>
#include <rvk/core/dsysinfo.h>

#include <QFile>
#include <QLocale>
#include <QMetaEnum>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QTimeZone>

#include <memory>

using Rvk::Core::DSysInfo;

namespace {

constexpr char kWareloftVersion[] = "9.0.2";

struct IdentitySeams
{
    QMutex mutex;
    std::function<QTimeZone()> timeZone;
};

IdentitySeams &seams()
{
    static IdentitySeams instance;
    return instance;
}

// The override of one field, or empty when overrides are off or it is unset.
QString overrideOf(QString StoreService::_Request_Pulic_Header::*field)
{
    return Utils::externalEnvInForce().*field;
}

QTimeZone systemTimeZone()
{
    std::function<QTimeZone()> source;
    {
        IdentitySeams &s = seams();
        const QMutexLocker locker(&s.mutex);
        source = s.timeZone;
    }
    return source ? source() : QTimeZone::systemTimeZone();
}

QString readTrimmedFile(const char *fixedPath)
{
    QFile file(SystemPaths::resolve(QString::fromLatin1(fixedPath)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool isChineseTerritory(QLocale::Territory territory)
{
    return territory == QLocale::China || territory == QLocale::HongKong || territory == QLocale::Macao
        || territory == QLocale::Taiwan;
}

// Enough of an identifier to tell two machines apart in a debug log.
} // namespace

void Utils::setTimeZoneSource(std::function<QTimeZone()> source)
{
    IdentitySeams &s = seams();
    const QMutexLocker locker(&s.mutex);
    s.timeZone = std::move(source);
}

QString Utils::systemArch()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::arch);
    if (!forced.isEmpty())
        return forced;
    const ToolRunner::Result result = ToolRunner::run(ExternalTool::Dpkg, {QStringLiteral("--print-architecture")});
    if (!result.succeeded())
        return {};
    return QString::fromUtf8(result.standardOutput).trimmed();
}

bool Utils::isWayland()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::iswayland);
    if (!forced.isEmpty())
        return forced == QLatin1String("1");
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || qEnvironmentVariable("WAYLAND_DISPLAY").contains(QLatin1String("wayland"), Qt::CaseInsensitive);
}

QString Utils::systemMode()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::mode);
    if (!forced.isEmpty())
        return forced;
    return DSysInfo::zelProductTypeName(QLocale(QLocale::English));
}

QString Utils::systemRegion()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::region);
    if (!forced.isEmpty())
        return forced;
    const std::unique_ptr<Rvk::Core::DConfig> config(
        Rvk::Core::DConfig::createGeneric(QStringLiteral("org.orvane.region-format")));
    const QString country = config->value(QStringLiteral("country")).toString();
    if (!country.isEmpty()) {
        static const QStringList chinese{QStringLiteral("China"), QStringLiteral("Hong Kong"), QStringLiteral("Macau"),
                                         QStringLiteral("Taiwan")};
        return chinese.contains(country) ? QStringLiteral("CN") : QStringLiteral("OTHER");
    }
    qCInfo(logMain()) << "get system region from timezone";
    return isChineseTerritory(systemTimeZone().territory()) ? QStringLiteral("CN") : QStringLiteral("OTHER");
}

QString Utils::systemLanguage()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::language);
    return forced.isEmpty() ? QLocale::system().name() : forced;
}

QString Utils::systemMajorVersion()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::baseline_main_version);
    return forced.isEmpty() ? DSysInfo::majorVersion() : forced;
}

QString Utils::systemMinorVersion()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::baseline_version);
    return forced.isEmpty() ? DSysInfo::minorVersion() : forced;
}

QString Utils::systemOsBuild()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::os_build);
    if (!forced.isEmpty())
        return forced;
    using Rvk::Core::DDesktopEntry;
    const DDesktopEntry entry(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kOsVersionFile)));
    const DDesktopEntry::Status status = entry.status();
    const char *statusName = QMetaEnum::fromType<DDesktopEntry::Status>().valueToKey(status);
    if (status == DDesktopEntry::AccessError || status == DDesktopEntry::FormatError) {
        qCWarning(logMain()) << "DDesktopEntry /etc/os-version Status Error:" << statusName;
        return {};
    }
    if (status != DDesktopEntry::NoError)
        qCWarning(logMain()) << "DDesktopEntry /etc/os-version Unknown Status:" << statusName;
    const QString group = QStringLiteral("Version");
    const QString localized = QStringLiteral("%1[%2]").arg(QStringLiteral("OsBuild"), QLocale(QLocale::English).name());
    if (entry.contains(localized, group))
        return entry.stringValue(localized, group);
    return entry.stringValue(QStringLiteral("OsBuild"), group);
}

QString Utils::getWareloftVersion()
{
    return QString::fromLatin1(kWareloftVersion);
}

QString Utils::getMachineId()
{
    return readTrimmedFile(SystemPaths::kMachineIdFile);
}

QString Utils::getChannel()
{
    return readTrimmedFile(SystemPaths::kGatherKeyFile);
}

int Utils::getSystemEditionForActive()
{
    const QString sp = DSysInfo::spVersion();
    if (sp.isEmpty())
        return DSysInfo::zelEditionType();
    bool ok = false;
    const int number = sp.mid(2).toInt(&ok);
    if (ok && number > 2)
        return DSysInfo::zelEditionType();
    if (DSysInfo::isCommunityEdition() || DSysInfo::isOrvane())
        return DSysInfo::ZelCommunity;
    if (DSysInfo::orvaneType() > DSysInfo::OrvanePersonal)
        return DSysInfo::zelEditionType();
    return DSysInfo::ZelProfessional;
}

QString Utils::internetMacAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return iface.hardwareAddress();
    }
    return {};
}
