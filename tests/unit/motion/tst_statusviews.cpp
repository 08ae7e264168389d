/*
 * Checks a loading spinner with its caption and an error view with its refresh button. The tests
 * find the inner label, button and picture by accessible name and the wheel by its type, then
 * compare what those children show with what the outer widget reports. Each test builds its own
 * widgets on the stack, so no widget state passes from one to the next. Qt Test runs
 * initTestCase() first, which sets the style, and calls errorText() once for each row of
 * errorText_data().
 */
#include "controls/customspinner.h"
#include "controls/errorrefeshwidget.h"
#include "controls/imageitem.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <rvk/widget/dspinner.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QtTest>

#include <memory>

namespace {

// Searches the whole tree below parent, not just the direct children, and returns the first T
// whose accessible name matches exactly. Without a match it returns null.
template <typename T>
T *named(QWidget *parent, const QString &accessibleName)
{
    const QList<T *> children = parent->findChildren<T *>();
    for (T *child : children) {
        if (child->accessibleName() == accessibleName)
            return child;
    }
    return nullptr;
}

} // namespace

class TestStatusViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void spinnerCaption();
    void emptyCaptionKeepsTheSpinnerCentred();
    void spinnerTurnsOnlyWhileStartedAndShown();
    void spinnerSize();
    void errorText_data();
    void errorText();
    void refreshClicks();
    void pictures();
};

// The style the client's application object installs.
void TestStatusViews::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestStatusViews::spinnerCaption()
{
    CustomSpinner spinner;
    auto *caption = named<QLabel>(&spinner, QStringLiteral("CustomSpinnerChildCaption"));
    QVERIFY(caption);
    QCOMPARE(spinner.text(), QStringLiteral("Loading..."));
    QCOMPARE(caption->text(), QStringLiteral("Loading..."));
    QCOMPARE(caption->font().pixelSize(), 14);
    // The label must be exactly as big as its one line of text, with no margin, because the
    // centring test below measures from the label's edges.
    QCOMPARE(caption->size(), QFontMetrics(caption->font()).size(Qt::TextSingleLine, QStringLiteral("Loading...")));
    QCOMPARE(caption->textFormat(), Qt::PlainText);
    spinner.resize(400, 200);
    spinner.show();
    // isVisible() is true only when the parents are shown too, so show() has to come first.
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->palette().color(QPalette::WindowText).alpha(), 217);

    // A text from outside is shown as it stands.
    spinner.setText(QStringLiteral("<b>Searching</b>"));
    QCOMPARE(caption->text(), QStringLiteral("<b>Searching</b>"));
    QCOMPARE(caption->textFormat(), Qt::PlainText);
}

void TestStatusViews::emptyCaptionKeepsTheSpinnerCentred()
{
    CustomSpinner spinner;
    spinner.resize(400, 200);
    spinner.show();
    auto *wheel = spinner.findChild<Rvk::Widget::DSpinner *>();
    auto *caption = named<QLabel>(&spinner, QStringLiteral("CustomSpinnerChildCaption"));
    spinner.setText(QString());
    // isHidden() asks whether the label itself was hidden, so the state of its parent does not
    // decide the result.
    QVERIFY(caption->isHidden());
    QCOMPARE(spinner.text(), QString());
    // Layout requests wait in the queue as posted events. Delivering them here brings the geometry
    // up to date without running an event loop.
    QCoreApplication::sendPostedEvents();
    // QRect centres are whole numbers: 400 by 200 gives (199, 99). A wheel 20 wide gets there at x
    // 190, since (190 + 209) / 2 is 199 after rounding down.
    QCOMPARE(wheel->geometry().center(), QRect(0, 0, 400, 200).center());
    // With its caption the pair is centred together, 12 pixels apart.
    spinner.setText(QStringLiteral("Loading..."));
    QCoreApplication::sendPostedEvents();
    // QRect::right() is the last pixel inside, x + width - 1, so one more is taken off to get the
    // free pixels in between.
    QCOMPARE(caption->x() - wheel->geometry().right() - 1, 12);
    // Equal margins mean that the wheel's x is 400 minus the caption's outer edge, so the two add
    // up to 400. An odd amount of spare width cannot be halved, hence the tolerance of 1.
    QVERIFY(qAbs((wheel->x() + caption->geometry().right() + 1) - 400) <= 1);
}

// No turn runs unseen: started but hidden, or stopped.
void TestStatusViews::spinnerTurnsOnlyWhileStartedAndShown()
{
    CustomSpinner spinner;
    auto *wheel = spinner.findChild<Rvk::Widget::DSpinner *>();
    QVariantAnimation *turn = wheel->animation();
    spinner.start();
    // isPlaying() follows start() and stop(), while the animation's state also depends on
    // visibility. Before the first show() the two differ.
    QVERIFY(spinner.isPlaying());
    QCOMPARE(turn->state(), QAbstractAnimation::Stopped);
    spinner.show();
    QCOMPARE(turn->state(), QAbstractAnimation::Running);
    spinner.hide();
    // A paused animation keeps its current time; stopping and starting it again would begin the
    // turn anew.
    QCOMPARE(turn->state(), QAbstractAnimation::Paused);
    spinner.show();
    QCOMPARE(turn->state(), QAbstractAnimation::Running);
    spinner.stop();
    QVERIFY(!spinner.isPlaying());
    QCOMPARE(turn->state(), QAbstractAnimation::Stopped);
    spinner.hide();
    spinner.show();
    // Being shown is not enough to turn: after stop() it takes another start().
    QCOMPARE(turn->state(), QAbstractAnimation::Stopped);
}

void TestStatusViews::spinnerSize()
{
    CustomSpinner spinner;
    auto *wheel = spinner.findChild<Rvk::Widget::DSpinner *>();
    QCOMPARE(spinner.getSpinnerSize(), QSize(20, 20));
    QCOMPARE(wheel->minimumSize(), QSize(20, 20));
    // An equal minimum and maximum fix the wheel's size, so a layout cannot stretch it.
    QCOMPARE(wheel->maximumSize(), QSize(20, 20));
    spinner.setSpinnerSize(QSize(32, 32));
    QCOMPARE(spinner.getSpinnerSize(), QSize(32, 32));
    QCOMPARE(wheel->maximumSize(), QSize(32, 32));
}

void TestStatusViews::errorText_data()
{
    // The enum travels as a plain int, and errorText() casts it back.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    // Of the five states only this one has a text of its own. The others share one message, even
    // Loading and LoadSuccess.
    QTest::newRow("no network") << int(StoreService::LoadError) << "Please check your internet connection";
    QTest::newRow("the server failed") << int(StoreService::LoadInterfaceError) << "Loading failed";
    QTest::newRow("not loaded") << int(StoreService::NoLoad) << "Loading failed";
    QTest::newRow("loading") << int(StoreService::Loading) << "Loading failed";
    QTest::newRow("loaded") << int(StoreService::LoadSuccess) << "Loading failed";
}

void TestStatusViews::errorText()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    ErrorRefeshWidget view;
    auto *label = named<QLabel>(&view, QStringLiteral("ErrorRefeshWidgetChildMessageLabel"));
    view.setInfoType(StoreService::LoadingState(state));
    QCOMPARE(label->text(), text);
    QCOMPARE(view.infoText(), text);
    view.setInfoText(QStringLiteral("Nothing here"));
    QCOMPARE(label->text(), QStringLiteral("Nothing here"));
}

void TestStatusViews::refreshClicks()
{
    ErrorRefeshWidget view;
    view.resize(800, 600);
    view.show();
    QSignalSpy refreshes(&view, &ErrorRefeshWidget::refreshclicked);
    auto *button = named<QPushButton>(&view, QStringLiteral("ErrorRefeshWidgetChildRefreshButton"));
    QVERIFY(button);
    QCOMPARE(button->height(), 24);
    // The view takes the keyboard focus and the button does not, so a click on refresh does not
    // move the focus to the button.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(view.focusPolicy(), Qt::StrongFocus);
    auto *picture = named<ImageItem>(&view, QStringLiteral("ErrorRefeshWidgetChildPictureLabel"));
    QVERIFY(picture);
    QCOMPARE(picture->size(), QSize(300, 190));
    QVERIFY(!picture->picture().isNull());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    QCOMPARE(refreshes.count(), 1);
    // Pressed inside, released outside: no refresh.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // The point is in the button's own coordinates, so it lies above and to the left of it. The
    // count stays at 1 from the full click before.
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    QCOMPARE(refreshes.count(), 1);
}

// The widgets are reused from picture to picture, so each one shows the state left by the calls
// above it. Moving a save changes what its file name stands for.
void TestStatusViews::pictures()
{
    CustomSpinner spinner;
    spinner.resize(240, 60);
    spinner.show();
    spinner.start();
    // A quarter turn on, without waiting for it.
    spinner.findChild<Rvk::Widget::DSpinner *>()->animation()->setCurrentTime(250);
    QVERIFY(WidgetPictures::saveInBothPalettes(&spinner, QStringLiteral("spinner-loading")));
    spinner.setText(QString());
    QVERIFY(WidgetPictures::saveInBothPalettes(&spinner, QStringLiteral("spinner-no-caption")));

    ErrorRefeshWidget view;
    view.resize(600, 480);
    view.show();
    // Taken before any setInfoType() call, so this is the state the view starts in.
    QVERIFY(WidgetPictures::saveInBothPalettes(&view, QStringLiteral("errorrefesh-no-network")));
    view.setInfoType(StoreService::LoadInterfaceError);
    QVERIFY(WidgetPictures::saveInBothPalettes(&view, QStringLiteral("errorrefesh-loading-failed")));
}

QTEST_MAIN(TestStatusViews)
#include "tst_statusviews.moc"
