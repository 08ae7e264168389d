/*
 * Checks two comment buttons from the outside: the text they hold, the colour they paint, their
 * size and the signals they send. Each script is a list of steps, an input and the state expected
 * after it, which runSteps() plays through two lambdas: one acts on the button, the other puts its
 * state into words. The signal spies live for the whole script, so the reports in the expected
 * states add up from step to step. Colour is judged from a grabbed picture, not from a property.
 */
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/comments/commentbuttons.h"

#include <QSignalSpy>
#include <QtTest>

// The thumbs-up and urge buttons driven as a user and their owner drive
// them: what they show, what a press or release reports.
class TestCommentButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void thumbsUpScript_data();
    void thumbsUpScript();
    void urgeScript_data();
    void urgeScript();
    void urgeKeepsItsFrame();
    void looks();
};

void TestCommentButtons::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

namespace {

// A pixel of `colour` (within a few levels) anywhere in `image`.
bool hasColour(const QImage &image, const QColor &colour, int tolerance = 24)
{
    // One matching pixel is enough, so blended edges elsewhere do no harm. With #0080FF and a
    // tolerance of 30 a pixel matches at red up to 30, green 98 to 158 and blue from 225.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                return true;
        }
    return false;
}

} // namespace

void TestCommentButtons::thumbsUpScript_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // state: "<text> checked|plain blue|noblue width=<advance + 25> emitted=<list>"
    QTest::newRow("checked-without-count")
        << QList<Step>{{"set true 0", "Like checked blue emitted="}};
    // A count of 0 is not written: 0 gives "Like" and 3 gives "Like 3".
    QTest::newRow("plain-with-count-widens")
        << QList<Step>{{"set false 0", "Like plain noblue emitted="},
                       {"set false 3", "Like 3 plain noblue emitted="}};
    // The signal carries the state the button had when pressed: true at 12 likes, false after the
    // owner set 11. The press itself changes neither text nor colour; setIsCheck() does that, and
    // a right press adds nothing.
    QTest::newRow("press-reports-and-keeps")
        << QList<Step>{{"set true 12", "Like 12 checked blue emitted="},
                       {"press left", "Like 12 checked blue emitted=true"},
                       {"set false 11", "Like 11 plain noblue emitted=true"},
                       {"press left", "Like 11 plain noblue emitted=true,false"},
                       {"press right", "Like 11 plain noblue emitted=true,false"}};
}

void TestCommentButtons::thumbsUpScript()
{
    QFETCH(QList<Step>, steps);
    ThumbsUpIconBtn button;
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicks(&button, &ThumbsUpIconBtn::clickedChecked);
    runSteps(
        steps,
        [&](const QString &input) {
            const QStringList words = input.split(QLatin1Char(' '));
            if (words.at(0) == QLatin1String("set"))
                button.setIsCheck(words.at(1) == QLatin1String("true"), words.at(2).toLongLong());
            else
                QTest::mousePress(&button, WidgetKit::buttonNamed(words.at(1)), {}, QPoint(8, 8));
        },
        [&](const QString &) {
            // Goes through the entire spy each time, so after two left presses the list reads
            // true,false.
            QStringList emitted;
            for (const QList<QVariant> &args : std::as_const(clicks))
                emitted << (args.at(0).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
            const bool blue = hasColour(button.grab().toImage(), QColor(QStringLiteral("#0080FF")), 30);
            return QStringLiteral("%1 %2 %3 emitted=%4")
                .arg(button.text(), button.isChecked() ? QStringLiteral("checked") : QStringLiteral("plain"),
                     blue ? QStringLiteral("blue") : QStringLiteral("noblue"), emitted.join(QLatin1Char(',')));
        });
    QCOMPARE(button.height(), 16);
    QVERIFY(button.width() > 25);
}

void TestCommentButtons::urgeScript_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // state: "enabled|disabled blue|grey clicks=<n>"
    QTest::newRow("enabled-clicks-with-any-button")
        << QList<Step>{{"release left", "enabled blue clicks=1"}, {"release right", "enabled blue clicks=2"}};
    // Releases made while disabled are not saved up: the count is still 0 after enabling and
    // becomes 1 with the next release.
    QTest::newRow("disabled-ignores-clicks")
        << QList<Step>{{"disable", "disabled grey clicks=0"},
                       {"release left", "disabled grey clicks=0"},
                       {"enable", "enabled blue clicks=0"},
                       {"release left", "enabled blue clicks=1"}};
}

void TestCommentButtons::urgeScript()
{
    QFETCH(QList<Step>, steps);
    QWidget window;
    window.setPalette(QPalette(Qt::white));
    window.setAutoFillBackground(true);
    auto *button = new UrgeMoveWidget(&window);
    button->move(10, 10);
    button->setStrText(QStringLiteral("Urge update"));
    window.resize(220, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(button, &UrgeMoveWidget::sig_clicked);
    runSteps(
        steps,
        [&](const QString &input) {
            const QStringList words = input.split(QLatin1Char(' '));
            // A release without a press is enough, as the widget reports on release; the thumbs-up
            // button above is driven by a press alone.
            if (words.at(0) == QLatin1String("release"))
                QTest::mouseRelease(button, WidgetKit::buttonNamed(words.at(1)), {}, QPoint(12, 12));
            else
                button->setBIsEnable(words.at(0) == QLatin1String("enable"));
        },
        [&](const QString &) {
            const bool blue = hasColour(button->grab().toImage(), QColor(QStringLiteral("#0081FF")), 30);
            return QStringLiteral("%1 %2 clicks=%3")
                .arg(button->bIsEnable() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                     blue ? QStringLiteral("blue") : QStringLiteral("grey"), QString::number(clicks.count()));
        });
}

void TestCommentButtons::urgeKeepsItsFrame()
{
    UrgeMoveWidget button;
    QCOMPARE(button.height(), 28);
    // setStrText() returns the size the text needs, its advance plus 40 at a height of 28, but the
    // widget need not have that size yet; hence the show and the retried comparison below.
    const QSize needed = button.setStrText(QStringLiteral("Urge update"));
    QCOMPARE(needed, QSize(button.fontMetrics().horizontalAdvance(QStringLiteral("Urge update")) + 40, 28));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // The size comes with the next paint.
    QTRY_COMPARE(button.size(), needed);
    UrgeMoveWidget labelled(QStringLiteral("Remind"), nullptr);
    QCOMPARE(labelled.strText(), QStringLiteral("Remind"));
}

void TestCommentButtons::looks()
{
    // The row has no layout, so the four buttons get fixed places. Each kind appears in both its
    // states, liked and plain, enabled and disabled, so one picture per palette covers them.
    QWidget row;
    auto *liked = new ThumbsUpIconBtn(&row);
    liked->setIsCheck(true, 12);
    liked->move(10, 16);
    auto *plain = new ThumbsUpIconBtn(&row);
    plain->setIsCheck(false, 3);
    plain->move(100, 16);
    auto *urge = new UrgeMoveWidget(&row);
    urge->setStrText(QStringLiteral("Urge update"));
    urge->move(180, 10);
    auto *off = new UrgeMoveWidget(&row);
    off->setStrText(QStringLiteral("Urged"));
    off->setBIsEnable(false);
    off->move(320, 10);
    row.resize(440, 48);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(WidgetPictures::saveInBothPalettes(&row, QStringLiteral("comment-buttons")));
}

QTEST_MAIN(TestCommentButtons)
#include "tst_commentbuttons.moc"
