/*
 * Drives the small widgets of a comment item with synthetic mouse events and compares their texts,
 * sizes and signals with expected values. Several cases are tables: Qt Test runs a slot named with
 * _data first, then the slot of the same name once for each row. Each case builds its own widgets,
 * so no widget state passes from one to the next; only the style and the pointer position, set
 * before the first case, are shared. The last case lays the parts out in one row and saves
 * pictures of them.
 */
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/comments/commentitemparts.h"
#include "controls/commandlinkbuttons.h"
#include "controls/expandbuttonwidget.h"

#include <rvk/widget/dlabel.h>

#include <QImage>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

namespace {

// The point is in the widget's own coordinates. Press and release fall on the same spot, so a
// control that acts on a release inside itself sees a complete click.
void click(QWidget *widget, const QPoint &at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// The button is the left one for each event type, while buttons is the state after the event: the
// left button for a press, none for a release. sendEvent delivers directly, so the widget's
// handlers have run when this returns.
void send(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// What a user's double-click delivers: press, release, double-click, release.
void doubleClick(QWidget *widget, const QPoint &at)
{
    send(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
    // The second press comes as a double-click event instead of a plain press. A control that
    // counts releases therefore sees two clicks, one that counts presses could see only one.
    send(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

} // namespace

// The small parts of a comment item and the "More" link of its replies.
class TestCommentParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void expandLink();
    void thumbsUpText_data();
    void thumbsUpText();
    void thumbsUpAsksAndChangesNothing();
    void repliesButtonText_data();
    void repliesButtonText();
    void repliesButtonClicks_data();
    void repliesButtonClicks();
    void replyControlClicksOncePerRelease();
    void userTagSize();
    void textLoadsOnlyOwnPictures_data();
    void textLoadsOnlyOwnPictures();
    void looks();
};

void TestCommentParts::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // Moved off before any widget is shown, so that a pointer resting over one cannot give it a
    // hover look.
    WidgetKit::movePointerAway();
}

void TestCommentParts::expandLink()
{
    ExpandButtonWidget link;
    QCOMPARE(link.accessibleName(), QStringLiteral("ExpandButtonWidget"));
    QSignalSpy clicked(&link, &ExpandButtonWidget::clicked);
    link.setExpanded(false);
    QCOMPARE(link.text(), QStringLiteral("More"));
    link.setExpanded(true);
    QCOMPARE(link.text(), QStringLiteral("Collapse"));
    // Both changes of state above came from code, and neither may be reported as a click.
    QCOMPARE(clicked.size(), 0);
    link.setFontPixelSize(12);
    link.setSpacing(4);
    link.show();
    QVERIFY(QTest::qWaitForWindowExposed(&link));
    // The link is built of two inner buttons. The font size must reach both of them, each must be
    // exactly one text line high, and a click on either is passed on as the link's own, which
    // makes two signals.
    const QList<NoBearigCommandLinkButton *> buttons = link.findChildren<NoBearigCommandLinkButton *>();
    QCOMPARE(buttons.size(), 2);
    for (NoBearigCommandLinkButton *button : buttons) {
        QCOMPARE(button->font().pixelSize(), 12);
        QCOMPARE(button->height(), QFontMetrics(button->font()).lineSpacing());
        click(button, button->rect().center());
    }
    QCOMPARE(clicked.size(), 2);
    // A bare release sent to the link itself, with no press before it and outside both buttons'
    // handlers, counts as well: two clicks from the buttons and this one make three.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&link, &release);
    QCOMPARE(clicked.size(), 3);
}

void TestCommentParts::thumbsUpText_data()
{
    QTest::addColumn<bool>("state");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    // The number is left out unless it is above zero, so 0 and the -1 of the last row both give
    // the bare word. The user's own like does not change the text: it is part of the 12, not added
    // to it.
    QTest::newRow("none") << false << qint64(0) << QStringLiteral("Like");
    QTest::newRow("one") << false << qint64(1) << QStringLiteral("Like 1");
    QTest::newRow("mine among 12") << true << qint64(12) << QStringLiteral("Like 12");
    QTest::newRow("a count the server could not give") << false << qint64(-1) << QStringLiteral("Like");
}

void TestCommentParts::thumbsUpText()
{
    QFETCH(bool, state);
    QFETCH(qint64, count);
    QFETCH(QString, text);
    AppCommentThumbWidget thumbs;
    thumbs.setThumbsUpState(state, count);
    QCOMPARE(thumbs.countText(), text);
    // The two labels are told apart by their order among the children: the picture comes first,
    // the text second. Creating them in another order in the widget would break the checks below.
    const QList<Rvk::Widget::DLabel *> labels = thumbs.findChildren<Rvk::Widget::DLabel *>();
    QCOMPARE(labels.size(), 2);
    QCOMPARE(labels.at(1)->text(), text);
    QVERIFY(!labels.at(0)->pixmap().isNull());
}

void TestCommentParts::thumbsUpAsksAndChangesNothing()
{
    AppCommentThumbWidget thumbs;
    thumbs.setThumbsUpState(true, 3);
    // Gives the widget known bounds: the point (5, 5) lies inside them, and x = 200 further down
    // lies outside.
    thumbs.resize(80, 18);
    QSignalSpy asked(&thumbs, &AppCommentThumbWidget::sigThumbsUpClicked);
    click(&thumbs, QPoint(5, 5));
    QCOMPARE(asked.size(), 1);
    // The signal carries the state being asked for, the opposite of the present one: liked now, so
    // false.
    QCOMPARE(asked.first().first().toBool(), false);
    // The click only asks. The widget goes on showing the old state and the old count of 3.
    QVERIFY(thumbs.thumbsUp());
    QCOMPARE(thumbs.count(), qint64(3));
    // A release outside is no click.
    QTest::mousePress(&thumbs, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(&thumbs, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    QCOMPARE(asked.size(), 1);
}

void TestCommentParts::repliesButtonText_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("text");
    // Without replies the brackets are dropped. Up to 99 the exact number is shown, from 100 on
    // "99+", and opening the list changes only the first word.
    QTest::newRow("no reply") << qint64(0) << false << QStringLiteral("More Replies");
    QTest::newRow("99") << qint64(99) << false << QStringLiteral("More Replies(99)");
    QTest::newRow("100") << qint64(100) << false << QStringLiteral("More Replies(99+)");
    QTest::newRow("100, open") << qint64(100) << true << QStringLiteral("Collapse Replies(99+)");
    QTest::newRow("1, open") << qint64(1) << true << QStringLiteral("Collapse Replies(1)");
}

void TestCommentParts::repliesButtonText()
{
    QFETCH(qint64, total);
    QFETCH(bool, expanded);
    QFETCH(QString, text);
    AppCommentExpandButton button;
    button.setReplyTotal(total);
    button.setExpanded(expanded);
    QCOMPARE(button.fullText(), text);
    // The size is the same in every row, however long the text is, which is why a long text has to
    // be elided.
    QCOMPARE(button.size(), QSize(110, 30));
    // Elided in the middle to 70 pixels; the whole text as tool tip then.
    const bool elided = button.shownText() != text;
    // Text width depends on the font of the machine, so the table cannot say which rows are cut.
    // The test measures the full text and expects a shortened one exactly when it is wider than 70
    // pixels.
    QCOMPARE(button.fontMetrics().horizontalAdvance(text) > 70, elided);
    QCOMPARE(button.toolTip().isEmpty(), !elided);
}

void TestCommentParts::repliesButtonClicks_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<bool>>("emitted");
    QTest::addColumn<bool>("ends");
    // The button starts collapsed, and each release inside flips it and emits the new state. One
    // click gives true and ends open; a double-click gives true, then false, and ends closed.
    QTest::newRow("click") << QStringLiteral("click") << QList<bool>{true} << true;
    QTest::newRow("release outside") << QStringLiteral("outside") << QList<bool>{} << false;
    QTest::newRow("double-click: two releases") << QStringLiteral("double") << QList<bool>{true, false} << false;
}

void TestCommentParts::repliesButtonClicks()
{
    QFETCH(QString, gesture);
    QFETCH(QList<bool>, emitted);
    QFETCH(bool, ends);
    AppCommentExpandButton button;
    button.setReplyTotal(5);
    QSignalSpy clicked(&button, &AppCommentExpandButton::clicked);
    const QPoint centre = button.rect().center();
    if (gesture == QLatin1String("click")) {
        click(&button, centre);
    } else if (gesture == QLatin1String("double")) {
        doubleClick(&button, centre);
    } else {
        QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, centre);
        // Well beyond the button's width of 110, so the press is abandoned: no signal and no
        // change of state.
        QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    }
    QList<bool> got;
    for (const QList<QVariant> &signal : clicked)
        got.append(signal.first().toBool());
    QCOMPARE(got, emitted);
    QCOMPARE(button.expanded(), ends);
    // setExpanded is silent.
    button.setExpanded(!ends);
    // The call above really flips the state, yet the number of signals stays what the gesture
    // produced.
    QCOMPARE(clicked.size(), emitted.size());
}

void TestCommentParts::replyControlClicksOncePerRelease()
{
    AppCommentReplyWidget reply;
    QCOMPARE(reply.text(), QStringLiteral("Reply"));
    reply.resize(reply.sizeHint());
    // The text's width plus 24 pixels, summed as fractions and rounded once at the end.
    QCOMPARE(reply.sizeHint().width(), qRound(QFontMetricsF(reply.font()).horizontalAdvance(reply.text()) + 24));
    QSignalSpy clicked(&reply, &AppCommentReplyWidget::clicked);
    click(&reply, reply.rect().center());
    QCOMPARE(clicked.size(), 1);
    // The double-click event itself is no click of its own.
    doubleClick(&reply, reply.rect().center());
    // One from the single click before and two from the releases of the double-click.
    QCOMPARE(clicked.size(), 3);
}

void TestCommentParts::userTagSize()
{
    AppCommentUserTag tag(QStringLiteral("Official"));
    tag.setMargin(QMargins(6, 0, 6, 0));
    const QFontMetricsF metrics(tag.font());
    // The 12 is the left and right margin of 6 each. A further 2 pixels are added to both width
    // and height; the top and bottom margins are zero and add nothing. Rounding comes after the
    // sum.
    QCOMPARE(tag.sizeHint(),
             QSize(qRound(2 + 12 + metrics.horizontalAdvance(QStringLiteral("Official"))), qRound(2 + metrics.lineSpacing())));
}

void TestCommentParts::textLoadsOnlyOwnPictures_data()
{
    QTest::addColumn<QUrl>("name");
    QTest::addColumn<bool>("loads");
    // Only pictures among the program's own resources load, in either spelling of a resource
    // address. The other rows must be refused: an absolute path, a file address, a web address and
    // a path that climbs out of the folder.
    QTest::newRow("the program's emoji") << QUrl(QStringLiteral(":/images/01.png")) << true;
    QTest::newRow("a resource address") << QUrl(QStringLiteral("qrc:///images/02.png")) << true;
    QTest::newRow("a system file") << QUrl(QStringLiteral("/etc/hostname")) << false;
    QTest::newRow("a file address") << QUrl(QStringLiteral("file:///etc/hostname")) << false;
    QTest::newRow("a web address") << QUrl(QStringLiteral("http://127.0.0.1:1/x.png")) << false;
    QTest::newRow("out of the folder") << QUrl(QStringLiteral("/../../etc/hostname")) << false;
}

void TestCommentParts::textLoadsOnlyOwnPictures()
{
    QFETCH(QUrl, name);
    QFETCH(bool, loads);
    AppCommentContent text;
    const QVariant loaded = text.loadResource(QTextDocument::ImageResource, name);
    // A refused name still yields a value, one that holds an empty image. Given a null value,
    // QTextDocument would go on and try to open the file itself.
    QVERIFY(!loaded.isNull());
    QCOMPARE(!loaded.value<QImage>().isNull(), loads);
    // What the document would do with an img tag of that name.
    text.setHtml(QStringLiteral("<img src=\"%1\" width=\"24\" height=\"24\" />").arg(name.toString()));
    const QVariant resource = text.document()->resource(QTextDocument::ImageResource, name);
    QCOMPARE(!resource.value<QImage>().isNull(), loads);
    // Raw bytes here would mean that the document had fallen back to reading the file on its own,
    // past loadResource.
    QVERIFY(resource.value<QByteArray>().isEmpty());
}

void TestCommentParts::looks()
{
    // The parts are children of the row, which deletes them when it goes out of scope.
    QWidget row;
    auto *thumbs = new AppCommentThumbWidget(&row);
    thumbs->setThumbsUpState(true, 7);
    thumbs->setGeometry(0, 0, 80, 18);
    auto *reply = new AppCommentReplyWidget(&row);
    reply->setGeometry(90, 0, reply->sizeHint().width(), 21);
    auto *tag = new AppCommentUserTag(QStringLiteral("Official"), &row);
    tag->setMargin(QMargins(6, 0, 6, 0));
    tag->setGeometry(160, 0, tag->sizeHint().width(), 21);
    auto *button = new AppCommentExpandButton(&row);
    button->setReplyTotal(100);
    // Only moved, since it brings its own size of 110 by 30: it ends at x = 350, clear of the link
    // that starts at 360.
    button->move(240, 0);
    auto *more = new ExpandButtonWidget(&row);
    more->setExpanded(false);
    more->setGeometry(360, 0, 90, 24);
    row.resize(460, 34);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(WidgetPictures::saveInBothPalettes(&row, QStringLiteral("comment-parts")));
}

QTEST_MAIN(TestCommentParts)
#include "tst_commentparts.moc"
