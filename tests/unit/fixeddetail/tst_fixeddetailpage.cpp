// The fixed-layout detail page as the router makes it under "app", against
// the store-server stand-in (its own replies, and replies of other card
// types served as fault bodies), the real status hub and the package daemon
// and install-policy stand-ins between private buses. Each case is a script
// of what the server or the user does and the state the page then shows.
#include "../cards/cardpage.h"
#include "../cards/cardsworld.h"
#include "../installgate/gatefixture.h"
#include "widgetpictures.h"

#include "cards/bannerdoublecard.h"
#include "cards/filletedimagelabel.h"
#include "cards/smallrecmmendcard.h"
#include "controls/appbundlebutton.h"
#include "controls/apppackagemodecheckbox.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/custompushbutton.h"
#include "controls/detailstrips.h"
#include "controls/downloadbtn.h"
#include "controls/expandabletextedit.h"
#include "controls/imageviewer.h"
#include "controls/infotooltiptextlabel.h"
#include "controls/rightcontrolwidget.h"
#include "controls/scorecontainer.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/switchpagewidget.h"
#include "controls/tagslabel.h"
#include "page/infowidget.h"
#include "routing/pageitemfactory.h"
#include "services/catalogue/cardjson.h"
#include "services/cservicesinterfaceex.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

using W = CardsWorld;
const QString kAcl = QStringLiteral("com.orvane.daemon.ACL");
// Upper bound in milliseconds for each wait that takes it. A wait ends as soon as its condition
// holds, so the size of the bound costs time only where a case is about to fail.
constexpr int kWaitMs = 20000;
// The stand-in's application-detail address of Quill Writer, not installed.
const QString kWriterAddress = QStringLiteral("app_detail_info/org.quillworks.writer:1");
// The address the fault bodies below answer for.
const QString kSampleAddress = QStringLiteral("app_detail_info/org.example.sample");

// Spells a load state so that a whole sequence of reports can be compared as one text such as
// "Loading LoadSuccess". A value outside 0 to 4 comes out as its number, which keeps the lookup
// inside the table and still shows up in a failed comparison.
QString stateName(StoreService::LoadingState state)
{
    // Indexed by the enum's numeric value, so the names must stand in the order of the values of
    // LoadingState. A state added in the middle shifts every name after it.
    static const char *const names[] = {"NoLoad", "Loading", "LoadSuccess", "LoadError", "LoadInterfaceError"};
    return int(state) >= 0 && int(state) < 5 ? QString::fromLatin1(names[int(state)]) : QString::number(int(state));
}

// Writes numbers blank-separated for comparison with a data row: {0, 2} gives "0 2". An empty list
// gives "-", so a row can say "none" in a way that differs from a column left blank by mistake.
QString join(const QList<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts.isEmpty() ? QStringLiteral("-") : texts.join(QLatin1Char(' '));
}

// A detail card body with every column of the information row known.
QJsonObject sampleDetail()
{
    // The base most cases start from: they copy it and overwrite single keys, since insert()
    // replaces a key already there. Several values are compared literally elsewhere ("Sample",
    // "1.2.3", "Example Ltd"), so a change here has to be carried into those cases. The one-line
    // description stays below the two rows from which the "More" button matters.
    return QJsonObject{
        {"id", "90001"},
        {"appid", 90001},
        {"package_name", "org.example.sample"},
        {"pkgInstallMode", 1},
        {"package_version", "1.2.3"},
        {"file_size", 2 * 1024 * 1024},
        {"category_name", "Office"},
        {"dev_name", "Example Ltd"},
        {"update_date", "2024-03-01 10:00:00"},
        {"down_count", 12345},
        {"name", "Sample"},
        {"brief_info", "What Sample does"},
        {"package_mode", 0},
        {"desc_info", "One short line."},
        {"update_desc", "Fixes."},
        {"score_info", QJsonObject{{"totalScore", 4}, {"totalPerson", 10}}},
    };
}

// Wraps data in the envelope of one card. The type number decides how the page treats the card;
// the id and the names are derived from it merely to tell cards apart. The data is put in as
// given, so its shape has to suit the type.
QJsonObject card(int type, const QJsonValue &datas)
{
    return QJsonObject{{"card_def", QJsonObject{{"id", QStringLiteral("card-%1").arg(type)},
                                                {"card_name", QStringLiteral("card-%1").arg(type)},
                                                {"card_type", type},
                                                {"name", QStringLiteral("Card %1").arg(type)},
                                                {"max_rows", 1}}},
                       {"datas", datas}};
}

// A type 16 card, the kind that makes the page show a card page in place of the detail column.
// Besides its use in a reply, it serves as a reply that would visibly change the page if it were
// wrongly accepted.
QJsonObject noResult()
{
    return card(16, QJsonObject{{"word", "Nothing found"}});
}

// Builds a successful reply around the cards. An empty array still gives a well-formed reply with
// status 200, which is how a reply without any card differs from a failed one.
QByteArray body(const QJsonArray &cards)
{
    return QJsonDocument(QJsonObject{{"status", 200}, {"desc", "success"}, {"datas", cards}})
        .toJson(QJsonDocument::Compact);
}

// "mode/address" entries, blank-separated, in the server's order.
QJsonArray bundles(const QString &text)
{
    // "2/P 0/N" becomes mode 2 with uri "app/P", sort 1 and appid 90001, then mode 0 with uri
    // "app/N", sort 2 and appid 90002. Empty text gives an empty array, because empty parts are
    // skipped.
    QJsonArray list;
    int sort = 1;
    for (const QString &entry : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        list.append(QJsonObject{{"appid", 90000 + sort},
                                {"package_mode", entry.section(QLatin1Char('/'), 0, 0).toInt()},
                                {"pkgInstallMode", 1},
                                {"sort", sort},
                                {"uri", QStringLiteral("app/") + entry.section(QLatin1Char('/'), 1, 1)}});
        // Counts up with the position in the text, so the order received is also the order by
        // sort, whatever the modes are.
        ++sort;
    }
    return list;
}

// Every text of a document and whether a picture stands in it.
QString documentText(QTextDocument *document, bool *image)
{
    *image = false;
    // A picture in a text document is a fragment with an image format, so each fragment of each
    // block has to be looked at; the plain text alone would not name it. Once found, the flag
    // stays true through the remaining fragments.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            *image = *image || it.fragment().charFormat().isImageFormat();
    }
    return document->toPlainText();
}

// A page made by the registry under "app", shown at a size, and what it
// reported.
class OpenedPage
{
public:
    // The page is created first and the spies are attached to it next, so signals sent during
    // construction are not recorded, while those caused by resize(), show() and open() are. The
    // object is meant for one load, see open().
    explicit OpenedPage(const QSize &size = QSize(1100, 800))
        : owner(PageItemFactory::instance()->create(QStringLiteral("app")))
        , page(qobject_cast<InfoWidget *>(owner.data()))
        , reports(owner.data(), &PageItem::sigLoadComplete)
        , feedback(owner.data(), &PageItem::sigFeedBackVisible)
    {
        // Sized before it is shown, so the first layout already happens at the size under test.
        owner->resize(size);
        owner->show();
    }

    // The load states in the order they were reported, repeats included. Comparing the whole text
    // therefore also catches a report too many.
    QString states() const
    {
        QStringList names;
        for (const QList<QVariant> &report : reports)
            names.append(stateName(report.at(0).value<StoreService::LoadingState>()));
        return names.join(QLatin1Char(' '));
    }

    // setParam, then the report that ends the load.
    bool open(const QString &address)
    {
        // The reports are read from the spy's list and not awaited as new signals, so an end
        // reported while setParam() still runs is not missed. True means that the load ended, in
        // success or in error; callers compare states() for the outcome. A second open() on the
        // same object would return at once on the first load's end.
        page->setParam(address);
        return QTest::qWaitFor(
            [this] {
                // The spy is itself a list; as_const keeps the loop from detaching it on every
                // poll.
                for (const QList<QVariant> &report : std::as_const(reports)) {
                    if (report.at(0).value<StoreService::LoadingState>() != StoreService::Loading)
                        return true;
                }
                return false;
            },
            kWaitMs);
    }

    // Has to stay the first member: page and both spies are initialised from it, and members are
    // initialised in the order of declaration. It also owns the object that page points to, and
    // goes after the spies.
    QSharedPointer<PageItem> owner;
    // The same object as owner, as its concrete type. Not owned here.
    InfoWidget *page;
    QSignalSpy reports;
    QSignalSpy feedback;
};

} // namespace

// All cases share one staged world, one router recorder and one policy control, while each case
// makes its own page. A case usually plants a reply with serve() or sample(), lets the page load
// it, then compares the page's state with a data row. init() clears what earlier rows left in the
// shared objects, so planting has to happen inside the case.
class TestFixedDetailPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row, not once for each test function, so
    // replies planted for one row do not reach the next.
    void init();
    void cleanup();
    void cleanupTestCase();

    void requestForm_data();
    void requestForm();
    void replyOutcome_data();
    void replyOutcome();
    void otherRepliesAreDropped();
    void applicationPage();
    void installFromTheHeader();
    void variantSwitch_data();
    void variantSwitch();
    void infoRowColumns_data();
    void infoRowColumns();
    void packageNameElidedAndCopied();
    void screenshotModes_data();
    void screenshotModes();
    void descriptionMoreButton_data();
    void descriptionMoreButton();
    void serverMarkupShowsAsText();
    void headerWidthAndHorizontalScrolling_data();
    void headerWidthAndHorizontalScrolling();
    void screenshotClickOpensTheViewer();
    void wheelOverTheHeaderScrollsTheColumn();
    void backToTop();

private:
    // A page of the sample application, `detail` served for its address.
    std::unique_ptr<OpenedPage> sample(const QJsonObject &detail, const QSize &size = QSize(1100, 800));
    // Plants a reply for one route and one address, to be answered by the server when the page
    // asks. It must run before open(), and it returns false when addFault() gives 0.
    bool serve(const QString &route, const QString &address, const QJsonArray &cards)
    {
        StoreServerFault fault = StoreServerFault::body(route, body(cards));
        // Ties the reply to this address, so that another request on the same route does not take
        // it.
        fault.matching(address);
        return m_world.staged().server().addFault(fault) != 0;
    }

    // Declared first so that it is destroyed last, after the recorder and the policy control that
    // work with it.
    CardsWorld m_world;
    std::unique_ptr<RouterRecorder> m_router;
    std::unique_ptr<StandinControl> m_acl;
    QTemporaryDir m_dfDir;
    // Set by the case that installs a package and read by cleanup(), which then puts the packages
    // back.
    bool m_packagesChanged = false;
};

// A failed check here makes Qt Test skip the cases. The world has to start first, because the
// directory, the policy control and the installed-package question below depend on it.
void TestFixedDetailPage::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY(m_dfDir.isValid());
    QVERIFY(QDir(m_world.staged().root()).mkpath(QStringLiteral("var")));
    m_acl = std::make_unique<StandinControl>(kAcl);
    QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
    m_router = std::make_unique<RouterRecorder>();
    // installFromTheHeader() begins with an Install button, which holds only if this package is
    // absent at the start.
    QVERIFY(!BaseCard::isInstalledPackage(W::writer()));
}

void TestFixedDetailPage::init()
{
    // A process-wide flag, not part of any page, so it has to be set back explicitly for each row.
    Utils::setWareLoftNeedForceUpgrade(false);
    QVERIFY(m_acl->reset());
    // Calls are searched and listed by name later; one left over from an earlier row would satisfy
    // waitForCall() at once.
    QVERIFY(m_world.daemon().clearCalls());
    // Takes back the replies planted by earlier rows, most of which use the same route and the
    // same sample address.
    QVERIFY(m_world.staged().server().reset());
    GateFixture::stageDf(m_dfDir.path(), 100000000);
    // Cases compare the recorder's whole text with one entry, so an entry from an earlier row
    // would make them fail.
    m_router->clear();
}

void TestFixedDetailPage::cleanup()
{
    // Runs after a failed case too, which is why the flag is set before the install is started and
    // not after it succeeded.
    QVERIFY(m_world.restoreIfChanged(m_packagesChanged));
}

void TestFixedDetailPage::cleanupTestCase()
{
    // Ends the recorder while the application object and the world still exist. The remaining
    // members go with the test object, in reverse order of declaration.
    m_router.reset();
}

// Plants the detail, opens the page and insists on one clean load. Every failure comes back as a
// null pointer, so callers check the result before they use it.
std::unique_ptr<OpenedPage> TestFixedDetailPage::sample(const QJsonObject &detail, const QSize &size)
{
    if (!serve(QStringLiteral("appDetail"), kSampleAddress, QJsonArray{card(8, detail)}))
        return nullptr;
    auto opened = std::make_unique<OpenedPage>(size);
    // The exact sequence is demanded: a page that loads twice, or reports an error first, is
    // refused as well.
    if (!opened->open(kSampleAddress) || opened->states() != QLatin1String("Loading LoadSuccess")) {
        // The null result carries no reason, so the states seen are logged before the page is
        // dropped.
        qWarning() << "sample page:" << opened->states();
        return nullptr;
    }
    return opened;
}

// An application-detail address goes to the application-detail service,
// any other one as tab page 1 of 5.
void TestFixedDetailPage::requestForm_data()
{
    // "query" holds the items the request must contain; items beyond them are not compared. An
    // empty one checks nothing of the query.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("query");
    QTest::newRow("application-detail address") << kSampleAddress << "appDetail" << "";
    QTest::newRow("any other address") << "app/90001" << "tabDetail" << "req_page_num=1&max_results=5";
}

void TestFixedDetailPage::requestForm()
{
    QFETCH(QString, address);
    QFETCH(QString, route);
    QFETCH(QString, query);
    // The reply is planted on the expected route. A page that asked another route would not get
    // this body, and the name and the request count below would not fit.
    QVERIFY(serve(route, address, QJsonArray{card(8, sampleDetail())}));
    OpenedPage opened;
    QVERIFY(opened.open(address));
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess"));
    QCOMPARE(opened.page->getParam(), address);
    // Counts the requests of this route alone; exactly one shows that opening does not ask twice.
    const QList<StoreServerRequest> requests = m_world.staged().server().requests(route);
    QCOMPARE(requests.size(), 1);
    // The address may travel percent-encoded, so the path is decoded before the comparison. Only
    // its end is compared, as the service's own prefix stands before it.
    QVERIFY2(QUrl::fromPercentEncoding(requests.first().path.toUtf8()).endsWith(address), qPrintable(requests.first().path));
    // "req_page_num=1&max_results=5" splits into two pairs, each looked up in the request. The
    // empty text gives no pair, and the loop does not run.
    QUrlQuery expected(query);
    for (const auto &item : expected.queryItems())
        QCOMPARE(requests.first().queryItems().queryItemValue(item.first), item.second);
    QCOMPARE(opened.page->nameLabel()->text(), QStringLiteral("Sample"));
}

// The first card of type 8 or 16 decides; without one, or without a usable
// reply, the page host shows its error view.
void TestFixedDetailPage::replyOutcome_data()
{
    // "reply" has three forms: blank-separated card types such as "14 16 8", "envelope N" for a
    // status inside an answered body, and "http N" for a failed HTTP status. "view" is the index
    // in the stacked layout, 0 for the detail column and 1 for the card page. "feedback" lists the
    // reports made about the button, empty for none.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("feedback");
    QTest::newRow("a detail card") << "8" << "Loading LoadSuccess" << 0 << "true";
    // Type 14 decides nothing and is passed over, then 16 comes before 8 and wins. The row "8 16"
    // has the same two deciding types the other way round.
    QTest::newRow("a no-result card first: a card page") << "14 16 8" << "Loading LoadSuccess" << 1 << "false";
    QTest::newRow("the detail card first") << "8 16" << "Loading LoadSuccess" << 0 << "true";
    QTest::newRow("neither 8 nor 16") << "14" << "Loading LoadInterfaceError" << 0 << "";
    QTest::newRow("no card at all") << "" << "Loading LoadInterfaceError" << 0 << "";
    // An answer that arrives but cannot be used ends in LoadInterfaceError, a failed HTTP status
    // in LoadError; this row and the next keep the two apart.
    QTest::newRow("an unusable reply") << "envelope 500" << "Loading LoadInterfaceError" << 0 << "";
    QTest::newRow("no answer") << "http 503" << "Loading LoadError" << 0 << "";
}

void TestFixedDetailPage::replyOutcome()
{
    QFETCH(QString, reply);
    QFETCH(QString, states);
    QFETCH(int, view);
    QFETCH(QString, feedback);
    const QString route = QStringLiteral("appDetail");
    StoreServerControl &server = m_world.staged().server();
    // The text after the first blank is the status: "envelope 500" gives 500.
    if (reply.startsWith(QLatin1String("envelope"))) {
        QVERIFY(server.addFault(StoreServerFault::envelopeStatus(route, reply.section(QLatin1Char(' '), 1).toInt())));
    } else if (reply.startsWith(QLatin1String("http"))) {
        QVERIFY(server.addFault(StoreServerFault::httpStatus(route, reply.section(QLatin1Char(' '), 1).toInt())));
    } else {
        QJsonArray cards;
        // Empty parts are skipped, so the row with no card plants a reply with an empty card list
        // and not one card of type 0.
        for (const QString &type : reply.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (type == QLatin1String("8"))
                cards.append(card(8, sampleDetail()));
            else if (type == QLatin1String("16"))
                cards.append(noResult());
            else
                cards.append(card(type.toInt(), QJsonObject{{"name", "Notice"}, {"desc", "One line."}}));
        }
        QVERIFY(serve(route, kSampleAddress, cards));
    }
    OpenedPage opened;
    QVERIFY(opened.open(kSampleAddress));
    QCOMPARE(opened.states(), states);
    QCOMPARE(opened.page->stackedLayout()->currentIndex(), view);
    // What the page said of the feedback button after its construction,
    // which wants it shown.
    QStringList shown;
    // The reports are joined in order, so a second, contradicting report would be seen too.
    for (const QList<QVariant> &report : std::as_const(opened.feedback))
        shown.append(report.at(0).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(shown.join(QLatin1Char(' ')), feedback);
    // Without a report the button stays wanted, as it is from construction: an empty "feedback"
    // expects true here, and so does "true".
    QCOMPARE(opened.page->getFeedBackVisible(), feedback != QLatin1String("false"));
    if (view == 1) {
        IndexWidget *cards = opened.page->cardPage();
        QVERIFY(cards);
        QVERIFY(cards->isVisible());
        QCOMPARE(cards->parentWidget(), opened.page);
        QVERIFY(!opened.page->scrollArea()->isVisible());
        // Collects the card types in page order. For the reply "14 16 8" this gives "14 16 ",
        // trimmed to "14 16", which equals the reply with " 8" taken out.
        QString types;
        for (const StoreService::_CardDetailInfo &info : cards->accumulatedPage().datas)
            types += QString::number(info.card_def.card_type) + QLatin1Char(' ');
        // The card page makes no card of the detail type.
        QCOMPARE(types.trimmed(), QString(reply).remove(QLatin1String(" 8")));
        QVERIFY(WidgetPictures::saveInBothPalettes(opened.owner.data(), QStringLiteral("fixeddetail-cardpage")));
    } else {
        // The card page is made when a reply calls for it, so a detail page and a failed load have
        // none.
        QVERIFY(!opened.page->cardPage());
    }
}

// Replies to another request, for another address, leave the page as it is.
void TestFixedDetailPage::otherRepliesAreDropped()
{
    std::unique_ptr<OpenedPage> opened = sample(sampleDetail());
    QVERIFY(opened);
    // Holds a no-result card on purpose: accepted, it would switch the page to the card view, so
    // each check at the end would notice.
    StoreService::_Business_Page other;
    QVERIFY(CatalogueJson::parseNavInfoTabPageReplyData(body(QJsonArray{noResult()}), other));
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    const qulonglong id = opened->page->requestId();
    // Each signal is wrong in one respect, first the request number with the right address, then
    // the address with the right number. A page that compared only one of the two would take one
    // of them.
    Q_EMIT client->sigReplyNavInfoTabPageData(id + 1000, StoreService::ServicesSuccess, kSampleAddress, other);
    Q_EMIT client->sigReplyNavInfoTabPageData(id, StoreService::ServicesSuccess, QStringLiteral("app_detail_info/x"), other);
    // Gives a queued connection the chance to deliver before the page is found unchanged.
    QCoreApplication::processEvents();
    QCOMPARE(opened->states(), QStringLiteral("Loading LoadSuccess"));
    QCOMPARE(opened->page->stackedLayout()->currentIndex(), 0);
    QVERIFY(!opened->page->cardPage());
    QCOMPARE(opened->page->nameLabel()->text(), QStringLiteral("Sample"));
}

// Quill Writer's page from the stand-in: header, variant choice,
// screenshots, information row, description, "New features" and related
// applications.
void TestFixedDetailPage::applicationPage()
{
    // Nothing is planted here: the page shows the server's own data, so the literals below belong
    // to that data, and fields without a fixed text are compared with the card the page received.
    OpenedPage opened;
    QVERIFY(opened.open(kWriterAddress));
    QCOMPARE(opened.states(), QStringLiteral("Loading LoadSuccess"));
    InfoWidget *page = opened.page;
    QCOMPARE(page->card().package_name, W::writer());
    QCOMPARE(page->nameLabel()->text(), QStringLiteral("Quill Writer"));
    QCOMPARE(page->summaryLabel()->text(), QStringLiteral("Word processor with styles, tracked changes and DOCX export"));
    // Only the ending is fixed; the count before it and its formatting are left open.
    QVERIFY2(page->downloadsLabel()->text().endsWith(QLatin1String(" downloads")), qPrintable(page->downloadsLabel()->text()));
    QCOMPARE(page->headerStars()->getHighligntCount(), page->card().score_info.totalScore);
    QStringList tags;
    for (TagsLabel *tag : page->tags())
        tags.append(tag->data().uri);
    // Compared as an ordered list, so tags in another order fail as well as missing ones.
    QCOMPARE(tags, (QStringList{QStringLiteral("tagApps/1"), QStringLiteral("tagApps/29"), QStringLiteral("tagApps/28")}));
    // Its variant 10031 is of the same mode: one mode, the Types label.
    QCOMPARE(join(page->bundleButtons()->enabledPackageModes()), QStringLiteral("0"));
    QCOMPARE(page->switchLeft()->currentWidget(), page->typesLabel());
    QCOMPARE(page->recommendedMode(), -1);
    QCOMPARE(page->screenshots().size(), 3);
    QCOMPARE(page->screenshotStrip()->changeRule(), BannerDoubleCard::ScreenshotRule);
    // Asked relative to the content and not with isVisible(), so the answer is about the row
    // itself and not about whether the page around it is on screen.
    QVERIFY(page->infoRow()->isVisibleTo(page->content()));
    QCOMPARE(page->infoValue(InfoWidget::VersionColumn)->text(), QStringLiteral("3.2.1"));
    // completeText() is the whole value even where the label shows a shortened one, so the check
    // does not depend on the column's width.
    QCOMPARE(page->infoValue(InfoWidget::CategoryColumn)->completeText(), page->card().category_name);
    QCOMPARE(page->infoValue(InfoWidget::UpdatedDateColumn)->completeText(), QStringLiteral("2024-05-12"));
    QVERIFY(page->descriptionText()->isVisibleTo(page->content()));
    QVERIFY(!page->descriptionText()->document()->toPlainText().isEmpty());
    QVERIFY(page->newFeaturesSection()->isVisibleTo(page->content()));
    QVERIFY(page->newFeaturesText()->document()->toPlainText().startsWith(QLatin1String("Faster opening")));
    // Holds in both directions: with related applications the section shows, without them it is
    // hidden. The cards inside are looked for only in the first case.
    QCOMPARE(page->relatedSection()->isVisibleTo(page->content()), !page->card().related_recommend_apps.isEmpty());
    if (!page->card().related_recommend_apps.isEmpty())
        QVERIFY(!page->relatedCard()->findChildren<AppControlBaseWidget *>().isEmpty());
    // A tag opens its page.
    QTest::mouseClick(page->tags().first(), Qt::LeftButton);
    QTRY_COMPARE(m_router->text(), QStringLiteral("page tagApps/1"));
    QVERIFY(CardPage::picturesAnswered(kWaitMs));
    QCoreApplication::sendPostedEvents();
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.owner.data(), QStringLiteral("fixeddetail-application")));
    page->scrollArea()->verticalScrollBar()->setValue(page->scrollArea()->verticalScrollBar()->maximum());
    QCoreApplication::sendPostedEvents();
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.owner.data(), QStringLiteral("fixeddetail-application-end")));
}

// The header's install button installs through the daemon and follows it
// to Open; the information row follows the installed channel.
void TestFixedDetailPage::installFromTheHeader()
{
    OpenedPage opened;
    QVERIFY(opened.open(kWriterAddress));
    RightControlWidget *area = opened.page->downloadButton()->rightControlWidget();
    // The button's type depends on answers that come after the page has loaded, so the case waits
    // for it before clicking.
    QTRY_COMPARE_WITH_TIMEOUT(area->buttonTypes(), InstallButton, kWaitMs);
    // Set before the click, so that cleanup() restores the packages even if a check below ends the
    // case early.
    m_packagesChanged = true;
    QTest::mouseClick(area->pushButton(), Qt::LeftButton);
    QVERIFY(m_world.daemon().waitForCall(QStringLiteral("IntallPackage"), kWaitMs));
    // The list must hold this one package, so an install sent twice fails here.
    QCOMPARE(GateFixture::sentKeys(m_world.daemon()), QStringList{W::writer()});
    // Status and type are tested together in one condition, since the area passes through other
    // states during the install and either alone could match too early.
    QTRY_VERIFY_WITH_TIMEOUT(area->currentStatus() == ButtonPage && area->buttonTypes() == OpenButton, kWaitMs);
    QVERIFY(BaseCard::isInstalledPackage(W::writer()));
    // Waits again, because the row is refreshed separately from the button; the size is that of
    // the installed channel.
    QTRY_COMPARE_WITH_TIMEOUT(opened.page->sizeShown(), qint64(48234567), kWaitMs);
    QCOMPARE(opened.page->versionText(), QStringLiteral("3.2.1"));
    QCoreApplication::sendPostedEvents();
    QVERIFY(WidgetPictures::saveInBothPalettes(opened.page->header(), QStringLiteral("fixeddetail-header-installed")));
}

// One mode shows the Types label and one unique button without a
// recommendation; two or more recommend the first mode received and show
// the help icon. "opens" is what the button of the last mode opens.
void TestFixedDetailPage::variantSwitch_data()
{
    // "bundleList" is read by bundles(). "enabled" lists the modes that have a button,
    // "recommended" is -1 for none, and "types" says whether the Types label stands in place of
    // the help icon.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("bundleList");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<int>("recommended");
    QTest::addColumn<bool>("types");
    QTest::addColumn<QString>("comboItems");
    QTest::newRow("no variants") << 0 << "" << "0" << -1 << true << "";
    QTest::newRow("variants of the own mode only") << 0 << "0/A 0/B" << "0" << -1 << true << "app/A app/B";
    QTest::newRow("an unknown mode counts as native") << 7 << "" << "0" << -1 << true << "";
    // Mode 2 arrives first and is recommended, though the enabled modes and the combo box list
    // mode 0 before it. A page that recommended after sorting would answer 0.
    QTest::newRow("the first received is recommended, not the sorted first")
        << 0 << "2/P 0/N" << "0 2" << 2 << false << "app/N app/P";
    QTest::newRow("three modes") << 1 << "1/W 0/N 2/P" << "0 1 2" << 1 << false << "app/N app/W app/P";
}

void TestFixedDetailPage::variantSwitch()
{
    QFETCH(int, mode);
    QFETCH(QString, bundleList);
    QFETCH(QString, enabled);
    QFETCH(int, recommended);
    QFETCH(bool, types);
    QFETCH(QString, comboItems);
    QJsonObject detail = sampleDetail();
    detail.insert("package_mode", mode);
    detail.insert("bundle_apps", bundles(bundleList));
    std::unique_ptr<OpenedPage> opened = sample(detail);
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    AppBundleButtonBox *box = page->bundleButtons();
    QCOMPARE(join(box->enabledPackageModes()), enabled);
    QCOMPARE(page->recommendedMode(), recommended);
    // All three buttons are asked and the result compared as a list, which proves both that the
    // right one is marked and that no other is.
    QList<int> marked;
    for (int i = 0; i <= 2; ++i) {
        if (box->button(i)->isRecommended())
            marked.append(i);
    }
    QCOMPARE(marked, recommended < 0 ? QList<int>{} : QList<int>{recommended});
    // The two branches return different pointer types, so each is cast to the common base for the
    // conditional expression to compile.
    QCOMPARE(page->switchLeft()->currentWidget(), types ? static_cast<QWidget *>(page->typesLabel())
                                                        : static_cast<QWidget *>(page->packageModeHelp()));
    // One enabled mode goes together with the unique look, so the same column of the data row
    // answers both.
    QCOMPARE(box->button(0)->isUnique(), types);
    QStringList items;
    for (int i = 0; i < page->bundleComboBox()->count(); ++i)
        items.append(page->bundleComboBox()->itemData(i).toString());
    QCOMPARE(items.join(QLatin1Char(' ')), comboItems);
    QVERIFY(!page->bundleComboBox()->isVisible());
    // The mode whose button has to be selected: 0, 1 and 2 stand for themselves, and 7 becomes 0.
    const int own = mode >= 0 && mode <= 2 ? mode : 0;
    for (int i = 0; i <= 2; ++i)
        QCOMPARE(box->button(i)->isSelected(), i == own);
    // Another mode's button opens that variant's page.
    const QList<int> modes = box->enabledPackageModes();
    // With a single mode there is no other button to click, and the case ends here.
    if (modes.size() > 1) {
        // Takes the last mode unless that is the page's own. Own 1 of "0 1 2" gives 2, and own 0
        // of "0 2" gives 2 as well.
        const int other = modes.last() == own ? modes.first() : modes.last();
        QString expected;
        // Keeps the last variant of that mode. The rows that get here have one variant for each
        // mode, so the match is unambiguous.
        for (const StoreService::_BundleApp &bundle : page->bundleList()) {
            if (bundle.package_mode == other)
                expected = bundle.uri;
        }
        QTest::mouseClick(box->button(other), Qt::LeftButton);
        QTRY_COMPARE(m_router->text(), QStringLiteral("page tab/defaultAppDetail/") + expected);
    }
}

// Which columns show, how wide their values are and where dividers stand.
// "emptied": c category, v version, s size, u update date, d developer.
void TestFixedDetailPage::infoRowColumns_data()
{
    // "shown" holds column numbers, from 0 for the category to 4 for the developer. "dividers"
    // holds the numbers of the columns with a divider after them, so the last column shown is
    // missing there: columns "0 4" have the divider "0".
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("dividers");
    QTest::newRow("every column: none after the developer") << "" << "0 1 2 3 4" << "0 1 2 3";
    QTest::newRow("category and developer only") << "vsu" << "0 4" << "0";
    QTest::newRow("no developer: none after the update date") << "d" << "0 1 2 3" << "0 1 2";
    QTest::newRow("the category alone") << "vsud" << "0" << "-";
    QTest::newRow("nothing known hides the row") << "cvsud" << "-" << "-";
}

void TestFixedDetailPage::infoRowColumns()
{
    QFETCH(QString, emptied);
    QFETCH(QString, shown);
    QFETCH(QString, dividers);
    QJsonObject detail = sampleDetail();
    // An empty text, or a size of 0, is how a value counts as unknown.
    if (emptied.contains(u'c'))
        detail.insert("category_name", "");
    if (emptied.contains(u'v'))
        detail.insert("package_version", "");
    if (emptied.contains(u's'))
        detail.insert("file_size", 0);
    if (emptied.contains(u'u'))
        detail.insert("update_date", "");
    if (emptied.contains(u'd'))
        detail.insert("dev_name", "");
    std::unique_ptr<OpenedPage> opened = sample(detail);
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    QWidget *row = page->infoRow();
    QCOMPARE(row->isVisibleTo(page->content()), shown != QLatin1String("-"));
    // Nothing is left to measure in a hidden row, and going on would divide by a column count of
    // zero below.
    if (shown == QLatin1String("-"))
        return;
    QList<int> columns;
    QList<int> lines;
    for (int i = 0; i < InfoWidget::InfoColumnCount; ++i) {
        const auto column = InfoWidget::InfoColumn(i);
        // Asked relative to the row, so a column hidden by itself is told from one whose
        // surroundings are not on screen.
        if (!page->infoColumn(column)->isVisibleTo(row))
            continue;
        columns.append(i);
        if (page->infoDivider(column)->isVisibleTo(row))
            lines.append(i);
    }
    QCOMPARE(join(columns), shown);
    QCOMPARE(join(lines), dividers);
    const int count = int(columns.size());
    // Each column shown costs 41 pixels and the row another 39, and the rest is shared out in
    // whole pixels. With content 1100 wide, five columns get (1100 - 1 - 205 - 38) / 5 = 171, and
    // two get (1100 - 1 - 82 - 38) / 2 = 489.
    const int expected = (page->content()->width() - 1 - 41 * count - 38) / count;
    QCOMPARE(page->getItemWidth(), expected);
    // Every row that comes this far shows the category, so it can be measured without asking; the
    // developer is missing in some and is tested first.
    QCOMPARE(page->infoValue(InfoWidget::CategoryColumn)->width(), expected);
    if (columns.contains(InfoWidget::DeveloperColumn)) {
        QCOMPARE(page->infoValue(InfoWidget::DeveloperColumn)->width(), expected);
        QCOMPARE(page->infoValue(InfoWidget::DeveloperColumn)->text(), QStringLiteral("Example Ltd"));
    }
}

// A package name wider than its column is shortened in the middle; "Copy"
// copies the whole name, without the format.
void TestFixedDetailPage::packageNameElidedAndCopied()
{
    const QString name = QStringLiteral("org.example.a.very.long.package.name.that.never.fits.in.one.column.sample");
    QJsonObject detail = sampleDetail();
    detail.insert("package_name", name);
    // Narrower than the usual 1100, which leaves each of the five columns less room for the long
    // name.
    std::unique_ptr<OpenedPage> opened = sample(detail, QSize(900, 800));
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    QVERIFY(page->isShowingVersion());
    QCOMPARE(page->infoTitle(InfoWidget::VersionColumn)->text(), QStringLiteral("Version"));
    QTest::mouseClick(page->switchButton(), Qt::LeftButton);
    QVERIFY(!page->isShowingVersion());
    QCOMPARE(page->infoTitle(InfoWidget::VersionColumn)->text(), QStringLiteral("Package Name"));
    QCOMPARE(page->versionStack()->currentIndex(), 1);
    const QString shownName = page->packageNameLabel()->text();
    // 0x2026 is the ellipsis character. For "org.exam…sample" the cut is 8, and the name has to
    // start with "org.exam" and end with "sample". Without an ellipsis indexOf() gives -1, which
    // the first condition refuses; the size condition refuses a name cut at its end.
    const qsizetype cut = shownName.indexOf(QChar(0x2026));
    QVERIFY2(cut > 0 && cut < shownName.size() - 1 && name.startsWith(shownName.left(cut))
                 && name.endsWith(shownName.mid(cut + 1)),
             qPrintable(shownName));
    // Label, a gap of 8 and the copy button have to fit side by side into the column, so the
    // shortening must allow for the button too.
    QVERIFY(page->packageNameLabel()->width() + 8 + page->copyButton()->width() <= page->getItemWidth());
    QCOMPARE(page->packageNameLabel()->completeText(), name);
    // Emptied first, so that the name found afterwards can only come from this click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(page->copyButton(), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), name);
    // Switches back, which shows that title and value return together and leaves the version
    // showing for the saved picture.
    QTest::mouseClick(page->switchButton(), Qt::LeftButton);
    QCOMPARE(page->infoTitle(InfoWidget::VersionColumn)->text(), QStringLiteral("Version"));
    QCOMPARE(page->infoValue(InfoWidget::VersionColumn)->text(), QStringLiteral("1.2.3"));
    QVERIFY(WidgetPictures::saveInBothPalettes(page->infoRow(), QStringLiteral("fixeddetail-inforow")));
}

// Wide screenshots (mode 1) win over tall ones (mode 0); the viewer gets
// only those shown.
void TestFixedDetailPage::screenshotModes_data()
{
    // "modes" gives the image mode of each screenshot in order, and "shown" the positions that are
    // kept, counted from 0.
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("rule");
    QTest::newRow("mixed: only the wide ones") << "0 1 0 1" << "1 3" << int(BannerDoubleCard::ScreenshotRule);
    QTest::newRow("only tall ones") << "0 0" << "0 1" << int(BannerDoubleCard::TallScreenshotRule);
    // Without any usable screenshot the section is hidden, yet the strip still answers with a
    // rule, so the row states that one too.
    QTest::newRow("none of a known mode: no strip") << "3" << "-" << int(BannerDoubleCard::TallScreenshotRule);
}

void TestFixedDetailPage::screenshotModes()
{
    QFETCH(QString, modes);
    QFETCH(QString, shown);
    QFETCH(int, rule);
    QJsonArray screenshots;
    const QStringList list = modes.split(QLatin1Char(' '));
    for (int i = 0; i < list.size(); ++i) {
        // All entries share one picture path; the number after "?" is the position and makes each
        // address distinct.
        screenshots.append(QJsonObject{
            {"screenshot_url",
             m_world.staged().server().url(QStringLiteral("/pictures/sample/wide/100x50.png?%1").arg(i)).toString()},
            {"sort", i + 1},
            {"image_mode", list.at(i).toInt()}});
    }
    QJsonObject detail = sampleDetail();
    detail.insert("screenshots", screenshots);
    std::unique_ptr<OpenedPage> opened = sample(detail);
    QVERIFY(opened);
    // Reads the position back from the address. Of the modes "0 1 0 1" the wide ones are at 1 and
    // 3, which gives "1 3".
    QList<int> positions;
    for (const StoreService::_ScreenShot &shot : opened->page->screenshots())
        positions.append(shot.screenshot_url.section(QLatin1Char('?'), 1).toInt());
    QCOMPARE(join(positions), shown);
    QCOMPARE(int(opened->page->screenshotStrip()->changeRule()), rule);
    QCOMPARE(opened->page->screenshotSection()->isVisibleTo(opened->page->content()), !positions.isEmpty());
}

// "More" shows only for a text cut short; expanded, "Collapse" shows only
// for a text of more than two rows.
void TestFixedDetailPage::descriptionMoreButton_data()
{
    // "repeat" is how often the sentence stands in each paragraph, so rows can exceed two lines
    // either by many paragraphs or by long ones.
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<bool>("more");
    QTest::addColumn<bool>("collapse");
    QTest::newRow("one short paragraph") << 1 << 1 << false << false;
    QTest::newRow("two short paragraphs fit in two rows") << 2 << 1 << false << false;
    QTest::newRow("three short paragraphs") << 3 << 1 << true << true;
    QTest::newRow("long paragraphs") << 4 << 30 << true << true;
}

void TestFixedDetailPage::descriptionMoreButton()
{
    QFETCH(int, paragraphs);
    QFETCH(int, repeat);
    QFETCH(bool, more);
    QFETCH(bool, collapse);
    QStringList texts;
    for (int i = 0; i < paragraphs; ++i)
        texts.append(QStringLiteral("Paragraph %1 of the description. ").arg(i + 1).repeated(repeat).trimmed());
    QJsonObject detail = sampleDetail();
    // The server's line ends are CR LF, and each has to make one new paragraph and no empty one,
    // as the block count shows after expanding.
    detail.insert("desc_info", texts.join(QStringLiteral("\r\n")));
    std::unique_ptr<OpenedPage> opened = sample(detail);
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    NoBearigCommandLinkButton *button = page->descriptionMoreButton();
    // Whether the text is cut short is known only after layout, so the state is awaited. A row
    // without "More" has nothing to expand and ends after this check.
    QTRY_COMPARE(button->isVisibleTo(page->content()), more);
    if (!more)
        return;
    QCOMPARE(button->text(), QStringLiteral("More"));
    // Over the end of the section's text.
    QTRY_VERIFY(page->descriptionSection()->geometry().contains(button->geometry().center()));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(page->descriptionText()->isExpanded());
    QCOMPARE(button->isVisibleTo(page->content()), collapse);
    QCOMPARE(page->descriptionText()->document()->blockCount(), paragraphs);
    if (collapse) {
        QCOMPARE(button->text(), QStringLiteral("Collapse"));
        // Collapsing has to bring back both the short text and the first caption, so the button
        // can be used again.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!page->descriptionText()->isExpanded());
        QCOMPARE(button->text(), QStringLiteral("More"));
    }
}

// The server's texts are shown as they stand: no markup is read, no picture
// is loaded.
void TestFixedDetailPage::serverMarkupShowsAsText()
{
    QJsonObject detail = sampleDetail();
    detail.insert("name", "<b>Sample</b>");
    detail.insert("dev_name", "<i>Example</i> & Co");
    // Read as markup, the tags would vanish from the plain text and the picture would become an
    // image fragment; both effects are looked for below.
    detail.insert("desc_info", "<img src=\"file:///etc/passwd\"><b>Bold</b> & <a href=\"file:///etc/shadow\">x</a>");
    detail.insert("update_desc", "<p>Fixes</p>");
    std::unique_ptr<OpenedPage> opened = sample(detail);
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    // Starts as true, so that the result false has to come from documentText() and not from the
    // initial value.
    bool image = true;
    QCOMPARE(documentText(page->descriptionText()->document(), &image),
             QStringLiteral("<img src=\"file:///etc/passwd\"><b>Bold</b> & <a href=\"file:///etc/shadow\">x</a>"));
    QVERIFY(!image);
    QCOMPARE(documentText(page->newFeaturesText()->document(), &image), QStringLiteral("<p>Fixes</p>"));
    // A label's text() returns the source string whatever the format, so the text alone would not
    // show that markup stays unread. The format has to be asked as well.
    QCOMPARE(page->nameLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(page->infoValue(InfoWidget::DeveloperColumn)->textFormat(), Qt::PlainText);
    QCOMPARE(page->infoValue(InfoWidget::DeveloperColumn)->text(), QStringLiteral("<i>Example</i> & Co"));
}

// The header is as wide as the page, never narrower than 864, and moves
// with the horizontal scroll bar while the column scrolls under it.
void TestFixedDetailPage::headerWidthAndHorizontalScrolling_data()
{
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<int>("headerWidth");
    QTest::newRow("narrow page") << 700 << 864;
    QTest::newRow("wide page") << 1300 << 1300;
}

void TestFixedDetailPage::headerWidthAndHorizontalScrolling()
{
    QFETCH(int, pageWidth);
    QFETCH(int, headerWidth);
    std::unique_ptr<OpenedPage> opened = sample(sampleDetail(), QSize(pageWidth, 600));
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    // The page may end up wider than asked for, and then its real width counts. For the page asked
    // at 700 the expected width stays at least 864.
    QTRY_COMPARE(page->header()->width(), qMax(headerWidth, page->width()));
    QCOMPARE(page->header()->height(), 160);
    QVERIFY(page->content()->width() >= TopWidget::kMinimumWidth);
    SmoothScrollBar *horizontal = page->scrollArea()->horizontalScrollBar();
    // Only the narrow page is expected to have a horizontal range to scroll through.
    if (pageWidth < TopWidget::kMinimumWidth) {
        QVERIFY(horizontal->maximum() > 0);
        // Calls the base class's setValue() directly, so the position can be compared in the next
        // line without waiting for a movement.
        horizontal->QScrollBar::setValue(horizontal->maximum());
        // The header shifts left by the scrolled distance: at a maximum of 164 it stands at x =
        // -164, level with the column below it.
        QCOMPARE(page->header()->pos(), QPoint(-horizontal->maximum(), 0));
        horizontal->QScrollBar::setValue(0);
        QCOMPARE(page->header()->pos(), QPoint(0, 0));
    }
    SmoothScrollBar *vertical = page->scrollArea()->verticalScrollBar();
    // Skipped where the whole column fits, as there is nothing to scroll. Vertical scrolling must
    // leave the header at the top.
    if (vertical->maximum() > 0) {
        vertical->QScrollBar::setValue(vertical->maximum());
        QCOMPARE(page->header()->pos().y(), 0);
    }
    QVERIFY(WidgetPictures::saveInBothPalettes(opened->owner.data(),
                                               QStringLiteral("fixeddetail-width-%1").arg(pageWidth)));
}

// A click on the second wide screenshot opens the viewer on it, with the
// screenshots shown and no others.
void TestFixedDetailPage::screenshotClickOpensTheViewer()
{
    QJsonArray screenshots;
    for (int i = 0; i < 4; ++i) {
        // The third entry is a tall one and is left out, so the positions 0, 1 and 3 are shown.
        // The viewer has to count 3 pictures and not 4.
        screenshots.append(QJsonObject{
            {"screenshot_url",
             m_world.staged().server().url(QStringLiteral("/pictures/sample/wide/100x50.png?%1").arg(i)).toString()},
            {"sort", i + 1},
            {"image_mode", i == 2 ? 0 : 1}});
    }
    QJsonObject detail = sampleDetail();
    detail.insert("screenshots", screenshots);
    std::unique_ptr<OpenedPage> opened = sample(detail);
    QVERIFY(opened);
    // The click needs the picture labels in their final places, so the answers and the layout
    // events that follow are awaited.
    QVERIFY(CardPage::picturesAnswered(kWaitMs));
    QCoreApplication::sendPostedEvents();
    const QList<FilletedImageLabel *> pictures = opened->page->screenshotStrip()->pictures();
    QVERIFY(pictures.size() >= 2);
    ImageViewer *viewer = opened->page->imageViewer();
    QVERIFY(!viewer->isVisible());
    QTest::mouseClick(pictures.at(1), Qt::LeftButton);
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->carousel()->getStackedCount(), 3);
    QCOMPARE(viewer->carousel()->getCurrentIndex(), 1);
    // The viewer is a window of its own to the user, so it is closed before the next case begins.
    viewer->hide();
}

// A wheel turn over the pinned header reaches the column under it.
void TestFixedDetailPage::wheelOverTheHeaderScrollsTheColumn()
{
    QJsonObject detail = sampleDetail();
    detail.insert("desc_info", QStringLiteral("A paragraph of the description.\n").repeated(40));
    std::unique_ptr<OpenedPage> opened = sample(detail, QSize(1000, 400));
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    // Expanding the forty lines makes the column higher than the page of 400; collapsed to two
    // rows it might leave nothing to scroll.
    QTest::mouseClick(page->descriptionMoreButton(), Qt::LeftButton);
    SmoothScrollBar *bar = page->scrollArea()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    // The target is compared, not the value, because a smooth bar may still be on its way when the
    // event has been handled.
    QCOMPARE(bar->targetValue(), 0);
    // Inside the header, which is 160 high.
    const QPointF at(200, 80);
    // An angle delta of -120 is one notch of a common wheel, turned towards the user, which
    // scrolls down.
    QWheelEvent turn(at, page->header()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // sendEvent() returns after the event has been handled, so the new target can be read at once.
    QCoreApplication::sendEvent(page->header(), &turn);
    const int overHeader = bar->targetValue();
    QVERIFY(overHeader > 0);
    QCOMPARE(page->header()->pos(), QPoint(0, 0));
    // As far as the same turn over the column itself: one turn scrolls once.
    bar->setValue(0);
    QWidget *viewport = page->scrollArea()->viewport();
    // Below the 160 pixels of the header, so this turn goes to the column itself.
    const QPointF inColumn(200, 300);
    QWheelEvent sameTurn(inColumn, viewport->mapToGlobal(inColumn), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &sameTurn);
    // A turn handled both by the header and again by the column would give a larger target than
    // this one.
    QCOMPARE(overHeader, bar->targetValue());
}

// Back to top is wanted once the column is more than twice the page's
// height and scrolled further than that; a click goes back to the top.
void TestFixedDetailPage::backToTop()
{
    QJsonObject detail = sampleDetail();
    detail.insert("desc_info", QStringLiteral("A paragraph of the description.\n").repeated(60));
    std::unique_ptr<OpenedPage> opened = sample(detail, QSize(1000, 300));
    QVERIFY(opened);
    InfoWidget *page = opened->page;
    // Attached after the page has loaded, so the list holds only reports made from the expansion
    // on.
    QSignalSpy wanted(page, &PageItem::sigBackToTopVisible);
    QTest::mouseClick(page->descriptionMoreButton(), Qt::LeftButton);
    SmoothScrollBar *bar = page->scrollArea()->verticalScrollBar();
    // The range grows once the expanded text is laid out. It has to exceed twice the height, or
    // the position just past the limit could not be reached.
    QTRY_VERIFY(bar->maximum() > 2 * page->height());
    QVERIFY(page->content()->height() >= 2 * page->height() + 1);
    // The limit itself does not count: on a page 300 high the button is not wanted at 600 and is
    // wanted at 601.
    bar->setValue(2 * page->height());
    QCOMPARE(wanted.last().at(0).toBool(), false);
    bar->setValue(2 * page->height() + 1);
    QCOMPARE(wanted.last().at(0).toBool(), true);
    QVERIFY(page->getBackToTopVisible());
    // Calls the slot directly in place of a click on the button. The position is compared right
    // after it, so the way back has to be a jump and not a movement over time.
    page->slotBackToTopClicked();
    QCOMPARE(bar->value(), 0);
    QCOMPARE(wanted.last().at(0).toBool(), false);
}

// The include after it brings in the generated meta-object code, needed because the Q_OBJECT class
// is defined in a source file and not in a header.
QTEST_MAIN(TestFixedDetailPage)
#include "tst_fixeddetailpage.moc"
