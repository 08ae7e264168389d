// The search cards against the real status hub, with the package daemon
// stand-in's catalogue packages between private buses: the recommendation
// list's rows and separator lines as the setting, the page's permission and
// the installs change, and the card coming back once a pass has more than one
// row again; the hot words' chips in two rows by width, shown as typed, and
// where their clicks go; both cards closing the search pop-up that hosts
// them; the store-server stand-in's search page played through the factory.
#include "cardpage.h"
#include "cardsworld.h"
#include "widgetpictures.h"

#include "cards/searchhotwordcard.h"
#include "cards/searchrecommendlistcard.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/plaintooltip.h"
#include "services/cservicesinterfaceex.h"

#include <QEnterEvent>
#include <QLabel>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace CardsTest;

namespace {

// The applications of the tables by their short names (CardsWorld).
using W = CardsWorld;

SearchRecommendListCard *listOf(const CardPage::Placed &placed)
{
    return qobject_cast<SearchRecommendListCard *>(placed.card.data());
}

SearchHotWordCard *wordsOf(const CardPage::Placed &placed)
{
    return qobject_cast<SearchHotWordCard *>(placed.card.data());
}

// The rows the list holds, top to bottom, by short name, "+" after each one
// that draws its separator line: "A+ C"; "-" for none.
QString rows(SearchRecommendListCard *card)
{
    QStringList shown;
    for (AppApplicationItem *entry : card->shownRows()) {
        const QString key = static_cast<AppControlBaseWidget *>(entry)->appData().package_name;
        shown.append(W::shortName(key) + (entry->bottomLineState() == AppApplicationItem::Line ? "+" : ""));
    }
    return shown.isEmpty() ? QStringLiteral("-") : shown.join(QLatin1Char(' '));
}

// "<rows> | <shown or hidden> | wish <wish> | sent <wishes>"
QString stateOf(const CardPage::Placed &placed)
{
    return rows(listOf(placed)) + QStringLiteral(" | ") + placed.visibility();
}

// The chips by row as the card shows them: "pdf, chess / git | hidden:
// photo"; each row's chips left to right.
QString chipRows(SearchHotWordCard *card)
{
    QMap<int, QStringList> byRow;
    QStringList hidden;
    for (SearchHotWordLabel *chip : card->wordLabels()) {
        if (chip->isHidden())
            hidden.append(chip->fullText());
        else
            byRow[chip->mapTo(card, QPoint(0, 0)).y()].append(chip->fullText());
    }
    QStringList parts;
    for (const QStringList &row : std::as_const(byRow))
        parts.append(row.join(QLatin1String(", ")));
    QString text = parts.join(QLatin1String(" / "));
    if (!hidden.isEmpty())
        text += QStringLiteral(" | hidden: ") + hidden.join(QLatin1String(", "));
    return text;
}

// Where the chips belong at a card width: left to right with 8 pixels
// between them inside the card's 16-pixel margins, a new row when the next
// one would pass the right edge, hidden from the first that would open a
// third row; as chipRows() writes it.
QString expectedRows(SearchHotWordCard *card, int cardWidth)
{
    const int room = cardWidth - 32;
    QList<QStringList> lines{{}};
    QStringList hidden;
    int x = 0;
    for (SearchHotWordLabel *chip : card->wordLabels()) {
        const int width = qMin(chip->fontMetrics().horizontalAdvance(chip->fullText()) + 32, room);
        if (!hidden.isEmpty()) {
            hidden.append(chip->fullText());
            continue;
        }
        // The layout's right edge is its last pixel column.
        if (x > 0 && x + width > room - 1) {
            if (lines.size() == 2) {
                hidden.append(chip->fullText());
                continue;
            }
            lines.append(QStringList());
            x = 0;
        }
        lines.last().append(chip->fullText());
        x += width + 8;
    }
    QStringList parts;
    for (const QStringList &line : std::as_const(lines))
        parts.append(line.join(QLatin1String(", ")));
    QString text = parts.join(QLatin1String(" / "));
    if (!hidden.isEmpty())
        text += QStringLiteral(" | hidden: ") + hidden.join(QLatin1String(", "));
    return text;
}

// A hot word record of words whose pages are their searches.
StoreService::_CardDetailInfo wordRecord(const QStringList &words, const QString &caption = QStringLiteral("Hot"))
{
    StoreService::_CardDetailInfo info;
    info.card_def = header(18, caption);
    info.hotWord.card_def = info.card_def;
    for (const QString &word : words) {
        StoreService::_AppBriefInfo entry;
        entry.name = word;
        entry.uri = QStringLiteral("searchApp?keyword=") + QString::fromLatin1(QUrl::toPercentEncoding(word));
        info.hotWord.datas.append(entry);
    }
    return info;
}

const QStringList kWords{
    QStringLiteral("pdf"),          QStringLiteral("office suite"), QStringLiteral("video editor"),
    QStringLiteral("chess"),        QStringLiteral("music player"), QStringLiteral("terminal"),
    QStringLiteral("git"),          QStringLiteral("dictionary"),   QStringLiteral("password manager"),
    QStringLiteral("photo"),        QStringLiteral("3D modeller"),  QStringLiteral("mail"),
};

void sendEnter(QWidget *widget)
{
    const QPointF local(5, 5);
    QEnterEvent enter(local, local, widget->mapToGlobal(local));
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// "<card class> <shown or hidden>, <rows or the number of chips>"
QString entryOf(const CardPage::Placed &placed)
{
    QString text = QString::fromLatin1(placed.card->metaObject()->className()) + QLatin1Char(' ')
                   + (placed.card->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"));
    if (SearchRecommendListCard *list = listOf(placed))
        return text + QStringLiteral(", ") + rows(list);
    return text + QStringLiteral(", %1 chips").arg(wordsOf(placed)->wordLabels().size());
}

} // namespace

class TestSearchCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listFilterTable_data();
    void listFilterTable();
    void installedStatuses_data();
    void installedStatuses();
    void shownAgainAfterAHide();
    void installsThroughTheDaemon();
    void listTakesOnlyItsRecord();

    void chipsInTwoRows_data();
    void chipsInTwoRows();
    void longWordIsCut();
    void emptyWordList();
    void markupShowsAsTyped();
    void chipInput();

    void clicksCloseThePopup_data();
    void clicksCloseThePopup();
    void captionsFollowThePalette_data();
    void captionsFollowThePalette();

    void searchPage_data();
    void searchPage();

private:
    StoreService::_CardDetailInfo listRecord(const QString &names, const QString &title = QStringLiteral("Recommended"));

    CardsWorld m_world;
    std::unique_ptr<RouterRecorder> m_router;
    std::unique_ptr<CServicesInterfaceEx> m_client;
    bool m_packagesChanged = false; // the daemon's packages want restoring
};

void TestSearchCards::initTestCase()
{
    QString why;
    QVERIFY2(m_world.start(why), qPrintable(why));
    QVERIFY2(W::shortNamesAsSaid(why), qPrintable(why));
    m_router = std::make_unique<RouterRecorder>();
    m_client = std::make_unique<CServicesInterfaceEx>();
}

void TestSearchCards::init()
{
    m_router->clear();
    Utils::setInstallFilter(false);
    WidgetKit::movePointerAway();
}

void TestSearchCards::cleanup()
{
    QVERIFY(m_world.setFilterSetting(false));
    QVERIFY(m_world.restoreIfChanged(m_packagesChanged));
}

StoreService::_CardDetailInfo TestSearchCards::listRecord(const QString &names, const QString &title)
{
    StoreService::_CardDetailInfo info;
    info.card_def = header(19, title);
    info.searchRecommend.card_def = info.card_def;
    info.searchRecommend.datas = m_world.apps(W::keysOf(names));
    return info;
}

void TestSearchCards::listFilterTable_data()
{
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("needFilter");
    QTest::addColumn<QString>("apps");
    QTest::addColumn<QString>("state");

    QTest::newRow("B installed, filter on: A then C, the last without a line")
        << true << true << "A B C" << "A+ C | shown | wish true | sent -";
    QTest::newRow("B installed, filter off: every row")
        << false << true << "A B C" << "A+ B+ C | shown | wish true | sent -";
    QTest::newRow("filter on, the page does not filter: every row")
        << true << false << "A B C" << "A+ B+ C | shown | wish true | sent -";
    QTest::newRow("an update is not installed") << true << true << "N B A" << "N+ A | shown | wish true | sent -";
    QTest::newRow("filter on, one left: hidden") << true << true << "A B" << "- | hidden | wish false | sent false";
    QTest::newRow("filter on, none left: hidden") << true << true << "B E" << "- | hidden | wish false | sent false";
    QTest::newRow("empty list: hidden") << false << true << "" << "- | hidden | wish false | sent false";
    QTest::newRow("one entry: hidden") << false << true << "A" << "- | hidden | wish false | sent false";
    QTest::newRow("one entry, the page does not filter: shown")
        << false << false << "A" << "A | shown | wish true | sent -";
}

void TestSearchCards::listFilterTable()
{
    QFETCH(bool, setting);
    QFETCH(bool, needFilter);
    QFETCH(QString, apps);
    QFETCH(QString, state);
    Utils::setInstallFilter(setting);
    CardPage page(350);
    page.show();
    const CardPage::Placed &placed = page.add(listRecord(apps), needFilter);
    QVERIFY(listOf(placed));
    QCOMPARE(stateOf(placed), state);
    QCOMPARE(listOf(placed)->titleLabel()->text(), QStringLiteral("Recommended"));
    // Every application has its row and its place in the control list; the
    // rows left out are hidden children of the card.
    const QList<AppSmallRecommendWidget *> all = placed.card->findChildren<AppSmallRecommendWidget *>();
    QCOMPARE(all.size(), W::keysOf(apps).size());
    QCOMPARE(placed.card->itemcontrolList().size(), all.size());
    int visible = 0;
    for (AppSmallRecommendWidget *row : all)
        visible += row->isVisibleTo(placed.card) ? 1 : 0;
    QCOMPARE(visible, listOf(placed)->shownRows().size());
}

void TestSearchCards::installedStatuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("rows");
    QTest::newRow("9 installed") << 9 << "A+ C";
    QTest::newRow("13 installed with nothing to open") << 13 << "A+ C";
    QTest::newRow("12 update available") << 12 << "A+ X+ C";
    QTest::newRow("3 downloading") << 3 << "A+ X+ C";
    QTest::newRow("0 not known") << 0 << "A+ X+ C";
}

void TestSearchCards::installedStatuses()
{
    QFETCH(int, status);
    QFETCH(QString, rows);
    const QString key = QStringLiteral("org.example.search%1:1").arg(status);
    if (status != 0)
        HubFixtures::hub()->addAppstatusMapItem(key, HubFixtures::makeStatus(status));
    Utils::setInstallFilter(true);
    CardPage page(350);
    StoreService::_CardDetailInfo info = listRecord(QStringLiteral("A"));
    info.searchRecommend.datas.append(CardsTest::app(key));
    info.searchRecommend.datas.append(m_world.app(W::keyOf("C")));
    const CardPage::Placed &placed = page.add(info);
    QCOMPARE(::rows(listOf(placed)).replace(key, QStringLiteral("X")), rows);
}

void TestSearchCards::shownAgainAfterAHide()
{
    QVERIFY(m_world.setFilterSetting(true));
    CardPage page(350);
    page.show();
    const CardPage::Placed &placed = page.add(listRecord(QStringLiteral("A B E")));
    QCOMPARE(stateOf(placed), QStringLiteral("- | hidden | wish false | sent false"));
    // Off: three rows, so the card shows again; the notices the filter does
    // not follow change nothing; on again through another sub-path: hidden,
    // the rows kept where they were.
    QCOMPARE(m_world.playSettingChanges([&placed] { return stateOf(placed); }),
             (QStringList{"A+ B+ E | shown | wish true | sent false,true",
                          "A+ B+ E | shown | wish true | sent false,true",
                          "A+ B+ E | hidden | wish false | sent false,true,false"}));

    // A page that does not filter: hidden for the change while fewer than
    // two rows are not installed, shown again by the pass.
    const CardPage::Placed &unfiltered = page.add(listRecord(QStringLiteral("A B")), false);
    QCOMPARE(stateOf(unfiltered), QStringLiteral("A+ B | shown | wish true | sent -"));
    QVERIFY(m_world.setFilterSetting(true));
    QCOMPARE(stateOf(unfiltered), QStringLiteral("A+ B | shown | wish true | sent false,true"));
}

void TestSearchCards::installsThroughTheDaemon()
{
    QVERIFY(m_world.setFilterSetting(true));
    m_packagesChanged = true;
    CardPage page(350);
    page.show();
    const CardPage::Placed &placed = page.add(listRecord(QStringLiteral("A C D")));
    QCOMPARE(stateOf(placed), QStringLiteral("A+ C+ D | shown | wish true | sent -"));
    // C installs; the rows change with the next installed-list notice.
    QVERIFY(m_world.install(m_world.app(W::keyOf("C"))));
    QCOMPARE(rows(listOf(placed)), QStringLiteral("A+ C+ D"));
    QVERIFY(m_world.fullRead());
    QCOMPARE(stateOf(placed), QStringLiteral("A+ D | shown | wish true | sent -"));
    // D installs too: one row is not enough.
    QVERIFY(m_world.install(m_world.app(W::keyOf("D"))));
    QVERIFY(m_world.fullRead());
    QCOMPARE(stateOf(placed), QStringLiteral("A+ D | hidden | wish false | sent false"));
    // With the filter off more than one row comes back, and so does the card.
    QVERIFY(m_world.setFilterSetting(false));
    QCOMPARE(stateOf(placed), QStringLiteral("A+ C+ D | shown | wish true | sent false,true"));
}

void TestSearchCards::listTakesOnlyItsRecord()
{
    CardPage page(350);
    auto *card = new SearchRecommendListCard(&page);
    StoreService::_CardDetailInfo info = listRecord(QStringLiteral("A C D"));
    // A header of another type, or no record: nothing is read.
    card->updateData(header(6), &info.searchRecommend);
    card->updateData(info.card_def, nullptr);
    QVERIFY(card->findChildren<AppSmallRecommendWidget *>().isEmpty());
    QVERIFY(card->isNeedVisible());
    QCOMPARE(card->titleLabel()->text(), QString());
    card->updateData(info.card_def, &info.searchRecommend);
    QCOMPARE(rows(card), QStringLiteral("A+ C+ D"));
}

void TestSearchCards::chipsInTwoRows_data()
{
    QTest::addColumn<int>("width");
    // The pop-up's width, a narrow page and a wide one.
    QTest::newRow("350: two rows, the rest hidden") << 350;
    QTest::newRow("600: two rows, fewer hidden") << 600;
    QTest::newRow("1400: every chip") << 1400;
}

void TestSearchCards::chipsInTwoRows()
{
    QFETCH(int, width);
    CardPage page(width);
    page.show();
    const CardPage::Placed &placed = page.add(wordRecord(kWords));
    page.fitHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    SearchHotWordCard *card = wordsOf(placed);
    QVERIFY(card);
    QCOMPARE(card->width(), width);
    QCOMPARE(chipRows(card), expectedRows(card, width));
    // The rows: 16 pixels under the 18-pixel caption, 12 apart, 8 between
    // chips, inside the card's margins.
    SearchHotWordLabel *first = card->wordLabels().constFirst();
    QCOMPARE(first->mapTo(card, QPoint(0, 0)), QPoint(16, 34));
    QCOMPARE(first->height(), 28);
    SearchHotWordLabel *second = card->wordLabels().at(1);
    QCOMPARE(second->mapTo(card, QPoint(0, 0)).x(), 16 + first->width() + 8);
    int lowest = 0;
    for (SearchHotWordLabel *chip : card->wordLabels()) {
        if (!chip->isHidden())
            lowest = qMax(lowest, chip->mapTo(card, QPoint(0, 0)).y());
    }
    QVERIFY(lowest == 34 || lowest == 34 + 28 + 12);
    if (width == 350)
        QVERIFY(chipRows(card).contains(QLatin1String("hidden")));
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("hotwords-%1").arg(width)));

    // Wider and narrower again: the hidden chips come back, then go.
    page.resize(1400, page.height());
    page.fitHeight();
    QCOMPARE(chipRows(card), expectedRows(card, 1400));
    QVERIFY(!chipRows(card).contains(QLatin1String("hidden")));
    page.resize(width, page.height());
    page.fitHeight();
    QCOMPARE(chipRows(card), expectedRows(card, width));
}

void TestSearchCards::longWordIsCut()
{
    const QString word = QStringLiteral("a very long search word that no narrow card has room for in one chip");
    CardPage page(300);
    page.show();
    const CardPage::Placed &placed = page.add(wordRecord({word, QStringLiteral("pdf")}));
    page.fitHeight();
    SearchHotWordCard *card = wordsOf(placed);
    SearchHotWordLabel *chip = card->wordLabels().constFirst();
    QCOMPARE(chip->maximumWidth(), 300 - 32);
    QCOMPARE(chip->width(), 300 - 32);
    QCOMPARE(chip->fullText(), word);
    QVERIFY2(chip->shownText().endsWith(QChar(0x2026)), qPrintable(chip->shownText()));
    QVERIFY(chip->fontMetrics().horizontalAdvance(chip->shownText()) <= 300 - 64);
    // The short word goes to the second row.
    QCOMPARE(chipRows(card), word + QStringLiteral(" / pdf"));
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("hotwords-long-word")));
}

void TestSearchCards::emptyWordList()
{
    CardPage page(350);
    page.show();
    const CardPage::Placed &placed = page.add(wordRecord({}, QStringLiteral("Nothing hot")));
    QCOMPARE(placed.visibility(), QStringLiteral("hidden | wish false | sent false"));
    QCOMPARE(wordsOf(placed)->titleLabel()->text(), QStringLiteral("Nothing hot"));
    QVERIFY(wordsOf(placed)->wordLabels().isEmpty());
    // Another type, or no record, is not read.
    SearchHotWordCard *card = wordsOf(placed);
    StoreService::_CardDetailInfo info = wordRecord({QStringLiteral("pdf")});
    card->updateData(header(19), &info.hotWord);
    card->updateData(info.card_def, nullptr);
    QVERIFY(card->wordLabels().isEmpty());
}

void TestSearchCards::markupShowsAsTyped()
{
    const QString word = QStringLiteral("<b>paint</b> & <i>draw</i>");
    const QString caption = QStringLiteral("<font color=red>Hot</font>");
    CardPage page(600);
    page.show();
    const CardPage::Placed &placed = page.add(wordRecord({word}, caption));
    page.fitHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    SearchHotWordCard *card = wordsOf(placed);
    QCOMPARE(card->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(card->titleLabel()->text(), caption);
    SearchHotWordLabel *chip = card->wordLabels().constFirst();
    // The chip paints the word itself; the label has nothing to read.
    QCOMPARE(chip->shownText(), word);
    QCOMPARE(chip->QLabel::text(), QString());
    QCOMPARE(chip->width(), chip->fontMetrics().horizontalAdvance(word) + 32);

    // Resting on the chip: the tip waits a second, and leaving stops it.
    sendEnter(chip);
    QVERIFY(chip->tipTimer()->isActive());
    QCOMPARE(chip->tipTimer()->interval(), 1000);
    QVERIFY(chip->tipTimer()->isSingleShot());
    sendLeave(chip);
    QVERIFY(!chip->tipTimer()->isActive());
    QVERIFY(!QToolTip::isVisible());
    // Once it fires, the whole word shows as typed.
    sendEnter(chip);
    QVERIFY(QMetaObject::invokeMethod(chip->tipTimer(), "timeout"));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), plainToolTip(word));
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    QCOMPARE(shown.toPlainText(), word);
    sendLeave(chip);
    QToolTip::hideText();
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("hotwords-markup")));
}

void TestSearchCards::chipInput()
{
    CardPage page(600);
    page.show();
    const CardPage::Placed &placed = page.add(wordRecord({QStringLiteral("pdf"), QStringLiteral("git")}));
    page.fitHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    SearchHotWordLabel *chip = wordsOf(placed)->wordLabels().constFirst();
    QSignalSpy clicked(chip, &SearchHotWordLabel::clicked);
    // The pointer rests on the chip, as a press needs it to.
    WidgetKit::movePointerOnto(chip, QPoint(5, 5));
    // A right button changes nothing.
    QTest::mousePress(chip, Qt::RightButton);
    QCOMPARE(chip->state(), SearchHotWordLabel::Normal);
    QTest::mouseRelease(chip, Qt::RightButton);
    QCOMPARE(clicked.size(), 0);
    // Pressed, then released outside it: still a click.
    sendEnter(chip);
    QCOMPARE(chip->state(), SearchHotWordLabel::Hovered);
    QTest::mousePress(chip, Qt::LeftButton);
    QCOMPARE(chip->state(), SearchHotWordLabel::Pressed);
    QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(chip->width() + 40, chip->height() + 40));
    QCOMPARE(chip->state(), SearchHotWordLabel::Hovered);
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.constFirst().constFirst().toString(), QStringLiteral("searchApp?keyword=pdf"));
    sendLeave(chip);
    QCOMPARE(chip->state(), SearchHotWordLabel::Normal);
    QTRY_COMPARE(m_router->text(), QStringLiteral("page searchApp?keyword=pdf"));
}

void TestSearchCards::clicksCloseThePopup_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("opened");
    // C's page, under the default detail address while the navigation names none.
    QTest::newRow("recommended application") << 19 << "page tab/defaultAppDetail/app/10010";
    QTest::newRow("hot word") << 18 << "page searchApp?keyword=video%20editor";
}

void TestSearchCards::clicksCloseThePopup()
{
    QFETCH(int, code);
    QFETCH(QString, opened);
    // The pop-up under the search box: a card page in a tool window that
    // hides when one of its cards reports a pick.
    CardPage popup(350);
    popup.setWindowFlags(Qt::Tool);
    const StoreService::_CardDetailInfo info =
        code == 19 ? listRecord(QStringLiteral("A C D"))
                   : wordRecord({QStringLiteral("pdf"), QStringLiteral("video editor"), QStringLiteral("git")});
    const CardPage::Placed &placed = popup.add(info);
    QObject::connect(placed.card.data(), &BaseCard::itemClickedText, &popup, &QWidget::hide);
    popup.show();
    popup.fitHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QWidget *target = code == 19 ? static_cast<QWidget *>(listOf(placed)->shownRows().at(1))
                                 : wordsOf(placed)->wordLabels().at(1);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 14));
    QCOMPARE(placed.clickedTexts, 1);
    QVERIFY(popup.isHidden());
    QTRY_COMPARE(m_router->text(), opened);
}

void TestSearchCards::captionsFollowThePalette_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("recommendation list") << 19;
    QTest::newRow("hot words") << 18;
}

void TestSearchCards::captionsFollowThePalette()
{
    using Rvk::Gui::DGuiApplicationHelper;
    QFETCH(int, code);
    CardPage page(350);
    const CardPage::Placed &placed =
        page.add(code == 19 ? listRecord(QStringLiteral("A C")) : wordRecord({QStringLiteral("pdf")}));
    page.show();
    QLabel *caption = code == 19 ? listOf(placed)->titleLabel() : wordsOf(placed)->titleLabel();
    const auto ink = [caption] {
        const QColor colour = caption->palette().color(QPalette::WindowText);
        return QStringLiteral("%1 %2").arg(colour.name()).arg(colour.alpha());
    };
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    helper->setPaletteType(DGuiApplicationHelper::DarkType);
    QCoreApplication::sendPostedEvents();
    const QString dark = ink();
    helper->setPaletteType(DGuiApplicationHelper::LightType);
    QCoreApplication::sendPostedEvents();
    const QString light = ink();
    helper->setPaletteType(before);
    QCOMPARE(dark, QStringLiteral("#ffffff 115"));
    QCOMPARE(light, QStringLiteral("#000000 115"));
    QCOMPARE(caption->height(), 18);
    QCOMPARE(caption->font().pixelSize(), 12);
}

void TestSearchCards::searchPage_data()
{
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QStringList>("entries");
    // The pop-up's width; the stand-in's first hot words are applications'
    // names, its second card's are typed words, and its last list holds two
    // installed applications.
    QTest::newRow("filter off") << false << QStringList{
        QStringLiteral("SearchHotWordCard shown, 6 chips"),
        QStringLiteral("SearchRecommendListCard shown, N+ D+ io.vaultkeeper.app:1+ org.lexicon.dictionary:1"),
        QStringLiteral("SearchHotWordCard shown, 12 chips"),
        QStringLiteral("SearchRecommendListCard shown, B+ A+ E+ C")};
    QTest::newRow("filter on") << true << QStringList{
        QStringLiteral("SearchHotWordCard shown, 6 chips"),
        QStringLiteral("SearchRecommendListCard shown, N+ D+ io.vaultkeeper.app:1+ org.lexicon.dictionary:1"),
        QStringLiteral("SearchHotWordCard shown, 12 chips"),
        QStringLiteral("SearchRecommendListCard shown, A+ C")};
}

void TestSearchCards::searchPage()
{
    QFETCH(bool, filter);
    QFETCH(QStringList, entries);
    Utils::setInstallFilter(filter);
    QString why;
    const QList<StoreService::_CardDetailInfo> cards =
        CardPage::fetch(m_client.get(), QStringLiteral("tab/searchRecommend"), &why);
    QVERIFY2(!cards.isEmpty(), qPrintable(why));
    CardPage page(350);
    page.addAll(cards);
    page.show();
    page.fitHeight();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList found;
    for (const auto &placed : page.placed())
        found.append(entryOf(*placed));
    QCOMPARE(found, entries);
    // Both word cards in two rows at the pop-up's width; the typed words
    // have more than fit.
    SearchHotWordCard *names = wordsOf(*page.placed().at(0));
    SearchHotWordCard *typed = wordsOf(*page.placed().at(2));
    QCOMPARE(chipRows(names), expectedRows(names, 350));
    QCOMPARE(chipRows(typed), expectedRows(typed, 350));
    QVERIFY(chipRows(typed).contains(QLatin1String("hidden")));
    // The word with markup shows as the server sent it.
    QCOMPARE(typed->wordLabels().at(2)->fullText(), QStringLiteral("<b>paint</b> & draw"));
    QCOMPARE(typed->wordLabels().at(2)->clickedUrl(),
             QStringLiteral("searchApp?keyword=%3Cb%3Epaint%3C%2Fb%3E%20%26%20draw"));
    QVERIFY(CardPage::picturesAnswered(60000));
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, filter ? QStringLiteral("search-page-filter-on")
                                                             : QStringLiteral("search-page")));
}

QTEST_MAIN(TestSearchCards)
#include "tst_searchcards.moc"
