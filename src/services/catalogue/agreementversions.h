#pragma once

#include <QString>

#include <optional>

// Whether the user must accept the agreements again.
namespace AgreementVersions {

// `accepted` is the pair the user accepted, "service|privacy". When either
// latest version is newer than its accepted one (as version numbers: 10
// follows 9), the pair to record; an empty latest version keeps the accepted
// one. Nothing when neither is newer or `accepted` is no pair.
std::optional<QString> pairToRecord(const QString &accepted, const QString &latestService,
                                    const QString &latestPrivacy);

} // namespace AgreementVersions
