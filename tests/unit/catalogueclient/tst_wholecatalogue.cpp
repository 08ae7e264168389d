// Every page, list and application of the stand-in's catalogue read through
// the client: each answer reads well and each card lands in its slot.
#include "../cataloguejson/cardslots.h"
#include "clientfixture.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

// Qt Test runs the slots in the order they are declared, and this class relies on it. The client
// made at the start serves every test, and everyTabPageReads and everyApplicationsDetailReads fill
// m_seen, which everyCardTypeWasSeen judges at the end. Run alone, that last test finds the set
// empty and fails.
class TestWholeCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void everyTabPageReads();
    void everyApplicationsDetailReads();
    void everyListReads_data();
    void everyListReads();
    void everySmallAnswerReads();
    void everyCardTypeWasSeen();

private:
    static QJsonArray data(const QString &file, const QString &key);
    // All pages of `uri`, card by card; fails the test on a bad answer.
    QList<StoreService::CardDetailInfo> readPages(const QString &uri);
    // True if the card fills the one slot its type code calls for and no other; a type without a
    // slot must leave them all untouched.
    static bool cardInItsSlot(const StoreService::CardDetailInfo &card);

    ClientFixture m_fixture;
    CServicesInterfaceEx *m_client = nullptr;
    QSet<int> m_seen; // card types read into pages
};

void TestWholeCatalogue::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    m_client = m_fixture.makeClient();
}

QJsonArray TestWholeCatalogue::data(const QString &file, const QString &key)
{
    // The literals are joined at compile time, so the macro has to expand to a quoted string.
    QFile json(QStringLiteral(WARELOFT_STORESERVER_DATA "/") + file);
    if (!json.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(json.readAll()).object().value(key).toArray();
}

bool TestWholeCatalogue::cardInItsSlot(const StoreService::CardDetailInfo &card)
{
    const CardSlots::Slot *slot = CardSlots::slotOf(card.card_def.card_type);
    // Type 34 expects just "application detail"; a code that no slot lists expects an empty list.
    const QStringList expected = slot ? QStringList{QString::fromLatin1(slot->name)} : QStringList();
    // A slot counts as touched with nothing but a header in it, so matching names do not prove
    // that the body was read; filled() checks that part.
    if (CardSlots::touchedSlots(card) != expected || (slot && !slot->filled(card))) {
        qWarning() << "card" << card.card_def.id << "of type" << card.card_def.card_type << "fills"
                   << CardSlots::touchedSlots(card);
        return false;
    }
    return true;
}

QList<StoreService::CardDetailInfo> TestWholeCatalogue::readPages(const QString &uri)
{
    QList<StoreService::CardDetailInfo> cards;
    // Pages count from 1, five cards asked for at a time. The bound ends the loop after page 49
    // even if each answer promises another page.
    for (int page = 1; page < 50; ++page) {
        const ClientResult result = m_fixture.waitForResult(m_client->getNavInfoTabPageAsyn(uri, page, 5));
        // A bad page throws away the cards gathered so far. The empty list is the sign of failure:
        // both callers verify that they got cards.
        if (result.ret != 1) {
            qWarning() << uri << "page" << page << "gave" << result.ret;
            return {};
        }
        for (const StoreService::CardDetailInfo &card : result.page.datas) {
            // Recorded before anyone checks the card's slot, so m_seen says which types arrived,
            // not that they were read well.
            m_seen.insert(card.card_def.card_type);
            cards.append(card);
        }
        if (!result.page.has_next_page)
            break;
    }
    return cards;
}

void TestWholeCatalogue::everyTabPageReads()
{
    // With false there is one answer, the server's, with ret 1. With true an answer from the
    // client's copy, with ret 2, could come first.
    const ClientResult navigation = m_fixture.waitForResult(m_client->getLeftNavInfoAsyn(false));
    QCOMPARE(navigation.ret, 1);
    QStringList pages;
    for (const StoreService::TabDefData &tab : navigation.navigation.tab_defs) {
        if (tab.uri.startsWith(QLatin1String("tab/")))
            pages.append(tab.uri);
    }
    // Checked before the files add their pages, which would otherwise make up for tabs missing
    // from the navigation.
    QVERIFY(pages.size() >= 5);
    // The pages only reached from elsewhere.
    QDirIterator files(QStringLiteral(WARELOFT_STORESERVER_DATA "/pages"), {QStringLiteral("*.json")});
    while (files.hasNext()) {
        const QString name = QFileInfo(files.next()).baseName();
        // A file home.json stands for the page tab/home and is skipped if the navigation named it
        // already, so no page is read twice. The detail template is not asked for as a page.
        if (name != QLatin1String("detail-template") && !pages.contains(QStringLiteral("tab/") + name))
            pages.append(QStringLiteral("tab/") + name);
    }
    for (const QString &uri : std::as_const(pages)) {
        const QList<StoreService::CardDetailInfo> cards = readPages(uri);
        // Without this an empty answer would pass, as the loop below would have nothing to check.
        QVERIFY2(!cards.isEmpty(), qPrintable(uri));
        for (const StoreService::CardDetailInfo &card : cards)
            QVERIFY2(cardInItsSlot(card), qPrintable(uri));
    }
}

void TestWholeCatalogue::everyApplicationsDetailReads()
{
    const QJsonArray apps = data(QStringLiteral("apps.json"), QStringLiteral("apps"));
    QVERIFY(apps.size() > 30);
    for (const QJsonValue &app : apps) {
        // The appid is a number in the JSON and text in the address: 7 gives tab/appDetail/app/7.
        const QString appid = QString::number(app.toObject().value(QStringLiteral("appid")).toInt());
        const QList<StoreService::CardDetailInfo> cards = readPages(QStringLiteral("tab/appDetail/app/") + appid);
        QVERIFY2(!cards.isEmpty(), qPrintable(appid));
        bool detail = false;
        for (const StoreService::CardDetailInfo &card : cards) {
            QVERIFY2(cardInItsSlot(card), qPrintable(appid));
            // One card of type 34 with a name is enough. Type 8 fills the same slot but does not
            // count here.
            detail = detail || (card.card_def.card_type == 34 && !card.detailsPage.name.isEmpty());
        }
        QVERIFY2(detail, qPrintable(appid));

        const QString package = app.toObject().value(QStringLiteral("package")).toString();
        // The same application asked for by package name, through another request; the answer must
        // hold exactly one card.
        const ClientResult page =
            m_fixture.waitForResult(m_client->getManagerPageItemDetils(QStringLiteral("app_detail_info/") + package));
        QCOMPARE(page.ret, 1);
        QCOMPARE(page.page.datas.size(), 1);
        QVERIFY(cardInItsSlot(page.page.datas.constFirst()));
        // This card did not pass through readPages, so its type is added by hand for
        // everyCardTypeWasSeen.
        m_seen.insert(page.page.datas.constFirst().card_def.card_type);
    }
}

void TestWholeCatalogue::everyListReads_data()
{
    // `kind` picks the request in everyListReads and is also the signal name expected back, so a
    // new kind needs a match in both places.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("uri");

    for (const QJsonValue &category : data(QStringLiteral("categories.json"), QStringLiteral("categories"))) {
        const QString id = QString::number(category.toObject().value(QStringLiteral("id")).toInt());
        QTest::addRow("category %s", qPrintable(id)) << "category" << QStringLiteral("categoryApps/") + id;
    }
    for (const QJsonValue &ranking : data(QStringLiteral("rankings.json"), QStringLiteral("rankings"))) {
        const QString key = ranking.toObject().value(QStringLiteral("key")).toString();
        QTest::addRow("ranking %s", qPrintable(key)) << "list" << QStringLiteral("rankApps/") + key;
    }
    for (const QJsonValue &tag : data(QStringLiteral("tags.json"), QStringLiteral("tags"))) {
        const QString id = QString::number(tag.toObject().value(QStringLiteral("id")).toInt());
        QTest::addRow("tag %s", qPrintable(id)) << "list" << QStringLiteral("tagApps/") + id;
    }
    QTest::newRow("search with results") << "list" << "searchApp?keyword=a";
    // A search that finds nothing still has to come back with ret 1, like any other list.
    QTest::newRow("search without results") << "list" << "searchApp?keyword=zzzzqqq";
    QTest::newRow("education cloud") << "edu" << "eduResources/0";
}

void TestWholeCatalogue::everyListReads()
{
    QFETCH(QString, kind);
    QFETCH(QString, uri);
    qulonglong id = 0;
    if (kind == QLatin1String("category"))
        id = m_client->getCategoryAppsAsyn(uri, 1, 0);
    else if (kind == QLatin1String("list"))
        id = m_client->getAppsListCardNextDataAsyn(uri, 1, 20);
    else
        id = m_client->getEduCloudPlatformResourcesAsync(uri, 1, 20);
    const ClientResult result = m_fixture.waitForResult(id);
    // Shows that the answer came on the signal belonging to this request, not merely that one
    // came.
    QCOMPARE(result.signal, kind);
    QCOMPARE(result.ret, 1);
}

void TestWholeCatalogue::everySmallAnswerReads()
{
    for (int type : {1, 2, 9, 18}) {
        const ClientResult noData = m_fixture.waitForResult(m_client->getNoDataPageInfo(type));
        QCOMPARE(noData.ret, 1);
        QVERIFY(!noData.text.isEmpty());
    }
    QCOMPARE(m_fixture.waitForResult(m_client->getCompleteSearchWordAsyn(QStringLiteral("a"))).ret, 1);
    QCOMPARE(m_fixture.waitForResult(m_client->getEnjoyWineInfoAsyn()).ret, 1);
    QCOMPARE(m_fixture.waitForResult(m_client->getUserReadStatus()).ret, 1);
    const ClientResult link = m_fixture.waitForResult(m_client->getAppDeliveryLink());
    QCOMPARE(link.ret, 1);
    // The prefix admits https as well.
    QVERIFY(link.text.startsWith(QLatin1String("http")));
}

void TestWholeCatalogue::everyCardTypeWasSeen()
{
    // Every type the card reader fills, except the list card, which comes
    // in list answers.
    for (const CardSlots::Slot &slot : CardSlots::slots()) {
        // Each code has to turn up, not just one per slot: the small slider needs 3, 28 and 33.
        for (int code : slot.codes) {
            if (code != 11)
                QVERIFY2(m_seen.contains(code), qPrintable(QString::number(code)));
        }
    }
}

QTEST_GUILESS_MAIN(TestWholeCatalogue)
#include "tst_wholecatalogue.moc"
