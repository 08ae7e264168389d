#include "common/pageaddress.h"

#include <QtTest>

class TestPageAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isSafe_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("why");

        QTest::newRow("tab") << "tab/update" << true << "";
        QTest::newRow("bare key") << "record" << true << "";
        QTest::newRow("application") << "app_detail_info/org.demo:1" << true << "";
        QTest::newRow("search with dots in the keyword") << "searchApp?keyword=c++..net" << true << "";
        QTest::newRow("dots inside a part") << "tab/a..b/...c" << true << "";
        QTest::newRow("non-ASCII") << QStringLiteral("searchApp?keyword=应用商店 é") << true << "";
        QTest::newRow("surrounding white space") << "  tab/home \n" << true << "";

        QTest::newRow("blank") << " \t " << false << "blank address";
        QTest::newRow("parent part") << "tab/../etc" << false << "parent part \"..\"";
        QTest::newRow("parent part alone") << ".." << false << "parent part \"..\"";
        QTest::newRow("parent part at the end") << "tab/.." << false << "parent part \"..\"";
        QTest::newRow("parent part in a query") << "searchApp?keyword=x/../y" << false << "parent part \"..\"";
        QTest::newRow("parent part percent-encoded") << "tab/%2e%2E/x" << false << "parent part \"..\"";
        QTest::newRow("http") << "http://example.org/x" << false << "scheme";
        QTest::newRow("file") << "file:/etc/passwd" << false << "scheme";
        QTest::newRow("own scheme") << "wareloft://orvane-home-wareloft-client?tab/update" << false << "scheme";
        QTest::newRow("javascript") << "JavaScript:alert(1)" << false << "scheme";
        QTest::newRow("leading slash") << "/tab/home" << false << "leading slash";
        QTest::newRow("leading double slash") << "//evil.example/x" << false << "leading slash";
        QTest::newRow("line break inside") << "tab/home\nrecord" << false << "control character";
        QTest::newRow("NUL") << QString::fromUtf16(u"tab\u0000home", 8) << false << "control character";
        QTest::newRow("escape") << "tab/\x1b[31m" << false << "control character";
        QTest::newRow("C1 control") << QStringLiteral("tab/\u0085x") << false << "control character";
        QTest::newRow("line separator") << QStringLiteral("tab/\u2028x") << false << "control character";
    }

    void isSafe()
    {
        QFETCH(QString, address);
        QFETCH(bool, safe);
        QFETCH(QString, why);

        QString reason = QStringLiteral("unset");
        QCOMPARE(PageAddress::isSafe(address, &reason), safe);
        QCOMPARE(reason, why);
        QCOMPARE(PageAddress::isSafe(address), safe);
    }
};

QTEST_GUILESS_MAIN(TestPageAddress)
#include "tst_pageaddress.moc"
