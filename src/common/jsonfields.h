#pragma once

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <algorithm>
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
// anything else 0. Sizes and counts pass 2^31 often.
qint64 toInt64(const QJsonValue &value);

// A JSON string, else empty.
inline QString toText(const QJsonValue &value)
{
    return value.toString();
}

// The same conversions on a member in place, without copying it out.
inline int toInt(QJsonValueConstRef value)
{
    return value.toInt(0);
}
qint64 toInt64(QJsonValueConstRef value);
inline QString toText(QJsonValueConstRef value)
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

// The keys of one record type and the fields they fill, for records read
// by the thousand (every application of a list). The fields are those of
// read() above: each key only when present, converted by the field's type.
//
// QJsonObject keeps its keys in ascending order (its own search relies on
// it), and the table is walked in the same order, so each key is looked for
// just behind the last one found: the stored key there is compared without
// copying it out, through the object's CBOR view, which shares its storage
// and order. When it is the next field's key instead, this field's key is
// absent; when the object has no keys left, neither are the rest. Only an
// unknown key in the way falls back to the object's own search.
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
        std::sort(m_fields.begin(), m_fields.end(), [](const Field &a, const Field &b) { return a.key.compare(b.key) < 0; });
        m_keys.reserve(m_fields.size());
        for (const Field &field : std::as_const(m_fields))
            m_keys.append(QCborValue(field.key));
    }

    void read(const QJsonObject &obj, Record &record) const
    {
        const QCborMap stored = QCborMap::fromJsonObject(obj);
        const qsizetype size = obj.size();
        const qsizetype count = m_fields.size();
        qsizetype next = 0; // just behind the last key found
        for (qsizetype i = 0; i < count && next < size; ++i) {
            const QCborValue key = (stored.constBegin() + next).key();
            qsizetype at = next;
            if (key != m_keys.at(i)) {
                if (i + 1 < count && key == m_keys.at(i + 1)) {
                    ++i; // the next field's key stands there: this one's is absent
                } else {
                    const auto it = obj.constFind(m_fields.at(i).key);
                    if (it == obj.constEnd())
                        continue;
                    at = it - obj.constBegin();
                }
            }
            next = at + 1;
            const QJsonValueConstRef value = *(obj.constBegin() + at);
            std::visit([&record, &value](auto member) { assign(record.*member, value); }, m_fields.at(i).member);
        }
    }

private:
    static void assign(int &field, QJsonValueConstRef value) { field = toInt(value); }
    static void assign(qint64 &field, QJsonValueConstRef value) { field = toInt64(value); }
    static void assign(QString &field, QJsonValueConstRef value) { field = toText(value); }

    QList<Field> m_fields;    // ascending by key
    QList<QCborValue> m_keys; // the same keys, as the object stores them
};

// Appends the elements that are JSON strings, in order, when the value is
// an array; other elements and any other value add nothing.
void appendStrings(const QJsonValue &value, QStringList &list);

} // namespace JsonFields
