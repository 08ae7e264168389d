#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

// How the client reads the store server's JSON: a key is read only when the
// object holds it, and then a value of the wrong type gives the conversion's
// default (empty text, 0) in place of the field's own. Nothing is reported.
namespace JsonFields {

// A whole number in int range, else 0 (strings, booleans, null, fractions).
inline int toInt(const QJsonValue &value)
{
    return value.toInt(0);
}

// A JSON number or a numeric string, as Qt's variant conversion reads them;
// anything else 0. Sizes and counts pass 2^31 often.
qint64 toInt64(const QJsonValue &value);

// A JSON string, else empty.
inline QString toText(const QJsonValue &value)
{
    return value.toString();
}

inline void read(const QJsonObject &obj, QLatin1String key, int &field)
{
    const auto it = obj.constFind(key);
    if (it != obj.constEnd())
        field = toInt(*it);
}

inline void read(const QJsonObject &obj, QLatin1String key, qint64 &field)
{
    const auto it = obj.constFind(key);
    if (it != obj.constEnd())
        field = toInt64(*it);
}

inline void read(const QJsonObject &obj, QLatin1String key, QString &field)
{
    const auto it = obj.constFind(key);
    if (it != obj.constEnd())
        field = toText(*it);
}

// Appends the elements that are JSON strings, in order, when the value is
// an array; other elements and any other value add nothing.
void appendStrings(const QJsonValue &value, QStringList &list);

} // namespace JsonFields
