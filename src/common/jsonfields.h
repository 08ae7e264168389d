#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <variant>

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
// anything else 0. Sizes and counts pass 2^31 often. A whole number within
// 64 bits reads exactly however it is written ("9.2e18", "1e18", "3.0"); a
// fraction is rounded, a number beyond 64 bits gives 0.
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

// The keys of one record type and the fields they fill, read as read()
// above reads them: each key only when present, converted by the field's type.
template <typename Record>
class FieldTable
{
public:
    using Member = std::variant<int Record::*, qint64 Record::*, QString Record::*>;
    struct Field
    {
        QLatin1String key;
        Member member;
    };

    FieldTable(std::initializer_list<Field> fields)
        : m_fields(fields)
    {
    }

    void read(const QJsonObject &obj, Record &record) const
    {
        for (const Field &field : m_fields)
            std::visit([&obj, &field, &record](auto member) { JsonFields::read(obj, field.key, record.*member); },
                       field.member);
    }

private:
    QList<Field> m_fields;
};

// Appends the elements that are JSON strings, in order, when the value is
// an array; other elements and any other value add nothing.
void appendStrings(const QJsonValue &value, QStringList &list);

} // namespace JsonFields
