// How outside values go into the log: addresses without what may be secret,
// every value cut to a length that still names it.
#include "common/logtext.h"

#include <QTest>

// Every test is driven by a table of input and exact logged text, so a change to the wording of
// the cut mark has to be made in the rows too.
class TestLogText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void address_data();
    void address();
    void cut_data();
    void cut();
    void cutBody_data();
    void cutBody();
};

void TestLogText::address_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("logged");

    QTest::newRow("plain") << "https://store.example/store-dist-operaton/getNavInfo"
                           << "https://store.example/store-dist-operaton/getNavInfo";
    QTest::newRow("token request")
        << "http://127.0.0.1:8080/account/kestrid/access-token?clientId=abc&code=one-time&refreshToken=r"
        << "http://127.0.0.1:8080/account/kestrid/access-token";
    // The user part "u:p@", the query and the fragment all go; scheme, host and path stay.
    QTest::newRow("user part, query and fragment") << "https://u:p@h/a/b?sig=s#f" << "https://h/a/b";
    QTest::newRow("port kept") << "http://h:81/x?y" << "http://h:81/x";
    QTest::newRow("fragment only") << "https://h/x#token=t" << "https://h/x";
    QTest::newRow("in-app address") << "searchApp?keyword=x" << "searchApp";
    QTest::newRow("empty") << "" << "";
    // The text is 11 characters long. Only that count is logged, since without a parse there is no
    // telling which part holds a secret.
    QTest::newRow("does not parse") << "http://[::1" << "(an address of 11 characters that does not parse)";
    QTest::newRow("long path") << "https://h/" + QString(5000, QLatin1Char('p')) + "?q=1"
                               << "https://h/" + QString(1014, QLatin1Char('p')) + QString::fromUtf8("… (5010 characters)");
}

void TestLogText::address()
{
    QFETCH(QString, url);
    QFETCH(QString, logged);
    QCOMPARE(LogText::address(url), logged);
    // Both overloads must agree. The row that does not parse is left out, as a QUrl that failed to
    // parse no longer gives back its 11 characters.
    if (!logged.contains(QLatin1String("does not parse")))
        QCOMPARE(LogText::address(QUrl(url, QUrl::TolerantMode)), logged);
}

void TestLogText::cut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");

    const QString longest(LogText::kMaxValueLength, QLatin1Char('a'));
    QTest::newRow("short") << "tab/update" << "tab/update";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("at the limit") << longest << longest;
    // The limit itself is still logged whole; at 1025 the mark is added after the first 1024
    // characters, so the result is longer than the limit.
    QTest::newRow("one past it") << longest + "b" << longest + QString::fromUtf8("… (1025 characters)");
    QTest::newRow("4 MB address") << QString(4 * 1024 * 1024, QLatin1Char('k'))
                                  << QString(1024, QLatin1Char('k')) + QString::fromUtf8("… (4194304 characters)");
    // An emoji across the cut is left out whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji is two UTF-16 units, at positions 1023 and 1024. A cut after 1024 units would keep
    // half of it, so only 1023 are kept, while the count stays 1023 + 2 + 1 = 1026.
    QTest::newRow("surrogate pair across the cut") << QString(1023, QLatin1Char('a')) + emoji + "z"
                                                   << QString(1023, QLatin1Char('a')) + QString::fromUtf8("… (1026 characters)");
}

void TestLogText::cut()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(LogText::cut(text), logged);
}

void TestLogText::cutBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("logged");

    QTest::newRow("short") << QByteArray("{\"status\":") << "{\"status\":";
    QTest::newRow("400 KB") << QByteArray(400 * 1024, '<')
                            << QString(1024, QLatin1Char('<')) + QString::fromUtf8("… (409600 bytes)");
    // Each of the two invalid bytes turns into U+FFFD instead of being dropped.
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe") << QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD");
}

void TestLogText::cutBody()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, logged);
    // The QByteArray overload gives its count in bytes, where the QString one counts characters.
    QCOMPARE(LogText::cut(body), logged);
}

QTEST_GUILESS_MAIN(TestLogText)
#include "tst_logtext.moc"
