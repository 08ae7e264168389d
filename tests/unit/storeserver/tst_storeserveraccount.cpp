// The account service of the store-server stand-in: the token route's answers and
// refusals, the settings that shape later answers, and its requests in the record.
#include "httpfetch.h"
#include "storeservercontrol.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

using Query = QList<QPair<QString, QString>>;

// Holds the path without any query. tokenTarget() adds the query, while loginAnswersFreshTokens()
// compares this constant with the recorded path, so the record has to keep path and query apart.
const QString kTokenPath = QStringLiteral("/account/kestrid/access-token");

// The token address with every value percent-encoded, as the client sends it.
QString tokenTarget(const Query &query)
{
    QStringList items;
    // Only the values are encoded, so the names must be plain ASCII. The code "c+d/e=f&g" becomes
    // "c%2Bd%2Fe%3Df%26g"; sent raw, its "&" would end the item early and leave a stray "g".
    for (const auto &item : query)
        items.append(item.first + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
    return kTokenPath + QLatin1Char('?') + items.join(QLatin1Char('&'));
}

Query login(const QString &code = QStringLiteral("code-1"))
{
    return {{QStringLiteral("clientId"), QStringLiteral("e4a7c2d90b1f4e6a8c3d5b7f2e9a1c04")}, {QStringLiteral("code"), code}};
}

// Appends to the temporary that login() returns, so a refresh still carries the client id and
// "code-1", with the refresh token as the last item.
Query refresh(const QString &refreshToken)
{
    return login() << qMakePair(QStringLiteral("refreshToken"), refreshToken);
}

} // namespace

// Lets QTest keep an optional lifetime in a data column and QFETCH read it back. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestStoreServerAccount : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void loginAnswersFreshTokens();
    void refusals_data();
    void refusals();
    void handedOutRefreshTokensStayValid();
    void settingsShapeLaterAnswers_data();
    void settingsShapeLaterAnswers();
    void resetForgetsSettingsAndTokens();
    void faultsApplyToTheRoute();
    void malformedSettingsAreRefused();

private:
    QJsonObject fetchToken(const Query &query);

    StoreServerControl m_server;
    QNetworkAccessManager m_network;
};

void TestStoreServerAccount::initTestCase()
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    // A failure here makes QTest skip every test function, so the tests can take a running server
    // for granted.
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

// Runs before every test function and every data row. The tests count on it: they expect numbering
// to start at "access-1" and the lifetime to be 3600 unless they change it themselves.
void TestStoreServerAccount::init()
{
    QVERIFY2(m_server.reset(), qPrintable(m_server.lastError()));
}

QJsonObject TestStoreServerAccount::fetchToken(const Query &query)
{
    const HttpResult result = httpGet(m_network, m_server.url(tokenTarget(query)));
    // Refusals too come with HTTP 200; "code" tells them apart.
    if (result.status != 200)
        qWarning("token route answered HTTP %d", result.status);
    // Any other HTTP status gives an empty object. Callers then read "code" as the default they
    // pass to toInt() and find no "data", so their checks fail instead of reading a stray body.
    return result.status == 200 ? result.json() : QJsonObject();
}

void TestStoreServerAccount::loginAnswersFreshTokens()
{
    const QJsonObject first = fetchToken(login(QStringLiteral("c+d/e=f&g")));
    // The default of -1 matters because 0 means success: with plain toInt() a reply that lacks
    // "code" would pass.
    QCOMPARE(first.value(QStringLiteral("code")).toInt(-1), 0);
    QCOMPARE(first.value(QStringLiteral("desc")).toString(), QStringLiteral("success"));
    const QJsonObject data = first.value(QStringLiteral("data")).toObject();
    QCOMPARE(data.value(QStringLiteral("AccessToken")).toString(), QStringLiteral("access-1"));
    QCOMPARE(data.value(QStringLiteral("RefreshToken")).toString(), QStringLiteral("refresh-1"));
    QCOMPARE(data.value(QStringLiteral("userName")).toString(), QStringLiteral("tester"));
    QCOMPARE(data.value(QStringLiteral("userNick")).toString(), QStringLiteral("Tester"));
    QCOMPARE(data.value(QStringLiteral("expires_in")).toInteger(), 3600);
    QVERIFY(data.value(QStringLiteral("expires_in")).isDouble());
    const QString avatar = data.value(QStringLiteral("avatar")).toString();
    QVERIFY2(avatar.startsWith(m_server.baseAddress() + QStringLiteral("/pictures/")), qPrintable(avatar));
    // The avatar is a complete address on this server, so it is fetched as it stands. This fetch
    // enters the record too and is the third request counted at the end.
    const HttpResult picture = httpGet(m_network, QUrl(avatar));
    QCOMPARE(picture.status, 200);
    QCOMPARE(picture.contentType, QByteArrayLiteral("image/png"));

    const QJsonObject second = fetchToken(login()).value(QStringLiteral("data")).toObject();
    QCOMPARE(second.value(QStringLiteral("AccessToken")).toString(), QStringLiteral("access-2"));
    QCOMPARE(second.value(QStringLiteral("RefreshToken")).toString(), QStringLiteral("refresh-2"));
    // The outer parentheses keep the commas of the braced list from being taken as separators of
    // macro arguments.
    QCOMPARE(m_server.accessTokens(), (QStringList{QStringLiteral("access-1"), QStringLiteral("access-2")}));
    QCOMPARE(m_server.refreshTokens(), (QStringList{QStringLiteral("refresh-1"), QStringLiteral("refresh-2")}));

    const QList<StoreServerRequest> requests = m_server.requests(QStringLiteral("accessToken"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.first().method, QByteArrayLiteral("GET"));
    QCOMPARE(requests.first().path, kTokenPath);
    // FullyDecoded is needed for the comparison: the default decoding leaves "%2B" and "%26" as
    // they are, and the value would not equal the text that was sent.
    QCOMPARE(requests.first().queryItems().queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded),
             QStringLiteral("c+d/e=f&g"));
    // The avatar's request is the only other one: control requests stay out of the record.
    QCOMPARE(m_server.requests().size(), 3);
}

void TestStoreServerAccount::refusals_data()
{
    QTest::addColumn<Query>("query");
    const QString clientId = QStringLiteral("clientId");
    const QString code = QStringLiteral("code");
    QTest::newRow("no client id") << Query{{code, QStringLiteral("code-1")}};
    // A null string still yields the item "clientId=", so this row tests a name without a value,
    // while the row above leaves the name out.
    QTest::newRow("empty client id") << Query{{clientId, QString()}, {code, QStringLiteral("code-1")}};
    QTest::newRow("no code") << Query{{clientId, QStringLiteral("id")}};
    QTest::newRow("empty code") << Query{{clientId, QStringLiteral("id")}, {code, QString()}};
    QTest::newRow("refresh token not handed out") << refresh(QStringLiteral("refresh-9"));
    QTest::newRow("empty refresh token") << refresh(QString());
    QTest::newRow("refresh token of another form") << refresh(QStringLiteral("refresh-1 "));
}

void TestStoreServerAccount::refusals()
{
    QFETCH(Query, query);
    // Logging in first hands out "refresh-1". That gives the row with "refresh-1 " its point: a
    // near match of a live token must be refused, and the trailing space travels as "%20".
    QVERIFY(fetchToken(login()).contains(QStringLiteral("data")));

    const QJsonObject refused = fetchToken(query);
    QCOMPARE(refused.value(QStringLiteral("code")).toInt(), 401);
    QVERIFY(!refused.value(QStringLiteral("desc")).toString().isEmpty());
    QVERIFY(!refused.contains(QStringLiteral("data")));
    // Only the login's token is listed, so a refused request must not issue one.
    QCOMPARE(m_server.accessTokens().size(), 1);
}

void TestStoreServerAccount::handedOutRefreshTokensStayValid()
{
    QVERIFY(fetchToken(login()).contains(QStringLiteral("data")));
    // Takes effect after the login has already handed out "refresh-1"; later answers renew the
    // access token but bring no new refresh token.
    QVERIFY(m_server.setTokenReply(3600, false));
    const QJsonObject renewed = fetchToken(refresh(QStringLiteral("refresh-1"))).value(QStringLiteral("data")).toObject();
    QCOMPARE(renewed.value(QStringLiteral("AccessToken")).toString(), QStringLiteral("access-2"));
    QVERIFY(!renewed.contains(QStringLiteral("RefreshToken")));

    // The client keeps its previous refresh token, which still works.
    const QJsonObject again = fetchToken(refresh(QStringLiteral("refresh-1"))).value(QStringLiteral("data")).toObject();
    QCOMPARE(again.value(QStringLiteral("AccessToken")).toString(), QStringLiteral("access-3"));
    // An answer without a refresh token adds nothing to the list, although the access tokens have
    // moved on to "access-3".
    QCOMPARE(m_server.refreshTokens(), QStringList{QStringLiteral("refresh-1")});
    const StoreServerRequest last = m_server.requests(QStringLiteral("accessToken")).last();
    QCOMPARE(last.queryItems().queryItemValue(QStringLiteral("refreshToken"), QUrl::FullyDecoded),
             QStringLiteral("refresh-1"));
}

void TestStoreServerAccount::settingsShapeLaterAnswers_data()
{
    QTest::addColumn<std::optional<qint64>>("expiresIn");
    QTest::addColumn<bool>("withRefreshToken");
    QTest::newRow("expired at once") << std::optional<qint64>(0) << true;
    // 5000000000 is above 4294967296, so it overflows 32 bits even as seconds. A JSON double still
    // holds it exactly.
    QTest::newRow("beyond 32 bits of milliseconds") << std::optional<qint64>(5000000000) << true;
    QTest::newRow("no lifetime") << std::optional<qint64>() << true;
    QTest::newRow("no refresh token") << std::optional<qint64>(60) << false;
}

void TestStoreServerAccount::settingsShapeLaterAnswers()
{
    QFETCH(std::optional<qint64>, expiresIn);
    QFETCH(bool, withRefreshToken);
    QVERIFY2(m_server.setTokenReply(expiresIn, withRefreshToken), qPrintable(m_server.lastError()));

    const QJsonObject reply = fetchToken(login());
    QCOMPARE(reply.value(QStringLiteral("code")).toInt(-1), 0);
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    // Compares presence, not value, so that a lifetime of 0 is told apart from an empty optional,
    // for which the field must be missing altogether.
    QCOMPARE(data.contains(QStringLiteral("expires_in")), expiresIn.has_value());
    if (expiresIn)
        QCOMPARE(data.value(QStringLiteral("expires_in")).toInteger(), *expiresIn);
    QCOMPARE(data.contains(QStringLiteral("RefreshToken")), withRefreshToken);
    QCOMPARE(data.value(QStringLiteral("AccessToken")).toString(), QStringLiteral("access-1"));
}

void TestStoreServerAccount::resetForgetsSettingsAndTokens()
{
    QVERIFY(m_server.setTokenReply(5, false));
    QVERIFY(fetchToken(login()).contains(QStringLiteral("data")));
    QVERIFY(m_server.setTokenReply(5, true));
    QVERIFY(fetchToken(login()).contains(QStringLiteral("data")));
    // The first login withheld its refresh token but still used up a number, so the only one
    // handed out is "refresh-2".
    QCOMPARE(m_server.refreshTokens(), QStringList{QStringLiteral("refresh-2")});

    QVERIFY(m_server.reset());
    // The same token was valid before the reset. Its refusal also uses up no number: the login
    // that follows gets "access-1".
    QCOMPARE(fetchToken(refresh(QStringLiteral("refresh-2"))).value(QStringLiteral("code")).toInt(), 401);
    const QJsonObject data = fetchToken(login()).value(QStringLiteral("data")).toObject();
    QCOMPARE(data.value(QStringLiteral("AccessToken")).toString(), QStringLiteral("access-1"));
    QCOMPARE(data.value(QStringLiteral("RefreshToken")).toString(), QStringLiteral("refresh-1"));
    QCOMPARE(data.value(QStringLiteral("expires_in")).toInteger(), 3600);
}

void TestStoreServerAccount::faultsApplyToTheRoute()
{
    // Only refreshes fail: the fault matches the decoded query.
    QVERIFY(m_server.addFault(StoreServerFault::body(QStringLiteral("accessToken"),
                                                     QByteArrayLiteral("{\"code\": 500, \"desc\": \"busy\"}"))
                                  .matching(QStringLiteral("refreshToken="))));
    QCOMPARE(fetchToken(login()).value(QStringLiteral("code")).toInt(-1), 0);
    // "refresh-1" was handed out by the login just above, so without the fault this refresh would
    // succeed; the 500 can only come from the fault's body.
    QCOMPARE(fetchToken(refresh(QStringLiteral("refresh-1"))).value(QStringLiteral("code")).toInt(), 500);

    QVERIFY(m_server.clearFaults());
    QVERIFY(m_server.addFault(StoreServerFault::httpStatus(QStringLiteral("accessToken"), 503)));
    // Calls httpGet() directly because fetchToken() would turn the 503 into an empty object and
    // lose the status.
    QCOMPARE(httpGet(m_network, m_server.url(tokenTarget(login()))).status, 503);
    // Counts the login, the failed refresh and the 503: requests answered by a fault are recorded
    // like the others.
    QCOMPARE(m_server.requests(QStringLiteral("accessToken")).size(), 3);
}

void TestStoreServerAccount::malformedSettingsAreRefused()
{
    QNetworkRequest request(m_server.url(QStringLiteral("/_control/account")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // One body each for a value of the wrong type, an unknown key and text that is not JSON.
    for (const QByteArray &body : {QByteArrayLiteral("{\"expiresIn\": \"soon\"}"),
                                   QByteArrayLiteral("{\"lifetime\": 5}"), QByteArrayLiteral("not json")}) {
        QNetworkReply *reply = m_network.post(request, body);
        // The spy is connected before the event loop runs again, so the signal cannot slip past
        // between post() and wait().
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 400);
        reply->deleteLater();
    }
    // None of the refused bodies may leave a trace: the lifetime is still the default.
    QCOMPARE(fetchToken(login()).value(QStringLiteral("data")).toObject().value(QStringLiteral("expires_in")).toInteger(),
             3600);
}

QTEST_GUILESS_MAIN(TestStoreServerAccount)
#include "tst_storeserveraccount.moc"
