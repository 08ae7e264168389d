#pragma once

// The client's own package as the stand-in daemon knows it: installed at
// one version and offered by the store at another, forced or not.

#include "hubfixtures.h"
#include "standincontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace SelfUpdateFixture {

inline const QString kOwnKey = QStringLiteral("orvane-ware-loft:1");
inline const QString kInstalled = QStringLiteral("9.0.2-1");

// The daemon's database: the client installed at kInstalled and, unless
// `offered` is empty, offered at `offered` with the forced-update mark.
inline QString fixture(const QString &offered, int forced)
{
    QJsonArray available;
    if (!offered.isEmpty()) {
        available.append(QJsonObject{
            {QStringLiteral("package"), kOwnKey},
            {QStringLiteral("version"), offered},
            {QStringLiteral("downloadSize"), 4096},
            {QStringLiteral("installedSize"), 8192},
            {QStringLiteral("desktopFiles"), QJsonArray()},
            {QStringLiteral("channel"), QString()},
            {QStringLiteral("record"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Ware Loft")},
                                                   {QStringLiteral("id"), QStringLiteral("1000005")},
                                                   {QStringLiteral("is_forced_update"), forced}}},
        });
    }
    const QJsonArray installed{QJsonObject{{QStringLiteral("package"), kOwnKey},
                                           {QStringLiteral("version"), kInstalled},
                                           {QStringLiteral("size"), 2048},
                                           {QStringLiteral("desktopFiles"), QJsonArray()},
                                           {QStringLiteral("channel"), QString()}}};
    const QJsonObject object{{QStringLiteral("installed"), installed}, {QStringLiteral("available"), available}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The daemon's refreshes of its catalogue: "GetPackageLatestList" with the flag set.
inline int refreshRequests(const StandinControl &daemon)
{
    int count = 0;
    for (const StandinCall &call : daemon.calls(QStringLiteral("GetPackageLatestList"))) {
        if (call.args.value(1).toBool())
            ++count;
    }
    return count;
}

} // namespace SelfUpdateFixture
