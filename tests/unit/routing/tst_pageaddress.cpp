/*
 * Checks which addresses PageAddress::isSafe() accepts and which reason it gives for the others.
 * Each row holds an address, the verdict and the exact reason text, and the test asks twice, with
 * and without the reason argument. Taken together, the rows hold the path to stricter rules than
 * the text behind a question mark, and they expect percent-encoded characters in the path to be
 * judged by what they decode to.
 */
#include "common/pageaddress.h"

#include <QtTest>

class TestPageAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isSafe_data()
    {
        // The values of each row below must follow this order and these types. An accepted address
        // has an empty reason.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("why");

        QTest::newRow("tab") << "tab/update" << true << "";
        QTest::newRow("bare key") << "record" << true << "";
        // The colon stands behind a slash and so makes no scheme, unlike the one in
        // "file:/etc/passwd".
        QTest::newRow("application") << "app_detail_info/org.demo:1" << true << "";
        QTest::newRow("search with dots in the keyword") << "searchApp?keyword=c++..net" << true << "";
        // Dots matter only when they are the whole part: "a..b" and "...c" are ordinary names.
        QTest::newRow("dots inside a part") << "tab/a..b/...c" << true << "";
        QTest::newRow("search") << "searchApp?keyword=x" << true << "";
        QTest::newRow("non-ASCII") << QStringLiteral("searchApp?keyword=应用商店 é") << true << "";
        // The line break at the end is dropped with the blanks. Inside the address the same
        // character is refused as a control character.
        QTest::newRow("surrounding white space") << "  tab/home \n" << true << "";

        QTest::newRow("blank") << " \t " << false << "blank address";
        QTest::newRow("parent part") << "tab/../etc" << false << "parent part \"..\"";
        QTest::newRow("parent part alone") << ".." << false << "parent part \"..\"";
        QTest::newRow("parent part at the end") << "tab/.." << false << "parent part \"..\"";
        QTest::newRow("parent part in a query") << "searchApp?keyword=x/../y" << true << "";
        QTest::newRow("parent part alone in a query") << "searchApp?.." << true << "";
        // The question mark comes first, so the "#" and the "/../" behind it already belong to the
        // query.
        QTest::newRow("parent part in a query after a fragment mark") << "searchApp?keyword=c#/../x" << true << "";
        QTest::newRow("parent part percent-encoded") << "tab/%2e%2E/x" << false << "parent part \"..\"";
        QTest::newRow("parent part before a query") << "..?" << false << "parent part \"..\"";
        QTest::newRow("tab's parent before a query") << "tab/..?type=1" << false << "parent part \"..\"";
        QTest::newRow("tab's parent before a fragment") << "tab/..#top" << false << "parent part \"..\"";
        QTest::newRow("encoded parent before a query") << "tab/%2E%2E?type=1" << false << "parent part \"..\"";
        QTest::newRow("encoded separators") << "tab/..%2F..%2Fetc" << false << "parent part \"..\"";
        QTest::newRow("encoded separators, lower case") << "tab/..%2f..%2fetc" << false << "parent part \"..\"";
        // Decodes to "tab/../../etc", with no separator or dot visible in the raw text.
        QTest::newRow("all encoded") << "tab%2F%2E%2E%2F%2E%2E%2Fetc" << false << "parent part \"..\"";
        QTest::newRow("encoded parent alone") << "%2E%2E" << false << "parent part \"..\"";
        QTest::newRow("encoded parent, mixed case") << "%2e%2E" << false << "parent part \"..\"";
        QTest::newRow("half encoded parent") << "tab/.%2E" << false << "parent part \"..\"";
        QTest::newRow("encoded separator before a parent") << "tab%2F.." << false << "parent part \"..\"";
        QTest::newRow("encoded separator before a parent, lower case") << "tab%2f..?type=1" << false
                                                                       << "parent part \"..\"";
        // An encoded mark ends a part too. After decoding, the part is "..?type=1", which a plain
        // comparison with ".." would let through.
        QTest::newRow("encoded query mark after a parent") << "tab/..%3Ftype=1" << false << "parent part \"..\"";
        QTest::newRow("encoded fragment mark after a parent") << "tab/..%23x" << false << "parent part \"..\"";
        QTest::newRow("encoded query mark inside a name") << "tab/a%3Fb" << true << "";
        // A backslash separates parts just as a slash does, so this reads as "tab/../etc".
        QTest::newRow("backslash") << "tab\\..\\etc" << false << "parent part \"..\"";
        QTest::newRow("encoded backslash") << "tab%5C..%5Cetc" << false << "parent part \"..\"";
        QTest::newRow("dot part") << "tab/./update" << false << "empty or \".\" part";
        QTest::newRow("encoded dot part") << "tab/%2E/update" << false << "empty or \".\" part";
        QTest::newRow("dot part before a query") << "tab/.?type=1" << false << "empty or \".\" part";
        QTest::newRow("empty part") << "tab//update" << false << "empty or \".\" part";
        QTest::newRow("trailing slash") << "tab/update/" << false << "empty or \".\" part";
        // Nothing stands before the question mark, so the path is a single empty part.
        QTest::newRow("only a query") << "?keyword=x" << false << "empty or \".\" part";
        // The slash appears only after decoding, and the reason is therefore the empty first part,
        // not the "leading slash" of a raw one.
        QTest::newRow("encoded leading slash") << "%2Ftab/home" << false << "empty or \".\" part";
        QTest::newRow("encoded line break in the path") << "tab/home%0Arecord" << false << "control character";
        QTest::newRow("encoded line break in a query") << "searchApp?keyword=a%0Ab" << true << "";
        QTest::newRow("encoded slash between names") << "tab%2Fupdate" << true << "";
        QTest::newRow("http") << "http://example.org/x" << false << "scheme";
        QTest::newRow("file") << "file:/etc/passwd" << false << "scheme";
        QTest::newRow("own scheme") << "wareloft://orvane-home-wareloft-client?tab/update" << false << "scheme";
        QTest::newRow("javascript") << "JavaScript:alert(1)" << false << "scheme";
        QTest::newRow("leading slash") << "/tab/home" << false << "leading slash";
        // The leading slash is named before the empty part between the two slashes.
        QTest::newRow("leading double slash") << "//evil.example/x" << false << "leading slash";
        QTest::newRow("line break inside") << "tab/home\nrecord" << false << "control character";
        // The length is given because a plain C string would end at the NUL: 3 letters, the NUL
        // and 4 letters make 8.
        QTest::newRow("NUL") << QString::fromUtf16(u"tab\u0000home", 8) << false << "control character";
        QTest::newRow("escape") << "tab/\x1b[31m" << false << "control character";
        QTest::newRow("C1 control") << QStringLiteral("tab/\u0085x") << false << "control character";
        // Unicode doesn't class this character as a control, yet it breaks lines and gets the same
        // reason.
        QTest::newRow("line separator") << QStringLiteral("tab/\u2028x") << false << "control character";
    }

    void isSafe()
    {
        QFETCH(QString, address);
        QFETCH(bool, safe);
        QFETCH(QString, why);

        // Starts with a text no row expects, so an accepted address passes only if the call
        // empties the reason.
        QString reason = QStringLiteral("unset");
        QCOMPARE(PageAddress::isSafe(address, &reason), safe);
        QCOMPARE(reason, why);
        // The reason is optional, and leaving it out must not change the verdict.
        QCOMPARE(PageAddress::isSafe(address), safe);
    }
};

// Needs no widgets, so the test runs without a display.
QTEST_GUILESS_MAIN(TestPageAddress)
#include "tst_pageaddress.moc"
