#pragma once

#include "common/jsonview.h"

#include <QCborMap>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstring>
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

// The same conversions and reads on a view of the reply's bytes.
inline int toInt(const JsonView::Value &value)
{
    return value.toInt(0);
}
qint64 toInt64(const JsonView::Value &value);
inline QString toText(const JsonView::Value &value)
{
    return value.toString();
}

inline void assign(int &field, const JsonView::Value &value)
{
    field = toInt(value);
}
inline void assign(qint64 &field, const JsonView::Value &value)
{
    field = toInt64(value);
}
inline void assign(QString &field, const JsonView::Value &value)
{
    field = toText(value);
}

template <typename Field>
void read(const JsonView::Object &obj, QLatin1String key, Field &field)
{
    const JsonView::Value value = obj.value(key);
    if (!value.isUndefined())
        assign(field, value);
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
        if (m_fields.size() >= kSlots / 2)
            qFatal("FieldTable: %lld fields do not fit its key slots", qlonglong(m_fields.size()));
        m_slots.fill(-1);
        for (qsizetype i = 0; i < m_fields.size(); ++i) {
            quint32 slot = slotOf(m_fields.at(i).key.data(), m_fields.at(i).key.size());
            while (m_slots[slot] >= 0)
                slot = (slot + 1) % kSlots;
            m_slots[slot] = qint8(i);
        }
    }

    // The same on a view: the members are walked in the text's order, each
    // key found in the table, so that of a repeated key the last one counts.
    void read(const JsonView::Object &obj, Record &record) const
    {
        for (const JsonView::Member member : obj) {
            if (const Field *field = find(member)) {
                const JsonView::Value value = member.value();
                std::visit([&record, &value](auto m) { JsonFields::assign(record.*m, value); }, field->member);
            }
        }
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

    static constexpr int kSlots = 128;
    static quint32 slotOf(const char *key, qsizetype size)
    {
        if (size == 0)
            return 0;
        return quint32(size * 31 + uchar(key[0]) * 7 + uchar(key[size - 1])) % kSlots;
    }

    const Field *find(const JsonView::Member &member) const
    {
        qsizetype size = 0;
        const char *key = member.plainKey(size);
        if (!key) { // escapes: compare the text they stand for
            const QString text = member.key();
            for (const Field &field : m_fields) {
                if (text == field.key)
                    return &field;
            }
            return nullptr;
        }
        for (quint32 slot = slotOf(key, size);; slot = (slot + 1) % kSlots) {
            const int at = m_slots[slot];
            if (at < 0)
                return nullptr;
            const Field &field = m_fields.at(at);
            if (field.key.size() == size && std::memcmp(field.key.data(), key, size_t(size)) == 0)
                return &field;
        }
    }

    QList<Field> m_fields;    // ascending by key
    QList<QCborValue> m_keys; // the same keys, as the object stores them
    std::array<qint8, kSlots> m_slots; // indices into m_fields by the key's slot, -1 for none
};

// Appends the elements that are JSON strings, in order, when the value is
// an array; other elements and any other value add nothing.
void appendStrings(const QJsonValue &value, QStringList &list);
void appendStrings(const JsonView::Value &value, QStringList &list);

} // namespace JsonFields
