// The result page's address rules: the boxes read from a page address, the
// request addresses that a box or sort change makes, and the keyword the
// wish list takes. Keywords stay percent-encoded, so their "&", "=", ",",
// "#" and "+" never split them, and filters are told by their exact names.
#include "page/searchresultaddress.h"

#include <QUrl>
#include <QtTest>

using namespace SearchResultAddress;

namespace {

// Encodes the keyword before it joins the address, so "a&b=c" becomes
// "searchApp?keyword=a%26b%3Dc". The "&" and "=" that a row adds afterwards are then the real
// separators. The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
QString encoded(const QString &keyword)
{
    return QStringLiteral("searchApp?keyword=") + QString::fromLatin1(QUrl::toPercentEncoding(keyword));
}

} // namespace

// The functions under test turn strings into strings, so each slot needs only its data rows: no
// window, server or setup, and no state passes from one row to the next.
class TestSearchResultAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageKinds_data();
    void pageKinds();
    void filtersRead_data();
    void filtersRead();
    void searchFilterWritten_data();
    void searchFilterWritten();
    void tagAddressWritten_data();
    void tagAddressWritten();
    void keywordRead_data();
    void keywordRead();
};

// Kind 1 is a search, 2 a tag page and 0 the rest. The separator belongs to the test: "searchApp"
// without "?keyword=" and "tagApps" without "/" both fall back to 0.
void TestSearchResultAddress::pageKinds_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::newRow("search") << "searchApp?keyword=a" << 1;
    QTest::newRow("tag") << "tagApps/17" << 2;
    QTest::newRow("ranking") << "rankApps/downloads" << 0;
    QTest::newRow("search without its keyword") << "searchApp" << 0;
    QTest::newRow("tag without its slash") << "tagApps" << 0;
}

void TestSearchResultAddress::pageKinds()
{
    QFETCH(QString, address);
    QTEST(pageKind(address), "kind");
}

void TestSearchResultAddress::filtersRead_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    // An absent filter and an empty one both give an empty list, yet they mean opposite things
    // (every box or no box), so presence needs a column of its own.
    QTest::addColumn<QList<int>>("values");

    const QString modes = QLatin1String(kPackageModeKey);
    const QString formats = QLatin1String(kInstallModeKey);
    QTest::newRow("absent: every box") << "searchApp?keyword=K" << modes << false << QList<int>{};
    QTest::newRow("in order") << "searchApp?keyword=K&package_mode=2,0" << modes << true << QList<int>{2, 0};
    // Reading knows nothing of boxes: "1,1,7" gives {1, 7}, with 7 kept. Ignoring a value without
    // a box is left to the page.
    QTest::newRow("duplicates count once, no box for 7")
        << "searchApp?keyword=K&package_mode=1,1,7" << modes << true << QList<int>{1, 7};
    // A part that is no number is not dropped: "x,2" gives {0, 2}, and 0 is also the value of the
    // first package-mode box.
    QTest::newRow("not a number counts as 0") << "searchApp?keyword=K&package_mode=x,2" << modes << true
                                              << QList<int>{0, 2};
    QTest::newRow("empty value: present, nothing selected") << "searchApp?keyword=K&package_mode=" << modes << true
                                                            << QList<int>{};
    QTest::newRow("twice: both items") << "searchApp?keyword=K&package_mode=0&package_mode=2" << modes << true
                                       << QList<int>{0, 2};
    QTest::newRow("install modes beside package modes")
        << "searchApp?keyword=K&package_mode=0,2&pkg_install_mode=1" << formats << true << QList<int>{1};
    QTest::newRow("a longer name is another filter")
        << "searchApp?keyword=K&xpackage_mode=1&package_mode_old=2" << modes << false << QList<int>{};
    // Here "=" and "&" inside the keyword are "%3D" and "%26", so the query holds one item only.
    // Decoding the address before splitting it would make two filters appear.
    QTest::newRow("the name inside an encoded keyword")
        << encoded(QStringLiteral("package_mode=1&pkg_install_mode=2")) << modes << false << QList<int>{};
    // The "_1_2" of the path is not read as a filter; the values come from the query alone.
    QTest::newRow("tag query") << "tagApps/17_1_2?pkg_install_mode=2" << formats << true << QList<int>{2};
    QTest::newRow("tag page address") << "tagApps/17" << formats << false << QList<int>{};
}

void TestSearchResultAddress::filtersRead()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QTEST(hasFilter(address, name), "present");
    QTEST(filterValues(address, name), "values");
}

// Writing removes the items of the given name, drops empty items and appends the new one at the
// end. The whole text is compared, so a change in the order of the items fails a row as well.
void TestSearchResultAddress::searchFilterWritten_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("written");

    const QString modes = QLatin1String(kPackageModeKey);
    const QString formats = QLatin1String(kInstallModeKey);
    QTest::newRow("clear Windows, no filter before")
        << "searchApp?keyword=K" << modes << QList<int>{0, 2} << "searchApp?keyword=K&package_mode=0,2";
    QTest::newRow("clear install mode 2 after package modes")
        << "searchApp?keyword=K&package_mode=0,2" << formats << QList<int>{1}
        << "searchApp?keyword=K&package_mode=0,2&pkg_install_mode=1";
    // The package modes stood before the install modes and end up after them, because the item is
    // removed and appended rather than edited in place.
    QTest::newRow("the old item replaced, at the end")
        << "searchApp?keyword=K&package_mode=0,1,2&pkg_install_mode=1,2" << modes << QList<int>{2}
        << "searchApp?keyword=K&pkg_install_mode=1,2&package_mode=2";
    QTest::newRow("every item of the name goes")
        << "searchApp?keyword=K&package_mode=0&package_mode=1" << modes << QList<int>{1, 2}
        << "searchApp?keyword=K&package_mode=1,2";
    // The two trailing "&" are empty items and vanish; otherwise the new item would follow "&&&".
    QTest::newRow("other items and longer names stay")
        << "searchApp?keyword=K&sort=score&xpackage_mode=1&&" << modes << QList<int>{0}
        << "searchApp?keyword=K&sort=score&xpackage_mode=1&package_mode=0";
    // The keyword must come through character for character: the expected text is the input plus a
    // suffix, so decoding and encoding again in another style would fail too.
    const QString tricky = encoded(QStringLiteral("a&package_mode=1,b#c+d=文本"));
    QTest::newRow("an encoded keyword holding the name stays whole")
        << tricky << modes << QList<int>{0, 1} << tricky + QStringLiteral("&package_mode=0,1");
}

void TestSearchResultAddress::searchFilterWritten()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QList<int>, values);
    QTEST(withSearchFilter(address, name, values), "written");
}

// Package modes go into the path and install modes into the query. From "tagApps/17_new", {1, 2}
// and {1, 2}, the path becomes "tagApps/17_new_1_2" and the query "pkg_install_mode=1,2".
void TestSearchResultAddress::tagAddressWritten_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QList<int>>("formats");
    QTest::addColumn<QString>("written");

    QTest::newRow("clear native") << "tagApps/17" << QList<int>{1, 2} << QList<int>{1, 2}
                                  << "tagApps/17_1_2?pkg_install_mode=1,2";
    QTest::newRow("a sort option") << "tagApps/17_new" << QList<int>{1, 2} << QList<int>{1, 2}
                                   << "tagApps/17_new_1_2?pkg_install_mode=1,2";
    QTest::newRow("Android only, deb only") << "tagApps/17_update" << QList<int>{2} << QList<int>{1}
                                            << "tagApps/17_update_2?pkg_install_mode=1";
}

void TestSearchResultAddress::tagAddressWritten()
{
    QFETCH(QString, base);
    QFETCH(QList<int>, modes);
    QFETCH(QList<int>, formats);
    QTEST(tagRequestAddress(base, modes, formats), "written");
    // Does not depend on the row: a bare tag address gets all three package modes in its path and
    // no query.
    QCOMPARE(tagListAddress(QStringLiteral("tagApps/17")), QStringLiteral("tagApps/17_0_1_2"));
}

void TestSearchResultAddress::keywordRead_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("keyword");
    // The keyword doubles as the row's name. It goes through "%s" because addRow takes a printf
    // format, and "50% off" used as the format itself would be misread.
    for (const QString &keyword : {QStringLiteral("a&b=c"), QStringLiteral("c#d"), QStringLiteral("g++"),
                                   QStringLiteral("x,y"), QStringLiteral("文本编辑"), QStringLiteral("50% off")})
        QTest::addRow("%s", qPrintable(keyword)) << encoded(keyword) + QStringLiteral("&package_mode=0,2") << keyword;
    // The keyword ends at the first real "&", so a filter behind it is not taken as part of it.
    QTest::newRow("first part only") << "searchApp?keyword=paint&pkg_install_mode=1" << "paint";
    QTest::newRow("not a search") << "tagApps/17" << "";
}

void TestSearchResultAddress::keywordRead()
{
    QFETCH(QString, address);
    QTEST(searchKeyword(address), "keyword");
}

// A core application is enough here, so the test runs without a display.
QTEST_GUILESS_MAIN(TestSearchResultAddress)

#include "tst_searchresultaddress.moc"
