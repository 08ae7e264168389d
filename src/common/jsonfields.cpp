#include "common/jsonfields.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace JsonFields {

qint64 toInt64(QJsonValueConstRef value)
{
    // Whole numbers, the usual case, read in place; they convert alike.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    if (value.isDouble()) {
        const qint64 whole = value.toInteger(notWhole);
        if (whole != notWhole)
            return whole;
    } else if (!value.isString()) {
        return 0;
    }
    return toInt64(QJsonValue(value));
}

qint64 toInt64(const QJsonValue &value)
{
    if (value.isString())
        return value.toVariant().toLongLong();
    if (!value.isDouble())
        return 0;
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    // A fraction: only convert what a 64-bit integer can hold.
    const double number = variant.toDouble();
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        return 0;
    return variant.toLongLong();
}

qint64 toInt64(const JsonView::Value &value)
{
    qint64 whole = 0;
    if (value.toShortInteger(whole))
        return whole;
    if (!value.isDouble() && !value.isString())
        return 0;
    return toInt64(value.toJsonValue());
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

void appendStrings(const JsonView::Value &value, QStringList &list)
{
    const JsonView::Array elements = value.toArray();
    for (const JsonView::Value element : elements) {
        if (element.isString())
            list.append(element.toString());
    }
}

} // namespace JsonFields
