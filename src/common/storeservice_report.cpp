/*
 * Builds the event text from nine "key/value" parts in a fixed order; type 61 with device id " ab
 * " starts "type/61 device_id/ab". Every value fills its own template, so a "%1" inside one stays
 * literal.
 */
#include "common/storeservice_report.h"

#include <QStringList>

QString _Card_ClickExpose_Data::toUserAgent() const
{
    const QStringList parts{
        QStringLiteral("type/%1").arg(type),
        QStringLiteral("device_id/%1").arg(device_id.trimmed()),
        QStringLiteral("os/%1").arg(os.trimmed()),
        QStringLiteral("os_version/%1").arg(os_version.trimmed()),
        QStringLiteral("os_build/%1").arg(os_build.trimmed()),
        QStringLiteral("channel/%1").arg(channel.trimmed()),
        QStringLiteral("uid/%1").arg(uid.trimmed()),
        QStringLiteral("source_id/%1").arg(source_id.trimmed()),
        QStringLiteral("is_advert/%1").arg(is_advert),
    };
    return parts.join(QLatin1Char(' '));
}
