/*
 * Checks a JSON text in one pass and writes a flat index of it: one node for each value and each
 * object key, in text order. Open containers are kept on a fixed stack in run() instead of by
 * recursion, so nesting does not use up the call stack. run() alternates between the start of a
 * value and what may follow one, while the token readers move the shared cursor past what they
 * accept. A container's node is added at its opening bracket and completed at its closing one.
 */
#include "common/jsonscan.h"

#include <cstring>
#include <limits>

namespace JsonView {

namespace {

bool isSpace(uchar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

bool isHex(uchar c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Eight bytes without a quote, a backslash or a byte beyond ASCII.
bool plainWord(const uchar *at)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    quint64 word;
    // memcpy because `at` need not be aligned. Byte order is irrelevant, as only the presence of a
    // byte is tested.
    std::memcpy(&word, at, sizeof word);
    // Nonzero when some byte of v is zero: 0x00 minus 0x01 borrows and sets the high bit, and ~v
    // rules out bytes that had it before. XOR with a character repeated eight times turns each
    // match into such a zero byte.
    const auto hasZero = [](quint64 v) { return (v - ones) & ~v & highs; };
    return !((word & highs) | hasZero(word ^ (ones * '"')) | hasZero(word ^ (ones * '\\')));
}

// One object serves one run. After a failure the nodes added so far stay in the caller's vector
// and must be discarded.
class Scanner
{
public:
    Scanner(const uchar *text, qsizetype size, std::vector<Node> &nodes)
        : m_base(text), m_at(text), m_end(text + size), m_nodes(nodes)
    {
    }

    bool run();

private:
    void skipSpace()
    {
        while (m_at != m_end && isSpace(*m_at))
            ++m_at;
    }
    quint32 offset() const { return quint32(m_at - m_base); }
    // Gives an index and not a reference, because a later emplace_back() can move the nodes.
    quint32 add(Kind kind)
    {
        m_nodes.emplace_back();
        m_nodes.back().kind = kind;
        m_nodes.back().begin = offset();
        return quint32(m_nodes.size() - 1);
    }

    bool scalar();
    bool string();
    bool utf8Sequence();
    bool literal(const char *word, qsizetype length, Kind kind);
    bool number();
    bool key(); // a key, its colon and the space up to the value

    const uchar *m_base;
    const uchar *m_at;
    const uchar *m_end;
    std::vector<Node> &m_nodes;
};

bool Scanner::run()
{
    if (m_end - m_at > 3 && m_at[0] == 0xef && m_at[1] == 0xbb && m_at[2] == 0xbf)
        m_at += 3;
    skipSpace();
    // This also makes the first round open a container, so `depth` is at least 1 wherever
    // open[depth - 1] is read.
    if (m_at == m_end || (*m_at != '{' && *m_at != '['))
        return false;

    quint32 open[kMaxDepth]; // the containers not yet closed, innermost last
    int depth = 0;
    for (;;) {
        // At the start of a value.
        if (*m_at == '{' || *m_at == '[') {
            // Tested before the push: the 1024th open container is accepted, the 1025th refused.
            if (depth == kMaxDepth)
                return false;
            const bool isObject = *m_at == '{';
            open[depth++] = add(isObject ? Kind::Object : Kind::Array);
            ++m_at;
            skipSpace();
            if (m_at == m_end)
                return false;
            // In an empty container the cursor stays on the closing bracket, which the inner loop
            // then handles. Otherwise an object's first key is read here, so that the next round
            // starts at a value.
            if (*m_at != (isObject ? '}' : ']')) {
                if (isObject && !key())
                    return false;
                continue;
            }
        } else if (!scalar()) {
            return false;
        } else {
            skipSpace();
            // A container is still open here, so the text may not end.
            if (m_at == m_end)
                return false;
        }

        // Behind a value (or at the end of an empty container): separators
        // and the ends of containers, up to the next value.
        for (;;) {
            const bool inObject = m_nodes[open[depth - 1]].kind == Kind::Object;
            if (*m_at == (inObject ? '}' : ']')) {
                ++m_at;
                // For "[1,[2]]" the inner array begins at 3 and ends before 6, so its size is 3,
                // brackets included. Its `next` is 4, the index behind its last node.
                Node &closed = m_nodes[open[--depth]];
                closed.size = offset() - closed.begin;
                closed.next = quint32(m_nodes.size());
                skipSpace();
                // The top-level value is complete, and only the white space just skipped may
                // follow it.
                if (depth == 0)
                    return m_at == m_end;
                if (m_at == m_end)
                    return false;
                // The closed container is itself a value of its parent, so a separator or another
                // end comes next.
                continue;
            }
            if (*m_at != ',')
                return false;
            ++m_at;
            skipSpace();
            // A trailing comma fails in an object because key() finds no quote, and in an array
            // because the next round hands ']' to number().
            if (m_at == m_end || (inObject && !key()))
                return false;
            break;
        }
    }
}

bool Scanner::key()
{
    // string() gives the key its own node, so the member's value is always the node right after
    // it.
    if (*m_at != '"' || !string())
        return false;
    skipSpace();
    if (m_at == m_end || *m_at != ':')
        return false;
    ++m_at;
    skipSpace();
    return m_at != m_end;
}

bool Scanner::scalar()
{
    switch (*m_at) {
    case '"': return string();
    case 't': return literal("true", 4, Kind::True);
    case 'f': return literal("false", 5, Kind::False);
    case 'n': return literal("null", 4, Kind::Null);
    // A byte that starts no value ends up here too, and number() refuses it.
    default: return number();
    }
}

bool Scanner::literal(const char *word, qsizetype length, Kind kind)
{
    if (m_end - m_at < length || std::memcmp(m_at, word, size_t(length)) != 0)
        return false;
    // Before the cursor moves, since add() takes its position as the node's begin.
    add(kind);
    m_at += length;
    return true;
}

bool Scanner::string()
{
    ++m_at; // the opening quote
    // Added behind the opening quote, so begin and size cover only the text between the quotes.
    const quint32 index = add(Kind::String);
    bool escaped = false;
    for (;;) {
        // Skips eight bytes at a time; a word with a special byte, and the last few bytes, are
        // read singly below.
        while (m_end - m_at >= 8 && plainWord(m_at))
            m_at += 8;
        if (m_at == m_end)
            return false;
        const uchar c = *m_at;
        if (c == '"')
            break;
        if (c == '\\') {
            escaped = true;
            ++m_at;
            if (m_at == m_end)
                return false;
            if (*m_at == 'u') {
                // Five bytes are needed: the 'u' and four digits. The cursor moves by four here
                // and by one below. Surrogates are not checked for a partner.
                if (m_end - m_at < 5 || !isHex(m_at[1]) || !isHex(m_at[2]) || !isHex(m_at[3]) || !isHex(m_at[4]))
                    return false;
                m_at += 4;
            }
            ++m_at; // any other escaped byte stands for itself
        } else if (c < 0x80) {
            ++m_at;
        } else if (!utf8Sequence()) {
            return false;
        }
    }
    Node &node = m_nodes[index];
    node.size = offset() - node.begin;
    node.escaped = escaped;
    ++m_at; // the closing quote
    return true;
}

// One multi-byte UTF-8 sequence: no overlong form, no surrogate, nothing past U+10FFFF.
bool Scanner::utf8Sequence()
{
    const uchar lead = *m_at;
    int length = 0;
    // The range of the second byte, narrowed for some leads. E0 80 80 is overlong and fails as 80
    // is below A0; ED A0 80 would be the surrogate D800 and fails as A0 is above 9F.
    uchar low = 0x80;
    uchar high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        // A stray continuation byte, C0 or C1 (overlong in any case), or a lead above F4.
        return false;
    }
    if (m_end - m_at < length || m_at[1] < low || m_at[1] > high)
        return false;
    for (int i = 2; i < length; ++i) {
        if ((m_at[i] & 0xc0) != 0x80)
            return false;
    }
    m_at += length;
    return true;
}

bool Scanner::number()
{
    const uchar *start = m_at;
    if (m_at != m_end && *m_at == '-')
        ++m_at;
    const uchar *digits = m_at;
    // A zero ends the whole part: "012" reads as 0, and run() then fails on the 1 where it needs a
    // separator.
    if (m_at != m_end && *m_at == '0') {
        ++m_at;
    } else {
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }
    const qsizetype wholeDigits = m_at - digits;
    bool plain = true;
    if (m_at != m_end && *m_at == '.') {
        plain = false;
        ++m_at;
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }
    if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
        plain = false;
        ++m_at;
        if (m_at != m_end && (*m_at == '-' || *m_at == '+'))
            ++m_at;
        while (m_at != m_end && isDigit(*m_at))
            ++m_at;
    }
    if (m_at == m_end) // a number ends the text: QJsonDocument refuses it
        return false;
    const qsizetype length = m_at - start;
    // The conversion decides, as QJsonDocument's does; short whole numbers
    // always convert.
    if (!plain || wholeDigits == 0 || wholeDigits > 18) {
        // A lone "-" or a byte that starts no number has no whole digits and fails here.
        bool ok = false;
        QByteArray::fromRawData(reinterpret_cast<const char *>(start), length).toDouble(&ok);
        if (!ok)
            return false;
    }
    // Added only once the number is accepted. The cursor is already behind it, so add() would
    // record the wrong begin.
    m_nodes.emplace_back();
    Node &node = m_nodes.back();
    node.kind = Kind::Number;
    node.begin = quint32(start - m_base);
    node.size = quint32(length);
    return true;
}

} // namespace

bool scan(const char *text, qsizetype size, std::vector<Node> &nodes)
{
    nodes.clear();
    // Offsets are 32-bit; QJsonDocument's own error offsets are int.
    if (size >= qsizetype(std::numeric_limits<qint32>::max()))
        return false;
    // A first guess at the node count, 104 for 1200 bytes; the vector grows if there are more.
    nodes.reserve(size_t(size / 12 + 4));
    return Scanner(reinterpret_cast<const uchar *>(text), size, nodes).run();
}

} // namespace JsonView
