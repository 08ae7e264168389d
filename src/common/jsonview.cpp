/*
 * Reads JSON through the index made by the scan and converts a value only when it is asked for.
 * The document keeps the text and the nodes, while values, members, objects and arrays refer to it
 * by pointer and index, so they must not outlive it or a new parse(). Walking relies on the order
 * of the nodes: after() steps over everything inside a value to what follows it. A value of the
 * wrong kind gives a default and no error.
 */
#include "common/jsonview.h"

#include "common/jsonscan.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstring>
#include <limits>

namespace JsonView {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Setting bit 0x20 folds upper case to lower: 'B' becomes 'b' and gives 11. Meaningful only
    // for hex digits, which the scan has made sure of.
    return (c | 0x20) - 'a' + 10;
}

// The text between a string's quotes, escapes resolved; the scan has
// checked its UTF-8 and escapes. "\u" escapes give their UTF-16 unit as
// they stand, so a pair gives its character and a lone surrogate stays,
// as QJsonDocument keeps it.
QString unescape(const char *text, qsizetype size)
{
    // One unit per source byte is always enough: an escape turns two or six bytes into one unit,
    // and four UTF-8 bytes become two.
    QString result(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const uchar *at = reinterpret_cast<const uchar *>(text);
    const uchar *end = at + size;
    while (at != end) {
        const uchar c = *at;
        if (c == '\\') {
            // The loop tests no bounds of its own. It relies on the scan having refused any string
            // that ends inside an escape or a sequence.
            const uchar escaped = at[1];
            at += 2;
            switch (escaped) {
            case 'b': *out++ = u'\b'; break;
            case 'f': *out++ = u'\f'; break;
            case 'n': *out++ = u'\n'; break;
            case 'r': *out++ = u'\r'; break;
            case 't': *out++ = u'\t'; break;
            case 'u':
                *out++ = char16_t((hexValue(char(at[0])) << 12) | (hexValue(char(at[1])) << 8)
                                  | (hexValue(char(at[2])) << 4) | hexValue(char(at[3])));
                at += 4;
                break;
            default: *out++ = char16_t(escaped); break; // the byte as it stands
            }
        } else if (c < 0x80) {
            *out++ = c;
            ++at;
        } else if (c < 0xe0) {
            *out++ = char16_t(((c & 0x1f) << 6) | (at[1] & 0x3f));
            at += 2;
        } else if (c < 0xf0) {
            *out++ = char16_t(((c & 0x0f) << 12) | ((at[1] & 0x3f) << 6) | (at[2] & 0x3f));
            at += 3;
        } else {
            // Beyond U+FFFF two units are needed. F0 9F 98 80 gives 0x1F600; less 0x10000 that is
            // 0xF600, whose upper bits 0x3D make 0xD83D and whose lower ten bits 0x200 make
            // 0xDE00.
            const char32_t point = ((c & 0x07) << 18) | ((at[1] & 0x3f) << 12) | ((at[2] & 0x3f) << 6) | (at[3] & 0x3f);
            *out++ = char16_t(0xd800 + ((point - 0x10000) >> 10));
            *out++ = char16_t(0xdc00 + ((point - 0x10000) & 0x3ff));
            at += 4;
        }
    }
    result.truncate(out - reinterpret_cast<char16_t *>(result.data()));
    return result;
}

} // namespace

// Document

Document::Document(const QJsonObject &obj)
{
    // Written out as text and scanned again, so that the views work on it as on parsed input.
    parse(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

Document::Document(const QJsonArray &array)
{
    parse(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool Document::parse(const QByteArray &json)
{
    // Kept because the nodes hold offsets into this text and not the text itself.
    m_text = json;
    m_failed = !scan(m_text.constData(), m_text.size(), m_nodes);
    // Nodes of a half-read text have unfinished containers. The text itself stays for
    // errorString().
    if (m_failed)
        m_nodes.clear();
    return !m_failed;
}

QString Document::errorString() const
{
    // Each call after a failed parse() reads the whole text again; otherwise the NoError wording
    // is returned.
    QJsonParseError error;
    error.error = QJsonParseError::NoError;
    if (m_failed)
        QJsonDocument::fromJson(m_text, &error); // only to word the failure as it does
    return error.errorString();
}

quint32 Document::after(quint32 index) const
{
    const Node &node = m_nodes[index];
    // A scalar has no nodes inside it, so the next index follows. For the last element of a
    // container the result equals the container's own `next`.
    return node.kind == Kind::Array || node.kind == Kind::Object ? node.next : index + 1;
}

QString Document::text(const Node &node) const
{
    const char *at = m_text.constData() + node.begin;
    if (!node.escaped)
        return QString::fromUtf8(at, node.size);
    return unescape(at, node.size);
}

// Value

quint32 Value::following(const Document *doc, quint32 index)
{
    return doc->after(index);
}

quint32 Member::following(const Document *doc, quint32 key)
{
    // The value sits right behind its key, and stepping over it, nested content included, leads to
    // the next key.
    return doc->after(key + 1);
}

const Node &Value::node() const
{
    return m_doc->m_nodes[m_index];
}

bool Value::toShortInteger(qint64 &value) const
{
    if (kind() != Kind::Number)
        return false;
    const Node &n = node();
    const char *at = m_doc->m_text.constData() + n.begin;
    const char *end = at + n.size;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    // At most 18 digits, so the sum below stays under 10^18 and cannot overflow 64 bits. A longer
    // number is left to the caller.
    if (at == end || end - at > 18)
        return false;
    qint64 result = 0;
    for (; at != end; ++at) {
        // A fraction or an exponent ends the attempt, with `value` untouched.
        if (*at < '0' || *at > '9')
            return false;
        result = result * 10 + (*at - '0');
    }
    value = negative ? -result : result;
    return true;
}

int Value::toInt(int defaultValue) const
{
    qint64 whole = 0;
    // Out of int range means the default and not a clipped number: 3000000000 gives defaultValue.
    if (toShortInteger(whole))
        return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max() ? int(whole)
                                                                                                    : defaultValue;
    // Other spellings are left to Qt: "1e3" gives 1000, "1.5" the default.
    return kind() == Kind::Number ? toJsonValue().toInt(defaultValue) : defaultValue;
}

bool Value::toBool(bool defaultValue) const
{
    // Nothing is converted: the number 1 or the string "true" gives the default.
    switch (kind()) {
    case Kind::True: return true;
    case Kind::False: return false;
    default: return defaultValue;
    }
}

QString Value::toString() const
{
    return isString() ? m_doc->text(node()) : QString();
}

QJsonValue Value::toJsonValue() const
{
    switch (kind()) {
    case Kind::Null: return QJsonValue(QJsonValue::Null);
    case Kind::False: return QJsonValue(false);
    case Kind::True: return QJsonValue(true);
    case Kind::String: return QJsonValue(toString());
    case Kind::Number: {
        qint64 whole = 0;
        if (toShortInteger(whole))
            return QJsonValue(whole);
        const QByteArray text = source();
        bool ok = false;
        // "9223372036854775807" stays an integer, while one more no longer fits and becomes a
        // double.
        const qlonglong integer = text.toLongLong(&ok); // long whole numbers stay exact, as parsed
        return ok ? QJsonValue(integer) : QJsonValue(text.toDouble());
    }
    // Arrays and objects are not converted and come out as undefined; toArray() and toObject()
    // give views of them.
    default: return QJsonValue(QJsonValue::Undefined);
    }
}

Object Value::toObject() const
{
    return isObject() ? Object(m_doc, m_index) : Object();
}

Array Value::toArray() const
{
    return isArray() ? Array(m_doc, m_index) : Array();
}

QByteArray Value::source() const
{
    if (!m_doc)
        return QByteArray();
    const Node &n = node();
    // A string's node leaves out its quotes, so they are added back: begin 5 and size 3 give the
    // five bytes from 4.
    const qsizetype quotes = n.kind == Kind::String ? 1 : 0;
    return m_doc->m_text.mid(n.begin - quotes, n.size + 2 * quotes);
}

// Member

const char *Member::plainKey(qsizetype &size) const
{
    const Node &node = m_doc->m_nodes[m_key];
    // Null tells the caller that the raw bytes are not the key's text; `size` is not set then.
    if (node.escaped)
        return nullptr;
    size = node.size;
    return m_doc->m_text.constData() + node.begin;
}

bool Member::keyIs(QLatin1String key) const
{
    qsizetype size = 0;
    // A key without escapes is compared in place, with no QString made. One written with escapes
    // must be resolved before it can match.
    if (const char *plain = plainKey(size))
        return size == key.size() && std::memcmp(plain, key.data(), size_t(size)) == 0;
    return this->key() == key;
}

QString Member::key() const
{
    return m_doc->text(m_doc->m_nodes[m_key]);
}

// Object

Value Object::value(QLatin1String key) const
{
    Value found;
    // Goes on after a match, so the last of several equal keys wins: {"a":1,"a":2} gives 2. Each
    // lookup walks all members.
    for (const Member member : *this) {
        if (member.keyIs(key))
            found = member.value();
    }
    return found;
}

// Array

qsizetype Array::size() const
{
    // The count is not stored, so each call walks the whole array; avoid it as a loop condition.
    qsizetype count = 0;
    for (auto it = begin(); it != end(); ++it)
        ++count;
    return count;
}

Value Array::first() const
{
    // An empty array gives a default-constructed value.
    return begin() != end() ? *begin() : Value();
}

} // namespace JsonView
