/*
 * Turns store texts into what the client can show, in two groups of helpers. The rich-text group
 * cuts a text at its link elements with mapLinks and treats the links and the pieces between them
 * separately, so that each is escaped or reduced by its own rule. The fitting group walks a text
 * through Characters and measures it with font metrics to wrap or shorten it. Apart from constant
 * patterns nothing is kept between calls. Plain text meant for display passes through
 * escapePlainTextToHtml before escapeExternalLinkUrlText, which turns the surviving link elements
 * into anchors.
 */
#include "common/utils.h"
#include "display/utils_display.h"

#include <QFontMetrics>
#include <QObject>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QUrl>

namespace {

constexpr char kEllipsis[] = "...";
constexpr int kKeywordMaxLength = 100;
constexpr int kToolTipWidth = 200;
constexpr int kToolTipLineWidth = 199;

// Captures the optional numeric type, the address and the label, in that order. The label match is
// lazy, so two links on one line stay two matches, and it does not cross a line feed: such an
// element is treated as ordinary text.
const QRegularExpression &linkElement()
{
    static const QRegularExpression pattern(
        QStringLiteral("<link (?:type=(\\d+) )?(?:url=([a-zA-z]+://[^\\s>]*))>(.+?)</link>"));
    return pattern;
}

// The longest cut of `text` within `limit` UTF-16 units that ends between
// two user-perceived characters: no half of an emoji, no accent or skin tone
// torn from its letter. A single character longer than the limit is cut at
// the last whole code point instead.
int keywordCut(const QString &text, int limit)
{
    if (text.size() <= limit)
        return int(text.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(limit);
    // With a limit of 100 and an emoji in units 99 and 100, counted from zero, position 100 lies
    // inside it and the cut moves back to 99. Reaching 0 means that the first character alone
    // exceeds the limit.
    if (graphemes.isAtBoundary() || graphemes.toPreviousBoundary() > 0)
        return int(graphemes.position());
    return text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
}

// A text walked by user-perceived character, where lines and cuts are made:
// never inside an emoji's pair of units, nor between a letter and its accent
// or an emoji and its skin tone. With `splitLineBreaks`, CR LF counts as two
// characters, as each of them ends a line.
class Characters
{
public:
    // Keeps a reference to the text, which must outlive this object.
    Characters(const QString &text, bool splitLineBreaks)
        : m_text(text)
    {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        for (qsizetype end = graphemes.toNextBoundary(); end != -1; end = graphemes.toNextBoundary()) {
            // The boundary finder treats CR LF as one character, so a boundary is added between
            // them. For "a", CR, LF, "b" the ends are 0, 1, 3, 4 without splitting and 0, 1, 2, 3,
            // 4 with it.
            if (splitLineBreaks && end - m_ends.last() == 2 && text.at(end - 2) == QLatin1Char('\r'))
                m_ends.append(end - 1);
            m_ends.append(end);
        }
    }

    qsizetype count() const { return m_ends.size() - 1; }
    QString at(qsizetype i) const { return m_text.mid(m_ends.at(i), m_ends.at(i + 1) - m_ends.at(i)); }
    // Where character i ends in the text.
    qsizetype end(qsizetype i) const { return m_ends.at(i + 1); }

private:
    const QString &m_text;
    // Starts with 0, so character i lies between entries i and i + 1, and an empty text has a
    // count of zero.
    QList<qsizetype> m_ends{0};
};

QString oneDecimal(double value, const char *unit)
{
    return QString::number(value, 'f', 1) + QLatin1String(unit);
}

// Escapes a text for rich text, keeping what the server's dialect may hold:
// paragraphs, line breaks and character references already written as such.
// Running it twice changes nothing more.
QString sanitizeDialect(const QString &text)
{
    // Only bare paragraph tags match; one with attributes is escaped like other text. Escaping
    // yields only references that this pattern keeps, so a label already escaped by
    // escapePlainTextToHtml is not escaped again.
    static const QRegularExpression kept(
        QStringLiteral("<(?:/?p|br\\s*/?)>|&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = kept.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from).toHtmlEscaped() + m.captured();
        from = m.capturedEnd();
    }
    return out + text.mid(from).toHtmlEscaped();
}

// toHtmlEscaped leaves the single quote, which ends a quoted attribute too.
QString attributeEscaped(const QString &value)
{
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

struct LinkParts
{
    QString type;
    QString address;
    QString label;
};

LinkParts linkParts(const QRegularExpressionMatch &m)
{
    LinkParts parts{m.captured(1).trimmed(), m.captured(2).trimmed(), m.captured(3).trimmed()};
    if (parts.type.isEmpty())
        parts.type = QStringLiteral("1");
    // The pattern demands at least one character, so this is a label made of blanks only.
    if (parts.label.isEmpty())
        parts.label = parts.address;
    return parts;
}

// Applies `segment` to the text between link elements and `link` to each one.
QString mapLinks(const QString &text, const std::function<QString(const QString &)> &segment,
                 const std::function<QString(const QRegularExpressionMatch &)> &link)
{
    QString out;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = linkElement().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += segment(text.mid(from, m.capturedStart() - from)) + link(m);
        from = m.capturedEnd();
    }
    // Also handles the whole text when no link element matched.
    return out + segment(text.mid(from));
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The rest of a collapsed text as its last line; true when it was cut.
bool appendLastLine(const QString &rest, const QFontMetrics &metrics, int width, QList<QString> &lines)
{
    if (metrics.horizontalAdvance(rest) > width) {
        lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
        return true;
    }
    lines.append(rest);
    return false;
}

} // namespace

// The limits belong to the upper step: 9999 gives "<10k", 10000 gives "<100k" and 100000 gives
// "100k+".
QString Utils::transDownloadCount(qint64 count)
{
    if (count < 10000)
        return QObject::tr("<10k");
    if (count < 100000)
        return QObject::tr("<100k");
    return QObject::tr("100k+");
}

// Exactly 1000 already reads ">1k", and exactly 10000 reads ">10k".
QString Utils::transAskForUpdateCount(qint64 count)
{
    if (count < 1000)
        return QObject::tr("<1k");
    if (count < 10000)
        return QObject::tr(">1k");
    return QObject::tr(">10k");
}

// The unit is chosen before rounding: 1536 gives "1.5M", while 1048575 is still below the last
// step and gives "1024.0M".
QString Utils::transSize(qint64 kilobytes)
{
    const double k = double(kilobytes);
    if (k < 1024)
        return oneDecimal(k, "kb");
    if (k < 1048576)
        return oneDecimal(k / 1024, "M");
    return oneDecimal(k / 1048576, "G");
}

// Same scheme as transSize, but starting from bytes: 1536 gives "1.5KB".
QString Utils::transBSize(qint64 bytes)
{
    const double b = double(bytes);
    if (b < 1024)
        return oneDecimal(b, "b");
    if (b < 1048576)
        return oneDecimal(b / 1024, "KB");
    if (b < 1073741824)
        return oneDecimal(b / 1048576, "MB");
    return oneDecimal(b / 1073741824, "G");
}

QString Utils::getElidedText(const QString &text, int width, const QFont &font)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString ellipsis = QString::fromLatin1(kEllipsis);
    const Characters characters(text, false);
    // Tries the longest cut first, so the first that fits is the best. At width 50, with
    // characters of 10 and an ellipsis of 12, four characters need 52 and three need 42, so three
    // remain.
    for (qsizetype i = characters.count() - 1; i >= 0; --i) {
        const QString candidate = text.left(characters.end(i)) + ellipsis;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Not even one character fits; the bare ellipsis is returned even if it is wider than the
    // width.
    return ellipsis;
}

QString Utils::escapePlainTextToHtml(const QString &text)
{
    // Link elements stay for escapeExternalLinkUrlText; their labels are escaped.
    QString html = mapLinks(
        text, [](const QString &part) { return part.toHtmlEscaped(); },
        [](const QRegularExpressionMatch &m) {
            // Rebuilt from the captures so that linkElement still matches it afterwards; escaping
            // the whole element would destroy its brackets.
            QString element = QStringLiteral("<link ");
            if (!m.captured(1).isEmpty())
                element += QStringLiteral("type=") + m.captured(1) + QLatin1Char(' ');
            return element + QStringLiteral("url=") + m.captured(2) + QLatin1Char('>') + m.captured(3).toHtmlEscaped()
                + QStringLiteral("</link>");
        });
    // Done after escaping, or the inserted break tags would be escaped too. CR LF is folded first
    // so that no CR stays behind in front of a break.
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(QLatin1String("\n"), QLatin1String("<br />"));
    return html;
}

QString Utils::escapeHtmlToPlainText(const QString &html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>([\\s\\S]*)<\\/body>"));
    static const QRegularExpression removed[] = {
        QRegularExpression(QStringLiteral("<p[^>]*>")), QRegularExpression(QStringLiteral("<\\/p>")),
        QRegularExpression(QStringLiteral("<span[^>]*>")), QRegularExpression(QStringLiteral("<\\/span>"))};
    static const QRegularExpression lineBreak(QStringLiteral("<\\/?br[ ]*\\/?>"));

    QString text = html;
    QRegularExpressionMatchIterator it = body.globalMatch(html);
    // Without a body element the input is used whole.
    while (it.hasNext())
        text = it.next().captured(1);
    for (const QRegularExpression &pattern : removed)
        text.remove(pattern);
    text.replace(lineBreak, QStringLiteral("\n"));
    text.remove(0, 1);
    // One pass over pairs: four line breaks in a row become two, not one.
    text.replace(QLatin1String("\n\n"), QLatin1String("\n"));
    // Decoded after the tags are removed, so that a tag written as escaped text survives as text.
    // Other character references stay as written.
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text;
}

QString Utils::escapeExternalLinkUrlText(const QString &text)
{
    return mapLinks(text, sanitizeDialect, [](const QRegularExpressionMatch &m) {
        const LinkParts parts = linkParts(m);
        const QString label = sanitizeDialect(parts.label);
        // A refused address costs only the link; its label remains as text.
        if (!isAllowedLinkAddress(parts.address))
            return label;
        // The anchor leads to the client's own link with the real address as a parameter.
        // Percent-encoding turns "&" into %26 and a double quote into %22, so the address can
        // neither start another parameter nor end the attribute.
        return QStringLiteral("<a href=\"") + QLatin1String(kClientLinkPrefix) + QStringLiteral("type=") + parts.type
            + QStringLiteral("&url=") + QString::fromLatin1(QUrl::toPercentEncoding(parts.address))
            + QStringLiteral("\">") + label + QStringLiteral("</a>");
    });
}

// Nothing is escaped here: the result is plain text and must not be used as rich text. A link with
// a blank label leaves its address.
QString Utils::escapePlainText(const QString &text)
{
    return mapLinks(
        text, [](const QString &part) { return part; },
        [](const QRegularExpressionMatch &m) { return linkParts(m).label; });
}

QString Utils::websiteLinkText(const QString &address, const QString &text)
{
    if (!isAllowedLinkAddress(address))
        return text.toHtmlEscaped();
    // Both values go into one arg call on purpose. With two chained calls, an address holding
    // "%2F" would have its "%2" taken for the second placeholder.
    return QStringLiteral("<a href='%1' style='text-decoration: none; color: rgba(0,129,255,0.9);'>%2</a>")
        .arg(attributeEscaped(address), text.toHtmlEscaped());
}

bool Utils::isAllowedLinkAddress(const QString &address)
{
    static const QRegularExpression allowed(QStringLiteral("^(?:https?|wareloft)://[^\\s\\x00-\\x1f]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The pattern limits the scheme, in either letter case; QUrl then refuses what matches but
    // does not parse, such as a port that is not a number.
    return allowed.match(address).hasMatch() && QUrl(address).isValid();
}

QString Utils::getSearchKeyWord(const QString &input)
{
    QString keyword = input;
    // These two remove a typed backslash followed by a letter, and must run before single
    // backslashes go: otherwise the letter would stay behind as part of the keyword.
    keyword.remove(QLatin1String("\\n"));
    keyword.remove(QLatin1String("\\r"));
    keyword.remove(QLatin1Char('\r'));
    keyword.remove(QLatin1Char('\n'));
    keyword.remove(QLatin1Char('\\'));
    for (const QChar c : QStringLiteral("}{[]`^\"<>?\u202E"))
        keyword.remove(c);
    // Cut after the removals, so that only kept characters count towards the limit. Trimming comes
    // last, as the cut may leave a blank at the end; the result can thus be shorter than the
    // limit.
    keyword.truncate(keywordCut(keyword, kKeywordMaxLength));
    return keyword.trimmed();
}

namespace {

// getCurrentShowList, with where each line begins in `text` when `starts`
// is given (expanded only).
bool showList(const QString &text, bool expanded, const QFontMetrics &metrics, int width, QList<QString> &lines,
              bool indentFirst, int indent, int maxLines, QList<qsizetype> *starts)
{
    // An empty text adds neither a line nor a start.
    if (text.isEmpty())
        return false;
    QString current;
    int finished = 0;
    const auto fits = [&](const QString &next) {
        const int limit = (finished == 0 && indentFirst) ? width - indent : width;
        // The sum must stay strictly below the limit. At width 90, characters of 30 give two to a
        // line, since 60 + 30 is not below 90; at width 100 they give three, or two on a first
        // line indented by 20.
        return metrics.horizontalAdvance(current) + metrics.horizontalAdvance(next) < limit;
    };
    const Characters characters(text, true);
    // Lines and starts grow in step: this entry is for the first line, and each finished line adds
    // the start of its successor.
    if (starts)
        starts->append(0);
    // The next line begins after character i, a line break or not.
    const auto endLine = [&](qsizetype i) {
        lines.append(current);
        current.clear();
        ++finished;
        if (starts)
            starts->append(characters.end(i));
    };
    const qsizetype last = characters.count() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const QString c = characters.at(i);
        if (c.size() == 1 && isLineBreak(c.front())) {
            endLine(i);
            // Once a line break ends the second line of a collapsed text, all that follows becomes
            // the third and last line. Breaks left in it count as cut even when it fits the width.
            if (!expanded && finished == 2) {
                const QString rest = text.mid(characters.end(i));
                if (appendLastLine(rest, metrics, width, lines))
                    return true;
                return rest.contains(QLatin1Char('\r')) || rest.contains(QLatin1Char('\n'));
            }
            continue;
        }
        // Added before the width is tested, so each wrapped line holds at least one character,
        // however narrow the width, and the loop always advances.
        current += c;
        if (i == last) {
            if (!expanded) {
                lines.append(current);
                return false;
            }
            break;
        }
        if (fits(characters.at(i + 1)))
            continue;
        if (expanded) {
            endLine(i);
            continue;
        }
        // Fewer than two lines leave none to finish before the last, so the text from its start
        // goes into a single line.
        if (maxLines < 2)
            return appendLastLine(text, metrics, width, lines);
        endLine(i);
        // With maxLines 3, two finished lines leave the third for the whole remainder.
        if (finished == maxLines - 1)
            return appendLastLine(text.mid(characters.end(i)), metrics, width, lines);
    }
    // After a final line break this is an empty line, matching the start already recorded for it.
    if (expanded)
        lines.append(current);
    return false;
}

} // namespace

// True means that a collapsed text was shortened, or that breaks remain after its second broken
// line; expanded always gives false and ignores maxLines. Lines are appended without clearing the
// list.
bool Utils::getCurrentShowList(const QString &text, const bool &expanded, const QFontMetrics &metrics,
                               const int &width, QList<QString> &lines, bool indentFirst, int indent, int maxLines)
{
    return showList(text, expanded, metrics, width, lines, indentFirst, indent, maxLines, nullptr);
}

void Utils::getShowLinesWithStarts(const QString &text, const QFontMetrics &metrics, int width,
                                   QList<QString> &lines, QList<qsizetype> &starts)
{
    // With enough width, "ab", CR, LF, "cd" gives the lines "ab", "" and "cd" with starts 0, 3 and
    // 4.
    showList(text, true, metrics, width, lines, false, 0, 0, &starts);
}

void Utils::getshowList(const QString &text, const bool &all, const QFontMetrics &metrics, const int &width,
                        QList<QString> &lines)
{
    // The only place where `all` matters: it asks for one empty line instead of none.
    if (text.isEmpty()) {
        if (all)
            lines.append(QString());
        return;
    }
    QString current;
    // Unlike showList, this does not end lines at CR or LF; they stay inside the lines, which are
    // wrapped by width alone.
    const Characters characters(text, false);
    const qsizetype last = characters.count() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        current += characters.at(i);
        if (i != last
            && metrics.horizontalAdvance(current) + metrics.horizontalAdvance(characters.at(i + 1)) >= width) {
            lines.append(current);
            current.clear();
        }
    }
    lines.append(current);
}

QString Utils::getlineFeedString(const QString &text)
{
    // Measured in the tooltip's font, so a font set by setTooltipFont must be in place before the
    // call.
    const QFontMetrics metrics(QToolTip::font());
    if (metrics.horizontalAdvance(text) <= kToolTipWidth)
        return text;
    QStringList lines;
    QString current;
    const Characters characters(text, false);
    for (qsizetype i = 0; i < characters.count(); ++i) {
        const QString c = characters.at(i);
        // The test for an empty line keeps a character wider than the limit from leaving a blank
        // line before it. With characters of 7 pixels a line takes 28, as 196 fits and 203 does
        // not.
        if (!current.isEmpty() && metrics.horizontalAdvance(current + c) > kToolTipLineWidth) {
            lines.append(current);
            current.clear();
        }
        current += c;
    }
    lines.append(current);
    return lines.join(QLatin1Char('\n'));
}
