/*
 * Builds the two User-Agent texts and compares the identity records sent with web requests. Both
 * texts come from one helper and differ just in the youth_sys part, so a change to order or format
 * reaches both.
 */
#include "common/storeservice_header.h"

#include <QStringList>

namespace StoreService {

namespace {

QString joinUserAgent(const _User_Agent_Data &data, bool withYouth)
{
    // Each value goes into its own literal, so a "%1" inside one value is not replaced by the
    // next.
    QStringList parts{
        QStringLiteral("device_id/%1").arg(data.device_id),
        QStringLiteral("client/%1").arg(data.client),
        QStringLiteral("client_version/%1").arg(data.client_version),
        QStringLiteral("os/%1").arg(data.os),
        QStringLiteral("os_version/%1").arg(data.os_version),
        QStringLiteral("os_build/%1").arg(data.os_build),
        QStringLiteral("channel/%1").arg(data.channel),
    };
    // Must stay between the two halves of the list: the account form reads "channel/..
    // youth_sys/.. cpuid/..".
    if (withYouth)
        parts.append(QStringLiteral("youth_sys/%1").arg(data.youth_sys));
    parts << QStringLiteral("cpuid/%1").arg(data.cpuid) << QStringLiteral("uuid/%1").arg(data.uuid)
          << QStringLiteral("SN/%1").arg(data.SN);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString _User_Agent_Data::toUserAgentStr() const
{
    return joinUserAgent(*this, false);
}

QString _User_Agent_Data::toUserAgentStrAccount() const
{
    return joinUserAgent(*this, true);
}

// Also compares uid and youth_sys, so two unequal records can still give the same toUserAgentStr
// text.
bool _User_Agent_Data::operator==(const _User_Agent_Data &other) const
{
    return device_id == other.device_id && uid == other.uid && client == other.client
        && client_version == other.client_version && os == other.os && os_version == other.os_version
        && os_build == other.os_build && channel == other.channel && youth_sys == other.youth_sys
        && cpuid == other.cpuid && uuid == other.uuid && SN == other.SN;
}

// Covers network_mac, which is not sent, and the fields refreshed for each request, so a new token
// alone makes two headers differ.
bool _Request_Pulic_Header::operator==(const _Request_Pulic_Header &other) const
{
    return arch == other.arch && iswayland == other.iswayland && mode == other.mode && platform == other.platform
        && region == other.region && language == other.language && baseline_version == other.baseline_version
        && baseline_main_version == other.baseline_main_version && os_build == other.os_build
        && client_version == other.client_version && eabi == other.eabi && mac == other.mac
        && user_id == other.user_id && referer == other.referer && motherboard == other.motherboard
        && cpu_clip == other.cpu_clip && token == other.token && network_mac == other.network_mac
        && supfeatures == other.supfeatures && templateId == other.templateId && user_agent == other.user_agent;
}

} // namespace StoreService
