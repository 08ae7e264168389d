#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QString>

#include <vector>

// A read-only view of one JSON document straight over its bytes, for the
// replies that are read by the thousand records: one pass indexes the text
// (and accepts or refuses it exactly where QJsonDocument::fromJson does),
// texts and numbers are only decoded when a reader asks for them. The values
// convert as QJsonValue converts, and of repeated keys the last one counts,
// as in a parsed QJsonObject.
namespace JsonView {

class Array;
class Document;
class Object;

enum class Kind : quint8 { Undefined, Null, False, True, Number, String, Array, Object };

// One value of the index. Members of a container follow it: in an object
// each key's node, then its value's.
struct Node
{
    quint32 begin = 0;  // a string's first byte after its quote; a number's or container's first byte
    quint32 size = 0;   // bytes of the text (a string's without its quotes)
    quint32 next = 0;   // a container: the node just past its members
    Kind kind = Kind::Undefined;
    bool escaped = false; // a string with backslash escapes
};

template <typename Item>
class Container;

class Value
{
public:
    Value() = default;

    Kind kind() const { return m_doc ? node().kind : Kind::Undefined; }
    bool isUndefined() const { return kind() == Kind::Undefined; }
    bool isString() const { return kind() == Kind::String; }
    bool isDouble() const { return kind() == Kind::Number; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // As QJsonValue's conversions of the same value.
    int toInt(int defaultValue = 0) const;
    bool toBool(bool defaultValue = false) const;
    QString toString() const;
    QJsonValue toJsonValue() const; // scalars only; a container gives undefined

    // A whole number of at most 18 digits, read without a conversion.
    bool toShortInteger(qint64 &value) const;

    Object toObject() const; // empty for another kind
    Array toArray() const;   // empty for another kind

    // The value's own text, as it stands in the document.
    QByteArray source() const;

private:
    friend class Container<Value>;
    friend class Document;
    friend class Member;
    Value(const Document *doc, quint32 index) : m_doc(doc), m_index(index) {}
    static quint32 following(const Document *doc, quint32 index);
    const Node &node() const;

    const Document *m_doc = nullptr;
    quint32 m_index = 0;
};

// One member of an object: its key and its value.
class Member
{
public:
    bool keyIs(QLatin1String key) const; // an ASCII key
    // The key's bytes when it holds no escape, else null.
    const char *plainKey(qsizetype &size) const;
    QString key() const;
    Value value() const { return m_value; }

private:
    friend class Container<Member>;
    Member(const Document *doc, quint32 key) : m_doc(doc), m_key(key), m_value(doc, key + 1) {}
    static quint32 following(const Document *doc, quint32 key);
    const Document *m_doc;
    quint32 m_key;
    Value m_value;
};

// The members of an object or the elements of an array, in the text's order;
// empty when made by default.
template <typename Item>
class Container
{
public:
    class const_iterator
    {
    public:
        Item operator*() const { return Item(m_doc, m_at); }
        const_iterator &operator++()
        {
            m_at = Item::following(m_doc, m_at);
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_at != other.m_at; }

    private:
        friend class Container;
        const_iterator(const Document *doc, quint32 at) : m_doc(doc), m_at(at) {}
        const Document *m_doc;
        quint32 m_at;
    };
    const_iterator begin() const { return const_iterator(m_doc, m_doc ? m_index + 1 : 0); }
    const_iterator end() const;
    bool isEmpty() const { return !(begin() != end()); }

protected:
    Container() = default;
    Container(const Document *doc, quint32 index) : m_doc(doc), m_index(index) {}
    const Document *m_doc = nullptr;
    quint32 m_index = 0;
};

class Object : public Container<Member>
{
public:
    Object() = default;

    // The last member of `key` (ASCII); undefined when there is none.
    Value value(QLatin1String key) const;
    bool contains(QLatin1String key) const { return !value(key).isUndefined(); }

private:
    friend class Value;
    friend class Document;
    using Container::Container;
};

class Array : public Container<Value>
{
public:
    Array() = default;

    qsizetype size() const;
    Value first() const; // undefined when empty

private:
    friend class Value;
    friend class Document;
    using Container::Container;
};

// The indexed document; views into it live as long as it does.
class Document
{
public:
    Document() = default;
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // The compact text of an object or array made in memory, indexed: for
    // the readers that also take parsed objects.
    explicit Document(const QJsonObject &obj);
    explicit Document(const QJsonArray &array);

    // Indexes `json` (shared, not copied). False where QJsonDocument::fromJson
    // reports an error; the document is then empty.
    bool parse(const QByteArray &json);

    bool isObject() const { return !m_nodes.empty() && m_nodes.front().kind == Kind::Object; }
    bool isArray() const { return !m_nodes.empty() && m_nodes.front().kind == Kind::Array; }
    // The top-level object; empty when the document holds an array, as QJsonDocument::object().
    Object object() const { return isObject() ? Object(this, 0) : Object(); }
    Array array() const { return isArray() ? Array(this, 0) : Array(); }
    Value root() const { return m_nodes.empty() ? Value() : Value(this, 0); } // undefined when empty

    // QJsonDocument's text for what the last parse() met ("no error occurred" after a success).
    QString errorString() const;

private:
    friend class Value;
    friend class Member;
    friend class Object;
    friend class Array;
    template <typename Item>
    friend class Container;
    quint32 after(quint32 index) const; // the node just past the value at `index`
    QString text(const Node &node) const;

    QByteArray m_text;
    std::vector<Node> m_nodes;
    bool m_failed = false;
};

template <typename Item>
typename Container<Item>::const_iterator Container<Item>::end() const
{
    return const_iterator(m_doc, m_doc ? m_doc->m_nodes[m_index].next : 0);
}

} // namespace JsonView
