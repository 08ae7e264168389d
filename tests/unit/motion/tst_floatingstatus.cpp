/*
 * Puts two floating widgets, a button that flies up when clicked and a tip that slides in and
 * fades, through scripted inputs and checks a one-line description of them after the steps. A data
 * row is a list of steps, each an input and the description expected after it. The script tests
 * give runScript one function that applies an input and one that describes the widget. No step
 * waits for real time: animations are moved with setCurrentTime and the frame timer's timeout is
 * invoked by hand. Both widgets are children of one host, which is built anew for each row.
 */
#include "controls/animationtips.h"
#include "controls/backtotopwidget.h"
#include "display/utils_display.h"
#include "motionscript.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <QLabel>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {


// The page's place the host gives.
const QRect kPage(100, 0, 1600, 800);

} // namespace


class TestFloatingStatus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void backToTop_data();
    void backToTop();
    void tip_data();
    void tip();
    void tipSlidesAtTheSizeOfItsText();
    void emptyTipOnlyHides();
    void pictures();

private:
    void applyToButton(const QString &input);
    QString buttonState() const;
    // The description prints this number, so a picture that is none of the 32 frames shows up as
    // "frame -1" and fails the step.
    int shownFrame() const;
    void applyToTip(const QString &input);
    QString tipState() const;

    // Owns the button and the tip through Qt's parent link, so the two raw pointers below are
    // valid from init to cleanup and must not be deleted on their own.
    std::unique_ptr<QWidget> m_host;
    BackToTopWidget *m_button = nullptr;
    AnimationTips *m_tip = nullptr;
    // Counts from init on and is not cleared between steps, so the click numbers in a row add up:
    // the second click of a script reads "clicks 2".
    std::unique_ptr<QSignalSpy> m_clicks;
};

// The style the client's application object installs.
void TestFloatingStatus::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

// Qt Test calls this before each test function and again before each data row, so no position,
// click count or half-run animation carries over from one row to the next.
void TestFloatingStatus::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(1000, 900);
    m_button = new BackToTopWidget(m_host.get());
    m_tip = new AnimationTips(m_host.get());
    // Showing a parent also shows the children that were not hidden explicitly. Without this call
    // the tip would appear with the host, and the row that expects "hidden x 0 y 0" before the
    // first start would fail.
    m_tip->hide();
    m_clicks = std::make_unique<QSignalSpy>(m_button, &BackToTopWidget::clicked);
    m_host->show();
}

void TestFloatingStatus::cleanup()
{
    // The spy goes before the button it watches; resetting the host then deletes both widgets.
    m_clicks.reset();
    m_host.reset();
}

void TestFloatingStatus::backToTop_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // The expected x is the parent's width less the 80 pixels of the button's picture: 1880 - 80 =
    // 1800. The 1500 passed as the host's x does not appear in the result.
    QTest::newRow("a parent of 1880 pixels keeps the button to its right edge")
        << QList<Step>{{"place 1880 1500 600", "at 1800,600 shown resting frame 0 clicks 0"}};
    // One pixel more and the x comes from the page instead: its left 100 plus its width 1600 gives
    // 1700, however wide the parent is, as the 2400 pixels of the next row show.
    QTest::newRow("a parent of 1881 pixels puts it beside the page")
        << QList<Step>{{"place 1881 1500 600", "at 1700,600 shown resting frame 0 clicks 0"}};
    QTest::newRow("narrow again after wide")
        << QList<Step>{{"place 2400 1500 300", "at 1700,300 shown resting frame 0 clicks 0"},
                       {"place 1000 1500 300", "at 920,300 shown resting frame 0 clicks 0"}};
    // Leaving both stops the timer and resets the picture, so the last description equals the
    // first one.
    QTest::newRow("hovering plays the frames, leaving goes back to the first")
        << QList<Step>{{"place 1000 0 600", "at 920,600 shown resting frame 0 clicks 0"},
                       {"enter", "at 920,600 shown resting playing 32 frame 0 clicks 0"},
                       {"tick 3", "at 920,600 shown resting playing 32 frame 3 clicks 0"},
                       {"leave", "at 920,600 shown resting frame 0 clicks 0"}};
    // From frame 0, 31 ticks reach frame 31, the last one, and the 32nd tick is back at 0.
    QTest::newRow("the frames wrap from the last to the first")
        << QList<Step>{{"place 1000 0 600", "at 920,600 shown resting frame 0 clicks 0"},
                       {"enter", "at 920,600 shown resting playing 32 frame 0 clicks 0"},
                       {"tick 31", "at 920,600 shown resting playing 32 frame 31 clicks 0"},
                       {"tick 1", "at 920,600 shown resting playing 32 frame 0 clicks 0"},
                       {"tick 1", "at 920,600 shown resting playing 32 frame 1 clicks 0"}};
    // The click shortens the frame interval from 32 to 16 and starts again at frame 0. During the
    // flight a leave event stops nothing. At the end the button is hidden, but its y is back at
    // 600, so that a later show finds it at its place.
    QTest::newRow("a click flies it off the top, after which it hides at rest")
        << QList<Step>{{"place 1000 0 600", "at 920,600 shown resting frame 0 clicks 0"},
                       {"enter", "at 920,600 shown resting playing 32 frame 0 clicks 0"},
                       {"click", "at 920,600 shown flying playing 16 frame 0 clicks 1"},
                       {"fly 600", "at 920,415 shown flying playing 16 frame 0 clicks 1"},
                       {"leave", "at 920,415 shown flying playing 16 frame 0 clicks 1"},
                       {"tick 2", "at 920,415 shown flying playing 16 frame 2 clicks 1"},
                       {"fly 1200", "at 920,600 hidden resting frame 0 clicks 1"}};
    // A place given in flight must not pull the button out of its animation, so y stays 600 until
    // the end and only then becomes 400. Without a hover the frames do not play in flight either,
    // hence no "playing" here.
    QTest::newRow("the host's new place waits until the flight is over")
        << QList<Step>{{"place 1000 0 600", "at 920,600 shown resting frame 0 clicks 0"},
                       {"click", "at 920,600 shown flying frame 0 clicks 1"},
                       {"place 1000 0 400", "at 920,600 shown flying frame 0 clicks 1"},
                       {"fly 1200", "at 920,400 hidden resting frame 0 clicks 1"},
                       {"show", "at 920,400 shown resting frame 0 clicks 1"},
                       {"click", "at 920,400 shown flying frame 0 clicks 2"}};
    QTest::newRow("other buttons do not click")
        << QList<Step>{{"place 1000 0 600", "at 920,600 shown resting frame 0 clicks 0"},
                       {"click right", "at 920,600 shown resting frame 0 clicks 0"}};
}

void TestFloatingStatus::backToTop()
{
    QFETCH(QList<Step>, steps);
    runScript(steps, [this](const QString &input) { applyToButton(input); }, [this]() { return buttonState(); });
}

void TestFloatingStatus::applyToButton(const QString &input)
{
    // The words are read with value(), which gives an empty string for a missing word, and toInt()
    // makes that 0. "click" can therefore leave out its button, while a "tick" without a count
    // does nothing.
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("place")) {
        // The parent's width, the host's x and y.
        m_host->resize(words.value(1).toInt(), 900);
        // The page rectangle and its size are the same in all rows; a row varies just the host's
        // width and the x and y.
        m_button->setArgs(words.value(2).toInt(), words.value(3).toInt(), kPage, kPage.size());
    } else if (verb == QLatin1String("enter")) {
        // The event is sent straight to the button, so the result does not depend on where the
        // real cursor is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_button->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(m_button, &enter);
    } else if (verb == QLatin1String("leave")) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(m_button, &leave);
    } else if (verb == QLatin1String("tick")) {
        // The frame timer's ticks, without waiting for them.
        for (int i = 0; i < words.value(1).toInt(); ++i)
            QVERIFY(QMetaObject::invokeMethod(m_button->frameTimer(), "timeout"));
    } else if (verb == QLatin1String("click")) {
        // Everything but "right" means the left button, so a plain "click" is a left click.
        const Qt::MouseButton button = words.value(1) == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
        QTest::mouseClick(m_button, button, Qt::NoModifier, QPoint(40, 70));
    } else if (verb == QLatin1String("fly")) {
        // Setting the time at or past the animation's end also finishes it, which is how "fly
        // 1200" brings about the hidden state.
        m_button->flyAnimation()->setCurrentTime(words.value(1).toInt());
    } else if (verb == QLatin1String("show")) {
        m_button->show();
    } else {
        // A mistyped input fails the test instead of passing as a step without effect.
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// Finds the frame by rendering all 32 pictures at the button's size and looking for the one the
// button's label holds.
int TestFloatingStatus::shownFrame() const
{
    const QPixmap shown = m_button->findChild<QLabel *>()->pixmap();
    for (int i = 0; i < 32; ++i) {
        const QPixmap frame = Utils::renderSVG(QStringLiteral(":/images/EducationCenter/topicons/image_%1.png").arg(i),
                                               QSize(80, 140));
        // Equal cache keys mean that two pixmaps share the same data, so this works as long as
        // renderSVG hands out the same cached pixmap for the same path and size. Null pixmaps all
        // have the key 0; without the null check an empty label would match a picture that failed
        // to load.
        if (!frame.isNull() && frame.cacheKey() == shown.cacheKey())
            return i;
    }
    return -1;
}

QString TestFloatingStatus::buttonState() const
{
    const QTimer *timer = m_button->frameTimer();
    // The interval is part of the text just while the timer runs. It brings its own leading space,
    // so a button at rest reads "resting frame 0" with a single gap.
    const QString playing = timer->isActive() ? QStringLiteral(" playing %1").arg(timer->interval()) : QString();
    return QStringLiteral("at %1,%2 %3 %4%5 frame %6 clicks %7")
        .arg(m_button->x())
        .arg(m_button->y())
        .arg(m_button->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
             m_button->getAnimationState() == QAbstractAnimation::Running ? QStringLiteral("flying")
                                                                          : QStringLiteral("resting"),
             playing)
        .arg(shownFrame())
        .arg(m_clicks->count());
}

void TestFloatingStatus::tip_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // The times are 500 in, 2000 staying and 1000 out. At 250 half of the 35 pixels are done, 10 +
    // 17.5, shown as 27. At 3000 the fade-out, which began at 2500, is half over, so the opacity
    // is 0.5. After 3500 the tip is fully transparent yet still shown until stop hides it.
    QTest::newRow("fades in while sliding 35 pixels, stays, fades out and stays shown")
        << QList<Step>{{"start", "shown x 10 y 20 opacity 0 running"},
                       {"at 250", "shown x 27 y 20 opacity 0.5 running"},
                       {"at 500", "shown x 45 y 20 opacity 1 running"},
                       {"at 2500", "shown x 45 y 20 opacity 1 running"},
                       {"at 3000", "shown x 45 y 20 opacity 0.5 running"},
                       {"at 3500", "shown x 45 y 20 opacity 0 idle"},
                       {"stop", "hidden x 45 y 20 opacity 0 idle"}};
    QTest::newRow("a new start runs from the beginning")
        << QList<Step>{{"start", "shown x 10 y 20 opacity 0 running"},
                       {"at 1000", "shown x 45 y 20 opacity 1 running"},
                       {"start", "shown x 10 y 20 opacity 0 running"}};
    // With 100, 200 and 300 the fade-out begins at 300, so 450 is its middle. The first step comes
    // before any start, which is why the tip is still hidden at 0,0.
    QTest::newRow("new times take effect at the next start")
        << QList<Step>{{"times 100 200 300", "hidden x 0 y 0 opacity 0 idle"},
                       {"start", "shown x 10 y 20 opacity 0 running"},
                       {"at 100", "shown x 45 y 20 opacity 1 running"},
                       {"at 450", "shown x 45 y 20 opacity 0.5 running"}};
}

void TestFloatingStatus::tip()
{
    QFETCH(QList<Step>, steps);
    m_tip->setText(QStringLiteral("Added to the download list"));
    m_tip->setAnimationStartPoint(QPoint(10, 20));
    // The times for rows that set none of their own; a "times" step replaces them.
    m_tip->setAnimationTime(500, 2000, 1000);
    runScript(steps, [this](const QString &input) { applyToTip(input); }, [this]() { return tipState(); });
}

void TestFloatingStatus::applyToTip(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("start"))
        m_tip->startAnimation();
    else if (verb == QLatin1String("stop"))
        m_tip->stopAnimation();
    else if (verb == QLatin1String("at"))
        m_tip->sequence()->setCurrentTime(words.value(1).toInt());
    else if (verb == QLatin1String("times"))
        m_tip->setAnimationTime(words.value(1).toInt(), words.value(2).toInt(), words.value(3).toInt());
    else
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
}

QString TestFloatingStatus::tipState() const
{
    // The size is judged once the tip has left x 0. Before the first start it has not been placed,
    // and a mismatch there means nothing. Later a wrong size adds words that no row expects.
    const bool sized = m_tip->size() == m_tip->sizeHint() || m_tip->x() == 0;
    return QStringLiteral("%1 x %2 y %3 opacity %4 %5%6")
        .arg(m_tip->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .arg(m_tip->x())
        .arg(m_tip->y())
        .arg(m_tip->opacity())
        .arg(m_tip->sequence()->state() == QAbstractAnimation::Running ? QStringLiteral("running")
                                                                        : QStringLiteral("idle"),
             sized ? QString() : QStringLiteral(" wrong size"));
}

// A text set after the start point still slides at its own size.
void TestFloatingStatus::tipSlidesAtTheSizeOfItsText()
{
    m_tip->setAnimationStartPoint(QPoint(10, 20));
    m_tip->setText(QStringLiteral("A much longer text than before"));
    m_tip->startAnimation();
    QCOMPARE(m_tip->size(), m_tip->sizeHint());
    const QFontMetrics metrics(m_tip->font());
    // The expected size is worked out from the tip's own font, so the check holds on machines with
    // different fonts: the text's advance plus 16 pixels, and one line plus 8.
    QCOMPARE(m_tip->width(), metrics.horizontalAdvance(QStringLiteral("A much longer text than before")) + 16);
    QCOMPARE(m_tip->height(), metrics.lineSpacing() + 8);
}

void TestFloatingStatus::emptyTipOnlyHides()
{
    m_tip->setText(QStringLiteral("Added"));
    m_tip->startAnimation();
    // Proves that the tip was on screen, so the hidden state below comes from the start with an
    // empty text.
    QVERIFY(m_tip->isVisible());
    m_tip->setText(QString());
    m_tip->startAnimation();
    // isHidden() reports an explicit hide; a tip that is merely out of view because of its parent
    // would not pass.
    QVERIFY(m_tip->isHidden());
    QCOMPARE(m_tip->sequence()->state(), QAbstractAnimation::Stopped);
}

void TestFloatingStatus::pictures()
{
    m_host->resize(400, 300);
    m_button->setArgs(300, 100, kPage, kPage.size());
    QVERIFY(WidgetPictures::saveInBothPalettes(m_button, QStringLiteral("backtotop-resting")));
    // Invoking timeout emits the signal even though no enter event was sent, so the pictures move
    // on without a hover.
    QVERIFY(QMetaObject::invokeMethod(m_button->frameTimer(), "timeout"));
    QVERIFY(QMetaObject::invokeMethod(m_button->frameTimer(), "timeout"));
    QVERIFY(QMetaObject::invokeMethod(m_button->frameTimer(), "timeout"));
    QVERIFY(QMetaObject::invokeMethod(m_button->frameTimer(), "timeout"));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_button, QStringLiteral("backtotop-hovered")));

    m_tip->setText(QStringLiteral("Added to the download list"));
    m_tip->setAnimationStartPoint(QPoint(10, 20));
    m_tip->setAnimationTime(500, 2000, 1000);
    m_tip->startAnimation();
    // 1000 lies between the end of the fade-in at 500 and the start of the fade-out at 2500, so
    // the tip is saved at full opacity.
    m_tip->sequence()->setCurrentTime(1000);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_tip, QStringLiteral("animationtips-shown")));
}

QTEST_MAIN(TestFloatingStatus)
#include "tst_floatingstatus.moc"
