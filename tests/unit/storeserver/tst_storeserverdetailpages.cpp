// What a detail page opened from the store-server stand-in's home page reads: for every
// application the home page names, its detail cards with a full header, its ratings,
// comments with replies, the user's own comment and the update reminder.
#include "httpfetch.h"
#include "storeservercontrol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

const QString kTab = QStringLiteral("/store-dist-operaton/getTabDetail/");

// Kept without comments for the tests of an empty comment list.
const QSet<int> kWithoutComments{10002};

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// The applications a page's cards lead to: the "app/<appid>" addresses and the
// "appid" of the list entries and detail bodies.
void collectApps(const QJsonValue &value, QSet<int> *apps)
{
    static const QRegularExpression appAddress(QStringLiteral("^app/(\\d+)$"));
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            collectApps(item, apps);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == key("appid") && it.value().isDouble())
                apps->insert(it.value().toInt());
            const QRegularExpressionMatch match = appAddress.match(it.value().toString());
            if (it.key() == key("uri") && match.hasMatch())
                apps->insert(match.captured(1).toInt());
            collectApps(it.value(), apps);
        }
    }
}

QJsonObject datasOf(const HttpResult &result)
{
    return result.json().value(key("datas")).toObject();
}

} // namespace

class TestStoreServerDetailPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void applicationsOfTheHomePage_data();
    void applicationsOfTheHomePage();
    void reminderStatusFollowsThisDevicesReminder();

private:
    HttpResult get(const QString &pathAndQuery, const QByteArray &token = QByteArray());
    // POSTs a JSON body and gives the envelope's "status"; -1 without an answer.
    int postStatus(const QString &path, const QJsonObject &body);

    StoreServerControl m_server;
    QNetworkAccessManager m_network;
};

void TestStoreServerDetailPages::initTestCase()
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
}

void TestStoreServerDetailPages::cleanup()
{
    QVERIFY(m_server.reset());
}

HttpResult TestStoreServerDetailPages::get(const QString &pathAndQuery, const QByteArray &token)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!token.isEmpty())
        headers.append({QByteArrayLiteral("token"), token});
    return httpGet(m_network, m_server.url(pathAndQuery), headers);
}

int TestStoreServerDetailPages::postStatus(const QString &path, const QJsonObject &body)
{
    QNetworkRequest request(m_server.url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished() && !finished.wait(10000)) {
        reply->abort();
        reply->deleteLater();
        return -1;
    }
    const QJsonObject envelope = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return envelope.value(key("status")).toInt(-1);
}

void TestStoreServerDetailPages::applicationsOfTheHomePage_data()
{
    QTest::addColumn<int>("appid");
    QSet<int> apps;
    for (int page = 1; page < 20; ++page) {
        const QJsonObject reply =
            get(kTab + QStringLiteral("tab/home?req_page_num=%1&max_results=5").arg(page)).json();
        collectApps(reply.value(key("datas")), &apps);
        if (reply.value(key("has_next_page")).toInt() == 0)
            break;
    }
    QList<int> sorted(apps.begin(), apps.end());
    std::sort(sorted.begin(), sorted.end());
    QVERIFY(sorted.size() > 15);
    for (int appid : std::as_const(sorted))
        QTest::addRow("%d", appid) << appid;
}

void TestStoreServerDetailPages::applicationsOfTheHomePage()
{
    QFETCH(int, appid);
    const QString id = QString::number(appid);

    // The detail cards, in the order the page builds them.
    const QJsonArray cards =
        get(kTab + QStringLiteral("tab/appDetail/app/%1?req_page_num=1&max_results=5").arg(id)).json()
            .value(key("datas")).toArray();
    QList<int> types;
    for (const QJsonValue &card : cards)
        types.append(card[key("card_def")][key("card_type")].toInt());
    QCOMPARE(types, (QList<int>{34, 32, 35, 36}));

    // The header: every part of the title strip and the body has something to show.
    const QJsonObject header = cards.at(0)[key("datas")].toObject();
    QCOMPARE(header.value(key("appid")).toInt(), appid);
    for (const char *text : {"name", "brief_info", "icon_url", "package_name", "package_version", "category_name",
                             "dev_name", "update_date", "official_site", "desc_info", "update_desc"})
        QVERIFY2(!header.value(key(text)).toString().trimmed().isEmpty(), text);
    QVERIFY(header.value(key("file_size")).toInteger() > 0);
    QVERIFY(header.value(key("down_count")).toInteger() > 0);
    QVERIFY(!header.value(key("appTagInfos")).toArray().isEmpty());
    const QJsonArray screenshots = header.value(key("screenshots")).toArray();
    QVERIFY(!screenshots.isEmpty());
    for (const QJsonValue &shot : screenshots)
        QCOMPARE(get(QUrl(shot[key("screenshot_url")].toString()).path()).status, 200);
    QVERIFY(header[key("score_info")][key("totalScore")].toInt() >= 1);

    // The ratings card and the score service agree on the ratings.
    const QJsonObject ratings = cards.at(3)[key("datas")].toObject();
    QVERIFY(ratings.value(key("totalPerson")).toInteger() > 0);
    QCOMPARE(ratings.value(key("scoreLevel")).toArray().size(), 5);
    const QJsonObject score = datasOf(get(QStringLiteral("/store-dist-comment/app_score?appid=") + id))
                                  .value(key("app_score")).toObject();
    QCOMPARE(score.value(key("totalPerson")).toInteger(), ratings.value(key("totalPerson")).toInteger());

    // Comments, one of them with replies, on the version the page shows among others.
    const QJsonObject comments = datasOf(get(
        QStringLiteral("/store-dist-comment/comment/%1?app_version=%2&filterType=0&req_page_num=1&max_results=10")
            .arg(id, header.value(key("package_version")).toString())));
    const QJsonArray rows = comments.value(key("rows")).toArray();
    if (kWithoutComments.contains(appid)) {
        QCOMPARE(comments.value(key("total")).toInt(), 0);
    } else {
        QVERIFY(!rows.isEmpty());
        const bool replied = std::any_of(rows.begin(), rows.end(),
                                         [](const QJsonValue &row) { return row[key("replyTotal")].toInteger() > 0; });
        QVERIFY(replied);
        for (const QJsonValue &row : rows)
            QVERIFY2(!row[key("nick_name")].toString().isEmpty(), qPrintable(row[key("id")].toString()));
    }

    // The signed-in user's own comment: none yet, which the page shows as the editor.
    const HttpResult mine = get(QStringLiteral("/store-dist-comment/comment/%1/my").arg(id), "t-detail");
    QCOMPARE(mine.json().value(key("status")).toInt(), 200);
    QVERIFY(mine.json().value(key("datas")).isNull());

    // The update reminder is offered.
    const QJsonObject urge = datasOf(get(QStringLiteral("/store-common-report/app/device/") + id));
    QCOMPARE(urge.value(key("urge_update_status")).toInt(), 1);
}

void TestStoreServerDetailPages::reminderStatusFollowsThisDevicesReminder()
{
    const QString path = QStringLiteral("/store-common-report/app/device/");
    QCOMPARE(datasOf(get(path + QStringLiteral("10004"))).value(key("urge_update_status")).toInt(), 1);
    QCOMPARE(postStatus(QStringLiteral("/store-common-report/urgeUpdate"), {{key("app_info_id"), key("10004")}}), 200);
    const QJsonObject urged = datasOf(get(path + QStringLiteral("10004")));
    QCOMPARE(urged.value(key("urge_update_status")).toInt(), 2);
    QCOMPARE(urged.value(key("urge_update_times")).toInt(), 1);
    // Another application is still offered; one the catalogue lacks is not.
    QCOMPARE(datasOf(get(path + QStringLiteral("10005"))).value(key("urge_update_status")).toInt(), 1);
    QCOMPARE(datasOf(get(path + QStringLiteral("1"))).value(key("urge_update_status")).toInt(), 0);
    QCOMPARE(datasOf(get(path + QStringLiteral("x10004"))).value(key("urge_update_status")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestStoreServerDetailPages)
#include "tst_storeserverdetailpages.moc"
