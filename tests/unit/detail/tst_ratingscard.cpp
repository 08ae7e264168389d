#include "../comments/seedemojis.h"
#include "queuedspy.h"
#include "../widgets/widgetkit.h"
#include "accountstandincontrol.h"
#include "debuglines.h"
#include "loginservice.h"
#include "messagecapture.h"
#include "ratingscardfixture.h"
#include "ratingslogin.h"
#include "widgetpictures.h"

#include "controls/bordercommentedittext.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/appcommentlistview.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/commenttagswidget.h"
#include "controls/comments/errorrefreshcommentwidget.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "controls/comments/mycommentedittextwidget.h"
#include "controls/custompushbutton.h"
#include "controls/customprogressbar.h"
#include "controls/customspinner.h"
#include "controls/downloadmessagedialog.h"
#include "controls/loginmessagedialog.h"
#include "controls/scorecontainer.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dmessagemanager.h>

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

using namespace RatingsCard;
using StoreService::LoginState;

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");
// Used both to switch the debug lines on and to find them in the capture. It has to match the
// card's logging category, or the row that expects a line counts none.
const char kCategory[] = "com.orvane.ware-loft.client";

// The comments client asks for this token through a function given to it once, so a case changes
// who the user is by setting it here. An empty token goes with being signed out.
Token g_token;

// The floating messages of one window, in the manager's order. Cases compare the whole list, so an
// unexpected extra message fails them as a missing one does.
QStringList messagesIn(const QWidget *window)
{
    QStringList texts;
    for (const Rvk::Widget::DFloatingMessage *message : Rvk::Widget::DMessageManager::instance()->messages(window))
        texts.append(message->message());
    return texts;
}

// "5:3 4:1" reads as two entries of the distribution.
QList<StoreService::_ScoreStar> levels(const QString &text)
{
    QList<StoreService::_ScoreStar> entries;
    // Skipping empty parts makes "" an empty distribution; otherwise it would give one entry of
    // star 0 with 0 persons. Order and repeated stars are kept, which the row with two entries for
    // star 5 needs.
    for (const QString &entry : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        StoreService::_ScoreStar star;
        star.star = entry.section(QLatin1Char(':'), 0, 0).toInt();
        star.persons = entry.section(QLatin1Char(':'), 1).toInt();
        entries.append(star);
    }
    return entries;
}

QList<int> barValues(const DetailPageScoreAndCommentCard &card)
{
    QList<int> values;
    for (const CustomProgressBar *bar : card.starBars())
        values.append(bar->value());
    return values;
}

int rows(const DetailPageScoreAndCommentCard &card)
{
    return int(card.commentList()->commentList()->items().size());
}

// The key of the enum value as text, so that data rows can name a state and a failed comparison
// prints a word. A value without a key gives an empty string.
QString stateName(MyCommentDisplayWidget::State state)
{
    return QString::fromLatin1(QMetaEnum::fromType<MyCommentDisplayWidget::State>().valueToKey(state));
}

// Whether one of the widget's labels, or one of its buttons, shows `text`.
template <typename Part>
bool showsText(const QWidget *widget, const QString &text)
{
    // Labels and buttons each have their own text(), with no common base for it, so the caller
    // names the kind. The search goes down through all children and wants the whole text, not a
    // part.
    for (const Part *part : widget->findChildren<Part *>()) {
        if (part->text() == text)
            return true;
    }
    return false;
}

QString contentOf(const StoreServerRequest &request)
{
    // A body that is not a JSON object, or has no such field, gives an empty string here, so a
    // comparison with the typed text fails and nothing crashes.
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("content")).toString();
}

bool isPost(const StoreServerRequest &request)
{
    return request.route == QLatin1String("postComment");
}

bool isDelete(const StoreServerRequest &request)
{
    return request.route == QLatin1String("deleteComment") && request.method == "DELETE";
}

bool isReplies(const StoreServerRequest &request)
{
    return request.route == QLatin1String("replies");
}

} // namespace

// The ratings-and-comments card of a detail page as its page and its user
// drive it, against the store-server stand-in, with the account stand-ins
// on private buses for its sign-in: the summary, the user's rating, the
// own comment and its post, deletes of comments and replies, comment pages
// and their failures, the answers it must not take, and how it looks.
class TestRatingsCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void summaryOfTheRecord_data();
    void summaryOfTheRecord();
    void setAppDataLoadsScorePageAndOwnComment();
    void rating_data();
    void rating();
    void twoQuickSendsPostOnce();
    void aSendBeforeTheRefreshPostsNothing();
    void postFailures_data();
    void postFailures();
    void pagesAsTheColumnEndAsks();
    void aFailedFirstPageShowsTheErrorView();
    void tagsAndAPostAgree();
    void ownCommentDelete_data();
    void ownCommentDelete();
    void replyDeleteStaysOne_data();
    void replyDeleteStaysOne();
    void foreignAnswersChangeNothing();
    void signedOut();
    void looks();

private:
    bool signIn() { return m_signing.signIn(); }
    bool signOut() { return m_signing.signOut(); }
    bool loaded(const DetailPageScoreAndCommentCard &card, int pageRows = 10);
    // A comment or a reply of the test's user, made before the card loads.
    QString postAsTheUser(bool reply, const QString &content);
    bool settle() { return RatingsCard::settle(m_client.get()); }
    StoreServerControl &server() { return m_fixture.server(); }

    // Declared before the client and the signing, so it is destroyed after them, and the server
    // they talk to outlives both.
    EmojiFixture m_fixture;
    OwnCommentsClient m_client;
    Signing m_signing;
    // Comes from LoginService::start() and is not deleted here. The signing works on it, and
    // signedOut() listens to its state changes.
    AccountProxy *m_account = nullptr;
};

void TestRatingsCard::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    QVERIFY(AccountStandins::writeLoginConfig(kClientId, QStringLiteral("base,user:read"),
                                              m_fixture.server().baseAddress()));
    m_account = LoginService::start();
    QVERIFY(m_account);
    m_signing.setAccount(m_account);
    // The client gets a function and not the token's present value, since the token is set later,
    // in init() and within cases.
    m_client.start([]() { return g_token.get(); });
    // Answers held by the stand-in wait for the test, however slow the machine.
    m_client.get()->setTimeoutMs(60000);
}

void TestRatingsCard::cleanupTestCase()
{
    // Both clients go while the fixture, a member of this object, still exists, so neither is left
    // behind without its server.
    CSingleton<CAppScoreServicesInterface>::destroyInstance();
    m_client.stop();
}

void TestRatingsCard::init()
{
    QVERIFY(startSeedEmojis(m_fixture));
    g_token.set(QStringLiteral("tester"));
    QVERIFY(installed(true));
    QVERIFY(signIn());
    // Cleared last, so that requests set off by the start or the sign-in do not show in the counts
    // of a case.
    QVERIFY(server().clearRequests());
}

void TestRatingsCard::cleanup()
{
    stopSeedEmojis(m_fixture);
    installed(false);
}

// Waits until page 1 is in with the expected number of rows and the own comment is no longer
// loading. It looks at the present state, so a card that already meets this returns at once.
// Before a reload that ends with the same number of rows, wait for something else first, such as
// the new requests.
bool TestRatingsCard::loaded(const DetailPageScoreAndCommentCard &card, int pageRows)
{
    return QTest::qWaitFor(
        [&]() {
            return card.commentList()->currentPage() == 1 && rows(card) == pageRows
                && card.myComment()->state() != MyCommentDisplayWidget::Loading;
        },
        15000);
}

// Posts through the shared client and waits for its answer. A reply gives the id the server made;
// a comment gives the word "posted", as its signal carries no id. A failure or 15 seconds without
// an answer gives an empty string. The request's id is not compared, so nothing else may be
// posting meanwhile.
QString TestRatingsCard::postAsTheUser(bool reply, const QString &content)
{
    QString id;
    bool heard = false;
    // The context of both connections. It dies with this call, which cuts them, so a late answer
    // cannot write to the locals the lambdas hold by reference.
    QObject here;
    connect(m_client.get(), &CWareloftCommentsInterface::sigPostCommentReplyFinished, &here,
            [&](quint64, StoreService::ServicesInterface ret, const QString &replyId, const QString &) {
                heard = true;
                id = ret == StoreService::ServicesSuccess ? replyId : QString();
            });
    connect(m_client.get(), &CWareloftCommentsInterface::sigPostCommentFinish, &here,
            [&](quint64, StoreService::ServicesInterface ret) {
                heard = true;
                id = ret == StoreService::ServicesSuccess ? QStringLiteral("posted") : QString();
            });
    const StoreService::_AppBriefInfo app = application();
    if (reply)
        m_client.get()->postCommentReply(QStringLiteral("c10020n01"), content);
    else
        m_client.get()->postComment(app.appid, app.package_version, app.name, app.id, content);
    if (!QTest::qWaitFor([&heard]() { return heard; }, 15000))
        return QString();
    return id;
}

void TestRatingsCard::summaryOfTheRecord_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<int>("persons");
    QTest::addColumn<int>("score");
    QTest::addColumn<QList<int>>("bars"); // 5 down to 1 stars
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("zeroLogged");

    // The entry for star 0 is left out of the total: 3 + 1 = 4, which gives 3 * 100 / 4 = 75 and 1
    // * 100 / 4 = 25. With it the total would be 13.
    QTest::newRow("{5:3, 4:1, 0:9}") << "5:3 4:1 0:9" << 4 << 5 << QList<int>{75, 25, 0, 0, 0} << "4 ratings"
                                     << false;
    // 100 / 3 is cut to 33, so the bars add up to 99; the remainder is not handed out.
    QTest::newRow("thirds round down") << "5:1 4:1 3:1" << 3 << 4 << QList<int>{33, 33, 33, 0, 0} << "3 ratings"
                                       << false;
    QTest::newRow("one rating") << "2:1" << 1 << 2 << QList<int>{0, 0, 0, 100, 0} << "1 rating" << false;
    QTest::newRow("no entries") << "" << 0 << 0 << QList<int>{0, 0, 0, 0, 0} << "0 ratings" << true;
    // Entries whose counts are all 0 make the same zero total as no entries: the bars are empty
    // and the debug line is written, although the record names 2 persons.
    QTest::newRow("every count 0") << "5:0 1:0" << 2 << 3 << QList<int>{0, 0, 0, 0, 0} << "2 ratings" << true;
    // Only the entry for star 2 is counted, so its bar is 1 * 100 / 1 = 100. The label still says
    // 10 ratings, because it takes the record's number of persons and not the sum of the entries.
    QTest::newRow("stars 0 and 6 neither counted nor shown")
        << "6:5 2:1 0:4" << 10 << 2 << QList<int>{0, 0, 0, 100, 0} << "10 ratings" << false;
    // The bar of star 5 takes the later 3, but the total takes in both of its entries: 1 + 1 + 3 =
    // 5. Hence 3 * 100 / 5 = 60 and 1 * 100 / 5 = 20, where a total of 4 would give 75 and 25.
    QTest::newRow("a later entry of a star wins") << "5:1 1:1 5:3" << 5 << 4 << QList<int>{60, 0, 0, 0, 20}
                                                  << "5 ratings" << false;
}

void TestRatingsCard::summaryOfTheRecord()
{
    QFETCH(QString, distribution);
    QFETCH(int, persons);
    QFETCH(int, score);
    QFETCH(QList<int>, bars);
    QFETCH(QString, count);
    QFETCH(bool, zeroLogged);

    DetailPageScoreAndCommentCard card;
    // What the bars show before any record. No data row expects these values, so the checks below
    // cannot pass on bars that were left alone.
    QCOMPARE(barValues(card), (QList<int>{100, 80, 60, 40, 20}));
    StoreService::_CardType header;
    header.card_type = 36;
    StoreService::_ScoreInfo record;
    record.totalScore = score;
    record.totalPerson = persons;
    record.scoreLevel = levels(distribution);
    // Switched on before updateData(), since a debug line of a disabled category is not sent and
    // the capture would miss it.
    const DebugLinesOn debugLines(kCategory);
    MessageCapture log;
    card.updateData(header, &record);

    QCOMPARE(barValues(card), bars);
    QCOMPARE(card.averageLabel()->text(), QString::number(score));
    QCOMPARE(card.countLabel()->text(), count);
    QCOMPARE(card.averageStars()->getHighligntCount(), score);
    QCOMPARE(log.count(QtDebugMsg, QString::fromLatin1(kCategory),
                       QStringLiteral("Calculate star progress failed: Total is zero")),
             zeroLogged ? 1 : 0);
    // Another card type is not this card's record.
    header.card_type = 35;
    // If this record were taken, the bars would become 0, 0, 0, 0, 100. No row expects that, so
    // unchanged bars show it was turned away.
    record.scoreLevel = levels(QStringLiteral("1:1"));
    card.updateData(header, &record);
    QCOMPARE(barValues(card), bars);
}

void TestRatingsCard::setAppDataLoadsScorePageAndOwnComment()
{
    Shown shown;
    // Made with its record first, as the column makes it: nothing asked yet.
    QVERIFY(settle());
    QVERIFY(matching(server(), [](const StoreServerRequest &r) { return isScore(r) || isComment(r); }).isEmpty());

    shown.card->setAppData(application());
    QVERIFY(loaded(*shown.card));
    QVERIFY(settle());
    QCOMPARE(matching(server(), isScore).size(), 1);
    const QList<StoreServerRequest> pages = matching(server(), isPage);
    QCOMPARE(pages.size(), 1);
    const QUrlQuery query = pages.first().queryItems();
    QCOMPARE(pages.first().path, QStringLiteral("/store-dist-comment/comment/10020"));
    QCOMPARE(query.queryItemValue(QStringLiteral("req_page_num")), QStringLiteral("1"));
    QCOMPARE(query.queryItemValue(QStringLiteral("max_results")), QStringLiteral("10"));
    QCOMPARE(query.queryItemValue(QStringLiteral("app_version")), QStringLiteral("3.5.1"));
    QCOMPARE(query.queryItemValue(QStringLiteral("filterType")), QStringLiteral("0"));
    // Without a chosen tag the parameter is left out altogether, not sent as 0.
    QVERIFY(!query.hasQueryItem(QStringLiteral("tagId")));
    QCOMPARE(matching(server(), isOwnComment).size(), 1);
    QCOMPARE(shown.card->myComment()->state(), MyCommentDisplayWidget::Edit);
    // The application has 25 comments on the server, as the paging case shows, so 10 rows leave
    // more to fetch.
    QVERIFY(shown.card->commentList()->hasNextPage());
    QCOMPARE(shown.card->myRatingStars()->getHighligntCount(), 0);
}

void TestRatingsCard::rating_data()
{
    QTest::addColumn<bool>("installedPackage");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("puts");
    QTest::addColumn<int>("stars");
    QTest::addColumn<QString>("message");

    QTest::newRow("the third star rates 3") << true << "" << 1 << 3 << "";
    // Turned down before anything is sent, so no request is expected. The refused row below
    // differs: there one request goes out, and the stars return to 0 after its answer.
    QTest::newRow("not installed") << false << "" << 0 << 0 << "Rate the app after using it";
    QTest::newRow("refused") << true << "http503" << 1 << 0 << "Rating failed";
}

void TestRatingsCard::rating()
{
    QFETCH(bool, installedPackage);
    QFETCH(QString, fault);
    QFETCH(int, puts);
    QFETCH(int, stars);
    QFETCH(QString, message);
    // The package state and the fault are both set before the card is made, so they hold from its
    // first request on.
    QVERIFY(installed(installedPackage));
    if (fault == QLatin1String("http503"))
        QVERIFY(server().addFault(StoreServerFault::httpStatus(QStringLiteral("putAppScore"), 503)));

    Shown shown;
    shown.card->setAppData(application());
    QVERIFY(loaded(*shown.card));
    scoreContainer *row = shown.card->myRatingStars();
    const QList<starContainer *> starsOfRow = row->findChildren<starContainer *>();
    QCOMPARE(starsOfRow.size(), 5);
    // Connected before the click, so even a quick answer is caught.
    QueuedSpy answered(CSingleton<CAppScoreServicesInterface>::getInstace(),
                       &CAppScoreServicesInterface::sigReplyPutAppScore);
    QTest::mouseClick(starsOfRow.at(2), Qt::LeftButton);
    // With no request expected there is no answer to wait for; settle() alone then gives a stray
    // request the time to show up.
    if (puts)
        QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), 15000);
    QVERIFY(settle());

    const QList<StoreServerRequest> sent = matching(server(), [](const StoreServerRequest &r) {
        return r.route == QLatin1String("putAppScore");
    });
    QCOMPARE(sent.size(), puts);
    if (puts) {
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value(QStringLiteral("appid")).toString(), QStringLiteral("10020"));
        QCOMPARE(body.value(QStringLiteral("star")).toInt(), 3);
    }
    // Tried repeatedly, because the card may deal with the answer after the spy has heard it.
    QTRY_COMPARE(row->getHighligntCount(), stars);
    QCOMPARE(!shown.card->messageDialog()->isHidden(), !message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY(showsText<QLabel>(shown.card->messageDialog(), message));
        QVERIFY(showsText<QAbstractButton>(shown.card->messageDialog(), QStringLiteral("OK")));
    }
    QVERIFY(shown.card->loginDialog()->isHidden());

    // The next card of the application shows the rating the server keeps.
    Shown again;
    again.card->setAppData(application());
    QVERIFY(loaded(*again.card));
    // A new card has no memory of the click, so its stars come from the server: 3 after an
    // accepted rating, 0 after one that was refused or not sent.
    QTRY_COMPARE_WITH_TIMEOUT(again.card->myRatingStars()->getHighligntCount(), stars, 15000);
}

void TestRatingsCard::twoQuickSendsPostOnce()
{
    Shown shown;
    shown.card->setAppData(application());
    QVERIFY(loaded(*shown.card));
    MyCommentEditTextWidget *editor = shown.card->myComment()->editor();
    // Markup characters are typed on purpose. They must reach the server and come back in the own
    // comment as typed, neither escaped nor taken out.
    QTest::keyClicks(editor->textInput()->textEdit(), QStringLiteral("Cuts <b>fast</b> & clean"));
    QVERIFY(server().clearRequests());

    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    // The second click comes before the test has waited for any answer, while the first post is
    // still under way.
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    // Posted once; then the own comment and page 1 are asked for anew.
    QTRY_COMPARE_WITH_TIMEOUT(shown.card->myComment()->state(), MyCommentDisplayWidget::Display, 15000);
    QVERIFY(loaded(*shown.card, 10));
    QVERIFY(settle());
    const QList<StoreServerRequest> posts = matching(server(), isPost);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(contentOf(posts.first()), QStringLiteral("Cuts <b>fast</b> & clean"));
    const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
    QCOMPARE(body.value(QStringLiteral("app_id")).toInt(), kAppId);
    QCOMPARE(body.value(QStringLiteral("app_version")).toString(), QStringLiteral("3.5.1"));
    QCOMPARE(body.value(QStringLiteral("app_name")).toString(), QStringLiteral("Tapeworks Audio Editor"));
    QCOMPARE(body.value(QStringLiteral("app_info_id")).toString(), QStringLiteral("a10020"));
    QCOMPARE(shown.card->myComment()->comment().content, QStringLiteral("Cuts <b>fast</b> & clean"));
    // The editor is emptied once the own comment is on display, so the accepted text cannot be
    // sent a second time.
    QVERIFY(editor->getText().isEmpty());
    QCOMPARE(matching(server(), isOwnComment).size(), 1);
    const QList<StoreServerRequest> pages = matching(server(), isPage);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pageOf(pages.first()), QStringLiteral("1"));
    QVERIFY(messagesIn(shown.window.get()).isEmpty());
}

// Covers the gap between an accepted post and the refresh that follows it. The card's step delay
// is set to 3600 * 1000 ms, one hour, which keeps that gap open for the whole case.
void TestRatingsCard::aSendBeforeTheRefreshPostsNothing()
{
    Shown shown;
    shown.card->setAppData(application());
    QVERIFY(loaded(*shown.card));
    // The refresh after the post waits longer than the test.
    shown.card->setStepDelayMs(3600 * 1000);
    MyCommentEditTextWidget *editor = shown.card->myComment()->editor();
    QTest::keyClicks(editor->textInput()->textEdit(), QStringLiteral("Once is enough"));
    QueuedSpy answered(m_client.get(), &CWareloftCommentsInterface::sigPostCommentFinish);
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), 15000);
    QCoreApplication::processEvents();
    // The first argument is the request's id, the second the result. The post must have succeeded,
    // or a second one would be rightly allowed, as in postFailures().
    QCOMPARE(answered.first().at(1).value<StoreService::ServicesInterface>(), StoreService::ServicesSuccess);
    // The accepted text is still in the editor until the refresh.
    QCOMPARE(editor->getText(), QStringLiteral("Once is enough"));
    // The button is still enabled, so it is the card that turns the second send down, not a button
    // that takes no clicks.
    QVERIFY(editor->submitButton()->isEnabled());
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    QVERIFY(settle());
    QCOMPARE(matching(server(), isPost).size(), 1);
}

void TestRatingsCard::postFailures_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    // This row uses no fault; the server's refusal depends on the token alone. It is also the one
    // with its own message, while the other three share the general one.
    QTest::newRow("4 barred") << "barred-1" << ""
                              << "You are on the blacklist, please contact the administrator for help.";
    QTest::newRow("0 no answer") << "tester" << "http503" << "Failed to submit";
    QTest::newRow("5 too many today") << "tester" << "envelope50002" << "Failed to submit";
    QTest::newRow("-1 unreadable") << "tester" << "garbage" << "Failed to submit";
}

void TestRatingsCard::postFailures()
{
    QFETCH(QString, token);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    // Set before the card is made, so that loading and posting go out under the same token. The
    // faults below touch the post's route alone, so the card still loads normally.
    g_token.set(token);
    const QString route = QStringLiteral("postComment");
    if (fault == QLatin1String("http503"))
        QVERIFY(server().addFault(StoreServerFault::httpStatus(route, 503)));
    else if (fault == QLatin1String("envelope50002"))
        QVERIFY(server().addFault(StoreServerFault::envelopeStatus(route, 50002)));
    else if (fault == QLatin1String("garbage"))
        QVERIFY(server().addFault(StoreServerFault::garbage(route)));

    Shown shown;
    shown.card->setAppData(application());
    QVERIFY(loaded(*shown.card));
    MyCommentEditTextWidget *editor = shown.card->myComment()->editor();
    QTest::keyClicks(editor->textInput()->textEdit(), QStringLiteral("Try again"));
    QVERIFY(server().clearRequests());
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(messagesIn(shown.window.get()), QStringList{message}, 15000);
    // The text and the editor stay as they were, so the user can send again without typing anew.
    QCOMPARE(editor->getText(), QStringLiteral("Try again"));
    QCOMPARE(shown.card->myComment()->state(), MyCommentDisplayWidget::Edit);
    // Failed: the next click posts again, and nothing was refreshed.
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    // The first message is still listed, so the second failure makes two.
    QTRY_COMPARE_WITH_TIMEOUT(messagesIn(shown.window.get()).size(), 2, 15000);
    QVERIFY(settle());
    QCOMPARE(matching(server(), isPost).size(), 2);
    // The requests of the first load were cleared above, so any found here would be a refresh. The
    // two posts do not count as such.
    QVERIFY(matching(server(), isComment).isEmpty());
}

void TestRatingsCard::pagesAsTheColumnEndAsks()
{
    Shown shown;
    DetailPageScoreAndCommentCard *card = shown.card;
    CommentListWidget *list = card->commentList();
    const QString route = QStringLiteral("comments");
    // Holds page 2 alone and is set before the card loads, so page 1 comes through while the next
    // page can be kept on its way as long as the case needs.
    QVERIFY(server().addFault(StoreServerFault::held(route).matching(QStringLiteral("req_page_num=2"))));
    card->setAppData(application());
    QVERIFY(loaded(*card));

    // Page 2, once however often the column's end asks while it is on its way.
    card->requestCommentData();
    QVERIFY(QTest::qWaitFor([&]() { return matching(server(), isPage).size() == 2; }, 15000));
    card->requestCommentData();
    card->requestCommentData();
    // The number released is the number held: a 1 shows that the repeated calls sent no second
    // request for page 2.
    QCOMPARE(server().release(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(rows(*card), 20, 15000);
    QVERIFY(server().clearFaults());
    QVERIFY(settle());
    QList<StoreServerRequest> pages = matching(server(), isPage);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pageOf(pages.at(1)), QStringLiteral("2"));
    QCOMPARE(list->currentPage(), 2);

    // A failed page 3 keeps pages 1 and 2 and no error view, and is asked
    // again at the next end of the column.
    QVERIFY(server().addFault(
        StoreServerFault::httpStatus(route, 503).matching(QStringLiteral("req_page_num=3")).times(1)));
    // A new spy, made after page 2 is in, so its first entry is the answer for page 3.
    QueuedSpy answered(m_client.get(), &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish);
    card->requestCommentData();
    QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), 15000);
    QCoreApplication::processEvents();
    QCOMPARE(answered.first().at(1).value<StoreService::ServicesInterface>(), StoreService::ServicesNetworkError);
    QCOMPARE(rows(*card), 20);
    QVERIFY(list->errorLine()->isHidden());
    QVERIFY(!list->commentList()->isHidden());
    QVERIFY(list->spinner()->isHidden());
    // The page counter stays at 2 after the failure. Had it moved on, the next call would ask for
    // page 4 and lose the comments in between.
    QCOMPARE(list->currentPage(), 2);
    QVERIFY(list->hasNextPage());

    card->requestCommentData();
    // The fault was good for one request, so page 3 now arrives with the last 5 comments: 20 + 5 =
    // 25.
    QTRY_COMPARE_WITH_TIMEOUT(rows(*card), 25, 15000);
    QVERIFY(!list->hasNextPage());
    // The last page is there: the end of the column asks for nothing more.
    card->requestCommentData();
    QVERIFY(settle());
    pages = matching(server(), isPage);
    // Page 1, page 2, page 3 failed and page 3 again make 4. The call after the last page adds
    // none.
    QCOMPARE(pages.size(), 4);
    QCOMPARE(pageOf(pages.at(2)), QStringLiteral("3"));
    QCOMPARE(pageOf(pages.at(3)), QStringLiteral("3"));
    QCOMPARE(rows(*card), 25);
}

void TestRatingsCard::aFailedFirstPageShowsTheErrorView()
{
    // Valid for one request, so the first try for page 1 fails and the refresh further down
    // succeeds.
    QVERIFY(server().addFault(StoreServerFault::httpStatus(QStringLiteral("comments"), 503)
                                  .matching(QStringLiteral("req_page_num=1"))
                                  .times(1)));
    Shown shown;
    CommentListWidget *list = shown.card->commentList();
    QueuedSpy answered(m_client.get(), &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish);
    shown.card->setAppData(application());
    QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), 15000);
    QTRY_VERIFY(!list->errorLine()->isHidden());
    QVERIFY(list->commentList()->isHidden());
    // Nothing to page yet: the column's end asks for nothing.
    shown.card->requestCommentData();
    QVERIFY(settle());
    // Still the failed request alone. After a failed first page, a call from the column's end does
    // not count as a retry; that is left to the refresh button.
    QCOMPARE(matching(server(), isPage).size(), 1);
    // Its refresh asks for page 1 again.
    list->errorLine()->refreshButton()->click();
    QVERIFY(loaded(*shown.card));
    QVERIFY(list->errorLine()->isHidden());
    const QList<StoreServerRequest> pages = matching(server(), isPage);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pageOf(pages.at(1)), QStringLiteral("1"));
}

void TestRatingsCard::tagsAndAPostAgree()
{
    Shown shown;
    DetailPageScoreAndCommentCard *card = shown.card;
    card->setAppData(application());
    QVERIFY(loaded(*card));
    const QList<CommentTagItemWidget *> chips = card->commentList()->tagsWidget()->chips();
    QVERIFY(!chips.isEmpty());
    CommentTagItemWidget *chip = chips.first();
    // Kept before the click, so the checks need not ask the chip again after the list has
    // reloaded.
    const int tag = chip->tagId();
    QVERIFY(server().clearRequests());

    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(card->selectedTagId(), tag);
    // The tag leaves 5 comments of the 10 on the page. The different number makes this a true
    // wait, as the old list cannot meet it.
    QVERIFY(loaded(*card, 5));
    QVERIFY(settle());
    QList<StoreServerRequest> pages = matching(server(), isPage);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages.first().queryItems().queryItemValue(QStringLiteral("tagId")), QString::number(tag));
    QCOMPARE(pageOf(pages.first()), QStringLiteral("1"));

    // A post reloads page 1 without the tag, and no tag is selected.
    MyCommentEditTextWidget *editor = card->myComment()->editor();
    QTest::keyClicks(editor->textInput()->textEdit(), QStringLiteral("Tagged or not"));
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    // From 5 rows back to 10, so again the old list cannot pass for the new one.
    QVERIFY(loaded(*card, 10));
    QCOMPARE(card->selectedTagId(), 0);
    QVERIFY(settle());
    pages = matching(server(), isPage);
    QCOMPARE(pages.size(), 2);
    QVERIFY(!pages.at(1).queryItems().hasQueryItem(QStringLiteral("tagId")));
    // The chips are asked for again, not taken from the list kept above, since the reload may have
    // made new ones.
    for (const CommentTagItemWidget *shownChip : card->commentList()->tagsWidget()->chips())
        QVERIFY(!shownChip->selected());
}

void TestRatingsCard::ownCommentDelete_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("deletes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");

    QTest::newRow("Cancel") << "cancel" << "" << 0 << "" << "Display";
    QTest::newRow("Escape") << "escape" << "" << 0 << "" << "Display";
    QTest::newRow("closed") << "close" << "" << 0 << "" << "Display";
    QTest::newRow("Delete") << "delete" << "" << 1 << "" << "Edit";
    // The dialog reports "closed" after its Delete button here. That must not be taken for a
    // Cancel that calls the delete off.
    QTest::newRow("Delete, then \"closed\"") << "delete-closed" << "" << 1 << "" << "Edit";
    // The request goes out and is refused, so the comment stays on display and the user is told.
    QTest::newRow("Delete, refused") << "delete" << "http503" << 1 << "Failed to delete your comment" << "Display";
}

void TestRatingsCard::ownCommentDelete()
{
    QFETCH(QString, answer);
    QFETCH(QString, fault);
    QFETCH(int, deletes);
    QFETCH(QString, message);
    QFETCH(QString, state);
    // Posted before the card is made, so the card finds it while loading and starts in the Display
    // state, where there is something to delete.
    QCOMPARE(postAsTheUser(false, QStringLiteral("Mine to delete")), QStringLiteral("posted"));
    // A delete that goes through waits for the test's word.
    const bool held = fault.isEmpty();
    // Rows that send no delete get the hold as well; there it simply catches nothing and is not
    // released.
    if (held)
        QVERIFY(server().addFault(StoreServerFault::held(QStringLiteral("deleteComment"))));
    else
        QVERIFY(server().addFault(StoreServerFault::httpStatus(QStringLiteral("deleteComment"), 503)));

    Shown shown;
    DetailPageScoreAndCommentCard *card = shown.card;
    MyCommentDisplayWidget *block = card->myComment();
    card->setAppData(application());
    QVERIFY(loaded(*card, 10));
    QCOMPARE(block->state(), MyCommentDisplayWidget::Display);
    // Copied now, because the block no longer shows this comment once it is deleted, and the path
    // of the request is checked against it.
    const QString commentId = block->comment().id;
    QVERIFY(server().clearRequests());

    Rvk::Widget::DDialog *dialog = card->deleteDialog();
    block->deleteButton()->click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->message(), QStringLiteral("Are you sure you want to delete this comment?"));
    // The block counts as deleting from the moment the question is open, not only from the request
    // on. Each way out of the dialog has to end this again, which is checked further down.
    QVERIFY(block->isDeleting());
    // Connected before the dialog is answered, so the result of the delete cannot slip past.
    QueuedSpy removed(m_client.get(), &CWareloftCommentsInterface::sigRemoveCommentFinish);
    if (answer == QLatin1String("cancel"))
        dialog->getButton(0)->click();
    else if (answer == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (answer == QLatin1String("close"))
        dialog->close();
    else
        dialog->getButton(1)->click();
    // A toolkit's dialog may say "closed" after its button as well.
    if (answer == QLatin1String("delete-closed"))
        Q_EMIT dialog->closed();
    QVERIFY(dialog->isHidden());
    // The client's requests go out on parallel connections: the delete may
    // reach the stand-in after the requests that settle() sends behind it.
    if (deletes)
        QVERIFY(QTest::qWaitFor([&]() { return matching(server(), isDelete).size() >= deletes; }, 15000));
    QVERIFY(settle());
    QCOMPARE(matching(server(), isDelete).size(), deletes);
    if (deletes) {
        QCOMPARE(matching(server(), isDelete).first().path,
                 QStringLiteral("/store-dist-comment/comment/") + commentId);
        if (held) {
            // Until the answer the block takes no second delete.
            QVERIFY(block->isDeleting());
            // Exactly one delete was waiting, even in the row where "closed" followed the button.
            QCOMPARE(server().release(), 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(removed.size(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(stateName(block->state()), state, 15000);
        QVERIFY(loaded(*card, 10));
    }
    // Holds for every row: after a cancel, a success and a refusal alike. A block left deleting
    // would take no further delete.
    QVERIFY(!block->isDeleting());
    QCOMPARE(stateName(block->state()), state);
    QCOMPARE(messagesIn(shown.window.get()), message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(settle());
    // A deleted comment asks for the own comment and page 1 anew; nothing else does.
    const bool deleted = deletes == 1 && fault.isEmpty();
    QCOMPARE(matching(server(), isOwnComment).size(), deleted ? 1 : 0);
    QCOMPARE(matching(server(), isPage).size(), deleted ? 1 : 0);
    // The block takes the next delete.
    if (state == QLatin1String("Display")) {
        // Opening the question a second time shows that the block is free again. It is cancelled
        // so that no further request goes out.
        block->deleteButton()->click();
        QVERIFY(dialog->isVisible());
        dialog->getButton(0)->click();
    }
}

void TestRatingsCard::replyDeleteStaysOne_data()
{
    QTest::addColumn<QString>("order");
    // The names give the order of the two events: the server's answer and the dialog's "closed".
    // The test reads them from this text, by its start for a "closed" that comes first and by the
    // whole word for one that comes after.
    QTest::newRow("answer, then \"closed\"") << "answer-close";
    QTest::newRow("\"closed\", then the answer") << "close-answer";
    QTest::newRow("no \"closed\"") << "answer";
}

void TestRatingsCard::replyDeleteStaysOne()
{
    QFETCH(QString, order);
    // The id made by the server is needed twice: to name the reply to the card and to check the
    // path of the delete.
    const QString replyId = postAsTheUser(true, QStringLiteral("My reply"));
    QVERIFY(!replyId.isEmpty());
    // The answer is held so that the case decides whether "closed" comes before or after it.
    QVERIFY(server().addFault(StoreServerFault::held(QStringLiteral("deleteComment"))));

    Shown shown;
    DetailPageScoreAndCommentCard *card = shown.card;
    card->setAppData(application());
    QVERIFY(loaded(*card, 10));
    QVERIFY(server().clearRequests());

    Rvk::Widget::DDialog *dialog = card->deleteDialog();
    QSignalSpy closed(dialog, &Rvk::Widget::DDialog::closed);
    // The list's signal is emitted directly with the ids of the comment and the reply, so no row
    // has to be unfolded and clicked to reach the question.
    Q_EMIT card->commentList()->sigDeleteReply(QStringLiteral("c10020n01"), replyId);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->message(), QStringLiteral("Are you sure you want to delete this reply?"));
    dialog->getButton(1)->click();
    QVERIFY(dialog->isHidden());
    // Our dialog says "closed" only when it is closed.
    QVERIFY(closed.isEmpty());
    QVERIFY(QTest::qWaitFor([&]() { return !matching(server(), isDelete).isEmpty(); }, 15000));

    QueuedSpy removed(m_client.get(), &CWareloftCommentsInterface::sigRemoveCommentFinish);
    // Whether a toolkit's dialog also says "closed" after a button, and
    // when, is its own affair.
    if (order.startsWith(QLatin1String("close")))
        Q_EMIT dialog->closed();
    QCOMPARE(server().release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!removed.isEmpty(), 15000);
    QCOMPARE(removed.first().at(1).value<StoreService::ServicesInterface>(), StoreService::ServicesSuccess);
    if (order == QLatin1String("answer-close"))
        Q_EMIT dialog->closed();
    // The replies of the comment are read again; the own comment and the
    // list are left as they are.
    QVERIFY(QTest::qWaitFor([&]() { return !matching(server(), isReplies).isEmpty(); }, 15000));
    QVERIFY(settle());
    const QList<StoreServerRequest> deletes = matching(server(), isDelete);
    QCOMPARE(deletes.size(), 1);
    QCOMPARE(deletes.first().path, QStringLiteral("/store-dist-comment/comment/") + replyId);
    const QList<StoreServerRequest> replies = matching(server(), isReplies);
    QCOMPARE(replies.size(), 1);
    // The replies are read for the comment they belong to, not for the id of the deleted reply.
    QCOMPARE(replies.first().queryItems().queryItemValue(QStringLiteral("commentId")), QStringLiteral("c10020n01"));
    QVERIFY(matching(server(), isComment).isEmpty());
    QCOMPARE(rows(*card), 10);
    QCOMPARE(card->myComment()->state(), MyCommentDisplayWidget::Edit);
    // Deleting a reply uses the same dialog as the own comment, but must not leave the own
    // comment's block marked as deleting.
    QVERIFY(!card->myComment()->isDeleting());
    QVERIFY(messagesIn(shown.window.get()).isEmpty());
}

void TestRatingsCard::foreignAnswersChangeNothing()
{
    Shown shown;
    DetailPageScoreAndCommentCard *card = shown.card;
    QueuedSpy pages(m_client.get(), &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish);
    QueuedSpy scores(CSingleton<CAppScoreServicesInterface>::getInstace(),
                     &CAppScoreServicesInterface::sigReplyAppScoreData);
    card->setAppData(application());
    QVERIFY(loaded(*card));
    QTRY_VERIFY_WITH_TIMEOUT(!scores.isEmpty(), 15000);
    // The ids of answers the card has taken. The signals below pair them with a wrong application,
    // or the right application with an id raised by 1000, so that one half fits each time.
    const quint64 pageId = pages.first().first().toULongLong();
    const quint64 scoreId = scores.first().first().toULongLong();
    // A real page with its comments, so if the card took it wrongly the rows would show it.
    const StoreService::AppCommentDatas page = pages.first().at(3).value<StoreService::AppCommentDatas>();

    StoreService::AppScore score;
    // The user has not rated in this case, so the stars stand at 0, and a score of 4 taken by
    // mistake would be seen at once.
    score.myScore = 4;
    CAppScoreServicesInterface *scoreClient = CSingleton<CAppScoreServicesInterface>::getInstace();
    // Its own id, for another application; another id, for its application.
    Q_EMIT m_client.get()->sigGetAppDetailPageCommentsFinish(pageId, StoreService::ServicesSuccess, 10001, page);
    Q_EMIT m_client.get()->sigGetAppDetailPageCommentsFinish(pageId + 1000, StoreService::ServicesSuccess, kAppId,
                                                             page);
    Q_EMIT m_client.get()->sigGetAppDetailPageCommentsFinish(pageId + 1000, StoreService::ServicesNetworkError, kAppId,
                                                             StoreService::AppCommentDatas());
    Q_EMIT scoreClient->sigReplyAppScoreData(scoreId, StoreService::ServicesSuccess, QStringLiteral("10001"), score);
    Q_EMIT scoreClient->sigReplyAppScoreData(scoreId + 1000, StoreService::ServicesSuccess, QStringLiteral("10020"),
                                             score);
    // Fits by application but carries id 0 and an error; the own comment must stay in the editor.
    Q_EMIT m_client.get()->sigGetAppMyCommentFinish(0, StoreService::ServicesNetworkError, kAppId,
                                                    StoreService::CommentData());
    // Gives slots connected through the event queue their turn, so that unchanged values mean
    // refused answers and not waiting ones.
    QCoreApplication::processEvents();
    QCOMPARE(rows(*card), 10);
    QVERIFY(card->commentList()->errorLine()->isHidden());
    QCOMPARE(card->myRatingStars()->getHighligntCount(), 0);
    QCOMPARE(card->myComment()->state(), MyCommentDisplayWidget::Edit);
}

void TestRatingsCard::signedOut()
{
    Shown shown;
    DetailPageScoreAndCommentCard *card = shown.card;
    card->setAppData(application());
    QVERIFY(loaded(*card));
    QVERIFY(settle());
    QVERIFY(server().clearRequests());

    // Signing out asks for the score and page 1 again; the own comment is
    // the editor, not asked for.
    g_token.set(QString());
    // The token is emptied before this, since signing out sets off the reload, and its requests
    // should already go without one.
    QVERIFY(signOut());
    // The new requests have to be awaited first: the card still has its 10 rows from before, so
    // loaded() by itself would return at once.
    QVERIFY(QTest::qWaitFor(
        [&]() { return matching(server(), isScore).size() == 1 && matching(server(), isPage).size() == 1; }, 15000));
    QVERIFY(loaded(*card));
    QVERIFY(settle());
    QCOMPARE(card->myComment()->state(), MyCommentDisplayWidget::Edit);
    QCOMPARE(matching(server(), isScore).size(), 1);
    QCOMPARE(matching(server(), isPage).size(), 1);
    QVERIFY(matching(server(), isOwnComment).isEmpty());

    // Rating and sending ask for a sign-in first, and send nothing.
    QTest::mouseClick(card->myRatingStars()->findChildren<starContainer *>().at(3), Qt::LeftButton);
    QVERIFY(card->loginDialog()->isVisible());
    QCOMPARE(card->loginDialog()->messageLabel()->text(), QStringLiteral("Rate the app after sign-in"));
    // Hidden by hand, so that finding it visible after the send means that it was opened again,
    // with the other message.
    card->loginDialog()->hide();
    MyCommentEditTextWidget *editor = card->myComment()->editor();
    QTest::keyClicks(editor->textInput()->textEdit(), QStringLiteral("Later"));
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    QVERIFY(card->loginDialog()->isVisible());
    QCOMPARE(card->loginDialog()->messageLabel()->text(),
             QStringLiteral("Sign in first, and then comment after using it"));
    card->loginDialog()->hide();
    QVERIFY(card->messageDialog()->isHidden());
    QVERIFY(settle());
    QVERIFY(matching(server(), [](const StoreServerRequest &r) {
                return isPost(r) || r.route == QLatin1String("putAppScore");
            }).isEmpty());

    // Signed in again: the steps of the login change nothing; its end asks
    // for the score, page 1 and the own comment, once each.
    QVERIFY(server().clearRequests());
    g_token.set(QStringLiteral("tester"));
    // The spy is made before the sign-in, so it also records the steps that pass while signIn() is
    // still waiting.
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QVERIFY(signIn());
    QList<int> states;
    for (const QList<QVariant> &arguments : changes)
        states.append(arguments.constFirst().value<LoginState>());
    // The sign-in ends logged in and has passed through both steps checked below. With that known,
    // the single requests counted at the end show that those steps set off no loading of their
    // own.
    QCOMPARE(states.constLast(), int(StoreService::LoggedIn));
    QVERIFY(states.contains(StoreService::Authorising));
    QVERIFY(states.contains(StoreService::FetchingToken));
    QVERIFY(QTest::qWaitFor([&]() { return matching(server(), isOwnComment).size() == 1; }, 15000));
    QVERIFY(loaded(*card));
    QVERIFY(settle());
    // Counted after settle(), so a second round that came late would be seen. The requests of the
    // signed-out part were cleared before the sign-in.
    QCOMPARE(matching(server(), isScore).size(), 1);
    QCOMPARE(matching(server(), isPage).size(), 1);
    QCOMPARE(matching(server(), isOwnComment).size(), 1);
}

void TestRatingsCard::looks()
{
    // Made beforehand, so that the picture shows the block with a comment of the user and not the
    // empty editor.
    QCOMPARE(postAsTheUser(false, QStringLiteral("Does what it says &#1F001;")), QStringLiteral("posted"));
    Shown shown;
    DetailPageScoreAndCommentCard *card = shown.card;
    StoreService::_CardType header;
    header.card_type = 36;
    StoreService::_ScoreInfo record;
    record.totalScore = 4;
    record.totalPerson = 4500;
    record.scoreLevel = levels(QStringLiteral("5:2900 4:1300 3:210 2:40 1:50"));
    card->updateData(header, &record);
    card->setAppData(application());
    QVERIFY(loaded(*card, 10));
    QCOMPARE(card->myComment()->state(), MyCommentDisplayWidget::Display);
    // The entries add up to 4500, and each share is cut to a whole number: 2900 gives 64.4 and so
    // 64, 1300 gives 28.9 and so 28, 210 gives 4.7 and so 4, 40 gives 0.9 and so 0, 50 gives 1.1
    // and so 1.
    QCOMPARE(barValues(*card), (QList<int>{64, 28, 4, 0, 1}));
    // The comments are laid out once the list has its height.
    QTRY_VERIFY(card->commentList()->commentList()->height() > 0);
    // Waits until the card has grown to the size its content asks for; a picture taken earlier
    // could cut off the lower part.
    QTRY_VERIFY(card->height() >= card->sizeHint().height());
    QVERIFY(WidgetPictures::saveInBothPalettes(card, QStringLiteral("ratingscard")));
}

QTEST_MAIN(TestRatingsCard)
#include "tst_ratingscard.moc"
