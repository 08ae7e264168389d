/*
 * Checks the store's data records: their default values, their equality, the names they are
 * registered under as meta-types, and whether nested contents survive a queued delivery. The
 * helpers at the top build filled records whose values mostly differ from the defaults, so a lost
 * field shows up in the comparisons. Registration comes first, in initTestCase(), which also looks
 * up the listed names and keeps the results for the name test. The two travel tests send records
 * through the event loop, one from a worker thread through the signal hub and one by slot name,
 * and RecordReceiver keeps what arrives for comparison.
 */
#include "common/signalmanagersingleton.h"
#include "common/storeservice.h"
#include "common/storeservice_comment.h"

#include <QThread>
#include <QVector>
#include <QtTest>

using namespace StoreService;

namespace {

// The package key is the name plus ":1", so "bar" gives "bar:1". The channel map is parsed from
// the JSON text next to it, which gives the record a nested map that has to survive copying as
// well.
AppBriefInfo appRecord(const QString &name)
{
    AppBriefInfo app;
    app.name = name;
    app.package_name = name + QStringLiteral(":1");
    app.channelPkgs = QStringLiteral(R"([{"pkgChannel":"beta","pkgVer":"2.0"}])");
    app.channelPkgMap = ChannelPkg::parseChannelPkgJsonStr(app.channelPkgs);
    return app;
}

// Builds a fresh value on each call. The equality rows change one field of such a tab and
// tabEquality() compares them with another one. It needs two applications, so that one can be
// removed or the second changed while the first still matches.
TabDefData sampleTab()
{
    TabDefData tab;
    tab.uri = QStringLiteral("/tab/1");
    tab.tab_name = QStringLiteral("Games");
    tab.tab_icon_url = QStringLiteral("games.svg");
    tab.external_link_info.uri = QStringLiteral("https://example.invalid");
    tab.external_link_info.open_with = 1;
    tab.external_link_info.reliant_apps = {appRecord(QStringLiteral("a")), appRecord(QStringLiteral("b"))};
    tab.external_link_info.full_screen_idtfys = {QStringLiteral("fs")};
    tab.external_link_info.shield_link_dirs = {QStringLiteral("/ads")};
    return tab;
}

// The 12 results per page differ from the default of 50, so a header that was lost and built anew
// is noticed.
CardType header(int cardType)
{
    CardType type;
    type.id = QStringLiteral("card-%1").arg(cardType);
    type.card_type = cardType;
    type.page_results = 12;
    return type;
}

// A slider, a detail card and an education-cloud card, each with nested lists.
Business_Page samplePage()
{
    CardDetailInfo slider;
    slider.card_def = header(1);
    // The header sits both in the outer card and in the slot for its type; the receiving test
    // reads both.
    slider.bigSliderChart.card_def = slider.card_def;
    RotationChart_Data banner;
    banner.id = QStringLiteral("banner");
    banner.external_link_info.uri = QStringLiteral("https://example.invalid/game");
    banner.external_link_info.reliant_apps = {appRecord(QStringLiteral("runtime"))};
    banner.external_link_info.full_screen_idtfys = {QStringLiteral("fs")};
    // The second banner stays at its defaults, to show that an empty link arrives empty next to a
    // filled one.
    slider.bigSliderChart.datas = {banner, RotationChart_Data()};

    CardDetailInfo details;
    details.card_def = header(8);
    details.current_results = 3;
    // A reference into the card, so the lines below fill the record that is put in the result.
    DetailsPage_Card &page = details.detailsPage;
    page.card_def = details.card_def;
    page.package_name = QStringLiteral("foo:2");
    // This size and the count below exceed 4294967295, the largest unsigned 32-bit value, so a
    // field or copy narrowed to 32 bits would change them.
    page.file_size = 5000000000LL;
    page.down_count = 9000000000LL;
    page.screenshots = {{QStringLiteral("a.png"), 1, 0}, {QStringLiteral("b.png"), 2, 1}};
    // The 2 is what the receiving test reads back as pkgInstallMode; it differs from the other
    // numbers in the entry, so swapped fields would show.
    page.bundle_apps = {{7, 0, 2, 1, QStringLiteral("/app/7")}};
    page.score_info.totalPerson = 40;
    // Each level gets twice as many persons as stars. Index 4 therefore holds star 5 with 10
    // persons, which the receiving test looks for.
    for (int star = 1; star <= 5; ++star)
        page.score_info.scoreLevel.append({star, star * 2});
    page.related_recommend_apps = {appRecord(QStringLiteral("bar"))};
    page.tag_names = {QStringLiteral("office")};
    page.appTagInfos = {{3, QStringLiteral("office"), QStringLiteral("/tag/3")}};
    page.channelPkgs = QStringLiteral(R"([{"pkgChannel":"stable","pkgSize":12}])");
    page.channelPkgMap = ChannelPkg::parseChannelPkgJsonStr(page.channelPkgs);

    CardDetailInfo edu;
    edu.card_def = header(30);
    edu.eduCloudPlatform.currentLocation = {7, QStringLiteral("here"), QStringLiteral("/loc/7")};
    edu.eduCloudPlatform.province = {{8, QStringLiteral("province"), QString()}};

    Business_Page result;
    result.current_page = 2;
    result.has_next_page = 1;
    // The order matters: the travel tests pick the cards by index, 0 for the slider, 1 for the
    // details and 2 for the education cloud.
    result.datas = {slider, details, edu};
    return result;
}

// Values are chosen against the defaults: reply.from is 2 and userType 3 where a new record has 1,
// and the thumbs-up count needs more than 32 bits. The second official reply is left untouched, so
// its from must still be 1 on arrival.
AppCommentDatas sampleComments()
{
    CommentData comment;
    comment.id = QStringLiteral("c1");
    comment.thumbsUp_counts = 1LL << 40;
    comment.reply.id = QStringLiteral("r1");
    comment.reply.from = 2;
    ReplyData official;
    official.content = QStringLiteral("thanks");
    comment.officialReplyList = {official, ReplyData()};
    comment.userType = 3;

    AppCommentDatas comments;
    comments.current_page = 1;
    comments.has_nex_page = true;
    comments.rows = {comment};
    comments.commentTagStat = {{5, QStringLiteral("stable"), 9}};
    return comments;
}

// Three levels of a record that holds a list of its own type. It is built from the leaf up because
// the lists take copies: a change to the leaf after it went into middle would not reach the root.
// The leaf is found at sub_titles[0].sub_titles[0], next to an empty sibling.
Fedbak_Title sampleTitle()
{
    Fedbak_Title leaf;
    leaf.id = 3;
    leaf.title_name = QStringLiteral("crash");
    Fedbak_Title middle;
    middle.id = 2;
    middle.sub_titles = {leaf};
    Fedbak_Title root;
    root.id = 1;
    root.sub_titles = {middle, Fedbak_Title()};
    return root;
}

// Gives the table below a plain function pointer per type, so the meta-type is asked for only when
// the function is called, not while the table is built.
template<typename T>
QMetaType typeOf()
{
    return QMetaType::fromType<T>();
}

// The names that queued signals and string connections use.
struct NamedType
{
    // Looked up as written, so it has to be the spelling that connections and Q_ARG use, namespace
    // included.
    const char *name;
    // Called by metaTypeNames_data(), after the names have been looked up.
    QMetaType (*type)();
};
// An entry added here is covered by both the early lookup and a row of its own. QVector is an
// alias of QList in Qt 6, so the QVector spelling must lead to the same type as the list of
// EmojiData.
const NamedType kNamedTypes[] = {
    {"StoreService::Business_Page", typeOf<Business_Page>},
    {"StoreService::CardDetailInfo", typeOf<CardDetailInfo>},
    {"QList<StoreService::CardDetailInfo>", typeOf<QList<CardDetailInfo>>},
    {"StoreService::CardType", typeOf<CardType>},
    {"StoreService::TemplateTabData", typeOf<TemplateTabData>},
    {"StoreService::TabDefData", typeOf<TabDefData>},
    {"QList<StoreService::TabDefData>", typeOf<QList<TabDefData>>},
    {"StoreService::RotationChart_Data", typeOf<RotationChart_Data>},
    {"QList<StoreService::RotationChart_Data>", typeOf<QList<RotationChart_Data>>},
    {"StoreService::WebGameInfo", typeOf<WebGameInfo>},
    {"StoreService::Total_Category", typeOf<Total_Category>},
    {"StoreService::CategorySort_Data", typeOf<CategorySort_Data>},
    {"StoreService::DetailsPage_Card", typeOf<DetailsPage_Card>},
    {"StoreService::ScoreInfo", typeOf<ScoreInfo>},
    {"StoreService::EduCloudPlatform_Resources_Card", typeOf<EduCloudPlatform_Resources_Card>},
    {"StoreService::ReplyData", typeOf<ReplyData>},
    {"StoreService::CommentData", typeOf<CommentData>},
    {"StoreService::MyCommentData", typeOf<MyCommentData>},
    {"StoreService::MyScoreData", typeOf<MyScoreData>},
    {"StoreService::MyFeedbackData", typeOf<MyFeedbackData>},
    {"StoreService::MyWishListData", typeOf<MyWishListData>},
    {"StoreService::EmojiData", typeOf<EmojiData>},
    {"QVector<StoreService::EmojiData>", typeOf<QVector<EmojiData>>},
    {"StoreService::AppCommentDatas", typeOf<AppCommentDatas>},
    {"StoreService::CommentRepliesData", typeOf<CommentRepliesData>},
    {"StoreService::MyCommentPageComment", typeOf<MyCommentPageComment>},
    {"StoreService::MyScorePageComment", typeOf<MyScorePageComment>},
    {"StoreService::MyFeedbackPageInfo", typeOf<MyFeedbackPageInfo>},
    {"StoreService::MyWishListPageInfo", typeOf<MyWishListPageInfo>},
    {"StoreService::AppScore", typeOf<AppScore>},
    {"StoreService::UserReadStatus", typeOf<UserReadStatus>},
    {"StoreService::AppUrgeMoreInfoData", typeOf<AppUrgeMoreInfoData>},
    {"StoreService::Fedbak_Title", typeOf<Fedbak_Title>},
    {"BI_DownloadInstall_Data", typeOf<BI_DownloadInstall_Data>},
};

} // namespace

// Keeps the latest record of each kind and counts deliveries over all slots together. It lives on
// the test's thread, so queued calls reach it only while that thread runs its event loop.
class RecordReceiver : public QObject
{
    Q_OBJECT

public:
    Business_Page page;
    CardDetailInfo card;
    TemplateTabData tabs;
    QVector<EmojiData> emojis;
    BI_DownloadInstall_Data report;
    AppCommentDatas comments;
    Fedbak_Title title;
    // Zero after posting proves that nothing was delivered directly; the final number proves that
    // all of it arrived.
    int calls = 0;

public Q_SLOTS:
    // The parameter types are written with their namespace although the file uses it: moc records
    // the text as it stands, and calls by name are matched against that text.
    void takePage(const StoreService::Business_Page &value) { page = value; ++calls; }
    void takeCard(const StoreService::CardDetailInfo &value) { card = value; ++calls; }
    void takeTemplate(const StoreService::TemplateTabData &value) { tabs = value; ++calls; }
    void takeEmojis(const QVector<StoreService::EmojiData> &value) { emojis = value; ++calls; }
    void takeReport(const BI_DownloadInstall_Data &value) { report = value; ++calls; }
    void takeComments(const StoreService::AppCommentDatas &value) { comments = value; ++calls; }
    void takeTitle(const StoreService::Fedbak_Title &value) { title = value; ++calls; }
};

class TestPageRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cardDefaults();
    void commentDefaults();
    void linkEmptiness_data();
    void linkEmptiness();
    void tabEquality_data();
    void tabEquality();
    void metaTypeNames_data();
    void metaTypeNames();
    void pageTravelsThroughSignalHub();
    void recordsTravelQueuedByName();

private:
    // What each name led to right after registration, kept for metaTypeNames().
    QHash<QByteArray, QMetaType> m_byName;
};

void TestPageRecords::initTestCase()
{
    registerMetaTypes();
    // A name that is not registered yields an invalid meta-type with id 0. That result is kept, so
    // a missing registration still fails its row even if a later test causes the type to be
    // registered.
    for (const NamedType &named : kNamedTypes)
        m_byName.insert(named.name, QMetaType::fromName(named.name));
}

// A card holds one slot for each kind of content, and nearly all of them carry a header of their
// own. The loop checks that these headers start out alike, including the one two levels down in
// the score information of the details page.
void TestPageRecords::cardDefaults()
{
    const CardDetailInfo card;
    // Pointers into the local card, which outlives the list. A new slot with a header has to be
    // added here to be checked.
    const QList<const CardType *> headers = {
        &card.card_def, &card.bigSliderChart.card_def, &card.middleSliderChart.card_def,
        &card.smallSliderChart.card_def, &card.hotRecommendationBig.card_def,
        &card.hotRecommendationSmall.card_def, &card.ranking.card_def, &card.totalCategory.card_def,
        &card.essentialSoftwares.card_def, &card.categoryApps.card_def, &card.lImangerRWord.card_def,
        &card.word.card_def, &card.pageTitle.card_def, &card.appList.card_def,
        &card.searchNoResult.card_def, &card.detailsPage.card_def, &card.detailsPage.score_info.card_def,
        &card.hotWord.card_def, &card.searchRecommend.card_def, &card.categorySort.card_def,
        &card.eduCloudPlatform.card_def, &card.scoreInfo.card_def};
    for (const CardType *type : headers) {
        QCOMPARE(type->page_results, 50);
        QCOMPARE(type->fontSize, -1);
        QCOMPARE(type->is_show_order, -1);
        QCOMPARE(type->card_type, 0);
    }
    QCOMPARE(card.pageTitle.font_size, 24);
    // Resource ids start at -1, not 0. The page test relies on this to tell the filled location,
    // id 7, from one that was never set.
    QCOMPARE(card.eduCloudPlatform.currentLocation.id, -1);
    QCOMPARE(card.detailsPage.score_info.myScore, 0);
    QCOMPARE(card.detailsPage.inAppPayment, 0);
    QVERIFY(card.bigSliderChart.datas.isEmpty());
    QVERIFY(card.totalCategory.datas.isEmpty());
    QVERIFY(card.detailsPage.screenshots.isEmpty());
    QVERIFY(card.detailsPage.channelPkgMap.isEmpty());
    QVERIFY(card.eduCloudPlatform.all.isEmpty());
    QVERIFY(card.scoreInfo.scoreLevel.isEmpty());
    QCOMPARE(EduCloudPlatform_Resource().id, -1);
    QVERIFY(Business_Page().datas.isEmpty());
    QCOMPARE(card.detailsPage.pkgInstallMode, 1);
    QCOMPARE(ScreenShot().sort, -1);
    QCOMPARE(ScreenShot().image_mode, 1);
    QCOMPARE(AppTagInfo().tagId, -1);

    // A template that nothing has filled in still names a page for application details. The queued
    // test sets its type to 4, because the default 5 would not show whether the value was
    // delivered.
    const TemplateTabData navigation;
    QCOMPARE(navigation.appDetailDef.tabName, QStringLiteral("DefaultAppDetail"));
    QCOMPARE(navigation.appDetailDef.type, 5);
    QCOMPARE(navigation.appDetailDef.uri, QStringLiteral("tab/defaultAppDetail"));
}

// The samples above avoid these values where they can, so a default found after a delivery means
// that the field was lost.
void TestPageRecords::commentDefaults()
{
    const CommentData comment;
    QCOMPARE(comment.userType, 1);
    QCOMPARE(comment.reply.from, 1);
    QCOMPARE(comment.replyTotal, 0);
    QVERIFY(comment.officialReplyList.isEmpty());
    QCOMPARE(ReplyData().from, 1);
    QVERIFY(!AppCommentDatas().has_nex_page);
    QCOMPARE(BI_DownloadInstall_Data().id, quint64(0));
}

// White space alone counts as no address, while white space around a real one does not make it
// empty.
void TestPageRecords::linkEmptiness_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<bool>("empty");

    QTest::newRow("no address") << QString() << true;
    QTest::newRow("spaces only") << QStringLiteral("   ") << true;
    QTest::newRow("tabs and line breaks") << QStringLiteral("\t\n ") << true;
    QTest::newRow("address") << QStringLiteral("https://example.invalid") << false;
    QTest::newRow("address with spaces around") << QStringLiteral("  /page  ") << false;
}

void TestPageRecords::linkEmptiness()
{
    QFETCH(QString, uri);
    QFETCH(bool, empty);

    WebGameInfo link;
    link.uri = uri;
    // Set in every row, so the result has to come from the address alone: a link of three spaces
    // that lists an application is still empty.
    link.reliant_apps = {appRecord(QStringLiteral("runtime"))};
    QCOMPARE(link.isEmpty(), empty);
}

// Each row after the first differs from the base in one respect. Resetting the copy to the base
// before each change keeps differences from piling up, which would let one row pass because of
// another's change.
void TestPageRecords::tabEquality_data()
{
    QTest::addColumn<TabDefData>("other");
    QTest::addColumn<bool>("equal");

    const TabDefData base = sampleTab();
    QTest::newRow("identical") << base << true;

    TabDefData changed = base;
    // Only the parsed map goes; the JSON text stays. Equality is expected to leave the map out, so
    // a copy whose map was not filled still counts as the same tab.
    changed.external_link_info.reliant_apps[1].channelPkgMap.clear();
    QTest::newRow("application differs only in channel map") << changed << true;

    changed = base;
    changed.tab_name = QStringLiteral("Apps");
    QTest::newRow("tab name") << changed << false;
    changed = base;
    changed.tab_icon_url.clear();
    QTest::newRow("icon") << changed << false;
    changed = base;
    changed.external_link_info.uri = QStringLiteral("https://example.invalid/other");
    QTest::newRow("link address") << changed << false;
    changed = base;
    changed.external_link_info.open_with = 0;
    QTest::newRow("link open mode") << changed << false;
    changed = base;
    // The name stays "b" and only the key changes from "b:1" to "b:2". The change is in the second
    // application, so a comparison that stops after the first would miss it.
    changed.external_link_info.reliant_apps[1].package_name = QStringLiteral("b:2");
    QTest::newRow("application package key") << changed << false;
    changed = base;
    // The one application left equals the first of the base, so comparing just the entries both
    // lists have would wrongly find them equal.
    changed.external_link_info.reliant_apps.removeLast();
    QTest::newRow("fewer applications") << changed << false;
    changed = base;
    changed.external_link_info.full_screen_idtfys.clear();
    QTest::newRow("full-screen ids") << changed << false;
    changed = base;
    // The first directory is unchanged; the added one alone must make the tabs differ.
    changed.external_link_info.shield_link_dirs.append(QStringLiteral("/more"));
    QTest::newRow("shielded directories") << changed << false;
}

void TestPageRecords::tabEquality()
{
    QFETCH(TabDefData, other);
    QFETCH(bool, equal);

    // Built anew instead of taken from the row, so even the identical row compares separately
    // built lists and strings by content, not shared storage with itself.
    const TabDefData base = sampleTab();
    QCOMPARE(base == other, equal);
    // Compared in both directions, since a check that walks only the left side's lists could give
    // different answers when one list is shorter.
    QCOMPARE(other == base, equal);
    QCOMPARE(base != other, !equal);
    // The meta-type system compares through the same operator.
    QCOMPARE(QVariant::fromValue(base) == QVariant::fromValue(other), equal);
}

void TestPageRecords::metaTypeNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("type");

    // The expected id comes from the C++ type. Asking for it may register the type, which is
    // harmless here because initTestCase() has already looked up the names.
    for (const NamedType &named : kNamedTypes)
        QTest::newRow(named.name) << QByteArray(named.name) << named.type().id();
}

void TestPageRecords::metaTypeNames()
{
    QFETCH(QByteArray, name);
    QFETCH(int, type);

    // Looked up right after registration, before any use by type could
    // register the name on its own.
    QCOMPARE(m_byName.value(name).id(), type);
}

// Follows a page from a worker thread to the receiver's thread. The signal has to be queued there,
// which works only if Business_Page can be copied with all its nested lists.
void TestPageRecords::pageTravelsThroughSignalHub()
{
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    RecordReceiver receiver;
    QThread *receivedOn = nullptr;
    // The receiver is the context object, so Qt compares its thread with the emitting one and
    // queues the call. Without a context the lambda would run on the worker. The connection also
    // ends with the receiver, while the hub lives on.
    connect(hub, &SignalManagerSingleton::sigDefaultPageChanged, &receiver,
            [&receiver, &receivedOn](const QString &, const QString &, const Business_Page &page) {
                receivedOn = QThread::currentThread();
                receiver.takePage(page);
            });

    // The page is built and destroyed on the worker; only the copy is left.
    QThread *worker = QThread::create([hub] {
        Q_EMIT hub->sigDefaultPageChanged(QStringLiteral("/home"), QStringLiteral("home"), samplePage());
    });
    worker->start();
    // This blocks without running the event loop, so the page is still waiting in the queue when
    // the worker has ended. The thread must have finished before it is deleted, as destroying a
    // running QThread aborts the program.
    QVERIFY(worker->wait(10000));
    delete worker;

    // Runs the event loop until the queued call has been delivered.
    QTRY_COMPARE(receiver.calls, 1);
    QCOMPARE(receivedOn, QThread::currentThread());

    const Business_Page &page = receiver.page;
    QCOMPARE(page.current_page, 2);
    QCOMPARE(page.has_next_page, 1);
    QCOMPARE(page.datas.size(), 3);

    const CardDetailInfo &slider = page.datas.at(0);
    QCOMPARE(slider.card_def.card_type, 1);
    QCOMPARE(slider.bigSliderChart.card_def.page_results, 12);
    QCOMPARE(slider.bigSliderChart.datas.size(), 2);
    const WebGameInfo &link = slider.bigSliderChart.datas.at(0).external_link_info;
    QVERIFY(!link.isEmpty());
    QCOMPARE(link.full_screen_idtfys, QStringList{QStringLiteral("fs")});
    QCOMPARE(link.reliant_apps.size(), 1);
    // Reaches through five levels, from page to card, banner, link and application, down to the
    // parsed channel map made by appRecord().
    QCOMPARE(link.reliant_apps.at(0).channelPkgMap.value(QStringLiteral("beta")).pkgVer, QStringLiteral("2.0"));
    QVERIFY(slider.bigSliderChart.datas.at(1).external_link_info.isEmpty());

    const CardDetailInfo &details = page.datas.at(1);
    QCOMPARE(details.current_results, 3);
    const DetailsPage_Card &detail = details.detailsPage;
    QCOMPARE(detail.card_def.card_type, 8);
    QCOMPARE(detail.file_size, 5000000000LL);
    QCOMPARE(detail.down_count, 9000000000LL);
    QCOMPARE(detail.screenshots.at(1).screenshot_url, QStringLiteral("b.png"));
    QCOMPARE(detail.bundle_apps.at(0).pkgInstallMode, 2);
    QCOMPARE(detail.score_info.scoreLevel.size(), 5);
    QCOMPARE(detail.score_info.scoreLevel.at(4).persons, 10);
    QCOMPARE(detail.related_recommend_apps.at(0).package_name, QStringLiteral("bar:1"));
    QCOMPARE(detail.appTagInfos.at(0).uri, QStringLiteral("/tag/3"));
    QCOMPARE(detail.channelPkgMap.value(QStringLiteral("stable")).pkgSize, 12);
    // The slots its type does not select keep their defaults.
    QCOMPARE(details.pageTitle.font_size, 24);
    QCOMPARE(details.eduCloudPlatform.currentLocation.id, -1);

    const CardDetailInfo &edu = page.datas.at(2);
    QCOMPARE(edu.eduCloudPlatform.currentLocation.id, 7);
    QCOMPARE(edu.eduCloudPlatform.province.at(0).name, QStringLiteral("province"));
    // The details card before this one had two screenshots; none may turn up in its neighbour.
    QVERIFY(edu.detailsPage.screenshots.isEmpty());
}

// Posts six records by slot name, changes two of the originals, and only then lets the events run.
void TestPageRecords::recordsTravelQueuedByName()
{
    RecordReceiver receiver;

    // Has to be a copy: at() returns a reference into the temporary page, which is gone at the end
    // of this statement.
    CardDetailInfo card = samplePage().datas.at(1);
    TemplateTabData tabs;
    tabs.id = QStringLiteral("tpl");
    TabDefData tab;
    tab.tab_name = QStringLiteral("Games");
    tab.external_link_info.reliant_apps = {appRecord(QStringLiteral("runtime"))};
    tabs.tab_defs = {tab};
    tabs.search_hot_word_defs = {QStringLiteral("office")};
    tabs.search_recommend_tab_def.uri = QStringLiteral("/recommend");
    tabs.appDetailDef.type = 4;
    const QVector<EmojiData> emojis = {{QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("smile"),
                                        QStringLiteral("smile"), QStringLiteral("/tmp/1.png")}};
    BI_DownloadInstall_Data report;
    // A 40-bit value, so an id cut to 32 bits would arrive as 0xFFFFFFFF.
    report.id = 0xFFFFFFFFFFULL;
    report.sign = QStringLiteral("sig");

    // The slot is found at run time by its name and the type text in Q_ARG. The call returns false
    // if no slot fits or the type cannot be queued, so each post is checked. The argument is
    // copied at this point.
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeCard", Qt::QueuedConnection,
                                      Q_ARG(StoreService::CardDetailInfo, card)));
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeTemplate", Qt::QueuedConnection,
                                      Q_ARG(StoreService::TemplateTabData, tabs)));
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeEmojis", Qt::QueuedConnection,
                                      Q_ARG(QVector<StoreService::EmojiData>, emojis)));
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeReport", Qt::QueuedConnection,
                                      Q_ARG(BI_DownloadInstall_Data, report)));
    // The argument is a temporary that ends with this statement; only the copy made for the queue
    // remains.
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeComments", Qt::QueuedConnection,
                                      Q_ARG(StoreService::AppCommentDatas, sampleComments())));
    QVERIFY(QMetaObject::invokeMethod(&receiver, "takeTitle", Qt::QueuedConnection,
                                      Q_ARG(StoreService::Fedbak_Title, sampleTitle())));
    // The originals change before delivery; the queued copies must not.
    card.detailsPage.screenshots.clear();
    tabs.tab_defs.clear();
    // No event has been processed since the first post, so a count above zero would mean that a
    // call ran directly.
    QCOMPARE(receiver.calls, 0);

    QTRY_COMPARE(receiver.calls, 6);
    QCOMPARE(receiver.card.detailsPage.screenshots.size(), 2);
    QCOMPARE(receiver.card.detailsPage.score_info.scoreLevel.at(0).star, 1);
    // The list this was posted from is empty by now, so the comparison is made with the separate
    // tab. Tab equality leaves out the channel map, which therefore is not checked here.
    QCOMPARE(receiver.tabs.tab_defs, QList<TabDefData>{tab});
    QCOMPARE(receiver.tabs.search_recommend_tab_def.uri, QStringLiteral("/recommend"));
    QCOMPARE(receiver.tabs.appDetailDef.type, 4);
    QCOMPARE(receiver.emojis.size(), 1);
    QCOMPARE(receiver.emojis.at(0).file_path, QStringLiteral("/tmp/1.png"));
    QCOMPARE(receiver.report.id, 0xFFFFFFFFFFULL);
    QCOMPARE(receiver.report.sign, QStringLiteral("sig"));

    QCOMPARE(receiver.comments.rows.size(), 1);
    const CommentData &comment = receiver.comments.rows.at(0);
    QCOMPARE(comment.reply.id, QStringLiteral("r1"));
    QCOMPARE(comment.reply.from, 2);
    QCOMPARE(comment.officialReplyList.size(), 2);
    QCOMPARE(comment.officialReplyList.at(0).content, QStringLiteral("thanks"));
    QCOMPARE(comment.officialReplyList.at(1).from, 1);
    QCOMPARE(comment.thumbsUp_counts, 1LL << 40);
    QCOMPARE(comment.userType, 3);
    QCOMPARE(receiver.comments.commentTagStat.at(0).total, 9);

    QCOMPARE(receiver.title.sub_titles.size(), 2);
    // The deepest title of sampleTitle(), reached through two nested lists.
    QCOMPARE(receiver.title.sub_titles.at(0).sub_titles.at(0).title_name, QStringLiteral("crash"));
}

// The records need no widgets, but queued calls need an event loop, so this creates a
// QCoreApplication and the test runs without a display.
QTEST_GUILESS_MAIN(TestPageRecords)
#include "tst_pagerecords.moc"
