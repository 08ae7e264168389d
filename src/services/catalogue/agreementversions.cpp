/*
 * Splits the accepted pair, compares each half with its latest version and joins the pair to store
 * when either half is out of date.
 */
#include "services/catalogue/agreementversions.h"

#include "common/utils.h"

#include <QStringList>

namespace AgreementVersions {

namespace {

bool isNewer(const QString &latest, const QString &accepted)
{
    return !latest.isEmpty() && Utils::compareVersion(latest, accepted) > 0;
}

} // namespace

std::optional<QString> pairToRecord(const QString &accepted, const QString &latestService,
                                    const QString &latestPrivacy)
{
    const QStringList parts = accepted.split(QLatin1Char('|'));
    if (parts.size() != 2)
        return std::nullopt;
    // With "1.9|2.0" accepted, a latest service version "1.10" and an empty privacy version, the
    // service half is newer and the result is "1.10|2.0".
    if (!isNewer(latestService, parts.at(0)) && !isNewer(latestPrivacy, parts.at(1)))
        return std::nullopt;
    return (latestService.isEmpty() ? parts.at(0) : latestService) + QLatin1Char('|')
        + (latestPrivacy.isEmpty() ? parts.at(1) : latestPrivacy);
}

} // namespace AgreementVersions
