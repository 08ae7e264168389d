// The detail header card (type 34) with its pinned title strip, against the
// real status hub, the package daemon, install-policy and store-server
// stand-ins between private buses: the package-variant choice, the title
// texts, the information strip, Install through the daemon with the button
// following the progress, "Ask for update" and its answers (the stand-in's
// request log shows what was asked), the official website's address, and
// what of the server's texts reaches the rich text.
#include "../cards/cardpage.h"
#include "queuedspy.h"
#include "../cards/cardsworld.h"
#include "../installgate/gatefixture.h"
#include "messagecapture.h"
#include "widgetpictures.h"

#include "cards/bannerdoublecard.h"
#include "cards/detailinfostrip.h"
#include "cards/detailpagebaseinfocard.h"
#include "common/csingleton.h"
#include "controls/appbundlebutton.h"
#include "controls/applicationtextlabel.h"
#include "controls/apptypebutton.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/custompushbutton.h"
#include "controls/downloadbtn.h"
#include "controls/expandabletextbrowser.h"
#include "controls/inapplinks.h"
#include "controls/rightcontrolwidget.h"
#include "controls/scorecontainer.h"
#include "controls/tagslabel.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftfeedbackandreminderinterface.h"

#include <rvk/widget/dmessagemanager.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

using W = CardsWorld;
const QString kAcl = QStringLiteral("com.orvane.daemon.ACL");
// Upper limit in milliseconds for waits that depend on the daemon or the store server. The waits
// end as soon as their condition holds, so only a failing test spends the whole time.
constexpr int kWaitMs = 20000;
// Where the router shows an application's address "app/<id>".
const QString kDetailPage = QStringLiteral("page tab/defaultAppDetail/app/");

// The card as the card page shows it: the title strip pinned over the body.
class PinnedHeader : public QWidget
{
public:
    // The card makes the title strip itself, but here the strip becomes the card's sibling, so
    // both can stand in one column with the strip on top.
    explicit PinnedHeader(int width = 1100)
        : card(new DetailPageBaseInfoCard(this))
    {
        setAutoFillBackground(true);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 20);
        column->setSpacing(0);
        card->titleWidget()->setParent(this);
        column->addWidget(card->titleWidget());
        column->addWidget(card);
        // Takes up the spare height, so strip and card stay together at the top and are not spread
        // over the 900 pixels.
        column->addStretch(1);
        // Changing a widget's parent hides it, so the strip needs its own show(). The outer widget
        // is not visible yet, so this only marks the strip to appear together with it.
        card->titleWidget()->show();
        resize(width, 900);
    }
    // The record comes by value because its card type is overwritten here. updateData() gets the
    // address of this copy, which is gone once fill() returns.
    void fill(StoreService::_DetailsPage_Card record)
    {
        record.card_def.card_type = 34;
        card->updateData(record.card_def, &record);
    }
    // Asks for the messages held for this outer widget. Tests compare the whole list, so a message
    // shown twice fails just as a missing one does.
    QStringList messages() const
    {
        QStringList texts;
        for (Rvk::Widget::DFloatingMessage *message : Rvk::Widget::DMessageManager::instance()->messages(this))
            texts.append(message->message());
        return texts;
    }
    DetailPageBaseInfoCard *card;
};

// A record of the parts the header reads.
StoreService::_DetailsPage_Card record(int packageMode = 0, int format = 1)
{
    StoreService::_DetailsPage_Card details;
    details.card_def.card_type = 34;
    details.id = QStringLiteral("90001");
    details.appid = 90001;
    // The format is appended to the name, so format 1 gives "org.example.sample:1". The copy
    // button's test expects the part before the colon.
    details.package_name = QStringLiteral("org.example.sample:%1").arg(format);
    details.package_version = QStringLiteral("1.2.3");
    details.file_size = 2 * 1024 * 1024;
    details.name = QStringLiteral("Sample");
    details.brief_info = QStringLiteral("What Sample does");
    details.package_mode = packageMode;
    details.pkgInstallMode = format;
    details.category_name = QStringLiteral("Office");
    details.dev_name = QStringLiteral("Example Ltd");
    // Date and time together: the information strip is expected to show the date alone, while
    // titleTexts() replaces this with a bare date to see the time filled in.
    details.update_date = QStringLiteral("2024-03-01 10:00:00");
    return details;
}

// "mode/format/address" entries, blank-separated.
QList<StoreService::_BundleApp> bundles(const QString &text)
{
    QList<StoreService::_BundleApp> list;
    // Skipping empty parts makes an empty text give an empty list, which is the record without
    // variants. "0/2/B" becomes mode 0, format 2 and the address "app/B".
    for (const QString &entry : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        StoreService::_BundleApp bundle;
        bundle.package_mode = entry.section(QLatin1Char('/'), 0, 0).toInt();
        bundle.pkgInstallMode = entry.section(QLatin1Char('/'), 1, 1).toInt();
        bundle.uri = QStringLiteral("app/") + entry.section(QLatin1Char('/'), 2, 2);
        list.append(bundle);
    }
    return list;
}

// Turns {0, 2} into "0 2", and an empty list into "-", the mark the data tables use for nothing.
QString join(const QList<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts.isEmpty() ? QStringLiteral("-") : texts.join(QLatin1Char(' '));
}

// The formats the format menu offers, in its order.
QString offeredFormats(AppTypeButton *button)
{
    QList<int> formats;
    // Each action carries its format number as its data. An entry without a number would come out
    // as 0 and so fail the comparison instead of going unnoticed.
    for (QAction *action : button->menu()->actions())
        formats.append(action->data().toInt());
    return join(formats);
}

// Every anchor and whether an image stands in the browser's document.
QStringList anchorsOf(ExpandableTextBrowser *browser, bool *image)
{
    // The image flag is cleared before the walk, so the result does not depend on what the caller
    // passed in.
    QStringList anchors;
    *image = false;
    QTextDocument *document = browser->findChild<QTextBrowser *>()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Qt splits a block into fragments wherever the character format changes. An image is a
        // fragment with an image format, and a link whose text had mixed formats would be listed
        // once per fragment.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            *image = *image || format.isImageFormat();
            if (format.isAnchor())
                anchors.append(format.anchorHref());
        }
    }
    return anchors;
}

// Counts the times a widget was shown.
class ShowWatch : public QObject
{
public:
    // Sees every Show event as it is delivered, so a widget that appears and vanishes again
    // between two polls is still counted. The base class's answer lets the event through to the
    // widget.
    explicit ShowWatch(QWidget *widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared here and calls init() and cleanup() around
// every data row. A slot ending in _data supplies the rows for the slot of the same name. The
// world, the client and the router are shared by all tests, so whatever a test changes in them has
// to be undone in init() or cleanup().
class TestDetailHeader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void variants_data();
    void variants();
    void formatMenu_data();
    void formatMenu();
    void titleTexts_data();
    void titleTexts();
    void infoStripColumns_data();
    void infoStripColumns();
    void screenshots_data();
    void screenshots();
    void copyTakesThePackageName();
    void serverPageFillsTheHeader();
    void installedFromAChannelTheRecordLacks();
    void installFollowsTheProgress();
    void twoQuickAsksSendOneReminder();
    void askFailures_data();
    void askFailures();
    void askBeforeInstallSendsNothing();
    void firstQueryOfAnAskedAppIsQuiet();
    void website_data();
    void website();
    void serverTextsReachRichTextSafely();
    void pictures();

private:
    // The header of the stand-in's detail page of `appid`, pinned and filled.
    std::unique_ptr<PinnedHeader> fromServer(int appid);
    // The count is a total, not the number of further requests: a test that has awaited the first
    // request of a route awaits 2 for the next one.
    bool waitForRequests(const QString &route, int count)
    {
        return m_world.staged().server().waitForRequests(count, route, kWaitMs).has_value();
    }
    // Reads the number at this moment without waiting. A check for "no more than" means something
    // only after the action under test has finished.
    int requests(const QString &route) { return int(m_world.staged().server().requests(route).size()); }

    // Declared first and therefore destroyed last, after the client and the control that work
    // against it.
    CardsWorld m_world;
    std::unique_ptr<RouterRecorder> m_router;
    std::unique_ptr<StandinControl> m_acl;
    std::unique_ptr<CServicesInterfaceEx> m_client;
    QTemporaryDir m_dfDir;
    // What the replaced desktop opener was given, in order. Nothing reaches a real browser during
    // the tests.
    QStringList m_desktopOpened;
    // Set before a test installs anything, so cleanup(), which also runs after a failed test,
    // knows that the package set may have to be restored.
    bool m_packagesChanged = false;
};

// The world has to be running before the control, the client and the router are made, since they
// talk to its buses and server.
void TestDetailHeader::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY(m_dfDir.isValid());
    QVERIFY(QDir(m_world.staged().root()).mkpath(QStringLiteral("var")));
    m_acl = std::make_unique<StandinControl>(kAcl);
    QVERIFY2(m_acl->reset(), qPrintable(m_acl->lastError()));
    m_client = std::make_unique<CServicesInterfaceEx>();
    m_router = std::make_unique<RouterRecorder>();
    // Records the address in place of opening it and reports success. The lambda holds this
    // object, so cleanupTestCase() takes it out again.
    InAppLinks::setDesktopOpener([this](const QUrl &url) {
        m_desktopOpened.append(url.toString());
        return true;
    });
    // The premise of the install and ask tests: the writer is absent and the browser is present.
    // Checking it here makes wrong fixtures fail once at the start and not as puzzling errors
    // later.
    QVERIFY(!BaseCard::isInstalledPackage(W::writer()));
    QVERIFY(BaseCard::isInstalledPackage(W::browser()));
}

void TestDetailHeader::init()
{
    // The flag is held outside the test object and would otherwise carry over from one test to the
    // next.
    Utils::setWareLoftNeedForceUpgrade(false);
    QVERIFY(m_acl->reset());
    QVERIFY(m_world.daemon().clearCalls());
    QVERIFY(m_world.staged().server().reset());
    GateFixture::stageDf(m_dfDir.path(), 100000000);
    // With both records emptied, a comparison with "-" or with an exact list speaks of the current
    // row alone.
    m_router->clear();
    m_desktopOpened.clear();
}

void TestDetailHeader::cleanup()
{
    QVERIFY(m_world.restoreIfChanged(m_packagesChanged));
}

// Replaces the opener while the object its lambda points to still exists.
void TestDetailHeader::cleanupTestCase()
{
    InAppLinks::setDesktopOpener({});
    m_router.reset();
}

// Fetches the page through the real client and builds a header from its first card of type 34. A
// failed fetch or a page without such a card gives a warning and a null pointer, so every caller
// checks the result before using it. The card is filled before it is shown.
std::unique_ptr<PinnedHeader> TestDetailHeader::fromServer(int appid)
{
    QString why;
    const QList<StoreService::_CardDetailInfo> cards =
        CardPage::fetch(m_client.get(), QStringLiteral("tab/appDetail/app/%1").arg(appid), &why);
    for (const StoreService::_CardDetailInfo &info : cards) {
        if (info.card_def.card_type != 34)
            continue;
        auto header = std::make_unique<PinnedHeader>();
        header->fill(info.detailsPage);
        header->show();
        return header;
    }
    qWarning() << "no header card:" << why;
    return nullptr;
}

// The package-mode selector and what each of its buttons opens. Bundles are
// "mode/format/address"; "opens" names, for every enabled button, the
// address its click opens ("-": nothing).
void TestDetailHeader::variants_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("bundleList");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<int>("recommended");
    QTest::addColumn<QString>("formats");
    QTest::addColumn<QString>("opens");
    QTest::newRow("no variants: only the own mode, native recommended")
        << 0 << "" << "0" << 0 << "1" << "0:-";
    // The first entry is A with mode 2, so mode 2 is recommended although mode 0 sorts before it.
    // B shares the record's mode 0 and adds format 2 to the menu beside the record's own 1. Button
    // 0 stands for the page already open and leads nowhere.
    QTest::newRow("the server's first entry is recommended, not the sorted first")
        << 0 << "2/1/A 0/2/B" << "0 2" << 2 << "2 1" << "0:- 2:A";
    QTest::newRow("an unknown mode counts as native") << 5 << "" << "0" << 0 << "1" << "0:-";
    // Three variants have mode 0, and B in the middle wins because its format is 2. The menu still
    // offers only format 1, since no variant shares the record's own mode 1.
    QTest::newRow("Windows record: native opens its containerised variant")
        << 1 << "0/1/A 0/2/B 0/1/C" << "0 1" << 0 << "1" << "0:B 1:-";
    // The same list without B: no variant of mode 0 has format 2, so the last one, C, is opened
    // and not the first.
    QTest::newRow("Windows record without it: native opens the last deb variant")
        << 1 << "0/1/A 0/1/C" << "0 1" << 0 << "1" << "0:C 1:-";
    // X, Y and Z all have mode 1. Z is opened as the last of them, so sorting by mode must leave
    // their order as it came.
    QTest::newRow("variants of one mode keep the server's order")
        << 0 << "1/1/X 2/1/P 1/1/Y 1/1/Z" << "0 1 2" << 1 << "1" << "0:- 1:Z 2:P";
}

void TestDetailHeader::variants()
{
    QFETCH(int, mode);
    QFETCH(QString, bundleList);
    QFETCH(QString, enabled);
    QFETCH(int, recommended);
    QFETCH(QString, formats);
    QFETCH(QString, opens);
    StoreService::_DetailsPage_Card details = record(mode);
    details.bundle_apps = bundles(bundleList);
    QStringList opened;
    // Each click gets a header of its own, so it starts from the untouched selection and not from
    // what an earlier click left behind.
    for (const QString &entry : opens.split(QLatin1Char(' '))) {
        PinnedHeader header;
        header.fill(details);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        AppBundleButtonBox *box = header.card->bundleButtons();
        // Every header of the row is filled from the same record, so its state is checked in the
        // first round only.
        if (opened.isEmpty()) {
            QCOMPARE(join(box->enabledPackageModes()), enabled);
            // The modes are gathered in lists, so that two recommended or two selected buttons
            // would show up as well as none.
            QList<int> recommendedModes;
            QList<int> selectedModes;
            for (int i = 0; i <= 2; ++i) {
                if (box->button(i)->isRecommended())
                    recommendedModes.append(i);
                if (box->button(i)->isSelected())
                    selectedModes.append(i);
                QCOMPARE(box->button(i)->isVisible(), box->enabledPackageModes().contains(i));
            }
            QCOMPARE(recommendedModes, QList<int>{recommended});
            // The selected button is the record's own mode, whatever is recommended. A mode
            // outside 0 to 2 falls back to 0, as with the row that uses 5.
            QCOMPARE(selectedModes, QList<int>{mode >= 0 && mode <= 2 ? mode : 0});
            QCOMPARE(offeredFormats(header.card->typeButton()), formats);
        }
        m_router->clear();
        const int button = entry.section(QLatin1Char(':'), 0, 0).toInt();
        QTest::mouseClick(box->button(button), Qt::LeftButton);
        QCoreApplication::processEvents();
        const QString address = entry.section(QLatin1Char(':'), 1);
        // An expected address is waited for. For "-" there is nothing to wait for, so the events
        // are processed once and the router is read as it stands.
        if (address != QLatin1String("-"))
            QTRY_COMPARE(m_router->text(), kDetailPage + address);
        // Keeps the part after the last slash: "page tab/defaultAppDetail/app/A" for button 2
        // becomes "2:A", the form used in the data table.
        opened.append(QStringLiteral("%1:%2").arg(button).arg(
            m_router->opened.isEmpty() ? QStringLiteral("-") : m_router->opened.last().section(QLatin1Char('/'), -1)));
    }
    QCOMPARE(opened.join(QLatin1Char(' ')), opens);
}

// The format menu: another format of the same mode opens its variant; the
// record's own or one without a variant of that mode opens nothing.
void TestDetailHeader::formatMenu_data()
{
    QTest::addColumn<QString>("bundleList");
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("opened");
    // Both variants fit mode 0 and format 2, and here the first one is opened.
    QTest::newRow("the containerised variant") << "0/2/Q 0/2/R" << 2 << "page tab/defaultAppDetail/app/Q";
    QTest::newRow("the record's own format") << "0/2/Q" << 1 << "-";
    // The variant has the right format but mode 1, while the record has mode 0, so it must not be
    // taken.
    QTest::newRow("no variant of that mode") << "1/2/W" << 2 << "-";
}

void TestDetailHeader::formatMenu()
{
    QFETCH(QString, bundleList);
    QFETCH(int, pick);
    QFETCH(QString, opened);
    StoreService::_DetailsPage_Card details = record(0, 1);
    details.bundle_apps = bundles(bundleList);
    PinnedHeader header;
    header.fill(details);
    header.show();
    AppTypeButton *button = header.card->typeButton();
    QAction *action = pick == 2 ? button->quillsetAction() : button->debAction();
    // Only an action that belongs to a group is triggered. Otherwise the slot is called directly
    // with the same format, so the row still tests what the card does with it. The slot is looked
    // up by name at run time, so name and argument type must match its declaration.
    if (action->actionGroup())
        action->trigger();
    else
        QMetaObject::invokeMethod(header.card, "slotAppPackageTypeClicked", Q_ARG(int, pick));
    if (opened != QLatin1String("-"))
        QTRY_COMPARE(m_router->text(), opened);
    // A second look after the pending events have run catches an opening that arrives late, above
    // all in the rows that expect none.
    QCoreApplication::processEvents();
    QCOMPARE(m_router->text(), opened);
}

void TestDetailHeader::titleTexts_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("inAppPayment");
    QTest::addColumn<QString>("starsText");
    QTest::addColumn<QString>("infoLine");
    QTest::newRow("one star, no purchases") << 1 << 0 << "1 star" << "";
    QTest::newRow("no star") << 0 << 0 << "0 stars" << "";
    QTest::newRow("four stars, purchases") << 4 << 1 << "4 stars" << "In-App Purchase";
    // Any value but 0 counts as having purchases: 7 gives the same line as 1.
    QTest::newRow("any purchase value") << 5 << 7 << "5 stars" << "In-App Purchase";
}

void TestDetailHeader::titleTexts()
{
    QFETCH(int, score);
    QFETCH(int, inAppPayment);
    QFETCH(QString, starsText);
    QFETCH(QString, infoLine);
    StoreService::_DetailsPage_Card details = record();
    details.score_info.totalScore = score;
    details.inAppPayment = inAppPayment;
    // The label is expected to name a bracket and not the number: 12345 is shown as below 100k.
    details.down_count = 12345;
    // A date without a time; the card's data is expected to carry it with " 00:00:00" added.
    details.update_date = QStringLiteral("2024-03-01");
    PinnedHeader header;
    header.fill(details);
    QCOMPARE(header.card->starsTextLabel()->text(), starsText);
    QCOMPARE(header.card->stars()->getHighligntCount(), score);
    QCOMPARE(header.card->downloadsLabel()->text(), QStringLiteral("<100k downloads"));
    QCOMPARE(header.card->downloadButton()->rightControlWidget()->infoLabel()->text(), infoLine);
    const StoreService::_AppBriefInfo app = header.card->appData();
    QCOMPARE(app.score, QStringLiteral("%1.0").arg(score));
    QCOMPARE(app.updateDate, QStringLiteral("2024-03-01 00:00:00"));
    QCOMPARE(app.number, -1);
    QCOMPARE(app.appType, 1);
    QCOMPARE(app.package_name, details.package_name);
}

// Which columns show, their width and dividers. "fields" empties the
// record's fields: c category, p package name, s size, u update date, d
// developer.
void TestDetailHeader::infoStripColumns_data()
{
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<QString>("dividers");
    // The other rows share out 1000 of the card's 1100 pixels. By the same reckoning 700 leaves
    // 600, or 120 for each of five columns, which is below the least width of 150. The columns
    // therefore keep 150 and overflow.
    QTest::newRow("every column, narrow card: 150 wide, scrolling") << "" << 700 << "0 1 2 3 4" << 150 << "0 1 2 3";
    QTest::newRow("every column, wide card") << "" << 1100 << "0 1 2 3 4" << 200 << "0 1 2 3";
    QTest::newRow("the category alone: no divider") << "psud" << 1100 << "0" << 1000 << "-";
    // Four columns share the 1000 pixels, 250 each. The dividers stop at column 2, because the
    // rightmost column has none.
    QTest::newRow("no developer: the update is the rightmost") << "d" << 1100 << "0 1 2 3" << 250 << "0 1 2";
    QTest::newRow("nothing to show hides the strip") << "cpsud" << 1100 << "-" << 0 << "-";
}

void TestDetailHeader::infoStripColumns()
{
    QFETCH(QString, emptied);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QFETCH(int, columnWidth);
    QFETCH(QString, dividers);
    StoreService::_DetailsPage_Card details = record();
    if (emptied.contains(u'c'))
        details.category_name.clear();
    // The package name itself stays set in every row. It is the version that is emptied to make
    // the package column go.
    if (emptied.contains(u'p'))
        details.package_version.clear();
    if (emptied.contains(u's'))
        details.file_size = 0;
    if (emptied.contains(u'u'))
        details.update_date.clear();
    if (emptied.contains(u'd'))
        details.dev_name.clear();
    PinnedHeader header(width);
    // Shown before it is filled, unlike in fromServer(), so the strip is first hidden by a resize
    // and must come back when the record arrives.
    header.show();
    // A resize before the fill hides the strip: no column is decided yet.
    QVERIFY(!header.card->infoStrip()->isVisibleTo(header.card));
    header.fill(details);
    DetailInfoStrip *strip = header.card->infoStrip();
    QList<int> columns;
    QList<int> lines;
    // Visibility is asked relative to the strip, so a column can count as visible while the strip
    // itself is hidden. That is why the dividers also ask for the strip, and why the columns are
    // compared only when it shows.
    for (int i = 0; i < DetailInfoStrip::ColumnCount; ++i) {
        const auto column = DetailInfoStrip::Column(i);
        if (strip->column(column)->isVisibleTo(strip))
            columns.append(i);
        if (strip->isVisibleTo(header.card) && strip->column(column)->isVisibleTo(strip)
            && strip->divider(column)->isVisibleTo(strip))
            lines.append(i);
    }
    QCOMPARE(strip->isVisibleTo(header.card), shown != QLatin1String("-"));
    if (shown != QLatin1String("-")) {
        QCOMPARE(join(columns), shown);
        // The category is present in every row that shows the strip, so its width can stand for
        // the shared column width.
        QCOMPARE(strip->column(DetailInfoStrip::Category)->width(), columnWidth);
    }
    QCOMPARE(join(lines), dividers);
    // The title takes only the date from "2024-03-01 10:00:00". Without a date there is no such
    // title to compare.
    if (!emptied.contains(u'u'))
        QCOMPARE(strip->titleLabel(DetailInfoStrip::VersionUpdate)->text(), QStringLiteral("2024-03-01 Version Update"));
}

// Screenshots of image mode 1 win over those of mode 0; other modes never
// show. "modes" gives each screenshot's mode; "shown" the positions shown.
void TestDetailHeader::screenshots_data()
{
    QTest::addColumn<QString>("modes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("rule");
    // Positions 0 and 2 have mode 1, so the mode 0 screenshot between them is dropped and the rule
    // for wide ones applies.
    QTest::newRow("wide ones win") << "1 0 1" << "0 2" << int(BannerDoubleCard::ScreenshotRule);
    QTest::newRow("only tall ones") << "0 0" << "0 1" << int(BannerDoubleCard::TallScreenshotRule);
    QTest::newRow("an unknown mode only") << "3" << "-" << int(BannerDoubleCard::TallScreenshotRule);
}

void TestDetailHeader::screenshots()
{
    QFETCH(QString, modes);
    QFETCH(QString, shown);
    QFETCH(int, rule);
    StoreService::_DetailsPage_Card details = record();
    const QStringList list = modes.split(QLatin1Char(' '));
    for (int i = 0; i < list.size(); ++i) {
        StoreService::_ScreenShot shot;
        // The position goes into the address as its query: the third screenshot ends in "?2". It
        // can be read back after the card has dropped some of the list.
        shot.screenshot_url = m_world.staged().server().url(QStringLiteral("/pictures/sample/wide/100x50.png?%1").arg(i)).toString();
        shot.image_mode = list.at(i).toInt();
        details.screenshots.append(shot);
    }
    PinnedHeader header;
    header.fill(details);
    QList<int> positions;
    for (const StoreService::_ScreenShot &shot : header.card->record().screenshots)
        positions.append(shot.screenshot_url.section(QLatin1Char('?'), 1).toInt());
    QCOMPARE(join(positions), shown);
    QCOMPARE(int(header.card->screenshotStrip()->changeRule()), rule);
}

void TestDetailHeader::copyTakesThePackageName()
{
    PinnedHeader header;
    header.fill(record());
    header.show();
    // Emptied first, so that text left by an earlier copy cannot pass for the result.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(header.card->infoStrip()->copyButton(), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("org.example.sample"));
}

// The stand-in's page of Quill Writer: texts, tags, variants, screenshots,
// website, DID, description and new features.
void TestDetailHeader::serverPageFillsTheHeader()
{
    std::unique_ptr<PinnedHeader> header = fromServer(10001);
    QVERIFY(header);
    DetailPageBaseInfoCard *card = header->card;
    QCOMPARE(card->nameLabel()->text(), QStringLiteral("Quill Writer"));
    QCOMPARE(card->appData().package_name, W::writer());
    QStringList tags;
    for (TagsLabel *tag : card->tags())
        tags.append(tag->data().uri);
    QCOMPARE(tags, (QStringList{QStringLiteral("tagApps/1"), QStringLiteral("tagApps/29"), QStringLiteral("tagApps/28")}));
    // Format 1 is the record's own and 2 comes from a variant of the same mode, the one opened at
    // the end of this test.
    QCOMPARE(offeredFormats(card->typeButton()), QStringLiteral("2 1"));
    QCOMPARE(card->record().screenshots.size(), 3);
    QCOMPARE(card->screenshotStrip()->changeRule(), BannerDoubleCard::ScreenshotRule);
    QVERIFY(card->websiteRow()->isVisibleTo(card));
    QCOMPARE(card->websiteButton()->text(), QStringLiteral("https://quillworks.example"));
    // The widget is checked for null first, because the next line reads its tooltip through the
    // pointer.
    QVERIFY(card->didWidget());
    QCOMPARE(card->didWidget()->toolTip(), QStringLiteral("DID:WL-2023-000417"));
    QVERIFY(card->descriptionBrowser()->isVisibleTo(card));
    QVERIFY(card->newFeaturesContainer()->isVisibleTo(card));
    // Quill Writer is not installed: the record's own version and size.
    QCOMPARE(card->infoStrip()->valueLabel(DetailInfoStrip::VersionUpdate)->text(), QStringLiteral("3.2.1"));
    // A tag opens its page.
    QTest::mouseClick(card->tags().first(), Qt::LeftButton);
    QTRY_COMPARE(m_router->text(), QStringLiteral("page tagApps/1"));
    // The variant in the other format opens its page.
    m_router->clear();
    card->typeButton()->quillsetAction()->trigger();
    QTRY_COMPARE(m_router->text(), kDetailPage + QStringLiteral("10031"));
}

// The browser is installed from its "stable" channel, which its detail card
// does not list: the installed channel's version and size are unknown, so
// neither the package nor the size column shows.
void TestDetailHeader::installedFromAChannelTheRecordLacks()
{
    std::unique_ptr<PinnedHeader> header = fromServer(10014);
    QVERIFY(header);
    // Both halves of the premise are checked before the columns: the hub names the channel, and
    // the card's map has no entry for it.
    QCOMPARE(HubFixtures::store()->getLocalPackageChannelMapValue(W::browser()), QStringLiteral("stable"));
    QVERIFY(!header->card->appData().channelPkgMap.contains(QStringLiteral("stable")));
    DetailInfoStrip *strip = header->card->infoStrip();
    QVERIFY(strip->isVisibleTo(header->card));
    QVERIFY(!strip->isColumnShown(DetailInfoStrip::PackageName));
    QVERIFY(!strip->isColumnShown(DetailInfoStrip::Size));
    QVERIFY(strip->isColumnShown(DetailInfoStrip::Category));
    // The record does have a version of its own, so the columns are missing because of the channel
    // and not because the field is empty.
    QVERIFY(!header->card->appData().package_version.isEmpty());
}

void TestDetailHeader::installFollowsTheProgress()
{
    std::unique_ptr<PinnedHeader> header = fromServer(10001);
    QVERIFY(header);
    DownloadBtn *button = header->card->downloadButton();
    RightControlWidget *area = button->rightControlWidget();
    QCOMPARE(area->currentStatus(), ButtonPage);
    QCOMPARE(area->buttonTypes(), InstallButton);
    // Watching starts before the click, since the ring may come and go while the test waits for
    // the final button.
    ShowWatch ring(area->ring());
    // Set before the click, so that the packages are restored even if a later check ends the test
    // early.
    m_packagesChanged = true;
    QTest::mouseClick(area->pushButton(), Qt::LeftButton);
    // The call log is searched by this exact spelling, so the name has to stay as the daemon has
    // it.
    QVERIFY(m_world.daemon().waitForCall(QStringLiteral("IntallPackage"), kWaitMs));
    QCOMPARE(GateFixture::sentKeys(m_world.daemon()), QStringList{W::writer()});
    // The button page was already showing before the click, so it proves nothing alone. Only
    // together with the Open button does it mean that the install has ended.
    QTRY_VERIFY_WITH_TIMEOUT(area->currentStatus() == ButtonPage && area->buttonTypes() == OpenButton, kWaitMs);
    QVERIFY(BaseCard::isInstalledPackage(W::writer()));
    // The ring showed the progress on the way.
    QVERIFY(ring.shown > 0);
    QVERIFY(area->ring()->value() > 0);
    // Installed from its "stable" channel, which the card lists. The hub
    // hands the button the package's latest record only once its list is
    // rebuilt after the install; the strip follows that record.
    DetailInfoStrip *strip = header->card->infoStrip();
    QTRY_COMPARE_WITH_TIMEOUT(header->card->appData().channelId, QStringLiteral("stable"), kWaitMs);
    QVERIFY(strip->isColumnShown(DetailInfoStrip::PackageName));
    QVERIFY(strip->isColumnShown(DetailInfoStrip::Size));
    QCOMPARE(strip->valueLabel(DetailInfoStrip::VersionUpdate)->text(), QStringLiteral("3.2.1"));
    QCOMPARE(strip->valueLabel(DetailInfoStrip::Size)->text(), QStringLiteral("46.0MB"));
    // Delivers layout and update events still waiting, so that the picture shows the strip with
    // its new columns.
    QCoreApplication::sendPostedEvents();
    QVERIFY(WidgetPictures::saveInBothPalettes(header.get(), QStringLiteral("detailheader-installed")));
}

// Two clicks before the answer: one reminder; the count follows with the
// success message.
void TestDetailHeader::twoQuickAsksSendOneReminder()
{
    // Holds back the reminder's answer, so the second click falls while the first is still
    // pending.
    QVERIFY(m_world.staged().server().addFault(StoreServerFault::delay(QStringLiteral("urgeUpdate"), 300)));
    std::unique_ptr<PinnedHeader> header = fromServer(10014);
    QVERIFY(header);
    DetailInfoStrip *strip = header->card->infoStrip();
    // The card asks for the count once when it is filled. This query must be in before the clicks,
    // so that the second one below can only be the query after the reminder.
    QVERIFY(waitForRequests(QStringLiteral("urgeInfo"), 1));
    QTRY_VERIFY_WITH_TIMEOUT(strip->askButton()->isVisibleTo(strip), kWaitMs);
    QVERIFY(header->messages().isEmpty());
    QTest::mouseClick(strip->askButton(), Qt::LeftButton);
    QTest::mouseClick(strip->askButton(), Qt::LeftButton);
    QVERIFY(header->card->isUrgePending());
    QVERIFY(waitForRequests(QStringLiteral("urgeInfo"), 2));
    // The reminders are counted only after the pending state has ended; counted earlier, a second
    // one still on its way could be missed.
    QTRY_VERIFY_WITH_TIMEOUT(!header->card->isUrgePending(), kWaitMs);
    QCOMPARE(requests(QStringLiteral("urgeUpdate")), 1);
    QCOMPARE(m_world.staged().server().requests(QStringLiteral("urgeUpdate")).first().body,
             QByteArray(R"({"app_info_id":"10014"})"));
    QVERIFY(strip->askStatusLabel()->isVisibleTo(strip));
    QVERIFY(!strip->askButton()->isVisibleTo(strip));
    QCOMPARE(strip->askStatusLabel()->text(), QStringLiteral("<1k asked for update"));
    QCOMPARE(header->messages(), QStringList{QStringLiteral("Your request was successfully sent")});
}

// A failed reminder: its message, the link shown, and a later click asks again.
void TestDetailHeader::askFailures_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<int>("envelope");
    QTest::addColumn<QString>("message");
    // Each row uses one kind of failure and leaves the other at 0: here the HTTP request itself
    // fails, while in the next row the answer arrives with a refusing status inside it.
    QTest::newRow("no answer") << 503 << 0 << "Please check the network";
    QTest::newRow("refused") << 0 << 500 << "An error occurred. Please try later.";
}

void TestDetailHeader::askFailures()
{
    QFETCH(int, httpStatus);
    QFETCH(int, envelope);
    QFETCH(QString, message);
    const QString route = QStringLiteral("urgeUpdate");
    // The fault applies once, so only the first reminder fails and the second click meets a server
    // that answers normally.
    QVERIFY(m_world.staged().server().addFault(httpStatus ? StoreServerFault::httpStatus(route, httpStatus).times(1)
                                                          : StoreServerFault::envelopeStatus(route, envelope).times(1)));
    std::unique_ptr<PinnedHeader> header = fromServer(10014);
    QVERIFY(header);
    DetailInfoStrip *strip = header->card->infoStrip();
    QTRY_VERIFY_WITH_TIMEOUT(strip->askButton()->isVisibleTo(strip), kWaitMs);
    QTest::mouseClick(strip->askButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!header->card->isUrgePending(), kWaitMs);
    QCOMPARE(header->messages(), QStringList{message});
    QVERIFY(strip->askButton()->isVisibleTo(strip));
    QTest::mouseClick(strip->askButton(), Qt::LeftButton);
    // A second request can only go out if the failure ended the pending state, since clicks made
    // while one is pending are dropped.
    QVERIFY(waitForRequests(route, 2));
}

void TestDetailHeader::askBeforeInstallSendsNothing()
{
    std::unique_ptr<PinnedHeader> header = fromServer(10001);
    QVERIFY(header);
    DetailInfoStrip *strip = header->card->infoStrip();
    QTRY_VERIFY_WITH_TIMEOUT(strip->askButton()->isVisibleTo(strip), kWaitMs);
    QTest::mouseClick(strip->askButton(), Qt::LeftButton);
    // Read right after the click without waiting: the card refuses by itself and needs no answer
    // from the server.
    QCOMPARE(header->messages(), QStringList{QStringLiteral("Please install the app first")});
    QVERIFY(!header->card->isUrgePending());
    QCOMPARE(requests(QStringLiteral("urgeUpdate")), 0);
}

// An application reminded before: the count shows at once, without a message.
void TestDetailHeader::firstQueryOfAnAskedAppIsQuiet()
{
    CWareloftFeedbackAndReminderInterface *feedback = CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace();
    // Listens before the request goes out, because the answer comes from another thread and could
    // otherwise be missed.
    QueuedSpy urged(feedback, &CWareloftFeedbackAndReminderInterface::sigReplyPutUrgeMore);
    // Sent past the card, straight through the interface, so the card made afterwards meets an
    // application that has already been asked for.
    feedback->putUrgeMore(QStringLiteral("10014"));
    // Answered on the client's worker thread, maybe before a wait would begin.
    QTRY_VERIFY_WITH_TIMEOUT(!urged.isEmpty(), kWaitMs);
    std::unique_ptr<PinnedHeader> header = fromServer(10014);
    QVERIFY(header);
    DetailInfoStrip *strip = header->card->infoStrip();
    QTRY_VERIFY_WITH_TIMEOUT(strip->askStatusLabel()->isVisibleTo(strip), kWaitMs);
    QCOMPARE(strip->askStatusLabel()->text(), QStringLiteral("<1k asked for update"));
    QVERIFY(!strip->askButton()->isVisibleTo(strip));
    QVERIFY(header->messages().isEmpty());
}

// Only an absolute web address reaches the desktop; anything else is
// refused and logged.
void TestDetailHeader::website_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("rowShown");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << "https://quillworks.example/about" << true << true;
    QTest::newRow("http") << "http://example.com" << true << true;
    QTest::newRow("a local file") << "file:///etc/passwd" << true << false;
    QTest::newRow("a script") << "javascript:alert(1)" << true << false;
    QTest::newRow("no scheme") << "quillworks.example" << true << false;
    // The whole text is judged as one address. The web address inside it is not picked out, and
    // the text never reaches the desktop as an argument.
    QTest::newRow("an option") << "-e http://example.com" << true << false;
    // Blanks count as no website at all, so the row is hidden and there is nothing to click.
    QTest::newRow("blanks") << "   " << false << false;
}

void TestDetailHeader::website()
{
    QFETCH(QString, site);
    QFETCH(bool, rowShown);
    QFETCH(bool, opens);
    StoreService::_DetailsPage_Card details = record();
    details.official_site = site;
    PinnedHeader header;
    header.fill(details);
    header.show();
    QCOMPARE(header.card->websiteRow()->isVisible(), rowShown);
    if (!rowShown)
        return;
    QCOMPARE(header.card->websiteButton()->text(), site);
    // Capturing starts just before the click, so only warnings caused by the click are counted. A
    // refusal must log exactly one, an opened address none.
    MessageCapture capture;
    QTest::mouseClick(header.card->websiteButton(), Qt::LeftButton);
    QCOMPARE(m_desktopOpened, opens ? QStringList{site} : QStringList{});
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"),
                           QStringLiteral("Refused to open the official website")),
             opens ? 0 : 1);
}

// Markup of the server's texts shows as text; only the server's link
// elements become links, of the client's own scheme.
void TestDetailHeader::serverTextsReachRichTextSafely()
{
    StoreService::_DetailsPage_Card details = record();
    // One text holds each case: an image, plain markup, an entity, a script, an HTML anchor and
    // the server's own link element. Only the last may become a link.
    details.desc_info = QStringLiteral("<img src=\"file:///etc/passwd\"><b>Bold</b> &amp; <script>x()</script>\n"
                                       "<a href=\"file:///etc/shadow\">own anchor</a> "
                                       "<link type=2 url=https://example.com/page>a page</link>");
    details.update_desc = QStringLiteral("<p>Fixes</p><img src=\"https://example.com/x.png\">"
                                         "<link url=javascript://alert>bad</link>");
    PinnedHeader header;
    header.fill(details);
    header.show();
    // Starts as true, so the check below passes only if anchorsOf() has really written its result.
    bool image = true;
    const QStringList anchors = anchorsOf(header.card->descriptionBrowser(), &image);
    QVERIFY(!image);
    // The HTML anchor stays text and the link element becomes a link, which leaves exactly one.
    QCOMPARE(anchors.size(), 1);
    QVERIFY2(anchors.first().startsWith(QLatin1String("wareloft://orvane-home-wareloft-client?")), qPrintable(anchors.first()));
    const QString shown = header.card->descriptionBrowser()->findChild<QTextBrowser *>()->toPlainText();
    // The tags appear as typed, but the entity is decoded: "&amp;" in the server's text reads "&"
    // on the card.
    QVERIFY2(shown.contains(QLatin1String("<b>Bold</b> & <script>x()</script>")), qPrintable(shown));
    QVERIFY2(shown.contains(QLatin1String("<a href=\"file:///etc/shadow\">own anchor</a>")), qPrintable(shown));
    const QStringList featureAnchors = anchorsOf(header.card->newFeaturesBrowser(), &image);
    QVERIFY(!image);
    // The link element with a script address must not become a link, unlike the web address in the
    // description.
    QVERIFY2(featureAnchors.isEmpty(), qPrintable(featureAnchors.join(QLatin1Char(' '))));
    const QString features = header.card->newFeaturesBrowser()->findChild<QTextBrowser *>()->toPlainText();
    // The new features treat markup differently from the description: the paragraph tags are gone
    // and only their content is left.
    QVERIFY2(features.contains(QLatin1String("Fixes")) && !features.contains(QLatin1String("<p>")), qPrintable(features));
}

void TestDetailHeader::pictures()
{
    std::unique_ptr<PinnedHeader> header = fromServer(10014);
    QVERIFY(header);
    // Saving before the pictures have been answered would make the result depend on timing.
    QVERIFY(CardPage::picturesAnswered(kWaitMs));
    QVERIFY(WidgetPictures::saveInBothPalettes(header.get(), QStringLiteral("detailheader-pinned")));
    QVERIFY(WidgetPictures::saveInBothPalettes(header->card->titleWidget(), QStringLiteral("detailheader-titlestrip")));
}

// Provides main() with the application object that widgets need. The generated file is included
// below because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestDetailHeader)
#include "tst_detailheader.moc"
