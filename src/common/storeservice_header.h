#pragma once

#include <QMetaType>
#include <QString>

namespace StoreService {

// The parts of the User-Agent text every web request carries.
struct _User_Agent_Data
{
    QString device_id;
    QString uid; // not in the text; the web client copies the user id here
    QString client = QStringLiteral("ware-loft");
    QString client_version;
    QString os;
    QString os_version;
    QString os_build;
    QString channel;
    QString youth_sys; // not in the text of toUserAgentStr
    QString cpuid;
    QString uuid;
    QString SN;

    // "device_id/.. client/.. client_version/.. os/.. os_version/.. os_build/..
    // channel/.. cpuid/.. uuid/.. SN/..", one space between parts; an empty
    // value leaves its part ending in the slash.
    QString toUserAgentStr() const;
    // The account service's form: the same with "youth_sys/.." before cpuid.
    QString toUserAgentStrAccount() const;

    bool operator==(const _User_Agent_Data &other) const;
    bool operator!=(const _User_Agent_Data &other) const { return !(*this == other); }
};
typedef _User_Agent_Data User_Agent_Data;

// Who is asking: the system identity every web client sends with its
// requests (filled by Utils::getSystemInfo), plus the fields the web client
// refreshes before each request (user_id, referer, token, templateId, the
// hardware). "mac" carries the machine id; network_mac is not a header.
struct _Request_Pulic_Header
{
    QString arch;
    QString iswayland;
    QString mode;
    QString platform;
    QString region;
    QString language;
    QString baseline_version;
    QString baseline_main_version;
    QString os_build;
    QString client_version;
    QString eabi;
    QString mac;
    QString user_id;
    QString referer;
    QString motherboard;
    QString cpu_clip;
    QString token;
    QString network_mac;
    QString supfeatures;
    QString templateId;
    _User_Agent_Data user_agent;

    bool operator==(const _Request_Pulic_Header &other) const;
    bool operator!=(const _Request_Pulic_Header &other) const { return !(*this == other); }
};
typedef _Request_Pulic_Header Request_Pulic_Header;

} // namespace StoreService

Q_DECLARE_METATYPE(StoreService::User_Agent_Data)
Q_DECLARE_METATYPE(StoreService::Request_Pulic_Header)
