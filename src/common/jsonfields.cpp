#include "common/jsonfields.h"

#include <QJsonArray>
#include <QVariant>

#include <cmath>

namespace JsonFields {

qint64 toInt64(const QJsonValue &value)
{
    if (value.isString())
        return value.toVariant().toLongLong();
    if (!value.isDouble())
        return 0;
    // QJsonDocument keeps a number whose value is whole and within 64 bits
    // as an integer, however the text writes it (1e18, 9.2e18, 3.0).
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    // A fraction, or a number beyond 64 bits: only round what fits.
    const double number = variant.toDouble();
    if (!std::isfinite(number) || std::fabs(number) >= 0x1p63)
        return 0;
    return variant.toLongLong();
}

void appendStrings(const QJsonValue &value, QStringList &list)
{
    if (!value.isArray())
        return;
    const QJsonArray elements = value.toArray();
    for (const QJsonValue &element : elements) {
        if (element.isString())
            list.append(element.toString());
    }
}

} // namespace JsonFields
