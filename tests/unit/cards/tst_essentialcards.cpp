// The essential-software cards and the page title card with "Install All",
// against the real status hub, the package daemon, install-policy and
// store-server stand-ins between private buses: the selection the title card
// keeps over the cards of the store-server stand-in's essentials page, what
// hiding rows does to it, and what Install All sends through the install
// gate: the daemon's install requests, the install record, and the statuses,
// the free space, the policy and the forced update that send nothing.
#include "../installgate/gatefixture.h"
#include "cardsworld.h"
#include "essentialspage.h"
#include "widgetpictures.h"

#include "cardpage.h"
#include "common/performancelogmanager.h"
#include "controls/custompushbutton.h"
#include "services/cservicesinterfaceex.h"
#include "services/requestheaders.h"

#include <rvk/widget/dlabel.h>

#include <QCheckBox>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

using W = CardsWorld;
// Upper limit in milliseconds and not a delay: the waits return as soon as their condition holds.
constexpr int kWaitMs = 20000;

// Record for a title card: clickInstall 1 gives the row with the select-all box, the count and
// Install All, 0 the title alone. An empty name makes the card hide itself.
StoreService::_CardDetailInfo titleRecord(int clickInstall, const QString &name = QStringLiteral("Essentials"))
{
    StoreService::_CardDetailInfo info;
    info.card_def = header(15, QStringLiteral("Page"));
    info.pageTitle.card_def = info.card_def;
    info.pageTitle.name = name;
    info.pageTitle.enable_click_install = clickInstall;
    info.pageTitle.font_width = 600;
    return info;
}

// Record for one essentials card; the id also ends its title, so "one" is headed "Essentials one".
StoreService::_CardDetailInfo essentialRecord(const QString &id, const QList<StoreService::_AppBriefInfo> &apps)
{
    StoreService::_CardDetailInfo info;
    info.card_def = header(12, QStringLiteral("Essentials ") + id);
    // Set before the header is copied into the record on the next line, or the copy would lack the
    // id.
    info.card_def.id = id;
    info.essentialSoftwares.card_def = info.card_def;
    info.essentialSoftwares.datas = apps;
    return info;
}

// "<selected packages> | <enabled packages> | <count label> | box <on or off> | button <on or off>"
QString stateOf(PageTitleCard *title)
{
    // Shortens a package key to its last name part: the text from the colon on is cut, then what
    // follows the last dot is kept, so "org.glacier.chess:" with any ending becomes "chess". An
    // empty list becomes "-".
    const auto names = [](const QStringList &keys) {
        QStringList short_;
        for (const QString &key : keys)
            short_.append(key.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('.'), -1));
        return short_.isEmpty() ? QStringLiteral("-") : short_.join(QLatin1Char(' '));
    };
    // All five values go into a single arg() call, which replaces the markers in one pass, so a
    // percent sign in a value cannot be taken for a marker. A typical result is "chess | chess
    // terminal | 1 app selected | box off | button on".
    return QStringLiteral("%1 | %2 | %3 | box %4 | button %5")
        .arg(names(title->selectedPackages()), names(title->enabledPackages()), title->countLabel()->text(),
             title->cardTitle()->getCheckBox()->isChecked() ? QStringLiteral("on") : QStringLiteral("off"),
             title->installAllButton()->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
}

using InstallWatch = GateFixture::InstallWatch;

} // namespace

class TestEssentialCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void sharedPackageCountsOnce();
    void rowNotices_data();
    void rowNotices();
    void lastUninstalledRowCollapses();
    void filterOnAtTheFill();
    void twinsFollowEachOther();
    void plainTitle();
    void installAllSendsOneBatch();
    void statusesSendNothing_data();
    void statusesSendNothing();
    void freeSpaceBoundary_data();
    void freeSpaceBoundary();
    void secondClickWhileWaiting();
    void refusals_data();
    void refusals();
    void pictures();

private:
    // The stand-in's essentials page, shown.
    std::unique_ptr<EssentialsPage> essentialsPage();
    // A title card alone, with the given packages ticked.
    std::unique_ptr<PageTitleCard> titleWith(const QStringList &keys);
    // Clicks Install All and waits for the gate's answer.
    bool installAll(PageTitleCard *title);
    bool installRequests(int count)
    {
        return QTest::qWaitFor(
            [&] { return m_world.daemon().calls(QStringLiteral("IntallPackage")).size() >= count; }, kWaitMs);
    }
    QStringList sentKeys() { return GateFixture::sentKeys(m_world.daemon()); }
    QList<QStringList> recordedNames() { return GateFixture::recordedNames(m_world.staged().server()); }

    CardsWorld m_world;
    std::unique_ptr<StandinControl> m_acl;
    std::unique_ptr<CServicesInterfaceEx> m_client;
    QTemporaryDir m_dfDir;
    // Tells cleanup() that packages or statuses may have changed. It is raised before the action
    // and not after it, so that a check failing in between still gets them restored.
    bool m_packagesMoved = false;
};

void TestEssentialCards::initTestCase()
{
    QString why;
    // The world comes first because the gate's preparation below needs its staged root.
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY(m_dfDir.isValid());
    m_acl = GateFixture::prepare(m_world.staged().root(), QStringLiteral("t-essentials"), why);
    QVERIFY2(m_acl, qPrintable(why));
    m_client = std::make_unique<CServicesInterfaceEx>();
    // The tests count on these four being not installed: an installed one would have a disabled
    // row, and selections and requests would come out differently. Checking here stops the run at
    // the cause.
    for (const QString &key : {W::chess(), W::terminal(), W::git(), W::writer()})
        QVERIFY2(!BaseCard::isInstalledPackage(key), qPrintable(key));
}

void TestEssentialCards::init()
{
    Utils::setInstallFilter(false);
    Utils::setWareLoftNeedForceUpgrade(false);
    QVERIFY(m_acl->reset());
    // Calls and install records are emptied, so sentKeys() and recordedNames() show what the
    // current row sent and nothing from before.
    QVERIFY(m_world.daemon().clearCalls());
    QVERIFY(m_world.staged().server().reset());
    // One test expects no free-space query and another at least one, so the runs counted earlier
    // have to go.
    QFile::remove(m_dfDir.filePath(QStringLiteral("df-runs")));
    // About 95 GiB, given in KiB, so space is no obstacle unless a test stages a smaller value.
    GateFixture::stageDf(m_dfDir.path(), 100000000);
}

void TestEssentialCards::cleanup()
{
    // cleanup() runs after a failed test too, so neither flag leaks into the next one.
    Utils::setInstallFilter(false);
    Utils::setWareLoftNeedForceUpgrade(false);
    if (m_packagesMoved) {
        // Lowered before the checks, because a failing QVERIFY returns at once and would leave the
        // flag up for the next test.
        m_packagesMoved = false;
        QVERIFY(m_world.restorePackages());
        // The order matters: the packages are restored first, so that the full read picks up the
        // restored state.
        QVERIFY(m_world.fullRead());
    }
}

void TestEssentialCards::cleanupTestCase()
{
    // QTest calls this before the test object is destroyed, so the static token lookup is emptied
    // while the fixture's members still exist.
    RequestHeaders::setTokenLookup({});
}

std::unique_ptr<EssentialsPage> TestEssentialCards::essentialsPage()
{
    QString why;
    const QList<StoreService::_CardDetailInfo> cards =
        CardPage::fetch(m_client.get(), QStringLiteral("tab/essentials"), &why);
    // A function that returns a value cannot use QVERIFY. The reason is logged and the page is
    // returned without cards; the tests check title() before they use it.
    if (cards.isEmpty())
        qWarning() << why;
    auto page = std::make_unique<EssentialsPage>(QStringLiteral("tab/essentials"), 1400);
    page->addAll(cards);
    page->show();
    page->fitHeight();
    return page;
}

std::unique_ptr<PageTitleCard> TestEssentialCards::titleWith(const QStringList &keys)
{
    StoreService::_CardDetailInfo info = titleRecord(1);
    auto title = std::make_unique<PageTitleCard>();
    title->updateData(info.card_def, &info.pageTitle);
    // Plays the notices that rows would send, so the gate can be tested without building a page of
    // cards. Each package is enabled and then ticked, which leaves the selection and the enabled
    // list equal to the given keys.
    for (const QString &key : keys) {
        StoreService::_AppBriefInfo app = m_world.app(key);
        title->onContentItemsCheckBoxEnableStatusChanged(key, true);
        title->onItemClicked(true, app);
    }
    // Only the width is chosen; the height the card gave itself is kept.
    title->resize(1000, title->height());
    title->show();
    return title;
}

bool TestEssentialCards::installAll(PageTitleCard *title)
{
    QTest::mouseClick(title->installAllButton(), Qt::LeftButton);
    // The pending state ends with the gate's answer, whatever it is. True therefore means that the
    // checks are over, not that something was sent, and false means the time ran out; the tests
    // look at the requests and signals for the outcome.
    return QTest::qWaitFor([title] { return !title->isInstallAllPending(); }, kWaitMs);
}

// Chess is listed by the everyday and the developers' cards: a tick in
// either selects it once, and it stays selected until both are cleared.
void TestEssentialCards::sharedPackageCountsOnce()
{
    std::unique_ptr<EssentialsPage> page = essentialsPage();
    PageTitleCard *title = page->title();
    QVERIFY(title);
    QCOMPARE(page->essentials().size(), 4);
    // Two different widgets for one package, each in its own card.
    InstallMustItem *everyday = EssentialsPage::row(page->essential(QStringLiteral("ess-everyday")), QStringLiteral("org.glacier.chess"));
    InstallMustItem *developers = EssentialsPage::row(page->essential(QStringLiteral("ess-developers")), QStringLiteral("org.glacier.chess"));
    QVERIFY(everyday && developers);
    // The preselected applications that are not installed.
    QCOMPARE(title->countLabel()->text(), QStringLiteral("6 apps selected"));
    title->cardTitle()->getCheckBox()->click(); // ticks every row: the box was clear
    QVERIFY(title->selectedPackages().size() > 6);
    // The box is on now, so this click clears every row, the preselected ones included.
    title->cardTitle()->getCheckBox()->click();
    // Leaves out the first two fields, the package lists, and compares the count, the box and the
    // button.
    QCOMPARE(stateOf(title).section(QLatin1String(" | "), 2), QStringLiteral("0 apps selected | box off | button off"));

    // Four clicks, with the ticks on chess going 1, 2, 1, 0. The title shows one application for
    // the first three states and lets go of it at zero, where the label also changes from "1 app"
    // to "0 apps".
    QStringList states;
    everyday->checkBox()->click();
    states.append(stateOf(title).section(QLatin1String(" | "), 0, 0) + QLatin1Char(' ') + title->countLabel()->text());
    developers->checkBox()->click();
    states.append(stateOf(title).section(QLatin1String(" | "), 0, 0) + QLatin1Char(' ') + title->countLabel()->text());
    everyday->checkBox()->click();
    states.append(stateOf(title).section(QLatin1String(" | "), 0, 0) + QLatin1Char(' ') + title->countLabel()->text());
    developers->checkBox()->click();
    states.append(stateOf(title).section(QLatin1String(" | "), 0, 0) + QLatin1Char(' ') + title->countLabel()->text());
    QCOMPARE(states, (QStringList{QStringLiteral("chess 1 app selected"), QStringLiteral("chess 1 app selected"),
                                  QStringLiteral("chess 1 app selected"), QStringLiteral("- 0 apps selected")}));
}

// The title card's selection as the rows' notices come: "t" ticked, "u"
// unticked, "s"/"S" shown unticked/ticked, "h"/"H" hidden unticked/ticked,
// "e"/"d" enabled/disabled, each with a package.
void TestEssentialCards::rowNotices_data()
{
    // The notices of a row are played from left to right. X, Y and Z stand for packages such as
    // org.example.X, and a repeated letter means another row of the same package.
    QTest::addColumn<QString>("notices");
    QTest::addColumn<QString>("state");
    // One of the two rows of X is ticked. Hiding the unticked one must not take X from the enabled
    // list, because the tick in the other card still needs it.
    QTest::newRow("an unticked twin hidden keeps the package another row ticks")
        << "s X, S X, h X" << "X | X | 1 app selected | box on | button on";
    QTest::newRow("a disabled twin reported keeps it too")
        << "e X, t X, h X" << "X | X | 1 app selected | box on | button on";
    // Two ticks less one leaves one, so X stays; the next row has a single tick, and hiding it
    // brings the count to zero and removes X from both lists.
    QTest::newRow("two ticked rows, one hidden: still selected and enabled")
        << "S X, S X, H X" << "X | X | 1 app selected | box on | button on";
    QTest::newRow("the last ticked row hidden: out of the selection and the enabled list")
        << "S X, H X" << "- | - | 0 apps selected | box off | button off";
    // The counterpart of the first row: no other row has X ticked, so hiding it does take X from
    // the enabled list and Y alone is left.
    QTest::newRow("an unticked row hidden with nothing selected leaves the enabled list")
        << "s X, s Y, h X" << "- | Y | 0 apps selected | box off | button off";
    QTest::newRow("ticked in two cards, cleared in one") << "e X, t X, t X, u X"
                                                         << "X | X | 1 app selected | box on | button on";
    QTest::newRow("cleared in both") << "e X, t X, t X, u X, u X" << "- | X | 0 apps selected | box off | button off";
    // The box is on when all enabled packages are selected; here it is two of three. The button
    // needs just one.
    QTest::newRow("two packages of three enabled") << "e X, e Y, e Z, t X, t Y"
                                                  << "X Y | X Y Z | 2 apps selected | box off | button on";
    // Disabling a row does not clear its tick: Y leaves the enabled list but stays selected, the
    // two lists differ and the box goes off while the button stays on.
    QTest::newRow("all enabled selected; one disabled afterwards")
        << "e X, e Y, t X, t Y, d Y" << "X Y | X | 2 apps selected | box off | button on";
    // A clear without a tick before it must not take the count below zero.
    QTest::newRow("a clear of a package never ticked") << "e X, u X" << "- | X | 0 apps selected | box off | button off";
}

void TestEssentialCards::rowNotices()
{
    QFETCH(QString, notices);
    QFETCH(QString, state);
    StoreService::_CardDetailInfo info = titleRecord(1);
    PageTitleCard title;
    title.updateData(info.card_def, &info.pageTitle);
    for (const QString &notice : notices.split(QStringLiteral(", "))) {
        const QChar kind = notice.at(0);
        // The helper is named with its namespace because the variable being declared already hides
        // it in its own initializer. The part after the space, such as X, completes the package
        // name.
        StoreService::_AppBriefInfo app = CardsTest::app(QStringLiteral("org.example.") + notice.section(QLatin1Char(' '), 1));
        // Each letter stands for one call on the title card. For the visible notices the case
        // gives the tick and the letter the visibility, so "H" is a ticked row that gets hidden;
        // what remains, "e" and "d", switches the row's check box on or off.
        if (kind == u't' || kind == u'u')
            title.onItemClicked(kind == u't', app);
        else if (kind == u's' || kind == u'S' || kind == u'h' || kind == u'H')
            title.onItemVisibleChanged(kind.isUpper(), kind.toLower() == u's', app);
        else
            title.onContentItemsCheckBoxEnableStatusChanged(app.package_name, kind == u'e');
    }
    QCOMPARE(stateOf(&title).replace(QLatin1String("example"), QString()), state);
}

// With the filter on, a card with one application left to install hides
// itself and reports both rows of it hidden; the title card lets go of it.
void TestEssentialCards::lastUninstalledRowCollapses()
{
    Utils::setInstallFilter(true);
    StoreService::_CardDetailInfo info = titleRecord(1);
    PageTitleCard title;
    title.updateData(info.card_def, &info.pageTitle);
    QStringList reports;
    // The browser is installed and chess is not, so chess is the one row the filter leaves.
    StoreService::_CardDetailInfo record = essentialRecord(QStringLiteral("one"), m_world.apps({W::browser(), W::chess()}));
    // Preselects chess, so its rows start out ticked and their loss has to show in the title's
    // selection.
    record.essentialSoftwares.datas[1].enable_mul_select = 1;
    record.card_def.show_all_uri.clear();
    InstallationNecessaryCard card;
    // The title is connected before the fill, because the reports are sent while updateData runs.
    title.insertBaseData(&card);
    // The lambda writes to a local by reference; reports is declared before the card and so
    // outlives it.
    connect(&card, &InstallationNecessaryCard::itemVisibleChanged, &card,
            [&reports](bool selected, bool visible, StoreService::_AppBriefInfo &app) {
                reports.append(QStringLiteral("%1 %2 %3").arg(app.name, selected ? "ticked" : "clear",
                                                              visible ? "shown" : "hidden"));
            });
    QSignalSpy sent(&card, &BaseCard::sigNeedVisibleChanged);
    card.updateData(record.card_def, &record.essentialSoftwares);
    // Page 1 holds the applications not installed, page 0 the full list.
    QCOMPARE(card.currentPage(), 1);
    QCOMPARE(card.uninstalledRows().size(), 1);
    // The same application is reported twice because it has a row on each of the two pages. Both
    // were ticked, so the title has to take back two ticks before the package is gone.
    QCOMPARE(reports, (QStringList{QStringLiteral("Glacier Chess ticked hidden"), QStringLiteral("Glacier Chess ticked hidden")}));
    QCOMPARE(wishes(sent), QStringLiteral("false"));
    QVERIFY(card.isHidden());
    QCOMPARE(stateOf(&title), QStringLiteral("- | - | 0 apps selected | box off | button off"));
}

// Filled while the filter is on, every card shows its page of applications
// not installed, and their rows can be picked from the select-all boxes.
void TestEssentialCards::filterOnAtTheFill()
{
    // Raised before the page is built, so each card meets the filter at its first fill and not
    // through a later notice.
    Utils::setInstallFilter(true);
    std::unique_ptr<EssentialsPage> page = essentialsPage();
    PageTitleCard *title = page->title();
    QVERIFY(title);
    QStringList boxes;
    for (InstallationNecessaryCard *card : page->essentials()) {
        boxes.append(QStringLiteral("%1 page %2 %3 rows, box %4")
                         .arg(card->getCardId())
                         .arg(card->currentPage())
                         .arg(card->uninstalledRows().size())
                         .arg(card->cardTitle()->getCheckBox()->isEnabled() ? "enabled" : "disabled"));
    }
    // 5 + 4 + 3 + 6 makes 18 rows. Chess stands in two of the cards, which leaves the 17 different
    // packages expected below.
    QCOMPARE(boxes, (QStringList{QStringLiteral("ess-everyday page 1 5 rows, box enabled"),
                                 QStringLiteral("ess-office page 1 4 rows, box enabled"),
                                 QStringLiteral("ess-media page 1 3 rows, box enabled"),
                                 QStringLiteral("ess-developers page 1 6 rows, box enabled")}));
    // Every package the pages list, once; the preselected ones selected.
    QCOMPARE(title->enabledPackages().size(), 17);
    QCOMPARE(title->countLabel()->text(), QStringLiteral("6 apps selected"));
    // Six of 17 are selected, so the box is off and the click ticks the rest.
    title->cardTitle()->getCheckBox()->click();
    QCOMPARE(title->selectedPackages().size(), 17);
    QVERIFY(title->cardTitle()->getCheckBox()->isChecked());
}

// A row and its twin on the other page tick and clear together; the title
// card counts both rows for the package and shows it once. Select-all
// leaves the installed application's disabled row alone.
void TestEssentialCards::twinsFollowEachOther()
{
    StoreService::_CardDetailInfo info = titleRecord(1);
    PageTitleCard title;
    title.updateData(info.card_def, &info.pageTitle);
    StoreService::_CardDetailInfo record =
        essentialRecord(QStringLiteral("twins"), m_world.apps({W::browser(), W::chess(), W::terminal()}));
    // The records are changed before the fill, as preselection is read from them there.
    for (StoreService::_AppBriefInfo &app : record.essentialSoftwares.datas)
        app.enable_mul_select = 0; // none preselected
    InstallationNecessaryCard card;
    title.insertBaseData(&card);
    card.updateData(record.card_def, &record.essentialSoftwares);
    card.resize(1200, 400);
    card.show();
    QCOMPARE(card.currentPage(), 0);
    QCOMPARE(card.allRows().size(), 3);
    QCOMPARE(card.uninstalledRows().size(), 2);
    // One digit for each row, first the three of the full page and then the two of the page of
    // applications not installed: 0 is clear, 2 is ticked and 3 is the disabled row of the
    // installed browser.
    const auto ticks = [&card] {
        QStringList states;
        for (InstallMustItem *row : card.allRows() + card.uninstalledRows())
            states.append(QString::number(row->getCheckBoxStatus()));
        return states.join(QLatin1Char(' '));
    };
    QCOMPARE(ticks(), QStringLiteral("3 0 0 0 0"));
    // Row 1 is chess. Its twin is the first row of the other page, so the second and the fourth
    // digit change together.
    card.allRows().at(1)->checkBox()->click();
    QCOMPARE(ticks(), QStringLiteral("3 2 0 2 0"));
    QCOMPARE(stateOf(&title), QStringLiteral("chess | chess terminal | 1 app selected | box off | button on"));
    // With one of two picked the box is off, so the click ticks terminal as well; the browser
    // keeps its 3.
    card.cardTitle()->getCheckBox()->click();
    QCOMPARE(ticks(), QStringLiteral("3 2 2 2 2"));
    QCOMPARE(stateOf(&title), QStringLiteral("chess terminal | chess terminal | 2 apps selected | box on | button on"));
    QVERIFY(card.cardTitle()->getCheckBox()->isChecked());
    // Clearing a single row clears its twin and switches off both boxes, the card's and the
    // title's.
    card.allRows().at(1)->checkBox()->click();
    QCOMPARE(ticks(), QStringLiteral("3 0 2 0 2"));
    QCOMPARE(stateOf(&title), QStringLiteral("terminal | chess terminal | 1 app selected | box off | button on"));
    QVERIFY(!card.cardTitle()->getCheckBox()->isChecked());
    card.cardTitle()->getCheckBox()->click();
    // The first of the two clicks finds the box off and ticks everything, the second clears it.
    card.cardTitle()->getCheckBox()->click();
    QCOMPARE(ticks(), QStringLiteral("3 0 0 0 0"));
    QCOMPARE(stateOf(&title), QStringLiteral("- | chess terminal | 0 apps selected | box off | button off"));
}

// Without one-click installation the row is the title alone; with an empty
// name the card hides itself.
void TestEssentialCards::plainTitle()
{
    StoreService::_CardDetailInfo info = titleRecord(0);
    PageTitleCard plain;
    QSignalSpy wishes(&plain, &BaseCard::sigNeedVisibleChanged);
    plain.updateData(info.card_def, &info.pageTitle);
    QVERIFY(!plain.isMultiSelect());
    QVERIFY(plain.isNeedVisible());
    QVERIFY(plain.installAllButton()->isHidden());
    QVERIFY(plain.countLabel()->isHidden());
    InstallationNecessaryCard ignored;
    // A title without multiple selection must accept a card all the same, since the caller need
    // not know which kind it has.
    plain.insertBaseData(&ignored);
    StoreService::_CardDetailInfo empty = titleRecord(0, QString());
    PageTitleCard hidden;
    hidden.updateData(empty.card_def, &empty.pageTitle);
    QVERIFY(!hidden.isNeedVisible());
    QVERIFY(hidden.isHidden());
    StoreService::_CardDetailInfo multi = titleRecord(1);
    PageTitleCard row;
    row.updateData(multi.card_def, &multi.pageTitle);
    QCOMPARE(row.installAllButton()->size(), QSize(110, 32));
    QCOMPARE(row.installAllButton()->text(), QStringLiteral("Install All"));
    // No card was inserted, so nothing is enabled and the empty selection must not switch the box
    // on.
    QCOMPARE(stateOf(&row), QStringLiteral("- | - | 0 apps selected | box off | button off"));
}

// The ticked packages of the page go to the daemon as one batch in package
// order, and once to the store server's install records.
void TestEssentialCards::installAllSendsOneBatch()
{
    std::unique_ptr<EssentialsPage> page = essentialsPage();
    PageTitleCard *title = page->title();
    QVERIFY(title);
    // The page opens with preselected applications. The first click ticks all the others too, the
    // second clears them all, so the batch holds just what is picked below.
    title->cardTitle()->getCheckBox()->click();
    title->cardTitle()->getCheckBox()->click(); // all clear
    QCOMPARE(title->selectedPackages(), QStringList());
    InstallMustItem *chess = EssentialsPage::row(page->essential(QStringLiteral("ess-everyday")), QStringLiteral("org.glacier.chess"));
    InstallMustItem *chessToo = EssentialsPage::row(page->essential(QStringLiteral("ess-developers")), QStringLiteral("org.glacier.chess"));
    InstallMustItem *git = EssentialsPage::row(page->essential(QStringLiteral("ess-developers")), QStringLiteral("io.tidewater.git"));
    QVERIFY(chess && chessToo && git);
    chess->checkBox()->click();
    // Ticked in both cards on purpose: the package must still be sent and recorded once.
    chessToo->checkBox()->click();
    git->checkBox()->click();
    // Git stands first although chess was clicked first, because "io.tidewater.git" sorts before
    // "org.glacier.chess".
    const QStringList keys{git->appData().package_name, chess->appData().package_name};
    QCOMPARE(title->selectedPackages(), keys);
    QSignalSpy announced(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    // The spy and the watch are set up before the click, so that no signal of the install is
    // missed.
    InstallWatch watch;
    m_packagesMoved = true;
    QVERIFY(installAll(title));
    QVERIFY(installRequests(keys.size()));
    QCOMPARE(sentKeys(), keys);
    // One record with both names in it, not a record for each package; the names come without the
    // part after the colon.
    QCOMPARE(recordedNames(), (QList<QStringList>{{QStringLiteral("io.tidewater.git"), QStringLiteral("org.glacier.chess")}}));
    // The batch is announced once as a whole, and the application passed along names no package.
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.first().at(0).value<StoreService::AppBriefInfo>().package_name, QString());
    QVERIFY(watch.waitFor(keys));
    // Installed: the rows can no longer be picked and leave the selection.
    QTRY_COMPARE(title->selectedPackages(), QStringList());
}

void TestEssentialCards::statusesSendNothing_data()
{
    // Sent and announced are separate columns because they can differ: a failed download is
    // requested again but not announced as a new one. The number in a row's name is the value of
    // the status.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("announced");
    using S = AppStatusCodes;
    QTest::newRow("1 waiting") << int(S::Waiting) << false << false;
    QTest::newRow("2 waiting for removal") << int(S::WaitingForRemoval) << false << false;
    QTest::newRow("3 downloading") << int(S::Downloading) << false << false;
    QTest::newRow("4 removing") << int(S::Removing) << false << false;
    QTest::newRow("8 installing") << int(S::Installing) << false << false;
    QTest::newRow("9 installed") << int(S::Installed) << false << false;
    QTest::newRow("13 installed, nothing to open") << int(S::InstalledCantOpen) << false << false;
    QTest::newRow("0 normal: sent and announced") << int(S::Normal) << true << true;
    QTest::newRow("5 download failed: sent, not announced") << int(S::DownloadFailed) << true << false;
}

void TestEssentialCards::statusesSendNothing()
{
    QFETCH(int, status);
    QFETCH(bool, sent);
    QFETCH(bool, announced);
    // Chess gets its tick before the status is changed, so Install All is clicked with a selected
    // package and it is the status that decides.
    std::unique_ptr<PageTitleCard> title = titleWith({W::chess()});
    m_packagesMoved = true;
    // Normal is the state chess already has, so nothing is put into the hub for it.
    if (status != AppStatusCodes::Normal)
        HubFixtures::hub()->addAppstatusMapItem(W::chess(), HubFixtures::makeStatus(status, 10));
    QSignalSpy announcements(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::newAppDownload);
    QSignalSpy full(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigOutDiskspace);
    InstallWatch watch;
    QVERIFY(installAll(title.get()));
    if (sent) {
        QVERIFY(installRequests(1));
        QCOMPARE(sentKeys(), QStringList{W::chess()});
        QCOMPARE(recordedNames(), QList<QStringList>{{QStringLiteral("org.glacier.chess")}});
        // Waits for the install to finish, so that cleanup() does not restore packages in the
        // middle of one.
        QVERIFY(watch.waitFor({W::chess()}));
    } else {
        // No extra wait is made for the absence of a request: installAll() has returned, so the
        // gate's checks are over.
        QCOMPARE(sentKeys(), QStringList());
        QCOMPARE(recordedNames(), QList<QStringList>());
    }
    QCOMPARE(announcements.size(), announced ? 1 : 0);
    QCOMPARE(full.size(), 0);
    // The free space is asked all the same.
    QVERIFY(GateFixture::dfRuns(m_dfDir.path()) > 0);
}

// What a batch needs, in KiB with the remainder dropped, and 2 GiB on top
// may be left; one KiB less is short.
void TestEssentialCards::freeSpaceBoundary_data()
{
    // extraKb is added to the exact limit: 0 is the smallest space that must pass, -1 the largest
    // that must be refused.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<qint64>("extraKb");
    QTest::addColumn<bool>("sent");
    const QStringList one{W::chess()};
    const QStringList two{W::chess(), W::terminal()}; // in key order, as they are sent
    QTest::newRow("one package, 2 GiB left") << one << qint64(0) << true;
    QTest::newRow("one package, 1 KiB short") << one << qint64(-1) << false;
    QTest::newRow("one package, 1 KiB spare") << one << qint64(1) << true;
    QTest::newRow("two packages, 2 GiB left") << two << qint64(0) << true;
    QTest::newRow("two packages, 1 KiB short") << two << qint64(-1) << false;
}

void TestEssentialCards::freeSpaceBoundary()
{
    QFETCH(QStringList, keys);
    QFETCH(qint64, extraKb);
    QFETCH(bool, sent);
    qint64 bytes = 0;
    // The sizes are added up in bytes before the division, so the remainder is dropped once for
    // the batch. Two packages of 1000 bytes would count as 1 KiB, not as 0 + 0.
    for (const QString &key : keys)
        bytes += m_world.app(key).file_size;
    // Makes sure the sizes are known; with zero bytes the test would check the reserve alone.
    QVERIFY(bytes > 1024);
    // Integer division, as an example: 2500000 bytes give 2441 KiB, and with the 2097152 KiB of 2
    // GiB the limit is 2099593. With that much free the batch goes out, with 2099592 it does not.
    GateFixture::stageDf(m_dfDir.path(), bytes / 1024 + Utils::kMinFreeSpaceKb + extraKb);
    std::unique_ptr<PageTitleCard> title = titleWith(keys);
    QSignalSpy full(SignalManagerSingleton::getInstance(), &SignalManagerSingleton::sigOutDiskspace);
    InstallWatch watch;
    m_packagesMoved = sent;
    QVERIFY(installAll(title.get()));
    // A shortage is signalled once for the batch, also when it holds two packages.
    QCOMPARE(full.size(), sent ? 0 : 1);
    if (sent) {
        QVERIFY(installRequests(keys.size()));
        QCOMPARE(sentKeys(), keys);
        QVERIFY(watch.waitFor(keys));
    } else {
        QCOMPARE(sentKeys(), QStringList());
        QCOMPARE(recordedNames(), QList<QStringList>());
    }
}

// A second click while the first one's checks run sends nothing more.
void TestEssentialCards::secondClickWhileWaiting()
{
    // Holds back the policy's answer for 200 ms, so the first click is still being checked when
    // the second one comes.
    QVERIFY(m_acl->scriptDelay(QStringLiteral("GetMode"), 200));
    std::unique_ptr<PageTitleCard> title = titleWith({W::chess()});
    InstallWatch watch;
    m_packagesMoved = true;
    // Clicked directly, because installAll() would wait until the first round is over.
    QTest::mouseClick(title->installAllButton(), Qt::LeftButton);
    QVERIFY(title->isInstallAllPending());
    // This is the second click; the wait inside then ends with the first one's checks.
    QVERIFY(installAll(title.get()));
    QVERIFY(installRequests(1));
    QVERIFY(watch.waitFor({W::chess()}));
    // Compared after the install has finished, which gives a wrongly sent second request time to
    // show up in the list.
    QCOMPARE(sentKeys(), QStringList{W::chess()});
}

void TestEssentialCards::refusals_data()
{
    // The values are the words GateFixture::refuse() is called with, and the test compares against
    // them to know which signal to expect.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("install policy") << "policy";
    QTest::newRow("forced update of the client") << "forced";
}

void TestEssentialCards::refusals()
{
    QFETCH(QString, refusal);
    SignalManagerSingleton *signals = SignalManagerSingleton::getInstance();
    QSignalSpy disallowed(signals, &SignalManagerSingleton::sigDisallowInstall);
    QSignalSpy forced(signals, &SignalManagerSingleton::showForceDialog);
    QSignalSpy announced(signals, &SignalManagerSingleton::newAppDownload);
    // The refusal is in place before the click, and the spies were created before it.
    GateFixture::refuse(*m_acl, m_dfDir.path(), refusal);
    // Two packages, so that a signal sent for each package instead of each batch would be counted
    // as 2.
    std::unique_ptr<PageTitleCard> title = titleWith({W::chess(), W::terminal()});
    QVERIFY(installAll(title.get()));
    // Each refusal has its own signal, and the other one must stay silent.
    QCOMPARE(disallowed.size(), refusal == QLatin1String("policy") ? 1 : 0);
    QCOMPARE(forced.size(), refusal == QLatin1String("forced") ? 1 : 0);
    QCOMPARE(announced.size(), 0);
    QCOMPARE(sentKeys(), QStringList());
    QCOMPARE(recordedNames(), QList<QStringList>());
    // Both refusals come before the free space is asked. The statuses that send nothing differ
    // here: for them the query does run.
    QCOMPARE(GateFixture::dfRuns(m_dfDir.path()), 0);
}

void TestEssentialCards::pictures()
{
    std::unique_ptr<EssentialsPage> page = essentialsPage();
    QVERIFY(page->title());
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Waits up to a minute for the picture requests to be answered, so the saved images do not
    // depend on how quickly they came.
    QVERIFY(CardPage::picturesAnswered(60000));
    QVERIFY(WidgetPictures::saveInBothPalettes(page.get(), QStringLiteral("essentials-page")));
    QVERIFY(WidgetPictures::saveInBothPalettes(page->title(), QStringLiteral("page-title-card")));
    QVERIFY(WidgetPictures::saveInBothPalettes(page->essential(QStringLiteral("ess-everyday")),
                                               QStringLiteral("installation-necessary-card")));
    // The fetched page has the title with Install All, so the plain form is made separately from a
    // record with clickInstall 0.
    StoreService::_CardDetailInfo plain = titleRecord(0, QStringLiteral("Essentials for a new computer"));
    PageTitleCard title;
    title.updateData(plain.card_def, &plain.pageTitle);
    title.resize(1000, title.height());
    title.show();
    QVERIFY(WidgetPictures::saveInBothPalettes(&title, QStringLiteral("page-title-card-plain")));
}

QTEST_MAIN(TestEssentialCards)
#include "tst_essentialcards.moc"
