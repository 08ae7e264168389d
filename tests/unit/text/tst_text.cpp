/*
 * Checks how Utils turns counts, sizes, keywords and the server's markup into display text, and
 * how it cuts text into lines. The conversions are tables of input and exact output. Fitted lines
 * depend on the font, so those tests measure with QFontMetrics and check properties instead: no
 * line too wide, nothing lost, no character split. For the last of these, linesKeepCharacters runs
 * sample texts through the line functions and lets lineSplittingACharacter look for a bad cut.
 */
#include "display/utils_display.h"

#include <QApplication>
#include <QFontMetrics>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QToolTip>
#include <QtTest>

namespace {

// One value for each way of fitting that linesKeepCharacters tries; a new value needs a row in its
// data and a case in its switch.
enum class Fitting { Expanded, ExpandedIndented, CollapsedToOne, CollapsedToThree, PlainLines, Elided, ToolTip };

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Where a text may be cut: between its user-perceived characters, and
// between the CR and LF of a line break.
QSet<qsizetype> characterEnds(const QString &text)
{
    // The finder starts at 0 and reports only the boundaries after it, so the start of the text is
    // added by hand.
    QSet<qsizetype> ends{0};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at != -1; at = graphemes.toNextBoundary())
        ends.insert(at);
    // Grapheme rules keep CR and LF together, but the fitted lines may part them. For "a\r\nb" the
    // finder gives 1, 3 and 4, and this adds 2.
    for (qsizetype at = text.indexOf(QLatin1String("\r\n")); at != -1; at = text.indexOf(QLatin1String("\r\n"), at + 1))
        ends.insert(at + 1);
    return ends;
}

// Lines follow each other through the text, apart from the line breaks
// between them; an elided line is the part it keeps. Returns the first line
// that does not start and end between two characters, with its place, or
// nothing when every line does.
QString lineSplittingACharacter(const QString &text, const QList<QString> &lines, const QString &ellipsis)
{
    const QSet<qsizetype> ends = characterEnds(text);
    qsizetype from = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // The ellipsis is not part of the text, so it is taken off before the line is looked up.
        const QString kept = line.endsWith(ellipsis) ? line.chopped(ellipsis.size()) : line;
        qsizetype at = from;
        // Moves forward until the line matches with both ends on character ends, passing over
        // nothing but line breaks. For "a\r\nb" cut into "a", "" and "b", the first ends at 1, the
        // empty line matches there, and "b" is found at 3 once CR and LF are passed.
        while (!(QStringView(text).mid(at).startsWith(kept) && ends.contains(at) && ends.contains(at + kept.size()))) {
            // The end of the text has to be tested first, as there is no unit to read there.
            if (at == text.size() || !isLineBreak(text.at(at)))
                return QStringLiteral("line %1 after unit %2: \"%3\"").arg(i).arg(from).arg(line);
            ++at;
        }
        // The next line is searched from here on, so a repeated or swapped line is noticed. Text
        // left over after the last line is not reported, because collapsed and elided fittings
        // drop some.
        from = at + kept.size();
    }
    return QString();
}

} // namespace

// Counts, sizes, the server's rich-text dialect, search keywords and lines.
class TestText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void counts_data();
    void counts();
    void sizes_data();
    void sizes();
    void searchKeyword_data();
    void searchKeyword();
    void plainTextToHtml_data();
    void plainTextToHtml();
    void htmlToPlainText_data();
    void htmlToPlainText();
    void linkElements_data();
    void linkElements();
    void websiteLink_data();
    void websiteLink();
    void elidedText();
    void toolTipLines();
    void showList();
    void linesKeepCharacters_data();
    void linesKeepCharacters();
};

void TestText::counts_data()
{
    // Chooses the function under test: transAskForUpdateCount if true, transDownloadCount if
    // false.
    QTest::addColumn<bool>("askForUpdate");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("download 9999") << false << qint64(9999) << QStringLiteral("<10k");
    // A count equal to a limit belongs to the next step: 9999 is still below 10k, 10000 is not.
    QTest::newRow("download 10000") << false << qint64(10000) << QStringLiteral("<100k");
    QTest::newRow("download 100000") << false << qint64(100000) << QStringLiteral("100k+");
    // A negative count falls into the lowest step and gets no text of its own.
    QTest::newRow("download negative") << false << qint64(-5) << QStringLiteral("<10k");
    QTest::newRow("ask 999") << true << qint64(999) << QStringLiteral("<1k");
    QTest::newRow("ask 1000") << true << qint64(1000) << QStringLiteral(">1k");
    QTest::newRow("ask 10000") << true << qint64(10000) << QStringLiteral(">10k");
}

void TestText::counts()
{
    QFETCH(bool, askForUpdate);
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(askForUpdate ? Utils::transAskForUpdateCount(count) : Utils::transDownloadCount(count), text);
}

void TestText::sizes_data()
{
    // Chooses the unit of the size: transBSize takes bytes and transSize kilobytes, so 1536 reads
    // "1.5KB" from one and "1.5M" from the other.
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("text");

    QTest::newRow("kb 0") << false << qint64(0) << QStringLiteral("0.0kb");
    QTest::newRow("kb 1023") << false << qint64(1023) << QStringLiteral("1023.0kb");
    QTest::newRow("kb 1024") << false << qint64(1024) << QStringLiteral("1.0M");
    QTest::newRow("kb 1536") << false << qint64(1536) << QStringLiteral("1.5M");
    QTest::newRow("kb 1048576") << false << qint64(1048576) << QStringLiteral("1.0G");
    QTest::newRow("b 1023") << true << qint64(1023) << QStringLiteral("1023.0b");
    QTest::newRow("b 1536") << true << qint64(1536) << QStringLiteral("1.5KB");
    QTest::newRow("b 1048576") << true << qint64(1048576) << QStringLiteral("1.0MB");
    QTest::newRow("b 1073741824") << true << qint64(1073741824) << QStringLiteral("1.0G");
    // 5368709120 does not fit into 32 bits. The cast makes the multiplication 64 bits wide, and
    // the row shows that the size is not cut off on the way.
    QTest::newRow("b 5 GiB") << true << qint64(5) * 1073741824 << QStringLiteral("5.0G");
}

void TestText::sizes()
{
    QFETCH(bool, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, text);
    // German writes a decimal comma, so a conversion that followed the default locale would give
    // "1,5M".
    QLocale::setDefault(QLocale(QLocale::German)); // the point stays a point
    QCOMPARE(bytes ? Utils::transBSize(size) : Utils::transSize(size), text);
    // The default locale belongs to the whole process; without this line the tests that follow
    // would run with the German one.
    QLocale::setDefault(QLocale::c());
}

void TestText::searchKeyword_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("keyword");

    QTest::newRow("plain") << QStringLiteral(" office ") << QStringLiteral("office");
    // The backslash goes and the bar stays, just as a bar without a backslash is kept in "kept
    // signs".
    QTest::newRow("backslash and bar") << QStringLiteral("a\\|b") << QStringLiteral("a|b");
    // The first two breaks are typed as a backslash and a letter, the last is a real CR LF. Both
    // kinds vanish without leaving a space.
    QTest::newRow("escaped breaks") << QStringLiteral("a\\nb\\rc\r\nd") << QStringLiteral("abcd");
    // Angle brackets, braces, square brackets and quotes are dropped one by one, not as whole
    // tags, so the letters and the slash of the tags remain.
    QTest::newRow("markup and quotes") << QStringLiteral("<b>{x}[y]`^\"?</b>") << QStringLiteral("bxy/b");
    QTest::newRow("kept signs") << QStringLiteral("c#/c|d") << QStringLiteral("c#/c|d");
    // U+202E is invisible but reverses the display of what follows it, so it must not reach the
    // keyword.
    QTest::newRow("right-to-left override") << QStringLiteral("ab\u202Ecd") << QStringLiteral("abcd");
    QTest::newRow("cut at 100") << QString(150, QLatin1Char('a')) + QStringLiteral("   ") << QString(100, QLatin1Char('a'));
    // The text has 101 units. Cutting at 100 leaves a space at the end, so trimming only before
    // the cut would not be enough.
    QTest::newRow("trimmed after cut") << QString(99, QLatin1Char('a')) + QStringLiteral(" b")
                                       << QString(99, QLatin1Char('a'));

    // Cuts end between characters the user sees, never inside one.
    const QString a99(99, QLatin1Char('a'));
    const QString a98(98, QLatin1Char('a'));
    const QString smile = QStringLiteral("\U0001F600");               // two UTF-16 units
    const QString thumbDark = QStringLiteral("\U0001F44D\U0001F3FF"); // emoji and skin tone, four units
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // The emoji would take units 100 and 101, so it is dropped whole instead of leaving half a
    // surrogate pair.
    QTest::newRow("emoji across the limit") << a99 + smile << a99;
    // 98 + 2 units reach the limit of 100 exactly, so the emoji stays and only the "b" goes.
    QTest::newRow("emoji just inside") << a98 + smile + QStringLiteral("b") << a98 + smile;
    QTest::newRow("emoji ends at the limit") << a98 + smile << a98 + smile;
    // A cut at 100 would fall between two whole code points and leave a thumb of another colour,
    // so checking for surrogate pairs alone is not enough.
    QTest::newRow("skin tone not torn off") << a98 + thumbDark << a98;
    // Three emoji and two joiners make eight units but one visible character, which no longer fits
    // after 98.
    QTest::newRow("joined family kept whole or dropped") << a98 + family << a98;
    // The letter alone would fit as the 100th unit, but without its accent it would be a different
    // character.
    QTest::newRow("accent stays with its letter") << a99 + QStringLiteral("e\u0301") << a99;
    QTest::newRow("accent before the limit") << a98 + QStringLiteral("e\u0301x") << a98 + QStringLiteral("e\u0301");
    // 60 emoji are 120 units; the limit counts units, so 50 of them remain.
    QTest::newRow("only emoji") << smile.repeated(60) << smile.repeated(50);
    // One letter with 120 marks is a single character of 121 units. Dropping it whole would leave
    // an empty keyword, so here the cut goes inside: the letter and 99 marks make 100 units.
    QTest::newRow("one character longer than the limit")
        << QStringLiteral("e") + QString(120, QChar(0x0301)) << QStringLiteral("e") + QString(99, QChar(0x0301));
    // Again one character longer than the limit, made of pairs: 2 + 49 * 2 = 100 units. The cut
    // inside it still has to fall between two code points.
    QTest::newRow("lone emoji too long, cut at a code point")
        << QStringLiteral("\U0001F44D") + QStringLiteral("\U000E0061").repeated(60)
        << QStringLiteral("\U0001F44D") + QStringLiteral("\U000E0061").repeated(49);
}

void TestText::searchKeyword()
{
    QFETCH(QString, input);
    QFETCH(QString, keyword);
    QCOMPARE(Utils::getSearchKeyWord(input), keyword);
}

void TestText::plainTextToHtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    // CR LF counts as one break here, while the line fitting in showList makes an empty line of
    // it.
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc") << QStringLiteral("a<br />b<br />c");
    QTest::newRow("markup escaped") << QStringLiteral("<img src=x onerror=y> & \"q\"")
                                    << QStringLiteral("&lt;img src=x onerror=y&gt; &amp; &quot;q&quot;");
    // The link element passes through for escapeExternalLinkUrlText to turn into an anchor later.
    // Its label is escaped now, so markup inside it shows as text.
    QTest::newRow("link element kept, label escaped")
        << QStringLiteral("see <link url=https://a.example/x><b>here</b></link>\n")
        << QStringLiteral("see <link url=https://a.example/x>&lt;b&gt;here&lt;/b&gt;</link><br />");
}

void TestText::plainTextToHtml()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(Utils::escapePlainTextToHtml(text), html);
}

void TestText::htmlToPlainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    // The line feed before the first paragraph gives no empty line, and the one between the
    // paragraphs does not add to the break that the paragraph itself makes.
    QTest::newRow("body starting with a line break")
        << QStringLiteral("<html><body style=\"x\">\n<p style=\"m\">first line</p>\n<p>second</p></body></html>")
        << QStringLiteral("first line\nsecond");
    // Entities must be decoded after the tags are removed, or the decoded "<c>" would be taken for
    // a tag and lost.
    QTest::newRow("breaks and entities") << QStringLiteral("<body> a<br />b<br>&lt;c&gt;</body>")
                                         << QStringLiteral("a\nb\n<c>");
    QTest::newRow("no body") << QStringLiteral("xab<span>c</span>") << QStringLiteral("abc");
}

void TestText::htmlToPlainText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(Utils::escapeHtmlToPlainText(html), text);
}

void TestText::linkElements_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");

    const QString prefix = QStringLiteral("<a href=\"wareloft://orvane-home-wareloft-client?");
    // The address is percent-encoded as a value inside the outer address. Its own "?q=1" becomes
    // "%3Fq%3D1" and cannot be read as a parameter next to type and url.
    QTest::newRow("no type gets type 1")
        << QStringLiteral("go <link url=https://a.example/p?q=1>Site</link>!")
        << QStringLiteral("go ") + prefix + QStringLiteral("type=1&url=https%3A%2F%2Fa.example%2Fp%3Fq%3D1\">Site</a>!")
        << QStringLiteral("go Site!");
    // A label of blanks alone would leave nothing to click, so the address takes its place in both
    // results.
    QTest::newRow("type and blank label") << QStringLiteral("<link type=3 url=http://b.example>   </link>")
                                          << prefix + QStringLiteral("type=3&url=http%3A%2F%2Fb.example\">http://b.example</a>")
                                          << QStringLiteral("http://b.example");
    // The client's own scheme is accepted like http and https, and its address is wrapped and
    // encoded in the same way.
    QTest::newRow("own scheme") << QStringLiteral("<link url=wareloft://orvane-home-wareloft-client?tab/x>In app</link>")
                                << prefix
                                       + QStringLiteral("type=1&url=wareloft%3A%2F%2Forvane-home-wareloft-client%3Ftab%2Fx\">"
                                                        "In app</a>")
                                << QStringLiteral("In app");
    // An address with a scheme that is not accepted loses the link but keeps the label, so the
    // sentence around it stays readable.
    QTest::newRow("other scheme gives the label") << QStringLiteral("<link url=file:///etc/passwd>open</link>")
                                                  << QStringLiteral("open") << QStringLiteral("open");
    // An underscore is not allowed in a URL scheme; the element must still be recognised and
    // reduced to its label, not shown as raw markup.
    QTest::newRow("odd scheme characters") << QStringLiteral("<link url=ja_va://x>run</link>") << QStringLiteral("run")
                                           << QStringLiteral("run");
    // The label is escaped for the HTML result only; the plain result keeps its angle brackets,
    // since nothing reads them as markup there.
    QTest::newRow("label escaped") << QStringLiteral("<link url=https://c.example><img src=x></link>")
                                   << prefix + QStringLiteral("type=1&url=https%3A%2F%2Fc.example\">&lt;img src=x&gt;</a>")
                                   << QStringLiteral("<img src=x>");
    // Paragraphs, breaks and entities already belong to the dialect and stay as they are; the
    // script element does not and is shown as text.
    QTest::newRow("surrounding text escaped, dialect kept")
        << QStringLiteral("<p>a<br/>b &amp; <script>x</script></p>")
        << QStringLiteral("<p>a<br/>b &amp; &lt;script&gt;x&lt;/script&gt;</p>")
        << QStringLiteral("<p>a<br/>b &amp; <script>x</script></p>");
    // Two equal elements must each become one anchor, with the comma between them kept.
    QTest::newRow("two links") << QStringLiteral("<link url=https://d.example>D</link>,<link url=https://d.example>D</link>")
                               << prefix + QStringLiteral("type=1&url=https%3A%2F%2Fd.example\">D</a>,") + prefix
                                      + QStringLiteral("type=1&url=https%3A%2F%2Fd.example\">D</a>")
                               << QStringLiteral("D,D");
}

// Checks one text three ways: as HTML, as plain text, and as HTML after escapePlainTextToHtml. The
// third shows that an escaped label is not escaped again. It leaves out texts with "&" or "<p>",
// because the first step turns these into "&amp;" and "&lt;p&gt;", so the result has to differ.
void TestText::linkElements()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(Utils::escapeExternalLinkUrlText(text), html);
    QCOMPARE(Utils::escapePlainText(text), plain);
    // Escaping the plain text first leaves the same anchors.
    if (!text.contains(QLatin1Char('&')) && !text.contains(QLatin1String("<p>")))
        QCOMPARE(Utils::escapeExternalLinkUrlText(Utils::escapePlainTextToHtml(text)), html);
}

void TestText::websiteLink_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    const QString style = QStringLiteral(" style='text-decoration: none; color: rgba(0,129,255,0.9);'>");
    QTest::newRow("https") << QStringLiteral("https://e.example/x") << QStringLiteral("Home page")
                           << QStringLiteral("<a href='https://e.example/x'") + style + QStringLiteral("Home page</a>");
    // The scheme is compared without regard to case, but the address keeps the spelling it came
    // with.
    QTest::newRow("HTTP in capitals") << QStringLiteral("HTTP://e.example") << QStringLiteral("x")
                                      << QStringLiteral("<a href='HTTP://e.example'") + style + QStringLiteral("x</a>");
    // The href value stands in single quotes, so a bare quote would end it and let the rest of the
    // address become an attribute. As "&#39;" it stays part of the address.
    QTest::newRow("quote in address") << QStringLiteral("https://e.example/'onmouseover='x") << QStringLiteral("<b>")
                                      << QStringLiteral("<a href='https://e.example/&#39;onmouseover=&#39;x'") + style
                                             + QStringLiteral("&lt;b&gt;</a>");
    // A scheme that is not accepted gives no anchor at all, and the text is still escaped.
    QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << QStringLiteral("a<b")
                                << QStringLiteral("a&lt;b");
    QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QStringLiteral("f") << QStringLiteral("f");
    // The client's own scheme counts only when "://" follows it.
    QTest::newRow("scheme without slashes") << QStringLiteral("wareloft:tab") << QStringLiteral("w")
                                            << QStringLiteral("w");
    QTest::newRow("empty") << QString() << QStringLiteral("e") << QStringLiteral("e");
}

void TestText::websiteLink()
{
    QFETCH(QString, address);
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(Utils::websiteLinkText(address, text), html);
}

void TestText::elidedText()
{
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("An application with a long name");
    // A text exactly as wide as the space given is not elided.
    QCOMPARE(Utils::getElidedText(text, metrics.horizontalAdvance(text), font), text);
    // Measured from a sample, so the test works with whatever font the platform supplies.
    const int width = metrics.horizontalAdvance(QStringLiteral("An appli..."));
    const QString elided = Utils::getElidedText(text, width, font);
    QVERIFY2(elided.endsWith(QLatin1String("...")) && text.startsWith(elided.chopped(3)), qPrintable(elided));
    QVERIFY(metrics.horizontalAdvance(elided) <= width);
    // The elided text ends in three dots, so its size less 2 is one character more than it kept.
    // That longer version must be too wide, which shows that no room was wasted.
    QVERIFY(metrics.horizontalAdvance(text.left(elided.size() - 2) + QStringLiteral("...")) > width);
    // Even a width too small for the dots gives the dots, not an empty string.
    QCOMPARE(Utils::getElidedText(text, 1, font), QStringLiteral("..."));
}

void TestText::toolTipLines()
{
    const QFontMetrics metrics(QToolTip::font());
    QString exact;
    // Grows the text to the widest run of "w" that is still within 200 px.
    while (metrics.horizontalAdvance(exact + QLatin1Char('w')) <= 200)
        exact += QLatin1Char('w');
    // Not every font reaches 200 px exactly; where it does, the text must stay on one line.
    if (metrics.horizontalAdvance(exact) == 200)
        QCOMPARE(Utils::getlineFeedString(exact), exact);
    const QString longText = QString(400, QLatin1Char('m'));
    const QString wrapped = Utils::getlineFeedString(longText);
    // Taking the added line feeds out must give the text back, so wrapping neither loses nor
    // repeats a character.
    QCOMPARE(QString(wrapped).remove(QLatin1Char('\n')), longText);
    QVERIFY(wrapped.contains(QLatin1Char('\n')));
    // A text of 200 px may stay whole, but once wrapping starts the lines have to stay below 200,
    // hence 199 here.
    for (const QString &line : wrapped.split(QLatin1Char('\n')))
        QVERIFY(metrics.horizontalAdvance(line) <= 199);
}

void TestText::showList()
{
    const QFontMetrics metrics(QApplication::font());
    QList<QString> lines;
    // An empty text gives no line at all here, while getshowList further down gives one empty
    // line.
    QVERIFY(!Utils::getCurrentShowList(QString(), true, metrics, 100, lines, false, 0, 3));
    QVERIFY(lines.isEmpty());

    QVERIFY(!Utils::getCurrentShowList(QStringLiteral("a\r\nb"), true, metrics, 500, lines, false, 0, 3));
    // CR and LF are two breaks to this function, so an empty line stands between "a" and "b".
    QCOMPARE(lines, (QList<QString>{QStringLiteral("a"), QString(), QStringLiteral("b")}));

    lines.clear();
    const QString text = QStringLiteral("one\ntwo\nthree\nfour");
    // Collapsed to three lines, four do not fit and the result is true; the expanded calls above
    // return false.
    QVERIFY(Utils::getCurrentShowList(text, false, metrics, 500, lines, false, 0, 3));
    // The last line takes all the remaining text with its line feed. It fits into 500 px, so
    // nothing is elided.
    QCOMPARE(lines, (QList<QString>{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three\nfour")}));

    // Collapsed wrapping: maxLines - 1 full lines, the rest elided.
    lines.clear();
    const QString words = QString(60, QLatin1Char('x'));
    // One pixel more than ten "x", so that ten still fit where a line has to stay narrower than
    // the width.
    const int width = metrics.horizontalAdvance(QString(10, QLatin1Char('x'))) + 1;
    QVERIFY(Utils::getCurrentShowList(words, false, metrics, width, lines, false, 0, 3));
    QCOMPARE(lines.size(), 3);
    // Two lines of about ten leave about 40 characters; a last line shorter than that was elided
    // and not simply filled with the rest.
    QVERIFY(lines.last().size() < 40);
    // The lines before the last hold the start of the text unchanged, without an ellipsis.
    QCOMPARE(lines.first() + lines.at(1), words.left(lines.first().size() + lines.at(1).size()));

    lines.clear();
    Utils::getshowList(QString(), true, metrics, 100, lines);
    QCOMPARE(lines, QList<QString>{QString()});
    lines.clear();
    Utils::getshowList(words, false, metrics, width, lines);
    QCOMPARE(lines.join(QString()), words);
    // 60 characters at about ten to a line need six lines or more, so collapsing did not limit the
    // number here.
    QVERIFY(lines.size() >= 6);
}

void TestText::linesKeepCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Fitting>("fitting");

    // Each text is full of characters made of several units: skin tones, joined families and
    // flags, letters with stacked marks, ideographs outside the 16-bit range. A cut at an
    // arbitrary unit is therefore likely to hit one.
    const QList<std::pair<const char *, QString>> texts{
        {"emoji",
         QStringLiteral("Rated \U0001F44D\U0001F3FD\U0001F44D\U0001F3FF by faces \U0001F600\U0001F603\U0001F604, "
                        "a family \U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466, flags "
                        "\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5, a heart \u2764\uFE0F and keycap 1\uFE0F\u20E3 "
                        "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600")},
        {"combining marks",
         QStringLiteral("Cafe\u0301 nai\u0308ve Tie\u0302\u0301ng Vie\u0323\u0302t a\u0332b\u0332c\u0332d\u0332 "
                        "\u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u094D\u0937\u093F "
                        "\u1100\u1161\u11A8\u1102\u1161\u11AB o\u0308\u0304\u0301\u0300 e\u0301e\u0301e\u0301e\u0301")},
        {"CJK",
         QStringLiteral("\u5E94\u7528\u5546\u5E97\u662F\u4E00\u4E2A\u8F6F\u4EF6\u4E2D\u5FC3\uFF0C"
                        "\u63D0\u4F9B\u591A\u6837\u800C\u4F18\u8D28\u7684\u5E94\u7528\u3002"
                        "\U0002000B\U0002000E\U0002123D\U0002000B\U0002000E\U0002123D "
                        "\uFF76\uFF9E\uFF77\uFF9E\uFF78\uFF9E \u3042\u3044\u3046\u3048\u304A")},
        {"mixed, with line breaks",
         QStringLiteral("\u7B2C\u4E00 \U0001F600\U0001F44D\U0001F3FD\r\nCafe\u0301\n\n"
                        "\U0002000B\U0002000E e\u0301\U0001F1E9\U0001F1EA\r\n\U0001F468\u200D\U0001F469 end")},
    };
    const QList<std::pair<const char *, Fitting>> fittings{
        {"expanded", Fitting::Expanded},
        {"expanded, first line indented", Fitting::ExpandedIndented},
        {"collapsed to one line", Fitting::CollapsedToOne},
        {"collapsed to three lines", Fitting::CollapsedToThree},
        {"plain lines", Fitting::PlainLines},
        {"elided", Fitting::Elided},
        {"tool tip", Fitting::ToolTip},
    };
    // Four texts with seven fittings give 28 rows, named like "CJK, elided".
    for (const auto &[textName, text] : texts) {
        for (const auto &[fittingName, fitting] : fittings)
            QTest::addRow("%s, %s", textName, fittingName) << text << fitting;
    }
}

// At every width from 40 to 300 px, no line ends inside an emoji, between a
// letter and its marks or inside a character beyond the 16-bit range.
void TestText::linesKeepCharacters()
{
    QFETCH(QString, text);
    QFETCH(Fitting, fitting);
    const QFont font = QApplication::font();
    const QFontMetrics metrics(font);
    // Which sign Qt appends depends on the font, so it is read from a text elided at 40 px,
    // narrower than the samples. Only this last character is taken.
    const QString elision = metrics.elidedText(text, Qt::ElideRight, 40).right(1);

    // Tool tips wrap at a width of their own, so one pass replaces the loop over widths.
    if (fitting == Fitting::ToolTip) {
        // Without the breaks of the sample, a line feed in the result can only come from the
        // wrapping.
        const QString oneLine = QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        const QString wrapped = Utils::getlineFeedString(oneLine);
        // Wrapped if and only if the text is wider than 200 px, measured in the tool tip's font
        // and not in the application's.
        QCOMPARE(wrapped.contains(QLatin1Char('\n')), QFontMetrics(QToolTip::font()).horizontalAdvance(oneLine) > 200);
        const QString bad = lineSplittingACharacter(oneLine, wrapped.split(QLatin1Char('\n')), QString());
        QVERIFY2(bad.isEmpty(), qPrintable(bad));
        return;
    }
    for (int width = 40; width <= 300; ++width) {
        QList<QString> lines;
        // Set anew for each width; the elided case replaces it with its own three dots.
        QString ellipsis = elision;
        switch (fitting) {
        case Fitting::Expanded:
        case Fitting::ExpandedIndented: {
            const bool indented = fitting == Fitting::ExpandedIndented;
            // The 3 must have no effect here: expanded text returns false and keeps its full
            // content, however many lines it takes at 40 px.
            QVERIFY(!Utils::getCurrentShowList(text, true, metrics, width, lines, indented, 28, 3));
            // Expanded lines do not contain the breaks between them, so these are removed from the
            // text before comparing.
            QCOMPARE(lines.join(QString()), QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
            break;
        }
        case Fitting::CollapsedToOne:
            Utils::getCurrentShowList(text, false, metrics, width, lines, false, 0, 1);
            break;
        case Fitting::CollapsedToThree:
            Utils::getCurrentShowList(text, false, metrics, width, lines, false, 0, 3);
            break;
        case Fitting::PlainLines:
            Utils::getshowList(text, true, metrics, width, lines);
            // Unlike the expanded lines, these keep the line breaks, so joined they give the text
            // unchanged.
            QCOMPARE(lines.join(QString()), text);
            break;
        case Fitting::Elided:
            ellipsis = QStringLiteral("...");
            lines.append(Utils::getElidedText(text, width, font));
            // Either the text fitted whole or the cut is marked; text cut off without dots fails.
            QVERIFY(lines.last() == text || lines.last().endsWith(ellipsis));
            break;
        // Handled before the loop; the case is here so that the switch names each value.
        case Fitting::ToolTip:
            break;
        }
        const QString bad = lineSplittingACharacter(text, lines, ellipsis);
        // The width is part of the message, since a bad cut may appear at a single width out of
        // the 261 tried.
        QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("at %1 px, ").arg(width) + bad));
    }
}

// The tests use the application font and the tool tip font, so they need the main function that
// creates an application.
QTEST_MAIN(TestText)
#include "tst_text.moc"
