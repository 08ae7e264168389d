/*
 * Sets page counts on a row of dots, clicks and hovers them, and compares a text made of the row's
 * geometry, each dot's picture and size, and the index pairs signalled so far. apply() performs an
 * input and state() reads the outcome through dots(), which searches the row anew on each call
 * because a new count replaces the dots. Deletions, showing and layout are partly queued in Qt, so
 * settle() and the last line of apply() deliver those events before anything is read. The other
 * tests check the dots' names and save pictures.
 */
#include "controls/thumbnailwidget.h"
#include "scriptsteps.h"
#include "widgetpictures.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Which of the three pictures a dot wears.
QString pictureOf(ThumbnailButton *button)
{
    // Both sides of the comparison are rendered at the button's icon size, since images of
    // different sizes are never equal.
    const QSize size = button->iconSize();
    const QImage shown = button->icon().pixmap(size).toImage();
    const std::pair<const char *, const char *> pictures[] = {
        {"d", ":/images/thumbnailBtn_default.svg"},
        {"h", ":/images/thumbnailBtn_hover.svg"},
        {"S", ":/images/thumbnailBtn_selected.svg"},
    };
    for (const auto &picture : pictures) {
        // Compares pixels, because the icon does not say which file it was made from. If two
        // pictures rendered alike, the earlier entry would win.
        if (QIcon(QString::fromLatin1(picture.second)).pixmap(size).toImage() == shown)
            return QString::fromLatin1(picture.first);
    }
    // No expected row contains a question mark, so an unknown picture fails the step.
    return QStringLiteral("?");
}

} // namespace

class TestThumbnails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void script_data();
    void script();
    void namesOfTheDots();
    void pictures();

private:
    void apply(const QString &input);
    QString state() const;
    QList<ThumbnailButton *> dots() const;
    // Old dots deleted, new ones shown (a layout shows a new child queued).
    static void settle()
    {
        // Deferred deletions are asked for by type because a general sendPostedEvents() leaves
        // them to the event loop. They go first, so the second call meets the new dots only.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }

    std::unique_ptr<QWidget> m_host;
    // A child of m_host and deleted with it.
    ThumbnailWidget *m_row = nullptr;
    std::unique_ptr<QSignalSpy> m_changes;
};

void TestThumbnails::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(300, 60);
    m_row = new ThumbnailWidget(m_host.get());
    // No layout holds the row, so the width and height that state() prints are the ones the row
    // gives itself.
    m_row->move(10, 10);
    // Listens before any count is set, so a count that signalled a change would show up in the
    // rows that expect "changes=-".
    m_changes = std::make_unique<QSignalSpy>(m_row, &ThumbnailWidget::sig_thumbnailIndexChanged);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestThumbnails::cleanup()
{
    m_changes.reset();
    m_host.reset();
}

void TestThumbnails::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: whether the row shows, its size, the dot box's size and place,
    // each dot as its picture and size (S selected, d default, h hover),
    // and the index pairs reported so far.
    QTest::newRow("one page: no dots, no row")
        << QList<Step>{{"count 1", "row=hidden dots= changes=-"}};
    // The sizes add up: one dot of 16, four of 10 and four gaps of 8 make the box 88 wide, and 16
    // on either side make the row 120. Upright, 3 + 20 + 3 gives 26.
    QTest::newRow("five pages")
        << QList<Step>{{"count 5", "row=shown 120x26 box=88x20@16,3 dots=S16,d10,d10,d10,d10 changes=-"}};
    // "current 1" reports nothing but does become the earlier page of the next click, hence 4/1. A
    // click on the selected dot is still reported, as 4/4.
    QTest::newRow("clicks report the new and the earlier page")
        << QList<Step>{{"count 5", "row=shown 120x26 box=88x20@16,3 dots=S16,d10,d10,d10,d10 changes=-"},
                       {"click 3", "row=shown 120x26 box=88x20@16,3 dots=d10,d10,d10,S16,d10 changes=3/0"},
                       {"current 1", "row=shown 120x26 box=88x20@16,3 dots=d10,S16,d10,d10,d10 changes=3/0"},
                       {"click 4", "row=shown 120x26 box=88x20@16,3 dots=d10,d10,d10,d10,S16 changes=3/0,4/1"},
                       {"click 4", "row=shown 120x26 box=88x20@16,3 dots=d10,d10,d10,d10,S16 changes=3/0,4/1,4/4"}};
    // After "current 7" the row still remembers page 2, so the click on dot 0 reports 0/2 and not
    // 0/7.
    QTest::newRow("an index without a dot deselects all and keeps the current one")
        << QList<Step>{{"count 3", "row=shown 84x26 box=52x20@16,3 dots=S16,d10,d10 changes=-"},
                       {"click 2", "row=shown 84x26 box=52x20@16,3 dots=d10,d10,S16 changes=2/0"},
                       {"current 7", "row=shown 84x26 box=52x20@16,3 dots=d10,d10,d10 changes=2/0"},
                       {"click 0", "row=shown 84x26 box=52x20@16,3 dots=S16,d10,d10 changes=2/0,0/2"}};
    // A new count starts over at page 0 without a signal: the click on dot 1 gives 1/0, although
    // page 2 was current before.
    QTest::newRow("a second count replaces the dots")
        << QList<Step>{{"count 5", "row=shown 120x26 box=88x20@16,3 dots=S16,d10,d10,d10,d10 changes=-"},
                       {"click 2", "row=shown 120x26 box=88x20@16,3 dots=d10,d10,S16,d10,d10 changes=2/0"},
                       {"count 3", "row=shown 84x26 box=52x20@16,3 dots=S16,d10,d10 changes=2/0"},
                       {"click 1", "row=shown 84x26 box=52x20@16,3 dots=d10,S16,d10 changes=2/0,1/0"}};
    QTest::newRow("a banner that shrinks to one page and grows again")
        << QList<Step>{{"count 4", "row=shown 102x26 box=70x20@16,3 dots=S16,d10,d10,d10 changes=-"},
                       {"count 1", "row=hidden dots= changes=-"},
                       {"count 2", "row=shown 66x26 box=34x20@16,3 dots=S16,d10 changes=-"}};
    // The selected dot keeps its picture under the pointer.
    QTest::newRow("hover brightens a dot that is not selected")
        << QList<Step>{{"count 3", "row=shown 84x26 box=52x20@16,3 dots=S16,d10,d10 changes=-"},
                       {"enter 1", "row=shown 84x26 box=52x20@16,3 dots=S16,h10,d10 changes=-"},
                       {"leave 1", "row=shown 84x26 box=52x20@16,3 dots=S16,d10,d10 changes=-"},
                       {"enter 0", "row=shown 84x26 box=52x20@16,3 dots=S16,d10,d10 changes=-"},
                       {"leave 0", "row=shown 84x26 box=52x20@16,3 dots=S16,d10,d10 changes=-"}};
}

void TestThumbnails::script()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { apply(input); }, [this](const QString &) { return state(); });
}

// Lists the dots from left to right. A new dot counts as hidden until the layout has shown it, so
// settle() has to run after a change of count.
QList<ThumbnailButton *> TestThumbnails::dots() const
{
    QList<ThumbnailButton *> visible;
    for (ThumbnailButton *dot : m_row->findChildren<ThumbnailButton *>()) {
        if (!dot->isHidden())
            visible << dot;
    }
    // Sorting by x makes index n the nth dot on screen, whatever order findChildren() returns.
    std::sort(visible.begin(), visible.end(), [](ThumbnailButton *a, ThumbnailButton *b) { return a->x() < b->x(); });
    return visible;
}

void TestThumbnails::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    const int n = words.value(1).toInt();
    if (verb == QLatin1String("count")) {
        m_row->setThumbnailCount(n);
        // Without this the replaced dots could still be found beside the new ones.
        settle();
    } else if (verb == QLatin1String("click")) {
        // value() gives a null pointer for an index without a dot, so scripts may click or hover
        // existing dots only; "current" takes any number.
        QTest::mouseClick(dots().value(n), Qt::LeftButton);
    } else if (verb == QLatin1String("current")) {
        m_row->setCurrentIndex(n);
    } else if (verb == QLatin1String("enter") || verb == QLatin1String("leave")) {
        // Hover is sent as an event, so the result does not depend on where the real pointer
        // stands.
        QHoverEvent hover(verb == QLatin1String("enter") ? QEvent::HoverEnter : QEvent::HoverLeave, QPointF(2, 2),
                          QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(dots().value(n), &hover);
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
    // Selection switches a dot between 10 and 16 px; a layout request left by that is delivered
    // here, before state() measures.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QString TestThumbnails::state() const
{
    QStringList shown;
    for (ThumbnailButton *dot : dots()) {
        const QString picture = pictureOf(dot);
        // A hovered dot must report "default" as well: hover changes its picture, not its state.
        QString expectedState = picture == QLatin1String("S") ? QStringLiteral("selected") : QStringLiteral("default");
        // The extra entry makes the text differ from every expected one when picture and state
        // disagree.
        if (dot->getBtnState() != expectedState)
            shown << QStringLiteral("state-mismatch");
        // Prints the width alone; an exclamation mark gives away a dot that is not square.
        shown << picture + QString::number(dot->width()) + (dot->width() == dot->height() ? QString() : QStringLiteral("!"));
    }
    QStringList changes;
    for (const QList<QVariant> &change : *m_changes)
        changes << QStringLiteral("%1/%2").arg(change.at(0).toInt()).arg(change.at(1).toInt());
    const QString changed = changes.isEmpty() ? QStringLiteral("-") : changes.join(QLatin1Char(','));
    // A hidden row leaves out its size and box but still lists dots, so any left behind would
    // show.
    if (m_row->isHidden())
        return QStringLiteral("row=hidden dots=%1 changes=%2").arg(shown.join(QLatin1Char(',')), changed);
    // Searched without a name, this is the row's first direct child, the box around the dots.
    const QWidget *box = m_row->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Each chained arg() fills the lowest marker left, so the calls must keep the order of the
    // numbers.
    return QStringLiteral("row=shown %1x%2 box=%3x%4@%5,%6 dots=%7 changes=%8")
        .arg(m_row->width())
        .arg(m_row->height())
        .arg(box->width())
        .arg(box->height())
        .arg(box->x())
        .arg(box->y())
        .arg(shown.join(QLatin1Char(',')), changed);
}

void TestThumbnails::namesOfTheDots()
{
    // Two counts with no settle() between them: numbering must restart at btn0 even while the
    // first dots may still await deletion.
    m_row->setThumbnailCount(2);
    m_row->setThumbnailCount(5);
    settle();
    QStringList names;
    for (ThumbnailButton *dot : dots())
        names << dot->objectName() + QLatin1Char('/') + dot->accessibleName();
    QCOMPARE(names, QStringList({"btn0/ThumbnailButton_0", "btn1/ThumbnailButton_1", "btn2/ThumbnailButton_2",
                                 "btn3/ThumbnailButton_3", "btn4/ThumbnailButton_4"}));
    QCOMPARE(m_row->accessibleName(), QStringLiteral("ThumbnailWidget"));
    QCOMPARE(m_row->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly)->accessibleName(),
             QStringLiteral("ThumbnailWidgetChildButtonWidget"));
}

void TestThumbnails::pictures()
{
    // White dots on a banner-like backdrop.
    m_host->setAutoFillBackground(true);
    QPalette backdrop = m_host->palette();
    backdrop.setColor(QPalette::Window, QColor(0x3a, 0x6e, 0xa5));
    m_host->setPalette(backdrop);
    m_row->setThumbnailCount(5);
    settle();
    QVERIFY(WidgetPictures::saveInBothPalettes(m_host.get(), QStringLiteral("thumbnails-first-of-five")));
    // Goes on from the first picture, so the second one shows a selected, a hovered and three
    // plain dots together.
    QTest::mouseClick(dots().value(3), Qt::LeftButton);
    QHoverEvent hover(QEvent::HoverEnter, QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(dots().value(1), &hover);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_host.get(), QStringLiteral("thumbnails-fourth-of-five-second-hovered")));
}

QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
