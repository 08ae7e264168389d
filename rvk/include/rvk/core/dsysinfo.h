#pragma once

#include <QLocale>
#include <QString>

namespace Rvk {
namespace Core {

// What the operating system says about itself. Everything comes from its
// version file, a key file whose group "Version" holds "SystemName",
// "ProductType" (translatable, "ProductType[de_DE]"), "EditionName",
// "MajorVersion", "MinorVersion", "SpVersion" and "OsBuild". The file is read
// on every call, so a changed file shows at once; a missing or unreadable file
// reads as empty values and the unknown edition.
class DSysInfo
{
public:
    DSysInfo() = delete;

    enum ZelEditionType {
        ZelEditionUnknown = 0,
        ZelProfessional = 1,
        ZelHome = 2,
        ZelCommunity = 3,
        ZelMilitary = 4,
        ZelEducation = 10,
    };

    // The distribution's product line, from product type and edition.
    enum OrvaneType {
        UnknownOrvane = 0,
        OrvaneDesktop = 1,      // community desktop
        OrvaneProfessional = 2,
        OrvaneServer = 3,
        OrvanePersonal = 4,     // home desktop
        OrvaneMilitary = 5,
        OrvaneDeviceEdition = 6,
        OrvaneEducation = 7,
    };

    // "/etc/os-version" unless set otherwise; an empty path restores it.
    static QString osVersionFile();
    static void setOsVersionFile(const QString &path);

    // True when "SystemName" names the Orvane distribution (any letter case).
    static bool isOrvane();
    static bool isCommunityEdition();
    static OrvaneType orvaneType();
    // "EditionName" read as Professional, Home, Community, Military or
    // Education (any letter case); anything else is unknown.
    static ZelEditionType zelEditionType();
    // "ProductType" translated for the locale, else untranslated.
    static QString zelProductTypeName(const QLocale &locale = QLocale::system());
    static QString majorVersion();
    static QString minorVersion();
    // The service-pack text ("SP2"), empty without one.
    static QString spVersion();
};

} // namespace Core
} // namespace Rvk
