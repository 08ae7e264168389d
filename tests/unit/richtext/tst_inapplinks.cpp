/*
 * Checks how InAppLinks takes a link apart and which opener it then calls. Before each table row,
 * init() installs lambdas that record opened pages and desktop addresses in two lists, and the
 * tests compare those lists with the returned Route. links() covers links of rich text and
 * textLinks() those of plain text, where fewer forms are accepted. The last three tests use the
 * real UrlManager and depend on the order of their declarations: the first needs that no router
 * exists yet, the later ones create and share it.
 */
#include "common/csingleton.h"
#include "controls/inapplinks.h"
#include "messagecapture.h"
#include "routing/urlmanager.h"

#include <QtTest>

using InAppLinks::Route;
Q_DECLARE_METATYPE(InAppLinks::Route)

namespace {

// The query is appended as it stands, so callers percent-encode the target themselves. Without
// that, an & or = inside the target would be taken for a separator of the link's own parts.
QString schemeLink(const QString &query)
{
    return QStringLiteral("wareloft://orvane-home-wareloft-client?") + query;
}

} // namespace

// Where a link of a server text goes: in-app addresses to the page router,
// web addresses to the desktop (type 2 through the router), anything else
// nowhere, with a warning.
class TestInAppLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();

    void links_data();
    void links();
    void textLinks_data();
    void textLinks();
    void commentPageWaitsForTheRouter();
    void routerOpensInAppPages();
    void routerOpensAtMyComment();

private:
    struct Opened
    {
        QString address;
        // Tells the two page routes apart: true is expected for Route::WebLink, false for
        // Route::Page.
        bool webLink = false;
    };
    QList<Opened> m_pages;
    QList<QUrl> m_desktop;
};

// Qt Test calls this before every data row as well as every test, so the size checks below count
// the calls of a single row.
void TestInAppLinks::init()
{
    m_pages.clear();
    m_desktop.clear();
    InAppLinks::setPageOpener([this](const QString &address, bool webLink) { m_pages.append({address, webLink}); });
    InAppLinks::setDesktopOpener([this](const QUrl &url) {
        m_desktop.append(url);
        // Reports the address as opened, so that no real desktop program takes part.
        return true;
    });
}

// Both lambdas capture this test object, so they are replaced by empty openers while it still
// exists.
void TestInAppLinks::cleanupTestCase()
{
    InAppLinks::setPageOpener({});
    InAppLinks::setDesktopOpener({});
}

// The target column holds the address after percent-decoding, for example tab/update for
// tab%2Fupdate. The warnings column is 1 exactly in the rows with Route::Refused.
void TestInAppLinks::links_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("type");
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("warnings");

    const QString update = QStringLiteral("tab/update");
    const QString web = QStringLiteral("https://example.org/a?b=1");
    QTest::newRow("type 2 in-app address is a page") << schemeLink(QStringLiteral("type=2&url=tab%2Fupdate")) << update
                                                      << 2 << Route::Page << 0;
    QTest::newRow("type 1 in-app address is a page too") << schemeLink(QStringLiteral("url=tab%2Fupdate&type=1"))
                                                          << update << 1 << Route::Page << 0;
    QTest::newRow("type 2 web address through the router")
        << schemeLink(QStringLiteral("type=2&url=https%3A%2F%2Fexample.org%2Fa%3Fb%3D1")) << web << 2
        << Route::WebLink << 0;
    // Same target as the row above; only the type differs, and it alone moves the address from the
    // router to the desktop.
    QTest::newRow("type 1 web address to the desktop")
        << schemeLink(QStringLiteral("type=1&url=https%3A%2F%2Fexample.org%2Fa%3Fb%3D1")) << web << 1
        << Route::Desktop << 0;
    QTest::newRow("no type is 1") << schemeLink(QStringLiteral("url=http%3A%2F%2Fexample.org")) << "http://example.org"
                                  << 1 << Route::Desktop << 0;
    // Type 0 takes the same way as type 1: of the types tried here, only 2 sends a web address
    // through the router.
    QTest::newRow("type not a number is 0") << schemeLink(QStringLiteral("type=two&url=http%3A%2F%2Fexample.org"))
                                            << "http://example.org" << 0 << Route::Desktop << 0;
    QTest::newRow("parts with spaces") << schemeLink(QStringLiteral(" type=2 & url=tab%2Fupdate ")) << update << 2
                                       << Route::Page << 0;
    // Each repeated part overwrites the earlier one: tab/a with type 1 comes first, tab/b with
    // type 2 replaces both.
    QTest::newRow("later parts win") << schemeLink(QStringLiteral("url=tab%2Fa&type=1&url=tab%2Fb&type=2"))
                                     << "tab/b" << 2 << Route::Page << 0;
    QTest::newRow("empty parts dropped") << schemeLink(QStringLiteral("&&type=2&&url=tab%2Fupdate&")) << update << 2
                                         << Route::Page << 0;
    // Nothing is not Refused: with no target there is nothing to judge, so no warning is expected
    // either.
    QTest::newRow("other scheme opens nothing") << "https://example.org" << "" << 1 << Route::Nothing << 0;
    QTest::newRow("scheme without url opens nothing") << schemeLink(QStringLiteral("type=2")) << "" << 2
                                                      << Route::Nothing << 0;
    QTest::newRow("file target refused") << schemeLink(QStringLiteral("type=1&url=file%3A%2F%2F%2Fetc%2Fpasswd"))
                                         << "file:///etc/passwd" << 1 << Route::Refused << 1;
    QTest::newRow("file target of type 2 refused")
        << schemeLink(QStringLiteral("type=2&url=file%3A%2F%2F%2Fetc%2Fpasswd")) << "file:///etc/passwd" << 2
        << Route::Refused << 1;
    QTest::newRow("script target refused") << schemeLink(QStringLiteral("url=javascript%3Aalert(1)"))
                                           << "javascript:alert(1)" << 1 << Route::Refused << 1;
    // The leading slash is what sets this apart from an in-app address such as tab/update.
    QTest::newRow("absolute path refused") << schemeLink(QStringLiteral("url=%2Fetc%2Fpasswd")) << "/etc/passwd" << 1
                                           << Route::Refused << 1;
    QTest::newRow("option-like target refused") << schemeLink(QStringLiteral("url=--help")) << "--help" << 1
                                                << Route::Refused << 1;
    // Decodes to http:/x. With a single slash, x is a path and the host is empty, although the
    // scheme is an accepted one.
    QTest::newRow("web address without host refused") << schemeLink(QStringLiteral("url=http%3A%2Fx")) << "http:/x"
                                                      << 1 << Route::Refused << 1;
}

void TestInAppLinks::links()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(int, type);
    QFETCH(Route, route);
    QFETCH(int, warnings);

    const InAppLinks::Link parsed = InAppLinks::parse(QUrl(link));
    QCOMPARE(parsed.target, target);
    // Without a target the type has no effect on the route, so it is left out of the comparison.
    if (!target.isEmpty())
        QCOMPARE(parsed.type, type);

    MessageCapture capture;
    QCOMPARE(InAppLinks::open(QUrl(link)), route);
    // The bool becomes the expected count: 1 for the two routes through the page opener, 0 for the
    // others. This also catches a link that is opened twice or by both openers.
    QCOMPARE(m_pages.size(), int(route == Route::Page || route == Route::WebLink));
    if (!m_pages.isEmpty()) {
        QCOMPARE(m_pages.first().address, target);
        QCOMPARE(m_pages.first().webLink, route == Route::WebLink);
    }
    QCOMPARE(m_desktop.size(), int(route == Route::Desktop));
    if (!m_desktop.isEmpty())
        QCOMPARE(m_desktop.first(), QUrl(target));
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"), QStringLiteral("Link refused")), warnings);
}

// Links in a plain server text, such as a change log.
void TestInAppLinks::textLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<Route>("route");

    QTest::newRow("web address to the desktop") << "https://example.org/notes" << Route::Desktop;
    QTest::newRow("scheme link as in rich text") << schemeLink(QStringLiteral("type=2&url=tab%2Fupdate"))
                                                 << Route::Page;
    // The same address is a page when it is the target of a scheme link, but on its own in a text
    // it is refused.
    QTest::newRow("bare in-app address refused") << "tab/update" << Route::Refused;
    QTest::newRow("file refused") << "file:///etc/passwd" << Route::Refused;
    QTest::newRow("mail refused") << "mailto:someone@example.org" << Route::Refused;
}

void TestInAppLinks::textLinks()
{
    QFETCH(QString, link);
    QFETCH(Route, route);

    MessageCapture capture;
    QCOMPARE(InAppLinks::openTextLink(QUrl(link)), route);
    QCOMPARE(m_desktop.size(), int(route == Route::Desktop));
    QCOMPARE(m_pages.size(), int(route == Route::Page));
    // A refusal must log exactly one warning, and an opened link none.
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"), QStringLiteral("Link refused")),
             int(route == Route::Refused));
}

// The router installs the page opener: until it may create pages, each
// link waits as its newest request.
void TestInAppLinks::routerOpensInAppPages()
{
    InAppLinks::setDesktopOpener({});
    // The router is made after init() has run, so its own page opener replaces the recording one
    // and the links below reach the router.
    UrlManager *router = UrlManager::instance();
    QVERIFY(router);
    QCOMPARE(InAppLinks::open(QUrl(schemeLink(QStringLiteral("type=2&url=tab%2Fupdate")))), Route::Page);
    QCOMPARE(router->getCurrentUrl(), QStringLiteral("tab/update"));
    QCOMPARE(InAppLinks::open(QUrl(schemeLink(QStringLiteral("type=2&url=https%3A%2F%2Fexample.org")))),
             Route::WebLink);
    // The second request has taken the place of the first, tab/update.
    QCOMPARE(router->getCurrentUrl(), QStringLiteral("https://example.org"));
}

// Before the router is made, a comment's page has nowhere to open.
void TestInAppLinks::commentPageWaitsForTheRouter()
{
    // Checks the precondition without creating a router, as instance() would. If an earlier test
    // had made one, the next check would no longer show the case it is meant for.
    QVERIFY(!CSingleton<UrlManager>::existingInstance());
    QVERIFY(!InAppLinks::openAtMyComment(QStringLiteral("app/10018")));
}

// The router's opener of a comment's page: the next detail page scrolls to
// the user's comment.
void TestInAppLinks::routerOpensAtMyComment()
{
    UrlManager *router = UrlManager::instance();
    QVERIFY(router);
    // Cleared first, so that the true value read below can only come from openAtMyComment().
    router->setDetailPageScrollToMyComment(false);
    QVERIFY(InAppLinks::openAtMyComment(QStringLiteral("app/10018")));
    QVERIFY(router->detailPageScrollToMyComment());
    QCOMPARE(router->getCurrentUrl(), QStringLiteral("app/10018"));
}

QTEST_MAIN(TestInAppLinks)
#include "tst_inapplinks.moc"
