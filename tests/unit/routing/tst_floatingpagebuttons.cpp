/*
 * Plays scripted rows of input to two floating tiles, the hover tile and the feedback tile, and
 * compares one line of text about both after each input. apply() turns an input into a resize of
 * the host with new placement, a hover event or a mouse release. state() then reads edges, size,
 * caption and click counts back from the widgets. The widgets and their signal spies are built
 * anew for each data row, so clicks start at zero there and add up over the steps of that row.
 */
#include "display/utils_display.h"
#include "routing/floatingpagebuttons.h"
#include "widgetpictures.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// One row of a script: what the user or the host does, and how the two
// tiles stand afterwards.
struct Step
{
    QString input;
    QString state;
};

// The page stack's geometry the host gives in every placement.
const QRect kStack(136, 0, 1600, 800);

} // namespace

// Specialises a Qt template, so it has to stand at global scope, outside the unnamed namespace.
// addColumn() and QFETCH don't compile for a type without it.
Q_DECLARE_METATYPE(QList<Step>)

class TestFloatingPageButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, not once around the whole script.
    void init();
    void cleanup();
    void script_data();
    void script();

private:
    void apply(const QString &input);
    QString state() const;

    std::unique_ptr<QWidget> m_host;
    // Both tiles are children of m_host and die with it. These plain pointers are valid from
    // init() until cleanup() resets the host.
    HoverNaviWidget *m_hover = nullptr;
    FeedBackWidget *m_feedBack = nullptr;
    std::unique_ptr<QSignalSpy> m_hoverClicks;
    std::unique_ptr<QSignalSpy> m_feedBackClicks;
};

void TestFloatingPageButtons::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(1000, 900);
    m_hover = new HoverNaviWidget(m_host.get());
    // Dressed as the page host dresses it.
    m_hover->setPixmap(Utils::renderSVG(QStringLiteral(":/images/top.svg"), QSize()));
    m_hover->setText(QStringLiteral("Top"));
    m_feedBack = new FeedBackWidget(m_host.get());
    m_hoverClicks = std::make_unique<QSignalSpy>(m_hover, &HoverNaviWidget::clicked);
    m_feedBackClicks = std::make_unique<QSignalSpy>(m_feedBack, &FeedBackWidget::clicked);
    // A child counts as visible only when its ancestors are shown, so without this the caption
    // would read "off" even on an open tile.
    m_host->show();
}

void TestFloatingPageButtons::cleanup()
{
    // The spies go while the tiles they listen to still exist; resetting the host then deletes the
    // tiles too.
    m_hoverClicks.reset();
    m_feedBackClicks.reset();
    m_host.reset();
}

void TestFloatingPageButtons::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // "right" is the x just past a tile's right edge; the hover tile is
    // "closed" at 36 pixels, "open" at the caption's width + 52.
    const QString closedAt980 = QStringLiteral("hover right=980 y=600 closed caption=off clicks=0; "
                                               "feedback right=980 y=500 wide clicks=0");
    // The closed tile's left edge is 1000 - 56 = 944, and 944 + 36 = 980, which leaves 20 pixels
    // to the host's edge. The feedback tile is wider than 36 but ends at the same x, so its extra
    // width goes to the left.
    QTest::newRow("narrow host")
        << QList<Step>{{"place 1000 600 500", closedAt980}};
    // The last width that is placed by the host's edge: 1872 - 56 + 36 = 1852.
    QTest::newRow("host of 1872 pixels keeps 20 from its edge")
        << QList<Step>{{"place 1872 600 500", "hover right=1852 y=600 closed caption=off clicks=0; "
                                              "feedback right=1852 y=500 wide clicks=0"}};
    // One pixel more and the stack decides: 136 + 1600 + 20 = 1756 for the left edge, 1756 + 36 =
    // 1792 for the right one. The tiles thus jump 60 pixels to the left.
    QTest::newRow("host of 1873 pixels follows the page stack")
        << QList<Step>{{"place 1873 600 500", "hover right=1792 y=600 closed caption=off clicks=0; "
                                              "feedback right=1792 y=500 wide clicks=0"}};
    QTest::newRow("wide host, then narrow again")
        << QList<Step>{{"place 2400 300 200", "hover right=1792 y=300 closed caption=off clicks=0; "
                                              "feedback right=1792 y=200 wide clicks=0"},
                       {"place 1000 600 500", closedAt980}};
    // The right edge has to stay at 980 in all three steps; a tile that grew to the right would
    // fail the second one.
    QTest::newRow("hover opens to the left with its caption, leaving closes it")
        << QList<Step>{{"place 1000 600 500", closedAt980},
                       {"enter", "hover right=980 y=600 open caption=on clicks=0; "
                                 "feedback right=980 y=500 wide clicks=0"},
                       {"leave", closedAt980}};
    QTest::newRow("hover opens beside the page stack on a wide host")
        << QList<Step>{{"place 2400 300 200", "hover right=1792 y=300 closed caption=off clicks=0; "
                                              "feedback right=1792 y=200 wide clicks=0"},
                       {"enter", "hover right=1792 y=300 open caption=on clicks=0; "
                                 "feedback right=1792 y=200 wide clicks=0"}};
    // Counts are totals for the row, so the hover tile still shows its one click after the
    // feedback tile is clicked.
    QTest::newRow("left-button releases click")
        << QList<Step>{{"place 1000 600 500", closedAt980},
                       {"release hover left", "hover right=980 y=600 closed caption=off clicks=1; "
                                              "feedback right=980 y=500 wide clicks=0"},
                       {"release feedback left", "hover right=980 y=600 closed caption=off clicks=1; "
                                                 "feedback right=980 y=500 wide clicks=1"}};
    QTest::newRow("other buttons do not click")
        << QList<Step>{{"place 1000 600 500", closedAt980},
                       {"release hover right", closedAt980},
                       {"release feedback right", closedAt980},
                       {"release feedback middle", closedAt980}};
}

void TestFloatingPageButtons::script()
{
    QFETCH(QList<Step>, steps);

    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        apply(step.input);
        // A failed check inside apply() returns from apply() only, so the script has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        // Saved before the comparison, so that a step that fails it leaves a picture as well.
        WidgetPictures::save(m_host.get(),
                             QStringLiteral("floatingbuttons-%1-%2").arg(QString::fromLatin1(QTest::currentDataTag())).arg(i));
        QCOMPARE(state(), step.state);
    }
}

void TestFloatingPageButtons::apply(const QString &input)
{
    // Words are read with value(), which gives an empty string for a missing word, and toInt()
    // makes that 0.
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("place")) {
        // The host's width, then the y of each tile; the x is the page
        // host's: where a closed tile's left edge goes.
        const int hostWidth = words.value(1).toInt();
        m_host->resize(hostWidth, 900);
        const int x = hostWidth > 1872 ? kStack.x() + kStack.width() + 20 : hostWidth - 56;
        m_hover->setArgs(x, words.value(2).toInt(), kStack, kStack.size());
        m_feedBack->setArgs(x, words.value(3).toInt(), kStack, kStack.size());
    } else if (verb == QLatin1String("enter") || verb == QLatin1String("leave")) {
        if (verb == QLatin1String("enter")) {
            // The events are sent straight to the tile, so the outcome doesn't hang on where the
            // real mouse pointer is.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_hover->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(m_hover, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(m_hover, &leave);
        }
        // Runs the event loop until the width has settled. Without the wait, state() could catch
        // the tile halfway and report "between".
        QTRY_COMPARE(m_hover->animation()->state(), QAbstractAnimation::Stopped);
    } else if (verb == QLatin1String("release")) {
        // The cast gives both branches one common pointer type. A name other than "hover" picks
        // the feedback tile.
        QWidget *target = words.value(1) == QLatin1String("hover") ? static_cast<QWidget *>(m_hover) : m_feedBack;
        const QString name = words.value(2);
        const Qt::MouseButton button = name == QLatin1String("left")    ? Qt::LeftButton
                                       : name == QLatin1String("right") ? Qt::RightButton
                                                                        : Qt::MiddleButton;
        // No press comes first: the tiles are expected to click on the release alone.
        QTest::mouseRelease(target, button, Qt::NoModifier, QPoint(5, 5));
    } else {
        // A misspelt input fails the row instead of passing as a step that does nothing.
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

QString TestFloatingPageButtons::state() const
{
    const QLabel *caption = m_hover->findChild<QLabel *>();
    // Measured with the caption's own font, so the expected width fits whatever font the platform
    // picks. The text must be the one init() sets.
    const int open = QFontMetrics(caption->font()).horizontalAdvance(QStringLiteral("Top")) + 52;
    const int width = m_hover->width();
    const QString shape = width == 36 ? QStringLiteral("closed") : width == open ? QStringLiteral("open") : QStringLiteral("between");
    const QString hover = QStringLiteral("hover right=%1 y=%2 %3 caption=%4 clicks=%5")
                              .arg(m_hover->x() + width)
                              .arg(m_hover->y())
                              .arg(shape, caption->isVisible() ? QStringLiteral("on") : QStringLiteral("off"))
                              .arg(m_hoverClicks->count());
    // Away from the Chinese locales the feedback tile lies on its side: the
    // caption's width + 52 by 36.
    const QLabel *feedBackCaption = m_feedBack->findChild<QLabel *>();
    // The rows all expect "wide". A tile that is a single pixel off in either direction reads
    // "upright" and fails them.
    const bool wide = m_feedBack->height() == 36
                      && m_feedBack->width() == QFontMetrics(feedBackCaption->font()).horizontalAdvance(feedBackCaption->text()) + 52;
    const QString feedBack = QStringLiteral("feedback right=%1 y=%2 %3 clicks=%4")
                                 .arg(m_feedBack->x() + m_feedBack->width())
                                 .arg(m_feedBack->y())
                                 .arg(wide ? QStringLiteral("wide") : QStringLiteral("upright"))
                                 .arg(m_feedBackClicks->count());
    return hover + QLatin1String("; ") + feedBack;
}

QTEST_MAIN(TestFloatingPageButtons)
#include "tst_floatingpagebuttons.moc"
