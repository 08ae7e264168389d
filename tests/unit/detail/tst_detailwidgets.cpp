// The small widgets of the detail views, offscreen: the install button's
// action area, the label whose whole text comes as a delayed tool tip at the
// point of entry, and the strips that pass wheel turns on and announce their
// size changes.
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/detailstrips.h"
#include "controls/downloadbtn.h"
#include "controls/infotooltiptextlabel.h"
#include "controls/plaintooltip.h"
#include "controls/rightcontrolwidget.h"
#include "controls/custompushbutton.h"
#include "controls/applicationtextlabel.h"
#include "display/utils_display.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QSignalSpy>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qpa/qwindowsysteminterface.h>
#include <QtTest>

#include <memory>

namespace {

// The tool tip window Qt shows, or null.
QWidget *toolTipWindow()
{
    // The tip's class is private to Qt, so it is recognised by its meta-object name. The
    // visibility check passes over a tip that has been hidden but still exists.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The event is sent, not posted, so the widget's handler has run when this returns and a caller
// can check the effect at once. The local point also serves as the scene position, which is right
// for a widget without a parent, as the labels here are.
void enter(QWidget *widget, const QPoint &local)
{
    QEnterEvent event(local, local, widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
}

// Sent directly as well, so whatever the label does on leaving is done by the next line of the
// caller.
void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The label as its owner fills it: a shortened name, the whole one for the tip.
bool showShortened(InfoToolTipTextLabel &label, int width)
{
    label.setCompleteText(QStringLiteral("The whole name of the application"));
    label.setText(QStringLiteral("The whole…"));
    label.move(100, 100);
    label.resize(width, 20);
    label.show();
    // The window has to be mapped before a caller turns local points into screen positions and
    // compares a tip's place with them.
    return QTest::qWaitForWindowExposed(&label);
}

// A parent that counts the wheel turns that reach it.
class WheelParent : public QWidget
{
public:
    int turns = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++turns;
        // Accepting ends the turn here, so one turn that comes up from a child counts once.
        event->accept();
    }
};

} // namespace

class TestDetailWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void downloadButtonIsItsActionArea();
    void progressShowsTheDownloadRing();

    void leavingInTimeBringsNoToolTip();
    void stayingBringsTheToolTipWhereThePointerCameIn();
    void toolTipLines_data();
    void toolTipLines();

    void wheelReachesListenerAndParent_data();
    void wheelReachesListenerAndParent();
    void topWidgetAnnouncesEveryResize();
};

void TestDetailWidgets::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
}

void TestDetailWidgets::cleanup()
{
    // The tool tip belongs to the whole application, not to a label. One left over from a case
    // could meet or spoil the next case's check of QToolTip::isVisible().
    QToolTip::hideText();
    WidgetKit::movePointerAway();
}

void TestDetailWidgets::downloadButtonIsItsActionArea()
{
    DownloadBtn button;
    QCOMPARE(button.pageKind(), DetailPageKind);
    RightControlWidget *area = button.rightControlWidget();
    QVERIFY(button.layout());
    // A single layout item and zero margins together mean that the action area fills the whole
    // button, with no strip around it that would belong to the button alone.
    QCOMPARE(button.layout()->count(), 1);
    QCOMPARE(button.layout()->itemAt(0)->widget(), area);
    QCOMPARE(button.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(area->pushButton()->size(), QSize(72, 28));
    QCOMPARE(area->infoLabel()->font().pixelSize(), 12);
    QCOMPARE(area->buttonTypes(), InstallButton);
    QCOMPARE(area->currentStatus(), ButtonPage);
    button.show();
    QVERIFY(WidgetPictures::saveInBothPalettes(&button, QStringLiteral("downloadbtn-install")));
}

void TestDetailWidgets::progressShowsTheDownloadRing()
{
    DownloadBtn button;
    // The spy is in place before the first progress value, so a signal sent while the ring comes
    // up would be counted too.
    QSignalSpy noCenter(&button, &DownloadBtn::downloadIsNoCenter);
    button.show();
    button.onSetCurrentProgress(40);
    QCOMPARE(button.rightControlWidget()->currentStatus(), RingPage);
    QCOMPARE(button.rightControlWidget()->ring()->value(), 40);
    // A progress value turns the page to the ring but does not set it running: it shows 40 and
    // stays paused.
    QVERIFY(button.rightControlWidget()->ring()->isPaused());
    QCOMPARE(noCenter.count(), 0);
    QVERIFY(WidgetPictures::saveInBothPalettes(&button, QStringLiteral("downloadbtn-ring")));
}

void TestDetailWidgets::leavingInTimeBringsNoToolTip()
{
    InfoToolTipTextLabel label;
    QVERIFY(showShortened(label, 120));
    enter(&label, QPoint(10, 10));
    QTimer *timer = label.toolTipTimer();
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 1000);
    // No event loop runs between entering and leaving, so the second cannot have passed, and a
    // stopped timer here is the work of the leave event.
    leave(&label);
    QVERIFY(!timer->isActive());
    QVERIFY(!QToolTip::isVisible());
}

void TestDetailWidgets::stayingBringsTheToolTipWhereThePointerCameIn()
{
    InfoToolTipTextLabel label;
    QVERIFY(showShortened(label, 300));
    const QPoint entry = label.mapToGlobal(QPoint(10, 10));
    enter(&label, QPoint(10, 10));
    QCOMPARE(label.enterPosition(), entry);
    // The pointer moves on inside the label; the tip still comes where it came in.
    WidgetKit::movePointerOnto(&label, QPoint(280, 12));
    // The timeout signal is private to QTimer, but can be invoked by name through the meta-object.
    // This brings the tip without waiting out the timer's second.
    QVERIFY(QMetaObject::invokeMethod(label.toolTipTimer(), "timeout"));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Utils::getlineFeedString(label.completeText()));
    QWidget *tip = toolTipWindow();
    QVERIFY(tip);
    // Qt puts the tip a little off the point it is given, hence the tolerance of 40. It still
    // tells the two places apart: the pointer now stands at x 280, 270 pixels from the entry at x
    // 10, so a tip that followed it would fail.
    QVERIFY2((tip->pos() - entry).manhattanLength() < 40,
             qPrintable(QStringLiteral("tip at %1,%2").arg(tip->x()).arg(tip->y())));
}

// Each line fits 199 pixels of the tool tip font; markup shows as it stands.
void TestDetailWidgets::toolTipLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("short") << QStringLiteral("Quill Writer") << true;
    QTest::newRow("long") << QStringLiteral("Quill Writer handles letters, reports and whole books; styles keep "
                                            "long documents tidy and tracked changes make reviews painless")
                          << false;
    QTest::newRow("markup") << QStringLiteral("<b>Bold</b> & co") << true;
    QTest::newRow("long markup") << QStringLiteral("<a href=\"https://example.com\">a link</a> in a name that is "
                                                   "far too long for one line of a tool tip")
                                 << false;
}

void TestDetailWidgets::toolTipLines()
{
    QFETCH(QString, text);
    QFETCH(bool, oneLine);
    InfoToolTipTextLabel label;
    label.setCompleteText(text);
    label.move(50, 50);
    label.resize(100, 20);
    label.show();
    enter(&label, QPoint(5, 5));
    QVERIFY(QMetaObject::invokeMethod(label.toolTipTimer(), "timeout"));
    QTRY_VERIFY(QToolTip::isVisible());
    const QString lined = Utils::getlineFeedString(text);
    QCOMPARE(QToolTip::text(), plainToolTip(lined));
    const QStringList lines = lined.split(QLatin1Char('\n'));
    QCOMPARE(lines.size() == 1, oneLine);
    // Joining without a separator must give back the text exactly. Line feeds are therefore added
    // between characters, and no space or other character is dropped at a break.
    QCOMPARE(lines.join(QString()), text);
    const QFontMetrics metrics(QToolTip::font());
    // The width is measured in the tool tip's own font, the one the lines are drawn in. Rows
    // expected on one line are excused from the limit.
    for (const QString &line : lines)
        QVERIFY2(oneLine || metrics.horizontalAdvance(line) <= 199, qPrintable(line));
    // The tip shows the characters, not what they would mark up.
    auto *tip = qobject_cast<QLabel *>(toolTipWindow());
    QVERIFY(tip);
    QTextDocument shown;
    shown.setHtml(tip->text());
    // When the lined text looks like markup to Qt, the label holds HTML, so it is read back
    // through a document. White space is left out of that comparison, since HTML may treat blanks
    // and line ends differently. Other texts must stand in the label unchanged.
    if (Qt::mightBeRichText(lined))
        QCOMPARE(shown.toPlainText().remove(QRegularExpression(QStringLiteral("\\s"))),
                 QString(text).remove(QRegularExpression(QStringLiteral("\\s"))));
    else
        QCOMPARE(tip->text(), lined);
}

void TestDetailWidgets::wheelReachesListenerAndParent_data()
{
    QTest::addColumn<bool>("top");
    QTest::newRow("title strip") << false;
    QTest::newRow("top strip") << true;
}

void TestDetailWidgets::wheelReachesListenerAndParent()
{
    QFETCH(bool, top);
    WheelParent parent;
    parent.resize(1000, 300);
    QWidget *strip = nullptr;
    int heard = 0;
    if (top) {
        auto *widget = new TopWidget(&parent);
        connect(widget, &TopWidget::sigMouseWheelRolled, widget, [&heard](QWheelEvent *) { ++heard; });
        strip = widget;
    } else {
        auto *widget = new TitleWidget(&parent);
        connect(widget, &TitleWidget::sigMouseWheelRolled, widget, [&heard](QWheelEvent *) { ++heard; });
        strip = widget;
    }
    // The strip covers the point (20, 20) used below, so the turn meets the strip first and
    // reaches the parent by being passed on.
    strip->setGeometry(0, 0, 900, 100);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // As the window system delivers it, so that an ignored turn goes on to the parent.
    const QPoint local(20, 20);
    QVERIFY(QWindowSystemInterface::handleWheelEvent(parent.windowHandle(), QPointF(local),
                                                     QPointF(parent.mapToGlobal(local)), QPoint(), QPoint(0, -120)));
    // Window system events may wait in a queue; flushing delivers the turn before the two counts
    // are read.
    QWindowSystemInterface::flushWindowSystemEvents();
    // Both counts have to be 1: the listener hears the turn, and the strip does not keep it from
    // the parent.
    QCOMPARE(heard, 1);
    QCOMPARE(parent.turns, 1);
}

void TestDetailWidgets::topWidgetAnnouncesEveryResize()
{
    TopWidget strip;
    QCOMPARE(strip.minimumWidth(), 864);
    strip.resize(1000, 100);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    // Made after the window is exposed, so the size changes of showing it are not counted.
    QSignalSpy changes(&strip, &TopWidget::widgetSizeChange);
    QStringList sizes;
    const QList<QSize> steps{QSize(1200, 100), QSize(1200, 180), QSize(900, 180), QSize(500, 180)};
    for (const QSize &size : steps) {
        strip.resize(size);
        // The count is read right after each resize without an event loop, so the signal has to
        // come from within the resize itself.
        sizes.append(QStringLiteral("%1x%2 %3").arg(strip.width()).arg(strip.height()).arg(changes.count()));
    }
    // The last step asks for 500 but the minimum width holds it at 864. Coming from 900 that is
    // still a change, hence the fourth signal. Each step differs from the size before it, because
    // a resize to the same size brings no event.
    QCOMPARE(sizes, (QStringList{QStringLiteral("1200x100 1"), QStringLiteral("1200x180 2"),
                                 QStringLiteral("900x180 3"), QStringLiteral("864x180 4")}));
}

QTEST_MAIN(TestDetailWidgets)
#include "tst_detailwidgets.moc"
