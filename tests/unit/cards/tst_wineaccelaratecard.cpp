// The Wine start-up acceleration card, its rows and their switches, against
// the real installed-application model, status hub and daemon link, the
// package daemon stand-in with the catalogue's packages and Windows
// applications of the card's own fixture on private buses.
#include "cardsworld.h"
#include "messagecapture.h"
#include "widgetpictures.h"

#include "cards/searchnoresultcard.h"
#include "cards/wine_accelarate_card.h"
#include "cards/wine_accelarate_card_item.h"
#include "controls/applicationtextlabel.h"
#include "controls/expandbuttonwidget.h"
#include "controls/rightcontrolwidget.h"
#include "display/utils_display.h"
#include "dbus/dbusmessagestorer.h"

#include <rvk/widget/dlabel.h>

#include <QGridLayout>
#include <QImage>
#include <QStackedWidget>
#include <QtTest>

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
const QString kAccounting = QStringLiteral("com.ledgerline.accounting.vexa:1");

// The Windows applications of the card's fixture, in file order.
QJsonArray windowsApps()
{
    // An empty array stands for a file that can't be opened or parsed. initTestCase() compares the
    // size with 6, so a broken fixture stops the run there and doesn't show up later as missing
    // rows.
    QFile file(QStringLiteral(WARELOFT_WINE_APPS));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("windowsApps")).toArray();
}

// The catalogue's fixture with the first `extra` Windows applications of
// the card's fixture installed as well, the rest only offered.
QString fixtureWith(int extra)
{
    // With `extra` at 2, the six applications are all added to "available" and the first two also
    // to "installed". Together with the accounting application of the catalogue that makes three
    // rows on the card. A value of 0 installs none of them, and 6 or more installs all six.
    QJsonObject root = QJsonDocument::fromJson(CardsTest::catalogueFixture().toUtf8()).object();
    QJsonArray installed = root.value(QStringLiteral("installed")).toArray();
    QJsonArray available = root.value(QStringLiteral("available")).toArray();
    const QJsonArray apps = windowsApps();
    for (int i = 0; i < apps.size(); ++i) {
        const QJsonObject app = apps.at(i).toObject();
        available.append(app);
        if (i < extra) {
            // An installed entry takes just these five keys. Whatever else the fixture says about
            // the application stays in its "available" entry, which is added for installed ones
            // too.
            installed.append(QJsonObject{{QStringLiteral("package"), app.value(QStringLiteral("package"))},
                                         {QStringLiteral("version"), app.value(QStringLiteral("version"))},
                                         {QStringLiteral("size"), app.value(QStringLiteral("size"))},
                                         {QStringLiteral("desktopFiles"), app.value(QStringLiteral("desktopFiles"))},
                                         {QStringLiteral("channel"), app.value(QStringLiteral("channel"))}});
        }
    }
    root.insert(QStringLiteral("installed"), installed);
    root.insert(QStringLiteral("available"), available);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Each row as "name:on|off", in the order given.
QString switches(const QList<WineAccelarateCardItem *> &rows)
{
    // Three rows read "Bright Paint:on Ledgerline Accounting:on Tally Invoice:off". Names hold
    // blanks themselves, so the text is meant to be compared whole and not split again.
    QStringList states;
    for (WineAccelarateCardItem *row : rows)
        states.append(row->nameLabel()->text() + (row->switchButton()->isChecked() ? ":on" : ":off"));
    return states.join(QLatin1Char(' '));
}

QStringList names(const QList<WineAccelarateCardItem *> &rows)
{
    QStringList all;
    for (WineAccelarateCardItem *row : rows)
        all.append(row->nameLabel()->text());
    return all;
}

// The package names the daemon was asked to accelerate, "name=true|false".
QStringList wishes(StandinControl &daemon)
{
    // One entry for each recorded call, in the daemon's order and with repeats kept, so the size
    // also tells how many calls went out since the last clearCalls().
    QStringList all;
    for (const StandinCall &call : daemon.calls(QStringLiteral("SetWineAutoStart")))
        all.append(call.args.value(0).toString() + QLatin1Char('=')
                   + (call.args.value(1).toBool() ? QStringLiteral("true") : QStringLiteral("false")));
    return all;
}

// The widget is rendered afresh on each call, so two pictures taken around an action can be
// compared pixel by pixel.
QImage look(QWidget *widget)
{
    return widget->grab().toImage();
}

} // namespace

// The tests share one world, one window and one card, and Qt runs them in the order of their
// declaration. A test that needs a certain set of rows therefore starts with installWindowsApps(),
// and one that sets a keyword clears it at its end. Private slots of the card are called by name
// through the meta-object, which runs them at once on the same thread, so results can be checked
// on the next line.
class TestWineAccelarateCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void switchHoldsClicksWithoutGreying();
    void rowTexts_data();
    void rowTexts();

    void freshCardShowsTheDefaultPage();
    void layouts_data();
    void layouts();
    void unchangedReloadDoesNothing();
    void collapseShowsThreeGridRows();
    void listSetsTheSwitches_data();
    void listSetsTheSwitches();
    void clickSendsAndHoldsEverySwitchUntilTheList();
    void unansweredClickTimesOut();
    void clickOfARemovedPackageIsUndone();
    void search_data();
    void search();
    void reloadKeepsTheKeyword();
    void searchFollowsTheSearchBoxWhileConnected();

private:
    // The daemon holds the fixture with `extra` more Windows applications;
    // a full read follows, which reloads the card, and the daemon's answer
    // to the card's query has set the switches.
    bool installWindowsApps(int extra);
    WineAccelarateCardItem *rowOf(const QString &package) const;
    void click(WineAccelarateCardItem *row);

    // Declared before the window, so that it is destroyed after it: the card must not outlive the
    // daemon and the model it works against.
    CardsWorld m_world;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through the parent link; the pointer must not be used once
    // cleanupTestCase() has reset the window.
    WineAccelarateCard *m_card = nullptr;
};

void TestWineAccelarateCard::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    // The layouts and the search count on these six: with the accounting application they make the
    // largest card, seven rows.
    QCOMPARE(windowsApps().size(), 6);
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    auto *layout = new QVBoxLayout(m_window.get());
    m_card = new WineAccelarateCard(m_window.get());
    layout->addWidget(m_card);
    // The stretch takes the spare height of the window, so that the layout leaves the card at its
    // own height, which several tests compare.
    layout->addStretch();
    m_window->show();
    // isVisible() is true only when the parents are shown as well, so the checks on rows and
    // buttons need this window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestWineAccelarateCard::cleanupTestCase()
{
    m_window.reset();
}

// Returns only when the card is in a known start state: the accounting application on, the others
// off, and each switch taking clicks. It works on items(), not shownItems(), so it can also be
// used while a keyword hides some rows.
bool TestWineAccelarateCard::installWindowsApps(int extra)
{
    // The first row tells later whether the card was rebuilt. The guarded pointer turns null when
    // the row is deleted, and value(0) gives null for a card without rows. A row that has lost its
    // parent counts as gone too, even if its deletion is still to come.
    const QPointer<WineAccelarateCardItem> first = m_card->items().value(0);
    // The recorded calls are cleared before the packages change, so a query found afterwards
    // belongs to this reload. The first step that fails ends the chain and the later ones are not
    // tried.
    if (!m_world.daemon().clearCalls() || !m_world.loadOtherPackages(fixtureWith(extra)) || !m_world.fullRead())
        return false;
    // A rebuild asks the daemon; rows kept from before are set by a list
    // the test asks for.
    const bool rebuilt = !first || !first->parentWidget();
    if (rebuilt && !m_world.daemon().waitForCall(QStringLiteral("GetWineAutoStart"), 15000))
        return false;
    if (!rebuilt)
        DbusSignalSender::instence()->getWineAutoStartStatus();
    // The catalogue accelerates the accounting application.
    return QTest::qWaitFor([this] {
        // Polled until it holds, because the daemon's list reaches the card through the event
        // loop. A switch left on by an earlier test keeps the wait going until the list has turned
        // it off.
        WineAccelarateCardItem *row = rowOf(kAccounting);
        if (!row || !row->switchButton()->isChecked())
            return false;
        for (WineAccelarateCardItem *each : m_card->items()) {
            // For the accounting row the second half is true and the switch must be on; for
            // another row it is false and the switch must be off. A switch still held also counts
            // as not ready.
            if (each->switchButton()->isChecked() != (each == row) || !each->switchButton()->isClickEnabled())
                return false;
        }
        return true;
    });
}

// Compares the whole package name, letter case included, and looks at hidden rows too. The result
// is null when the package has no row, so a caller that isn't sure of the row has to check it.
WineAccelarateCardItem *TestWineAccelarateCard::rowOf(const QString &package) const
{
    for (WineAccelarateCardItem *row : m_card->items()) {
        if (row->appData().package_name == package)
            return row;
    }
    return nullptr;
}

void TestWineAccelarateCard::click(WineAccelarateCardItem *row)
{
    // Sends a real press and release to the switch, so that a held switch has to refuse them
    // itself, as it would with a user's click.
    QTest::mouseClick(row->switchButton(), Qt::LeftButton);
}

void TestWineAccelarateCard::switchHoldsClicksWithoutGreying()
{
    QWidget host;
    auto *button = new CustomSwitchButton(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Start state of a new switch: off and taking clicks. The count of clicks below begins from
    // here.
    QVERIFY(!button->isChecked());
    QVERIFY(button->isClickEnabled());
    QVERIFY(WidgetPictures::saveInBothPalettes(button, QStringLiteral("switch-off")));
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    // Clickable: a click turns it on.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(button->isChecked());
    QCOMPARE(clicks.size(), 1);
    QVERIFY(WidgetPictures::saveInBothPalettes(button, QStringLiteral("switch-on")));

    // Held, by either call: the same look, and a release changes nothing.
    for (bool byDisabled : {true, false}) {
        // Taken anew in each round, before the hold, so that the look while held is compared with
        // the look just before it.
        const QImage before = look(button);
        if (byDisabled)
            button->setDisabled(true);
        else
            button->setEnabled(false);
        // The hold is kept apart from Qt's enabled state. isEnabled() stays true, so Qt has no
        // reason to paint the switch grey, and only isClickEnabled() tells that clicks are
        // refused.
        QVERIFY(button->isEnabled());
        QVERIFY(!button->isClickEnabled());
        QCOMPARE(look(button), before);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button->isChecked());
        // A refused press must not leave the button pressed in either, which would change its look
        // without changing its state.
        QVERIFY(!button->isDown());
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(look(button), before);
        // Ends the hold whichever of the two calls began it, so the second round starts from a
        // clickable switch.
        button->setEnabled(true);
        QVERIFY(button->isClickEnabled());
    }
    // A set state is no click.
    button->setChecked(false);
    // setChecked() emits toggled() but not clicked(). Code that listens to clicked() can thus set
    // switches from a list without sending a new request to the daemon.
    QCOMPARE(clicks.size(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.size(), 2);
    // The argument of clicked() is the state after the click: the switch was set to off just
    // before, so it is true here.
    QCOMPARE(clicks.last().value(0).toBool(), true);
}

void TestWineAccelarateCard::rowTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("installed");
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<QString>("shownSize");
    QTest::addColumn<QString>("shownDate");

    // Midnight of the current date, so only the day can make the row say "today" and not the time.
    const QDateTime today(Utils::getCurrentdate().date(), QTime(0, 0));
    // The expected size goes through Utils::transSize(), so the test ties the row to that helper
    // and not to a certain unit or number of decimals.
    QTest::newRow("named, sized, installed on another day")
        << "Bright Paint" << qint64(62000000) << QDateTime(QDate(2024, 3, 9), QTime(0, 0)) << "Bright Paint"
        << Utils::transSize(62000000) << "Time installed: 2024-03-09";
    QTest::newRow("no name: the package name") << "" << qint64(1024) << today << "com.nameless.vexa:1"
                                               << Utils::transSize(1024) << "Time installed: today";
    // A size of 0 and an invalid date mean that the value isn't known. The row must say so and not
    // show a zero size or an empty date.
    QTest::newRow("no size, no date") << "Odd" << qint64(0) << QDateTime() << "Odd"
                                      << "Unknown" << "Time installed: unknown";
}

void TestWineAccelarateCard::rowTexts()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QDateTime, installed);
    StoreService::_LocalAppBriefInfo app;
    app.package_name = QStringLiteral("com.nameless.vexa:1");
    app.name = name;
    app.installedSize = size;
    app.installTime = installed;
    app.package_mode = 1;
    // A name no icon theme is expected to have, so that the row has to get by without finding an
    // icon.
    app.iconName = QStringLiteral("no-such-icon-anywhere");
    QWidget host;
    host.resize(420, 64);
    auto *row = new WineAccelarateCardItem(app, &host);
    row->resize(420, 64);
    QTEST(row->nameLabel()->text(), "shownName");
    QTEST(row->sizeLabel()->text(), "shownSize");
    QTEST(row->installTimeLabel()->text(), "shownDate");
    QCOMPARE(row->height(), 64);
    QVERIFY(!row->switchButton()->isChecked());
    QVERIFY(row->switchButton()->isClickEnabled());
    // The host is never shown, so isVisible() would be false whatever the row did. isVisibleTo()
    // asks whether the widget would appear if the row were shown.
    QVERIFY(!row->rightControlWidget()->isVisibleTo(row));
    QVERIFY(WidgetPictures::saveInBothPalettes(row, QStringLiteral("wine-row-") + QString::fromLatin1(QTest::currentDataTag())));
}

void TestWineAccelarateCard::freshCardShowsTheDefaultPage()
{
    // A card of its own and not m_card, looked at as it is built. It isn't shown before the
    // checks, hence isVisibleTo() for the button.
    WineAccelarateCard card;
    QCOMPARE(card.titleText(), QStringLiteral("Startup acceleration for 0 Wine apps"));
    // Page 0 holds the default page with its text, page 1 the rows.
    QCOMPARE(card.stackedWidget()->currentIndex(), 0);
    QCOMPARE(card.defaultPage()->textLabel()->text(), QStringLiteral("No configurable application"));
    QCOMPARE(card.defaultPage()->height(), 240);
    QVERIFY(!card.expandButton()->isVisibleTo(&card));
    QVERIFY(card.items().isEmpty());
    card.resize(800, 400);
    QVERIFY(WidgetPictures::saveInBothPalettes(&card, QStringLiteral("wine-card-empty")));
}

void TestWineAccelarateCard::layouts_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<QString>("title");
    // Each row: "grid row,column,divider"; then the rows' height.
    QTest::addColumn<QStringList>("places");
    // Three grid rows or fewer get 264, so that is the least height; the fourth grid row of the
    // seven-row case adds 80 and gives 344.
    QTest::addColumn<int>("rowsHeight");

    // Two columns are filled from left to right: the item at index i stands in grid row i / 2,
    // column i % 2, so the seventh, index 6, is at 3,0. One or two items make a single grid row
    // and have no divider. With three or seven, each item but the last has one.
    QTest::newRow("1 row") << 0 << "Startup acceleration for 1 Wine app" << QStringList{"0,0,-"} << 264;
    QTest::newRow("2 rows") << 1 << "Startup acceleration for 2 Wine apps" << QStringList{"0,0,-", "0,1,-"} << 264;
    QTest::newRow("3 rows") << 2 << "Startup acceleration for 3 Wine apps"
                            << QStringList{"0,0,line", "0,1,line", "1,0,-"} << 264;
    QTest::newRow("7 rows") << 6 << "Startup acceleration for 7 Wine apps"
                            << QStringList{"0,0,line", "0,1,line", "1,0,line", "1,1,line", "2,0,line", "2,1,line",
                                           "3,0,-"}
                            << 344;
}

void TestWineAccelarateCard::layouts()
{
    QFETCH(int, extra);
    QFETCH(QStringList, places);
    QFETCH(int, rowsHeight);
    QVERIFY(installWindowsApps(extra));
    // installWindowsApps() cleared the calls first, so one query is right in both of its cases:
    // sent by the rebuilding card, or asked for by the test when the rows were kept.
    QCOMPARE(m_world.daemon().calls(QStringLiteral("GetWineAutoStart")).size(), 1);
    QTEST(m_card->titleText(), "title");
    QCOMPARE(m_card->stackedWidget()->currentIndex(), 1);
    const QList<WineAccelarateCardItem *> rows = m_card->items();
    QCOMPARE(rows.size(), places.size());
    // Without a keyword the shown rows are the full list, in the same order.
    QCOMPARE(m_card->shownItems(), rows);
    QStringList seen;
    for (WineAccelarateCardItem *row : rows) {
        // For a row missing from the grid, indexOf() gives -1 and getItemPosition() leaves these
        // values alone. The text then begins with "-1,-1" and the comparison fails on it.
        int gridRow = -1, column = -1, rowSpan = 0, columnSpan = 0;
        m_card->gridLayout()->getItemPosition(m_card->gridLayout()->indexOf(row), &gridRow, &column, &rowSpan,
                                              &columnSpan);
        // The state alone isn't enough: the row must say it has a line and the line widget must
        // really be on show.
        const bool line = row->bottomLineState() == AppApplicationItem::Line && row->bottomLine()->isVisibleTo(row);
        seen.append(QStringLiteral("%1,%2,%3").arg(gridRow).arg(column).arg(line ? "line" : "-"));
        QVERIFY(row->isVisible());
        QVERIFY(row->switchButton()->isClickEnabled());
    }
    QCOMPARE(seen, places);
    QCOMPARE(m_card->height(), m_card->baseHeight() + rowsHeight);
    QCOMPARE(m_card->baseHeight(), m_card->cardTitle()->height() + m_card->tipsLabel()->height() + 4);
    QVERIFY(!m_card->expandButton()->isVisible());
    // Only the catalogue's accelerated application is on.
    for (WineAccelarateCardItem *row : rows)
        QCOMPARE(row->switchButton()->isChecked(), row->appData().package_name == kAccounting);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_card, QStringLiteral("wine-card-") + QString::fromLatin1(QTest::currentDataTag())));
}

void TestWineAccelarateCard::unchangedReloadDoesNothing()
{
    QVERIFY(installWindowsApps(2));
    // Guarded pointers, because a deleted row's address could be used again for a new one. A plain
    // pointer might then compare equal although the row was rebuilt.
    QList<QPointer<WineAccelarateCardItem>> before;
    for (WineAccelarateCardItem *row : m_card->items())
        before.append(row);
    const QString shown = switches(m_card->items());
    QVERIFY(m_world.daemon().clearCalls());
    // As the next full read sends it, and as the page queues it.
    QVERIFY(m_world.fullRead());
    QVERIFY(QMetaObject::invokeMethod(m_card, "slotReloadItems", Qt::QueuedConnection));
    // Delivers the queued call now, without running the whole event loop, so the checks below see
    // the card after the reload.
    QCoreApplication::sendPostedEvents(m_card);
    QCOMPARE(m_card->items().size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QCOMPARE(m_card->items().at(i), before.at(i).data());
    QCOMPARE(switches(m_card->items()), shown);
    // A query would have been sent at once, before the reload returned.
    QVERIFY(m_world.daemon().owner().size() > 0);
    // Counted since clearCalls(), so it covers both reloads: the one that follows the full read
    // and the queued one.
    QCOMPARE(m_world.daemon().calls(QStringLiteral("GetWineAutoStart")).size(), 0);
}

void TestWineAccelarateCard::collapseShowsThreeGridRows()
{
    QVERIFY(installWindowsApps(6));
    const QList<WineAccelarateCardItem *> rows = m_card->items();
    QCOMPARE(rows.size(), 7);
    // Nothing on the card shows the button; its click is the card's slot.
    QVERIFY(!m_card->expandButton()->isVisible());
    QVERIFY(QMetaObject::invokeMethod(m_card, "slotExpandButtonClicked"));
    QVERIFY(!m_card->isExpanded());
    QCOMPARE(m_card->expandButton()->text(), QStringLiteral("More"));
    // Three grid rows of two make six shown items, and the height is the one the card has with
    // three grid rows. The seventh item is hidden.
    QCOMPARE(m_card->height(), m_card->baseHeight() + 264);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->isVisible(), i < 6);
        // Items 4 and 5 fill the third grid row, which is now the last one on show, so they lose
        // the divider they had while item 6 stood below them.
        if (i >= 4 && i < 6)
            QCOMPARE(rows.at(i)->bottomLineState(), AppApplicationItem::NoLine);
        if (i < 4)
            QCOMPARE(rows.at(i)->bottomLineState(), AppApplicationItem::Line);
    }
    QVERIFY(WidgetPictures::saveInBothPalettes(m_card, QStringLiteral("wine-card-collapsed")));

    // Besides checking the way back, this leaves the shared card expanded for the tests that
    // follow.
    QVERIFY(QMetaObject::invokeMethod(m_card, "slotExpandButtonClicked"));
    QVERIFY(m_card->isExpanded());
    QCOMPARE(m_card->expandButton()->text(), QStringLiteral("Collapse"));
    QCOMPARE(m_card->height(), m_card->baseHeight() + 344);
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(rows.at(i)->isVisible());
        // Item 4 lost its divider in the collapse and must have it back, now that a grid row
        // follows it again.
        if (i < 5)
            QCOMPARE(rows.at(i)->bottomLineState(), AppApplicationItem::Line);
    }
}

void TestWineAccelarateCard::listSetsTheSwitches_data()
{
    QTest::addColumn<QStringList>("list");
    // Names in alphabetical order, as the test sorts them. No row expects the start state, in
    // which only Ledgerline Accounting is on, so a list that had no effect can't pass.
    QTest::addColumn<QString>("shown");
    QTest::newRow("two on") << QStringList{QStringLiteral("com.brightink.paint.vexa:1"), kAccounting}
                            << "Bright Paint:on Ledgerline Accounting:on Tally Invoice:off";
    QTest::newRow("other letter case: off") << QStringList{QStringLiteral("COM.LEDGERLINE.ACCOUNTING.VEXA:1")}
                                            << "Bright Paint:off Ledgerline Accounting:off Tally Invoice:off";
    QTest::newRow("a package without a row is ignored")
        << QStringList{QStringLiteral("org.unknown.vexa:1"), QStringLiteral("com.tallyhall.invoice.vexa:1")}
        << "Bright Paint:off Ledgerline Accounting:off Tally Invoice:on";
    // An empty list is an answer like any other: it turns off the accounting application, which
    // was on before.
    QTest::newRow("empty: all off") << QStringList{} << "Bright Paint:off Ledgerline Accounting:off Tally Invoice:off";
}

void TestWineAccelarateCard::listSetsTheSwitches()
{
    QFETCH(QStringList, list);
    QVERIFY(installWindowsApps(2));
    // Sorting works on a copy of the list, so the expected texts don't depend on the order the
    // model gives and the card's own order stays as it is.
    QList<WineAccelarateCardItem *> rows = m_card->items();
    std::sort(rows.begin(), rows.end(), [](WineAccelarateCardItem *a, WineAccelarateCardItem *b) {
        return a->nameLabel()->text() < b->nameLabel()->text();
    });
    // The spy has to exist before the daemon sends its signal, or the hub could pass it on unseen.
    QSignalSpy sent(HubFixtures::hub(), &DbusSignalReceiverSig::sigWineAutoStartChanged);
    QVERIFY(m_world.daemon().emitDaemonSignal(QStringLiteral("WineAutoStartChanged"), {list}));
    QVERIFY(sent.wait(10000));
    // The card hears the hub on a later turn of the event loop.
    QFETCH(QString, shown);
    QTRY_COMPARE(switches(rows), shown);
}

void TestWineAccelarateCard::clickSendsAndHoldsEverySwitchUntilTheList()
{
    QVERIFY(installWindowsApps(2));
    WineAccelarateCardItem *paint = rowOf(QStringLiteral("com.brightink.paint.vexa:1"));
    WineAccelarateCardItem *accounting = rowOf(kAccounting);
    QVERIFY(paint && accounting);
    QVERIFY(m_world.daemon().clearCalls());
    // The answer waits until the test lets it go.
    QVERIFY(m_world.daemon().holdReplies(QStringLiteral("SetWineAutoStart")));

    click(paint);
    // The switch shows the wish at once, while the daemon's answer is still held back.
    QVERIFY(paint->switchButton()->isChecked());
    QVERIFY(m_world.daemon().waitForCall(QStringLiteral("SetWineAutoStart")));
    QCOMPARE(wishes(m_world.daemon()), QStringList{"com.brightink.paint.vexa:1=true"});
    QVERIFY(m_card->isWaitingForAnswer());
    for (WineAccelarateCardItem *row : m_card->items()) {
        // The hold covers each row, not just the clicked one, because the list to come sets the
        // switches of them all.
        QVERIFY(!row->switchButton()->isClickEnabled());
        QVERIFY(row->switchButton()->isEnabled());
    }
    // Held: further clicks change nothing and send nothing.
    click(accounting);
    click(paint);
    QVERIFY(accounting->switchButton()->isChecked());
    QVERIFY(paint->switchButton()->isChecked());
    QCOMPARE(wishes(m_world.daemon()).size(), 1);

    // The list arrives: the switches follow it and take clicks again.
    QCOMPARE(m_world.daemon().releaseReplies(), 1);
    QTRY_VERIFY(!m_card->isWaitingForAnswer());
    QTRY_VERIFY(accounting->switchButton()->isClickEnabled());
    for (WineAccelarateCardItem *row : m_card->items())
        QVERIFY(row->switchButton()->isClickEnabled());
    QVERIFY(paint->switchButton()->isChecked());
    QVERIFY(accounting->switchButton()->isChecked());
    // Takes the hold out of the daemon again; otherwise the answer to the next click would be kept
    // back as well.
    QVERIFY(m_world.daemon().clearScript(QStringLiteral("SetWineAutoStart")));

    // And a click turns one off again.
    click(accounting);
    QTRY_VERIFY(!m_card->isWaitingForAnswer());
    // The calls weren't cleared in between, so the first wish is still in the list and the new one
    // is its last entry.
    QCOMPARE(wishes(m_world.daemon()).last(), QStringLiteral("com.ledgerline.accounting.vexa:1=false"));
    QTRY_VERIFY(accounting->switchButton()->isClickEnabled());
    QVERIFY(!accounting->switchButton()->isChecked());
    QVERIFY(paint->switchButton()->isChecked());
}

void TestWineAccelarateCard::unansweredClickTimesOut()
{
    QVERIFY(installWindowsApps(2));
    WineAccelarateCardItem *paint = rowOf(QStringLiteral("com.brightink.paint.vexa:1"));
    WineAccelarateCardItem *accounting = rowOf(kAccounting);
    // The daemon takes the call and never sends its list.
    QVERIFY(m_world.daemon().scriptReply(QStringLiteral("SetWineAutoStart"), {}));
    QVERIFY(m_world.daemon().clearCalls());
    // Ten minutes, far longer than the test runs, so the timer can't fire by itself and the test
    // decides when the wait ends. No later test sets it back on the shared card.
    m_card->setAnswerTimeoutMs(600000);
    MessageCapture capture;

    click(accounting);
    QVERIFY(m_world.daemon().waitForCall(QStringLiteral("SetWineAutoStart")));
    QVERIFY(!accounting->switchButton()->isChecked());
    QVERIFY(m_card->isWaitingForAnswer());
    QCOMPARE(m_card->answerTimer()->interval(), 600000);
    QVERIFY(!paint->switchButton()->isClickEnabled());

    // The wait ends: each switch shows what it showed before the click.
    m_card->answerTimer()->stop();
    // The timeout signal of QTimer is private and can't be emitted from outside, so it is called
    // by name. The real timer is stopped first, so that the signal comes just once.
    QVERIFY(QMetaObject::invokeMethod(m_card->answerTimer(), "timeout"));
    // Accounting was on before the click and goes back to on. The click is undone because no list
    // confirmed it.
    QVERIFY(accounting->switchButton()->isChecked());
    QVERIFY(!paint->switchButton()->isChecked());
    for (WineAccelarateCardItem *row : m_card->items())
        QVERIFY(row->switchButton()->isClickEnabled());
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("No Wine acceleration list")), 1);
    QVERIFY(m_world.daemon().clearScript(QStringLiteral("SetWineAutoStart")));

    // The next click is sent and answered as usual.
    click(paint);
    // The calls weren't cleared after the first click, so the wait is for the second call of this
    // name.
    QVERIFY(m_world.daemon().waitForCall(QStringLiteral("SetWineAutoStart"), 15000, 2));
    QTRY_VERIFY(!m_card->isWaitingForAnswer());
    QTRY_VERIFY(paint->switchButton()->isClickEnabled());
    QVERIFY(paint->switchButton()->isChecked());
    // Still one warning: the second wait was ended by the daemon's list and not by the timer.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("No Wine acceleration list")), 1);
}

void TestWineAccelarateCard::clickOfARemovedPackageIsUndone()
{
    QVERIFY(installWindowsApps(2));
    const QString tally = QStringLiteral("com.tallyhall.invoice.vexa:1");
    // Removed since the last reload: the row is still there.
    QVERIFY(m_world.remove(tally));
    // The click has to wait until the store has dropped the package. Before that it would look
    // installed and the request could go out.
    QTRY_VERIFY(!HubFixtures::store()->getLocalPackageVersionMap().contains(tally));
    WineAccelarateCardItem *row = rowOf(tally);
    QVERIFY(row);
    QVERIFY(m_world.daemon().clearCalls());

    click(row);
    // Nothing went out, nothing is held, and the switch is back.
    QVERIFY(!row->switchButton()->isChecked());
    QVERIFY(!m_card->isWaitingForAnswer());
    for (WineAccelarateCardItem *each : m_card->items())
        QVERIFY(each->switchButton()->isClickEnabled());
    click(rowOf(kAccounting));
    QVERIFY(m_world.daemon().waitForCall(QStringLiteral("SetWineAutoStart")));
    // A click on a row that is still installed shows that requests work. Its call is the only one
    // recorded, so the click on the removed package sent nothing, not even late.
    QCOMPARE(wishes(m_world.daemon()), QStringList{"com.ledgerline.accounting.vexa:1=false"});
    QTRY_VERIFY(!m_card->isWaitingForAnswer());
}

void TestWineAccelarateCard::search_data()
{
    QTest::addColumn<QStringList>("keywords");
    // The rows' names; "*" for every row, "=" for those whose name or
    // package holds the last keyword, in the model's order.
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("word");

    QTest::newRow("by name, any case") << QStringList{"NIMBUS"} << QStringList{"Nimbus Chat"}
                                       << "1 result found in installed wine apps" << "";
    // The keyword is in com.tallyhall.invoice.vexa:1 but not in the name Tally Invoice, so only
    // the search through package names can find the row.
    QTest::newRow("by package only") << QStringList{"tallyhall"} << QStringList{"Tally Invoice"}
                                     << "1 result found in installed wine apps" << "";
    // Each keyword replaces the one before and the results aren't narrowed step by step. The title
    // stays empty here because search() works it out from the number of matches.
    QTest::newRow("several, the last keyword counts") << QStringList{"  a  ", "chat", "In"} << QStringList{"="}
                                                      << "" << "";
    QTest::newRow("every package") << QStringList{"VEXA"} << QStringList{"*"} << "7 results found in installed wine apps"
                                   << "";
    QTest::newRow("no match") << QStringList{"zzz"} << QStringList{} << "0 results found in installed wine apps"
                              << "No application found";
    // A keyword of blanks counts as none: the rows come back and so does the usual title, in place
    // of a number of results.
    QTest::newRow("blanks clear the search") << QStringList{"zzz", "   "} << QStringList{"*"}
                                             << "Startup acceleration for 7 Wine apps" << "";
}

void TestWineAccelarateCard::search()
{
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, shown);
    QFETCH(QString, title);
    QFETCH(QString, word);
    // The search changes neither packages nor rows, so the data rows after the first can use the
    // seven rows that are already there.
    if (m_card->items().size() != 7)
        QVERIFY(installWindowsApps(6));
    QVERIFY(QMetaObject::invokeMethod(m_card, "slotSearchKeywordChanged", Q_ARG(QString, QString())));
    for (const QString &keyword : keywords)
        QVERIFY(QMetaObject::invokeMethod(m_card, "slotSearchKeywordChanged", Q_ARG(QString, keyword)));

    QStringList expected = shown;
    if (shown == QStringList{QStringLiteral("*")})
        expected = names(m_card->items());
    if (shown == QStringList{QStringLiteral("=")}) {
        expected.clear();
        const QString keyword = keywords.last().trimmed();
        for (WineAccelarateCardItem *row : m_card->items()) {
            if (row->nameLabel()->text().contains(keyword, Qt::CaseInsensitive)
                || row->appData().package_name.contains(keyword, Qt::CaseInsensitive))
                expected.append(row->nameLabel()->text());
        }
        // More than one match is needed for the plural in the title below; a single one would read
        // "1 result found".
        QVERIFY(expected.size() > 1);
        title = QStringLiteral("%1 results found in installed wine apps").arg(expected.size());
    }
    QCOMPARE(names(m_card->shownItems()), expected);
    QCOMPARE(m_card->titleText(), title);
    // No match leads to the default page, which then shows the search's own text.
    QCOMPARE(m_card->stackedWidget()->currentIndex(), expected.isEmpty() ? 0 : 1);
    if (!word.isEmpty())
        QCOMPARE(m_card->defaultPage()->textLabel()->text(), word);
    // The rows left out are hidden, and still there.
    QCOMPARE(m_card->items().size(), 7);
    for (WineAccelarateCardItem *row : m_card->items())
        QCOMPARE(row->isVisible(), m_card->shownItems().contains(row));
    // Rows left out of the search are taken out of the grid as well as hidden, so the matches
    // close up without gaps.
    QCOMPARE(m_card->gridLayout()->count(), int(expected.size()));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_card, QStringLiteral("wine-search-")
                                                           + QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(QMetaObject::invokeMethod(m_card, "slotSearchKeywordChanged", Q_ARG(QString, QString())));
}

void TestWineAccelarateCard::reloadKeepsTheKeyword()
{
    QVERIFY(installWindowsApps(2));
    QVERIFY(QMetaObject::invokeMethod(m_card, "slotSearchKeywordChanged", Q_ARG(QString, QStringLiteral("o"))));
    // Just the three installed applications can be in here, so Nimbus Chat can turn up only
    // through the reload that follows.
    const QStringList before = names(m_card->shownItems());
    QVERIFY(!before.contains(QStringLiteral("Nimbus Chat")));

    // Nimbus Chat and Ferrous CAD come; the rebuild's rows are searched too.
    QVERIFY(installWindowsApps(4));
    QCOMPARE(m_card->keyword(), QStringLiteral("o"));
    QStringList expected;
    // Worked out from the rebuilt rows, because the pointers and the names from before the reload
    // no longer describe the card.
    for (WineAccelarateCardItem *row : m_card->items()) {
        if (row->nameLabel()->text().contains(QLatin1Char('o'), Qt::CaseInsensitive)
            || row->appData().package_name.contains(QLatin1Char('o')))
            expected.append(row->nameLabel()->text());
    }
    QCOMPARE(names(m_card->shownItems()), expected);
    QCOMPARE(m_card->titleText(), QStringLiteral("%1 results found in installed wine apps").arg(expected.size()));
    for (WineAccelarateCardItem *row : m_card->items())
        QCOMPARE(row->isVisible(), m_card->shownItems().contains(row));

    // A keyword that matches only the new rows.
    QVERIFY(QMetaObject::invokeMethod(m_card, "slotSearchKeywordChanged", Q_ARG(QString, QStringLiteral("ferrous"))));
    QCOMPARE(names(m_card->shownItems()), QStringList{"Ferrous CAD"});
    QMetaObject::invokeMethod(m_card, "slotSearchKeywordChanged", Q_ARG(QString, QString()));
    // Clearing the keyword brings back the rows in full: four extra applications and the
    // accounting one, five in the title.
    QCOMPARE(m_card->shownItems(), m_card->items());
    QCOMPARE(m_card->titleText(), QStringLiteral("Startup acceleration for 5 Wine apps"));
}

void TestWineAccelarateCard::searchFollowsTheSearchBoxWhileConnected()
{
    // In a full run the rows of the test before are still there; they are installed here when this
    // test is run alone.
    if (m_card->items().isEmpty())
        QVERIFY(installWindowsApps(2));
    SignalManagerSingleton *signals_ = SignalManagerSingleton::getInstance();
    // Called twice on purpose: the second call must not add a connection, or one text would be
    // searched for twice.
    m_card->connectSearchKeyworkChangedSignal();
    m_card->connectSearchKeyworkChangedSignal();
    MessageCapture capture;
    Q_EMIT signals_->sigSearchKeywordChanged(QStringLiteral("bright"));
    QCOMPARE(names(m_card->shownItems()), QStringList{"Bright Paint"});
    // Connected once: one search line for one text.
    QCOMPARE(capture.count(QtInfoMsg, kCategory, QStringLiteral("Current text:")), 1);
    m_card->disconnectSearchKeyworkChangedSignal();
    Q_EMIT signals_->sigSearchKeywordChanged(QStringLiteral("tally"));
    // Disconnecting stops new texts but doesn't clear the search, so the result of "bright" stays.
    // One call is enough although connecting was asked for twice.
    QCOMPARE(names(m_card->shownItems()), QStringList{"Bright Paint"});
    QMetaObject::invokeMethod(m_card, "slotSearchKeywordChanged", Q_ARG(QString, QString()));
}

// Supplies main() with a QApplication and runs the slots. The test class is declared in this
// source file, so its moc output has to be included after it.
QTEST_MAIN(TestWineAccelarateCard)
#include "tst_wineaccelaratecard.moc"
