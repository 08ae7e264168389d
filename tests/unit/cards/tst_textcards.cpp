// The text card and the image-and-words card: where each link of an
// editor's text goes (the page opener and the desktop's URL opener,
// recorded), what is refused, the store-server stand-in's home page through
// both cards, and how the image-and-words card scales its picture and splits
// its description between the room beside the picture and the rest below.
#include "../widgets/widgetkit.h"
#include "cardpage.h"
#include "cardstest.h"
#include "messagecapture.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "cards/cardfactory.h"
#include "cards/limangerrwordcard.h"
#include "cards/textcard.h"
#include "common/utils.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/imageitem.h"
#include "controls/inapplinks.h"
#include "display/utils_display.h"
#include "routing/urlmanager.h"
#include "services/cservicesinterfaceex.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <type_traits>

using namespace CardsTest;

namespace {

// Logging category under which the refusals are counted; warnings of other categories do not enter
// the count.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// The query is appended as it stands, so callers must percent-encode the target themselves. An
// empty query gives the bare prefix.
QString schemeLink(const QString &query)
{
    return QLatin1String(Utils::kClientLinkPrefix) + query;
}

// Delivers posted events, such as layout requests, without entering the event loop. Several rounds
// leave room for a layout that asks for another one while it is being done.
void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

StoreService::_Word_Card wordRecord(const QString &name, const QString &desc)
{
    StoreService::_Word_Card record;
    record.card_def = header(14, QStringLiteral("Notice"));
    record.name = name;
    record.desc = desc;
    return record;
}

StoreService::_LImangerRWord_Card pictureWords(const QString &desc)
{
    StoreService::_LImangerRWord_Card record;
    record.card_def = header(13, QStringLiteral("Story"));
    // Differs from the main title on purpose: a card that showed this field as its heading would
    // fail the title checks.
    record.name = QStringLiteral("Not shown");
    record.main_title = QStringLiteral("Made by artists");
    record.type_name = QStringLiteral("Interview");
    record.desc = desc;
    return record;
}

// A description of many lines at any width, without line breaks.
QString longDescription()
{
    // Forty parts of 43 or 44 characters, 1750 in all, each ending in a blank. With no line break
    // in it, whatever lines the card makes come from wrapping alone, and joining them must give
    // the same text back.
    QString desc;
    for (int i = 0; i < 40; ++i)
        desc += QStringLiteral("Brush engines and their community, part %1. ").arg(i);
    return desc;
}

// The hrefs of a rich text's anchors, in order.
QStringList anchorsOf(const QString &html)
{
    // Matches only an anchor whose single attribute is a quoted href. An anchor written in any
    // other form would be left out of the list and show up as a wrong count or order.
    static const QRegularExpression anchor(QStringLiteral("<a href=\"([^\"]*)\">"));
    // In rich text an ampersand is written as an entity, so type=2&amp;url= is turned back into
    // type=2&url=. The list can then be compared with plain links and sent through
    // linkActivated().
    QStringList hrefs;
    QRegularExpressionMatchIterator it = anchor.globalMatch(html);
    while (it.hasNext())
        hrefs.append(it.next().captured(1).replace(QLatin1String("&amp;"), QLatin1String("&")));
    return hrefs;
}

// A card of the factory on a host of its own.
template <typename Card>
struct Hosted
{
    // Any class other than TextCard gets 13, so a third card type would need a case of its own
    // here.
    static constexpr int kCode = std::is_same_v<Card, TextCard> ? 14 : 13;
    // Parent of the card, which goes when the host does; nothing else may delete the card.
    QWidget host;
    Card *card = nullptr;

    explicit Hosted(int width)
    {
        host.resize(width, 700);
        // The cast gives null when the factory makes another class or nothing, so tests check
        // hosted.card before they use it.
        card = qobject_cast<Card *>(CardFactory::instance()->createCard(header(kCode), &host));
        host.show();
    }
    // Filled and placed `width` pixels wide, as the card page does.
    void fill(StoreService::_Card_Base &record, int width)
    {
        // The data goes in before the width is set, because the image-and-words card splits its
        // description on a resize and not on the update. The record has to be of the type that
        // kCode announces.
        card->updateData(header(kCode), &record);
        setWidth(width);
        card->show();
        settle();
    }
    // Twice: the height follows the split of the first placing.
    void setWidth(int width)
    {
        for (int i = 0; i < 2; ++i) {
            // sizeHint() is read afresh in each round: the first resize changes the split and with
            // it the height, and the second round applies that height.
            card->setGeometry(0, 0, width, card->sizeHint().height());
            settle();
        }
    }
};

// A card of a page entry placed on a shown page as the card page does; null
// when the entry is not of that card.
template <typename Card>
Card *placeOn(CardPage &page, const StoreService::_CardDetailInfo &info)
{
    // Tested before page.add(), so an entry of another type leaves the page as it was.
    if (info.card_def.card_type != Hosted<Card>::kCode)
        return nullptr;
    auto *card = qobject_cast<Card *>(page.add(info).card.data());
    page.show();
    // Comes after show(), when the card has been placed and its height can be taken over.
    page.fitHeight();
    return card;
}

// How many lines fit beside the picture.
int roomBeside(LImangerRWordCard *card)
{
    // Whole lines only, as the division drops the remainder: 100 pixels at 19 a line make 5.
    return card->descLines()->height() / card->descLines()->fontMetrics().height();
}

} // namespace

// Two kinds of test share this class. The link tests fill a text card, activate links and read
// what the recording openers left in m_opened; the layout tests place an image-and-words card at
// chosen widths and read its parts. The home page tests of both use entries fetched once from the
// staged server.
class TestTextCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void textLinks_data();
    void textLinks();
    void textShowsTheEscapedText();
    void textLinkByKeyboard();
    void textCardOfTheHomePage();
    void quittingCardsStayEmpty();

    void pictureFollowsTheWidth_data();
    void pictureFollowsTheWidth();
    void descriptionSplit_data();
    void descriptionSplit();
    void emptyDescription();
    void narrowerMovesTheTextBelow();
    void oneResizeSplitsForTheNewPicture();
    void imageWordsCardOfTheHomePage();
    void coloursFollowThePalette();
    void linesSitOnTheirBaseLines();

private:
    // "page <address>", "web <address>" (to the router as a web link) and
    // "desktop <url>", joined by " | "; "-" for nothing.
    QString openedText() const;
    StoreService::_CardDetailInfo homeCard(int code);

    // Declared before the client, so it is destroyed after it.
    StagedServer m_staged;
    std::unique_ptr<CServicesInterfaceEx> m_client;
    // Filled by the first homeCard() call and kept for the later ones.
    QList<StoreService::_CardDetailInfo> m_home;
    // Written by the two openers of init() and read through openedText(), in the order the links
    // were opened.
    QStringList m_opened;
};

void TestTextCards::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    StoreService::registerMetaTypes();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    // Made only after the staged server is set up, and destroyed in cleanupTestCase() once the
    // client is gone.
    QVERIFY(CSingleton<ImageManager>::getInstace());
    // The router installs its own page opener when it is made; made first,
    // it is replaced by the test's.
    QVERIFY(UrlManager::instance());
    m_client = std::make_unique<CServicesInterfaceEx>();
}

// Runs before each data row, so a row sees only the links it opened itself.
void TestTextCards::init()
{
    m_opened.clear();
    // The flag separates an address of the store's own pages from a web address that is also
    // handed to the router. Recording both with a prefix lets one string tell where a link went.
    InAppLinks::setPageOpener([this](const QString &address, bool webLink) {
        m_opened.append((webLink ? QStringLiteral("web ") : QStringLiteral("page ")) + address);
    });
    // Reports success without starting a browser or any other program.
    InAppLinks::setDesktopOpener([this](const QUrl &url) {
        m_opened.append(QStringLiteral("desktop ") + url.toString());
        return true;
    });
}

void TestTextCards::cleanupTestCase()
{
    // Both openers hold a pointer to this test object, so they are taken out before it is
    // destroyed.
    InAppLinks::setPageOpener({});
    InAppLinks::setDesktopOpener({});
    m_client.reset();
    CSingleton<ImageManager>::destroyInstance();
}

QString TestTextCards::openedText() const
{
    // The dash makes "nothing opened" a visible value in the data tables and in failure messages.
    return m_opened.isEmpty() ? QStringLiteral("-") : m_opened.join(QLatin1String(" | "));
}

// Gives the first entry of that type, or a default entry when there is none. A failed fetch leaves
// m_home empty and is only logged, so the next call tries again and the test fails at its own
// check.
StoreService::_CardDetailInfo TestTextCards::homeCard(int code)
{
    if (m_home.isEmpty()) {
        QString why;
        m_home = CardPage::fetch(m_client.get(), QStringLiteral("tab/home"), &why);
        if (m_home.isEmpty())
            qWarning("%s", qPrintable(why));
    }
    for (const StoreService::_CardDetailInfo &info : std::as_const(m_home)) {
        if (info.card_def.card_type == code)
            return info;
    }
    return {};
}

void TestTextCards::textLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<int>("refused"); // warnings "Link refused"

    // The target is percent-encoded so that its own ampersand, %26, does not cut the outer query
    // apart. Decoded, it is the address in "opened", with both b=1 and c=2.
    const QString web = QStringLiteral("https%3A%2F%2Fexample.org%2Fa%3Fb%3D1%26c%3D2");
    const QString opened = QStringLiteral("https://example.org/a?b=1&c=2");
    QTest::newRow("type 2 web address to the router")
        << schemeLink(QStringLiteral("type=2&url=") + web) << QStringLiteral("web ") + opened << 0;
    QTest::newRow("type 1 web address to the desktop")
        << schemeLink(QStringLiteral("type=1&url=") + web) << QStringLiteral("desktop ") + opened << 0;
    QTest::newRow("type 7 web address to the desktop")
        << schemeLink(QStringLiteral("type=7&url=") + web) << QStringLiteral("desktop ") + opened << 0;
    // Only a type that reads as 2 sends a web address to the router. One that is no number is not
    // an error: the link still opens, on the desktop.
    QTest::newRow("type not a number to the desktop")
        << schemeLink(QStringLiteral("type=two&url=") + web) << QStringLiteral("desktop ") + opened << 0;
    // 99999999999 lies beyond the 2147483647 a 32-bit int can hold, so it is no usable number and
    // is treated like the word above.
    QTest::newRow("type too large for a number to the desktop")
        << schemeLink(QStringLiteral("type=99999999999&url=") + web) << QStringLiteral("desktop ") + opened << 0;
    QTest::newRow("type missing to the desktop")
        << schemeLink(QStringLiteral("url=") + web) << QStringLiteral("desktop ") + opened << 0;
    // The parts may come in either order, so nothing can be opened until the whole query has been
    // read.
    QTest::newRow("url before type") << schemeLink(QStringLiteral("url=") + web + QStringLiteral("&type=2"))
                                     << QStringLiteral("web ") + opened << 0;
    // The empty parts that doubled and trailing separators leave behind are passed over.
    QTest::newRow("empty parts between and after")
        << schemeLink(QStringLiteral("&&type=2&&url=") + web + QStringLiteral("&")) << QStringLiteral("web ") + opened
        << 0;
    QTest::newRow("blanks around the type") << schemeLink(QStringLiteral(" type=2 &url=") + web)
                                            << QStringLiteral("web ") + opened << 0;
    QTest::newRow("second url wins")
        << schemeLink(QStringLiteral("type=1&url=https%3A%2F%2Ffirst.example.org&url=https%3A%2F%2Fsecond.example.org"))
        << QStringLiteral("desktop https://second.example.org") << 0;
    // The later type replaces the 2 although the url stood between them, so the router is not
    // asked and the desktop is.
    QTest::newRow("later type wins") << schemeLink(QStringLiteral("type=2&url=") + web + QStringLiteral("&type=1"))
                                     << QStringLiteral("desktop ") + opened << 0;
    // The names are compared with case, so neither part is recognised. The link then has no
    // target, which opens nothing and gives no warning either.
    QTest::newRow("part names in capitals mean nothing")
        << schemeLink(QStringLiteral("TYPE=2&URL=") + web) << QStringLiteral("-") << 0;
    // An address without a scheme, such as tab/update, is a page of the store whatever its type:
    // the row after this one has type 2 and the same result.
    QTest::newRow("in-app address of type 1 is a page")
        << schemeLink(QStringLiteral("type=1&url=tab%2Fupdate")) << QStringLiteral("page tab/update") << 0;
    QTest::newRow("in-app address of type 2 is a page")
        << schemeLink(QStringLiteral("type=2&url=tab%2Fupdate")) << QStringLiteral("page tab/update") << 0;
    // Having no target differs from having a refused one: this row and the next three expect
    // nothing opened and no warning.
    QTest::newRow("type 2 without url") << schemeLink(QStringLiteral("type=2")) << QStringLiteral("-") << 0;
    QTest::newRow("type 2 with an empty url") << schemeLink(QStringLiteral("type=2&url=")) << QStringLiteral("-") << 0;
    QTest::newRow("nothing after the question mark") << schemeLink(QString()) << QStringLiteral("-") << 0;
    QTest::newRow("only separators") << schemeLink(QStringLiteral("&&&")) << QStringLiteral("-") << 0;
    // A link outside the client's scheme is dropped without a warning, even though its address
    // would have been accepted as a url part.
    QTest::newRow("plain web link is not in the scheme") << QStringLiteral("https://example.org/a")
                                                         << QStringLiteral("-") << 0;
    // A URL's scheme knows no case.
    QTest::newRow("scheme in capitals is the same scheme")
        << QStringLiteral("WARELOFT://orvane-home-wareloft-client?type=1&url=") + web
        << QStringLiteral("desktop ") + opened << 0;
    // The scheme alone is not enough; the host has to match too, and a mismatch is ignored without
    // a warning.
    QTest::newRow("other host is not in the scheme")
        << QStringLiteral("wareloft://other-client?type=1&url=") + web << QStringLiteral("-") << 0;
    QTest::newRow("file target refused")
        << schemeLink(QStringLiteral("type=1&url=file%3A%2F%2F%2Fetc%2Fpasswd")) << QStringLiteral("-") << 1;
    QTest::newRow("file target of type 2 refused")
        << schemeLink(QStringLiteral("type=2&url=file%3A%2F%2F%2Fetc%2Fpasswd")) << QStringLiteral("-") << 1;
    // With one slash, file:/etc/passwd is still a file URL and must be recognised as such.
    QTest::newRow("file target of type 7 refused")
        << schemeLink(QStringLiteral("type=7&url=file%3A%2Fetc%2Fpasswd")) << QStringLiteral("-") << 1;
    // It has no scheme, like an in-app address, but a program given it as an argument could read
    // it as an option.
    QTest::newRow("option-like target refused") << schemeLink(QStringLiteral("type=7&url=--new-window"))
                                                << QStringLiteral("-") << 1;
    // With no type this would go to the desktop, so the refusal has to cover that default path
    // too.
    QTest::newRow("script target refused") << schemeLink(QStringLiteral("url=javascript%3Aalert(1)"))
                                           << QStringLiteral("-") << 1;
    QTest::newRow("mail target refused") << schemeLink(QStringLiteral("type=7&url=mailto%3Aa%40example.org"))
                                         << QStringLiteral("-") << 1;
    // The target decodes to another link of the client's own scheme; such a link is not followed
    // from inside a link.
    QTest::newRow("the client's scheme inside refused")
        << schemeLink(QStringLiteral("type=1&url=wareloft%3A%2F%2Forvane-home-wareloft-client%3Ftab%2Fupdate"))
        << QStringLiteral("-") << 1;
}

// A link the label reports activated, as a click or the keyboard makes it.
void TestTextCards::textLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    QFETCH(int, refused);
    // Never shown and without a parent: following a link needs only the label's signal and the
    // connection the card made.
    TextCard card;
    StoreService::_Word_Card record = wordRecord(QStringLiteral("Links"), QString());
    card.updateData(record.card_def, &record);
    // Set up after the card is filled, so warnings from the update are not counted.
    MessageCapture capture;
    // The signal is handled before this line ends, so the openers have already recorded the result
    // when it is compared.
    Q_EMIT card.contentLabel()->linkActivated(link);
    QCOMPARE(openedText(), opened);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Link refused")), refused);
    // Following a link changes nothing in the card.
    QCOMPARE(card.titleLabel()->text(), QStringLiteral("Links"));
    QVERIFY(card.isNeedVisible());
}

void TestTextCards::textShowsTheEscapedText()
{
    Hosted<TextCard> hosted(900);
    QVERIFY(hosted.card);
    // Holds a typed link, an untyped one, a file link, and a script and a raw anchor written as
    // markup, so that one text covers what is turned into an anchor and what is not.
    const QString desc = QStringLiteral(
        "Read <b>this</b> & the <link type=2 url=https://example.org/a?b=1&c=2>notes</link>,"
        " <link url=http://example.org/x>the guide</link> and <link url=file:///etc/passwd>a file</link>."
        "<script>alert(1)</script><a href=\"file:///etc\">raw</a>");
    StoreService::_Word_Card record = wordRecord(QStringLiteral("Store <maintenance>"), desc);
    hosted.fill(record, 900);
    TextCard *card = hosted.card;
    QCOMPARE(card->titleLabel()->text(), QStringLiteral("Store <maintenance>"));
    QCOMPARE(card->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(card->titleLabel()->height(), 30);
    QCOMPARE(card->contentLabel()->text(), Utils::escapeExternalLinkUrlText(desc));
    QCOMPARE(card->contentLabel()->textFormat(), Qt::RichText);
    // If this were on, QLabel would open links itself instead of emitting linkActivated(), and the
    // card's own checks would be passed by.
    QVERIFY(!card->contentLabel()->openExternalLinks());
    // 13 is 1 + 4 + 8 in Qt's flags: text selectable by mouse, links reachable by mouse and links
    // reachable by keyboard. Selecting by keyboard, 2, and editing, 16, are off.
    QCOMPARE(int(card->contentLabel()->textInteractionFlags()), 13);
    // Only the two web links became anchors; markup of the text shows as text.
    QCOMPARE(anchorsOf(card->contentLabel()->text()),
             (QStringList{schemeLink(QStringLiteral("type=2&url=https%3A%2F%2Fexample.org%2Fa%3Fb%3D1%26c%3D2")),
                          schemeLink(QStringLiteral("type=1&url=http%3A%2F%2Fexample.org%2Fx"))}));
    QVERIFY(!card->contentLabel()->text().contains(QLatin1String("<script>")));
    // The file link loses its anchor but keeps its label, so the sentence still reads whole. The
    // untyped link above is written out as type 1.
    QVERIFY(card->contentLabel()->text().contains(QLatin1String("a file")));
    QCOMPARE(card->contentsMargins(), QMargins(40, 0, 40, 0));
    // The gap between the bottom of the heading and the top of the text, measured after layout.
    QCOMPARE(card->contentLabel()->y() - (card->titleLabel()->y() + card->titleLabel()->height()), 17);
    QVERIFY(WidgetPictures::saveInBothPalettes(card, QStringLiteral("text-escaped")));

    // Another type's header, or no record, is not read.
    StoreService::_Word_Card other = wordRecord(QStringLiteral("Other"), QStringLiteral("other"));
    // Neither call may touch the card: the first has the header of the image-and-words card, the
    // second has the right header but no record.
    card->updateData(header(13), &other);
    card->updateData(header(14), nullptr);
    QCOMPARE(card->titleLabel()->text(), QStringLiteral("Store <maintenance>"));

    // An empty record: an empty heading line over an empty text, still shown.
    StoreService::_Word_Card empty;
    // An empty record is still a record: it clears both texts, unlike the null one above.
    card->updateData(header(14), &empty);
    QCOMPARE(card->titleLabel()->text(), QString());
    QCOMPARE(card->contentLabel()->text(), QString());
    QVERIFY(card->isNeedVisible());
    QVERIFY(card->isVisible());
}

void TestTextCards::textLinkByKeyboard()
{
    Hosted<TextCard> hosted(900);
    StoreService::_Word_Card record = wordRecord(
        QStringLiteral("Keys"), QStringLiteral("See <link type=2 url=https://status.example.org/>the status</link>."));
    hosted.fill(record, 900);
    // Keyboard focus is given only in an active window, so the focus checks below depend on this.
    hosted.host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&hosted.host));
    QLabel *label = hosted.card->contentLabel();
    // Tab steps from the label onto its link; Enter follows it.
    label->setFocus(Qt::TabFocusReason);
    // Focus may arrive a little later, so this retries; a key sent too early would miss the link.
    QTRY_VERIFY(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Tab);
    // Reaching the link must not follow it; only the Return key does that.
    QCOMPARE(openedText(), QStringLiteral("-"));
    QTest::keyClick(label, Qt::Key_Return);
    QCOMPARE(openedText(), QStringLiteral("web https://status.example.org/"));
}

// The stand-in's notice carries links of every kind.
void TestTextCards::textCardOfTheHomePage()
{
    const StoreService::_CardDetailInfo info = homeCard(14);
    CardPage page(1400);
    auto *card = placeOn<TextCard>(page, info);
    QVERIFY(card);
    QCOMPARE(card->titleLabel()->text(), info.word.name);
    QVERIFY(!card->isHidden());
    // Taken from the label, not from the record, so the links followed below are those a user
    // could click.
    const QStringList anchors = anchorsOf(card->contentLabel()->text());
    // The file link shows its label without an anchor.
    QCOMPARE(anchors.size(), 4);
    QVERIFY(!card->contentLabel()->text().contains(QLatin1String("file:")));
    QVERIFY(!card->contentLabel()->text().contains(QLatin1String("file%3A")));
    MessageCapture capture;
    for (const QString &anchor : anchors)
        Q_EMIT card->contentLabel()->linkActivated(anchor);
    // The notice's docs link carries the language, so the expected address is read off the record
    // rather than fixed to the language of the machine.
    const QString lang = info.word.desc.contains(QLatin1String("lang=zh")) ? QStringLiteral("zh")
                                                                           : QStringLiteral("en");
    // One string checks destination and order together. The last address has a second parameter,
    // which would be lost if its ampersand were not encoded inside the link.
    QCOMPARE(openedText(), QStringLiteral("web https://status.example.org/mirrors"
                                          " | desktop https://blog.example.org/mirrors"
                                          " | desktop https://docs.example.org/mirrors?lang=%1&part=2")
                               .arg(lang));
    // The link of the client's own scheme inside a link element is refused.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Link refused")), 1);
    QVERIFY(WidgetPictures::saveInBothPalettes(card, QStringLiteral("text-home")));
}

// The finished flag is read at two moments, when a card is made and when it is filled, and the
// test sets it for each in turn.
void TestTextCards::quittingCardsStayEmpty()
{
    StoreService::_Word_Card words = wordRecord(QStringLiteral("Name"), QStringLiteral("Text"));
    StoreService::_LImangerRWord_Card pictures = pictureWords(QStringLiteral("Text"));
    // With the flag up, cards are made both by the factory and directly, since both ways have to
    // give an empty card.
    Utils::setBAppIsFinished(true);
    std::unique_ptr<BaseCard> quitText(CardFactory::instance()->createCard(header(14), nullptr));
    std::unique_ptr<BaseCard> quitPictures(CardFactory::instance()->createCard(header(13), nullptr));
    TextCard text;
    LImangerRWordCard pictureCard;
    // Lowered so the next two cards are built in full, then raised again so that only their
    // filling falls into the quitting phase.
    Utils::setBAppIsFinished(false);
    TextCard liveText;
    LImangerRWordCard livePictures;
    Utils::setBAppIsFinished(true);
    liveText.updateData(header(14), &words);
    livePictures.updateData(header(13), &pictures);
    // The flag belongs to the whole program. It is lowered before the first check, because a
    // failing check returns at once and would leave it up for the tests that follow.
    Utils::setBAppIsFinished(false);
    // A card made while quitting has neither layout nor connection, and
    // stays empty when the flag is down again.
    for (BaseCard *card : {quitText.get(), quitPictures.get(), static_cast<BaseCard *>(&text),
                           static_cast<BaseCard *>(&pictureCard)})
        QVERIFY(card && !card->layout());
    // The flag is down now, yet the card made while quitting must still take nothing in.
    text.updateData(header(14), &words);
    QCOMPARE(text.titleLabel()->text(), QString());
    // The same kind of link opens on the desktop in textLinks(); here the card never connected the
    // signal, so nothing is recorded.
    Q_EMIT text.contentLabel()->linkActivated(schemeLink(QStringLiteral("url=https%3A%2F%2Fexample.org")));
    QCOMPARE(openedText(), QStringLiteral("-"));
    // A fill while quitting changes nothing.
    QCOMPARE(liveText.titleLabel()->text(), QString());
    QCOMPARE(livePictures.mainTitleLabel()->text(), QString());
}

// The sizes fit 340 by 200 scaled by width / 864 and cut to whole pixels: at 1000, 393.5 gives 393
// and 231.4 gives 231. Growth ends at 478 by 281: at 1600 the same sum would give 629, but the
// picture stays at 478. Below 864 it shrinks on, to 196 by 115 at 500.
void TestTextCards::pictureFollowsTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("864") << 864 << QSize(340, 200);
    QTest::newRow("1000") << 1000 << QSize(393, 231);
    QTest::newRow("1216") << 1216 << QSize(478, 281);
    QTest::newRow("1217") << 1217 << QSize(478, 281);
    QTest::newRow("1600") << 1600 << QSize(478, 281);
    QTest::newRow("500") << 500 << QSize(196, 115);
}

void TestTextCards::pictureFollowsTheWidth()
{
    QFETCH(int, width);
    QFETCH(QSize, picture);
    // Its size until the first resize.
    QCOMPARE(LImangerRWordCard().picture()->size(), QSize(340, 200));
    Hosted<LImangerRWordCard> hosted(width);
    QVERIFY(hosted.card);
    StoreService::_LImangerRWord_Card record = pictureWords(QStringLiteral("A short text."));
    hosted.fill(record, width);
    QCOMPARE(hosted.card->width(), width);
    QCOMPARE(hosted.card->picture()->size(), picture);
    // The lines beside the picture have the room the picture leaves.
    QCOMPARE(hosted.card->descLines()->x(), 40 + picture.width() + 20);
    // QRect::right() names the last pixel inside, hence the extra 1: at 864 that is 823, which
    // leaves 424 pixels for the lines.
    QCOMPARE(hosted.card->descLines()->geometry().right(), width - 40 - 1);
}

void TestTextCards::descriptionSplit_data()
{
    QTest::addColumn<QString>("tail");            // what follows the lines that fill the room beside the picture
    QTest::addColumn<QStringList>("besideTail");  // the lines of the tail shown beside it
    QTest::addColumn<QString>("rest");            // the text below the picture; "hidden" when it is

    // Every line fits in the card's width: the lines end at the breaks only.
    QTest::newRow("fits beside") << QStringLiteral("last") << QStringList{QStringLiteral("last")}
                                 << QStringLiteral("hidden");
    // The break between the two lines belongs to neither side: "more" starts the text below
    // without a blank line.
    QTest::newRow("one line more") << QStringLiteral("last\nmore") << QStringList{QStringLiteral("last")}
                                   << QStringLiteral("more");
    // The lines beside end with the phrase that begins the rest: the rest
    // begins after the line breaks they consumed, not at an earlier copy.
    QTest::newRow("repeated phrase") << QStringLiteral("same\nsame\nend") << QStringList{QStringLiteral("same")}
                                     << QStringLiteral("same\nend");
    // "same" occurs three times in the tail. The first and second stand beside the picture, so the
    // rest has to start at the third; a search for the phrase from the start of the text would
    // begin too early.
    QTest::newRow("repeated phrase after a blank line")
        << QStringLiteral("same\n\nsame\nsame\nend")
        << QStringList{QStringLiteral("same"), QString(), QStringLiteral("same")} << QStringLiteral("same\nend");
    // The last line beside is empty, so there is no text to find the place by; the position has to
    // come from the breaks already used up.
    QTest::newRow("lines beside end on a blank line")
        << QStringLiteral("same\n\nsame\nend") << QStringList{QStringLiteral("same"), QString()}
        << QStringLiteral("same\nend");
    // CR and LF each end a line: the pair leaves an empty one.
    QTest::newRow("carriage return and line feed")
        << QStringLiteral("same\r\nsame\r\nend") << QStringList{QStringLiteral("same"), QString()}
        << QStringLiteral("same\r\nend");
    // Three breaks follow "last": the first ends its line and the other two would be blank lines
    // at the top of the rest, where they are dropped.
    QTest::newRow("blank lines before the rest are left out")
        << QStringLiteral("last\n\n\nafter") << QStringList{QStringLiteral("last")} << QStringLiteral("after");
    // Once the leading breaks are dropped nothing is left, so the label below is hidden instead of
    // taking up empty room.
    QTest::newRow("only blank lines follow") << QStringLiteral("last\n\n\n") << QStringList{QStringLiteral("last")}
                                             << QStringLiteral("hidden");
}

void TestTextCards::descriptionSplit()
{
    QFETCH(QString, tail);
    QFETCH(QStringList, besideTail);
    QFETCH(QString, rest);
    Hosted<LImangerRWordCard> hosted(864);
    // A one-letter description first, only to learn how many lines fit beside the picture with the
    // fonts of this machine.
    StoreService::_LImangerRWord_Card probe = pictureWords(QStringLiteral("x"));
    hosted.fill(probe, 864);
    const int room = roomBeside(hosted.card);
    // Keeps at least one filler line ahead of the tail; without it the tail would not start where
    // the rows expect.
    QVERIFY2(room > besideTail.size(), qPrintable(QString::number(room)));

    QStringList beside;
    for (int i = 0; beside.size() + besideTail.size() < room; ++i)
        beside.append(QStringLiteral("line %1").arg(i));
    const QString desc = beside.join(QLatin1Char('\n')) + QLatin1Char('\n') + tail;
    beside.append(besideTail);
    StoreService::_LImangerRWord_Card record = pictureWords(desc);
    hosted.card->updateData(header(13), &record);
    // The description is split at the next resize only.
    QCOMPARE(hosted.card->descLines()->lines(), QList<QString>{QStringLiteral("x")});
    // Setting the geometry the card already has causes no resize and so no split. One pixel
    // narrower and back forces it.
    hosted.setWidth(863);
    hosted.setWidth(864);
    // The filler count was worked out from this room, so a change in it would make the comparison
    // below meaningless.
    QCOMPARE(roomBeside(hosted.card), room);
    QCOMPARE(hosted.card->descLines()->lines(), beside);
    // Folds visibility and text into one value, so that a label shown empty and a hidden one are
    // told apart.
    const QString shown = hosted.card->descRest()->isHidden() ? QStringLiteral("hidden") : hosted.card->descRest()->text();
    QCOMPARE(shown, rest);
    QVERIFY(WidgetPictures::saveInBothPalettes(
        hosted.card, QStringLiteral("imagewords-") + QLatin1String(QTest::currentDataTag())));
}

// Without a description there are no lines at all, not one empty line, and the label below is
// hidden. The two titles are filled all the same.
void TestTextCards::emptyDescription()
{
    Hosted<LImangerRWordCard> hosted(864);
    StoreService::_LImangerRWord_Card record = pictureWords(QString());
    hosted.fill(record, 864);
    QVERIFY(hosted.card->descLines()->lines().isEmpty());
    QVERIFY(hosted.card->descRest()->isHidden());
    QCOMPARE(hosted.card->mainTitleLabel()->text(), QStringLiteral("Made by artists"));
    QCOMPARE(hosted.card->typeNameLabel()->text(), QStringLiteral("Interview"));
}

void TestTextCards::narrowerMovesTheTextBelow()
{
    const QString desc = longDescription();
    Hosted<LImangerRWordCard> hosted(1400);
    StoreService::_LImangerRWord_Card record = pictureWords(desc);
    hosted.fill(record, 1400);
    QStringList states;
    // -1 marks that no width has been measured yet, so six widths give five comparisons.
    qsizetype lastRest = -1;
    // Down in three steps and up again in two: the split has to give text back to the room beside
    // the picture, not only push it below.
    for (int width : {1400, 1000, 864, 600, 864, 1400}) {
        hosted.setWidth(width);
        LImangerRWordCard *card = hosted.card;
        QVERIFY(!card->descRest()->isHidden());
        // Without line breaks the lines beside and the rest are the
        // description, each character once.
        QCOMPARE(card->descLines()->lines().join(QString()) + card->descRest()->text(), desc);
        // The length of the text below stands for the split: the narrower the card, the fewer
        // characters fit beside the picture.
        const qsizetype rest = card->descRest()->text().size();
        if (lastRest >= 0)
            states.append(rest > lastRest ? QStringLiteral("more below") : QStringLiteral("less below"));
        lastRest = rest;
        // The label is as high as its lines, so no line of the rest is cut off and no gap is left
        // under it.
        QCOMPARE(card->descRest()->height(),
                 card->descRest()->fontMetrics().height() * int(card->descRest()->shownLines().size()));
    }
    QCOMPARE(states, (QStringList{QStringLiteral("more below"), QStringLiteral("more below"),
                                  QStringLiteral("more below"), QStringLiteral("less below"),
                                  QStringLiteral("less below")}));
}

// One resize, before the page gives the card its new height: the lines
// beside are cut to the width the new picture leaves.
void TestTextCards::oneResizeSplitsForTheNewPicture()
{
    const QString desc = longDescription();
    Hosted<LImangerRWordCard> hosted(1400);
    StoreService::_LImangerRWord_Card record = pictureWords(desc);
    hosted.fill(record, 1400);
    LImangerRWordCard *card = hosted.card;
    for (int width : {864, 1400, 600}) {
        // Set once, with the old height and no settle(), so the split has to be right within this
        // one resize. At 1400 the lines have 1400 - 80 - 20 - 478 = 822 pixels, at 864 only 424;
        // lines still cut for the old width would fail the check below.
        card->setGeometry(0, 0, width, card->height());
        const QFontMetrics metrics = card->descLines()->fontMetrics();
        // Shows that the lines already moved to the new picture's edge, so the width they are
        // measured against is the new one.
        QCOMPARE(card->descLines()->x(), 40 + card->picture()->width() + 20);
        for (const QString &line : card->descLines()->lines())
            QVERIFY2(metrics.horizontalAdvance(line) <= card->descLines()->width(),
                     qPrintable(QStringLiteral("%1 at %2").arg(line).arg(width)));
        // A hidden label counts as no text, whatever it may still hold from an earlier split.
        const QString below = card->descRest()->isHidden() ? QString() : card->descRest()->text();
        QCOMPARE(card->descLines()->lines().join(QString()) + below, desc);
    }
}

void TestTextCards::imageWordsCardOfTheHomePage()
{
    const StoreService::_CardDetailInfo info = homeCard(13);
    CardPage page(1400);
    auto *card = placeOn<LImangerRWordCard>(page, info);
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Waits up to a minute for the picture requests to be answered, so that the saved picture does
    // not depend on how fast they load.
    QVERIFY(CardPage::picturesAnswered(60000));
    QCOMPARE(card->mainTitleLabel()->text(), info.lImangerRWord.main_title);
    QCOMPARE(card->typeNameLabel()->text(), info.lImangerRWord.type_name);
    // The page is 1400 wide, past the point where the picture stops growing.
    QCOMPARE(card->picture()->size(), QSize(478, 281));
    // The whole description fits beside the picture here; joining without a separator gives it
    // back only because it has no line breaks.
    QCOMPARE(card->descLines()->lines().join(QString()), info.lImangerRWord.desc);
    QVERIFY(card->descRest()->isHidden());
    QVERIFY(WidgetPictures::saveInBothPalettes(&page, QStringLiteral("imagewords-home")));
}

// The texts keep to the window's ink: dark on a light window, light on a
// dark one, at their alphas.
void TestTextCards::coloursFollowThePalette()
{
    using Rvk::Gui::DGuiApplicationHelper;
    Hosted<TextCard> text(900);
    StoreService::_Word_Card words = wordRecord(QStringLiteral("Name"), QStringLiteral("Text"));
    text.fill(words, 900);
    Hosted<LImangerRWordCard> pictures(900);
    StoreService::_LImangerRWord_Card record = pictureWords(QStringLiteral("Text"));
    pictures.fill(record, 900);
    // Reduces a colour to what matters here, for example "dark/0.85": the side of middle lightness
    // it lies on and its opacity to two decimals. Small differences of tone between styles do not
    // fail the test.
    const auto ink = [](QWidget *widget) {
        const QColor colour = widget->palette().color(QPalette::WindowText);
        return QStringLiteral("%1/%2").arg(colour.lightness() > 128 ? QStringLiteral("light") : QStringLiteral("dark"))
            .arg(colour.alphaF(), 0, 'f', 2);
    };
    // The order is fixed: heading and text of the text card, then main title, type name, lines and
    // rest of the other card. The fourth value, the type name, is the fainter one at 0.45.
    const auto state = [&] {
        return QStringList{ink(text.card->titleLabel()), ink(text.card->contentLabel()),
                           ink(pictures.card->mainTitleLabel()), ink(pictures.card->typeNameLabel()),
                           ink(pictures.card->descLines()), ink(pictures.card->descRest())}
            .join(QLatin1Char(' '));
    };
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    // The palette type belongs to the whole application, so it is kept here and put back before
    // the comparison, which would return early on a failure.
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    QStringList states;
    for (auto type : {DGuiApplicationHelper::DarkType, DGuiApplicationHelper::LightType}) {
        helper->setPaletteType(type);
        // Palette changes may reach the widgets as posted events; without this the old colours
        // could still be read.
        QCoreApplication::sendPostedEvents();
        states.append(state());
    }
    helper->setPaletteType(before);
    QCOMPARE(states, (QStringList{QStringLiteral("light/0.85 light/0.85 light/0.85 light/0.45 light/0.85 light/0.85"),
                                  QStringLiteral("dark/0.85 dark/0.85 dark/0.85 dark/0.45 dark/0.85 dark/0.85")}));
}

void TestTextCards::linesSitOnTheirBaseLines()
{
    QWidget host;
    auto *lines = new MyTextLable(QList<QString>{QStringLiteral("X")}, &host);
    QFont font;
    // A pixel size, unlike a point size, does not vary with the screen's resolution.
    font.setPixelSize(14);
    lines->setFont(font);
    QPalette palette = lines->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    lines->setPalette(palette);
    lines->resize(40, 100);
    QCOMPARE(lines->lines(), QList<QString>{QStringLiteral("X")});
    // Replaces the one line given at construction. The letter X has no part below the base line,
    // so its lowest inked row shows where that line lies.
    lines->setText({QStringLiteral("XX"), QStringLiteral("XX"), QStringLiteral("XX")});
    QImage image(lines->size(), QImage::Format_ARGB32);
    // Black letters on white make the test for ink simple: a grey value under 128 counts as inked.
    image.fill(Qt::white);
    lines->render(&image);
    const int h = lines->fontMetrics().height();
    // The lowest inked row of each line lies on or just above its base line.
    QList<int> bottoms;
    // Walks down the rows and notes each one that has ink while the row under it has none. With
    // rows 10 to 19 inked and 20 clear, 19 is noted.
    for (int y = 0; y < image.height(); ++y) {
        bool inked = false;
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = qGray(image.pixel(x, y)) < 128;
        // Looks one row ahead; past the last row counts as clear, so a line that reaches the
        // bottom edge is still noted.
        const bool nextInked = [&] {
            if (y + 1 >= image.height())
                return false;
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y + 1)) < 128)
                    return true;
            }
            return false;
        }();
        if (inked && !nextInked)
            bottoms.append(y);
    }
    // Three separate bands of ink mean that no two lines overlap or touch.
    QCOMPARE(bottoms.size(), 3);
    // The base line of line i lies at (i + 1) * h, with up to two rows of tolerance above it for
    // smoothed edges. With h at 20, the lines have to end within 18 to 20, 38 to 40 and 58 to 60.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(bottoms.at(i) <= (i + 1) * h && bottoms.at(i) >= (i + 1) * h - 2,
                 qPrintable(QStringLiteral("line %1 ends at %2, base line %3").arg(i).arg(bottoms.at(i)).arg((i + 1) * h)));
    QVERIFY(WidgetPictures::saveInBothPalettes(lines, QStringLiteral("imagewords-lines")));
}

QTEST_MAIN(TestTextCards)
#include "tst_textcards.moc"
