/*
 * Checks where a flow layout puts its chips, which ones it hides and what height it asks for.
 * script runs rows of steps through apply, which adds, hides or shows chips and sets the width,
 * and compares each result with state, a line of chip places and the height for the host's width.
 * relayout delivers the layout requests that such changes post, so the places are settled before
 * they are read. The remaining tests ask the layout directly about sizes, spacings and indexes,
 * watch a filter widget's resizes and save pictures.
 */
#include "controls/flowlayout.h"
#include "scriptsteps.h"
#include "widgetpictures.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QtTest>

#include <memory>

class TestFlowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void script_data();
    void script();
    void heightForWidthPlacesNothing();
    void emptyLayoutNeedsItsMargins();
    void outOfRangeIndexes();
    void sizeHintIsTheLargestMinimumPlusMargins();
    void spacingFromTheStyleOrTheParentLayout();
    void filterWidgetAnnouncesResizes();
    void pictures();

private:
    void apply(const QString &input);
    QString state() const;
    void relayout();

    std::unique_ptr<QWidget> m_host;
    // Belongs to the host widget and goes with it, like the chips.
    FlowLayout *m_layout = nullptr;
    // In the order of adding, which is the layout's order too; "hide 1" means the second chip.
    QList<QWidget *> m_chips;
};

void TestFlowLayout::init()
{
    m_host = std::make_unique<QWidget>();
    // As the hot-word card makes it.
    m_layout = new FlowLayout(m_host.get(), 0, 8, 12);
    // The old pointers died with the previous host, so the list must be emptied before state walks
    // through it.
    m_chips.clear();
}

void TestFlowLayout::cleanup()
{
    m_host.reset();
}

void TestFlowLayout::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: each chip's place (x,y) or "hidden", then the height the
    // layout asks for at the host's width.
    QTest::newRow("three chips a line, the seventh would open a third line")
        << QList<Step>{{"chips 8 100x30", "-"},
                       {"width 330", "0,0 108,0 216,0 0,42 108,42 216,42 hidden hidden; hfw=84"}};
    QTest::newRow("a chip wider than the area stays on its empty line")
        << QList<Step>{{"chips 1 400x30", "-"},
                       {"chips 1 50x30", "-"},
                       {"width 330", "0,0 0,42; hfw=72"}};
    // Fixes the boundary to the pixel: the three chips and their two gaps take 316, which holds at
    // width 317 and breaks at 316.
    QTest::newRow("a chip that ends on the right edge stays on its line")
        << QList<Step>{{"chips 3 100x30", "-"},
                       {"width 317", "0,0 108,0 216,0; hfw=30"},
                       {"width 316", "0,0 108,0 0,42; hfw=72"}};
    // Chips that the layout hid must come back by themselves: at 440 all eight fit on two lines,
    // and the height is then 30 + 12 + 30 = 72, with no gap after the last line.
    QTest::newRow("chips hidden at a narrow width show again when it widens")
        << QList<Step>{{"chips 8 100x30", "-"},
                       {"width 330", "0,0 108,0 216,0 0,42 108,42 216,42 hidden hidden; hfw=84"},
                       {"width 220", "0,0 108,0 0,42 108,42 hidden hidden hidden hidden; hfw=84"},
                       {"width 440", "0,0 108,0 216,0 324,0 0,42 108,42 216,42 324,42; hfw=72"}};
    // The layout must tell its own hiding from the owner's, or widening would show chip 1 again.
    // The hidden chip takes no width but its gap of 8 remains, so the next one stands at 116 and
    // not at 108.
    QTest::newRow("a chip its owner hid stays hidden")
        << QList<Step>{{"chips 4 100x30", "-"},
                       {"width 440", "0,0 108,0 216,0 324,0; hfw=30"},
                       {"hide 1", "0,0 hidden 116,0 224,0; hfw=30"},
                       {"width 220", "0,0 hidden 116,0 0,42; hfw=72"},
                       {"width 440", "0,0 hidden 116,0 224,0; hfw=30"},
                       {"show 1", "0,0 108,0 216,0 324,0; hfw=30"}};
    // The first line is as high as its second chip, 40, so the next starts at 40 + 12 = 52 and
    // ends at 82.
    QTest::newRow("lines take the height of their highest chip")
        << QList<Step>{{"chips 1 100x20", "-"},
                       {"chips 1 100x40", "-"},
                       {"chips 1 100x30", "-"},
                       {"width 220", "0,0 108,0 0,52; hfw=82"}};
}

void TestFlowLayout::script()
{
    QFETCH(QList<Step>, steps);
    // state relies on isVisible(), which is false for every child as long as the window itself
    // isn't shown.
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    runSteps(steps, [this](const QString &input) { apply(input); }, [this](const QString &) { return state(); });
}

// Runs several rounds because a pass that shows or hides chips can post another request. Sending
// them directly avoids waiting for the event loop.
void TestFlowLayout::relayout()
{
    // Showing or hiding a chip asks for a new pass, posted.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TestFlowLayout::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("chips")) {
        const QStringList size = words.value(2).split(QLatin1Char('x'));
        for (int i = 0; i < words.value(1).toInt(); ++i) {
            auto *chip = new QLabel(QStringLiteral("chip %1").arg(m_chips.size()), m_host.get());
            chip->setFixedSize(size.value(0).toInt(), size.value(1).toInt());
            // A chip joins the layout before it is shown, so its place is set by the next pass;
            // the rows write "-" for these steps and check places after a width.
            m_layout->addWidget(chip);
            // Children made after their parent shows start hidden.
            chip->show();
            m_chips << chip;
        }
    } else if (verb == QLatin1String("width")) {
        m_host->setFixedWidth(words.value(1).toInt());
        m_host->resize(words.value(1).toInt(), 200);
        // Called directly so that the chips are placed at the new width now, without waiting for a
        // resize or layout event.
        m_layout->setGeometry(QRect(0, 0, words.value(1).toInt(), 200));
        relayout();
    } else if (verb == QLatin1String("hide") || verb == QLatin1String("show")) {
        m_chips.at(words.value(1).toInt())->setVisible(verb == QLatin1String("show"));
        relayout();
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// A chip reads "hidden" whether the layout or its owner hid it; rows tell the two apart by
// widening the host again.
QString TestFlowLayout::state() const
{
    QStringList places;
    for (QWidget *chip : m_chips)
        places << (chip->isVisible() ? QStringLiteral("%1,%2").arg(chip->x()).arg(chip->y()) : QStringLiteral("hidden"));
    return places.join(QLatin1Char(' ')) + QStringLiteral("; hfw=%1").arg(m_layout->heightForWidth(m_host->width()));
}

void TestFlowLayout::heightForWidthPlacesNothing()
{
    m_host->show();
    apply(QStringLiteral("chips 8 100x30"));
    apply(QStringLiteral("width 440"));
    const QString before = state();
    // At 110 each chip needs its own line, and the two-line limit gives 2 * 42 = 84. At 1000 all
    // eight fit, as they need 8 * 100 + 7 * 8 = 856. Neither question may move or hide a chip,
    // which the comparison of states confirms.
    QCOMPARE(m_layout->heightForWidth(110), 84);
    QCOMPARE(m_layout->heightForWidth(1000), 30);
    QCOMPARE(state(), before);
}

void TestFlowLayout::emptyLayoutNeedsItsMargins()
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 7, 8, 12);
    // With no items just the two margins of 7 count, whatever the width, even 0.
    QCOMPARE(layout->heightForWidth(0), 14);
    QCOMPARE(layout->heightForWidth(500), 14);
    QVERIFY(layout->hasHeightForWidth());
    QCOMPARE(layout->expandingDirections(), Qt::Orientations());
}

void TestFlowLayout::outOfRangeIndexes()
{
    apply(QStringLiteral("chips 2 10x10"));
    // Both ends are tried: -1 and count() are the nearest indexes outside the range. They must
    // give null and remove nothing, so the count stays 2.
    QCOMPARE(m_layout->takeAt(-1), nullptr);
    QCOMPARE(m_layout->itemAt(m_layout->count()), nullptr);
    QCOMPARE(m_layout->takeAt(m_layout->count()), nullptr);
    QCOMPARE(m_layout->itemAt(-1), nullptr);
    QCOMPARE(m_layout->count(), 2);
}

void TestFlowLayout::sizeHintIsTheLargestMinimumPlusMargins()
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 3, 8, 12);
    auto *wide = new QLabel(&host);
    wide->setFixedSize(120, 10);
    auto *high = new QLabel(&host);
    high->setFixedSize(20, 50);
    layout->addWidget(wide);
    layout->addWidget(high);
    // Width and height come from different chips: 120 from the wide one and 50 from the high one,
    // plus the margin of 3 on both sides.
    QCOMPARE(layout->minimumSize(), QSize(126, 56));
    QCOMPARE(layout->sizeHint(), QSize(126, 56));
}

void TestFlowLayout::spacingFromTheStyleOrTheParentLayout()
{
    FlowLayout loose(0, -1, -1);
    // -1 asks the layout to find its spacing elsewhere. With neither a widget nor a parent layout
    // there is nothing to ask, and -1 comes back.
    QCOMPARE(loose.horizontalSpacing(), -1);
    QCOMPARE(loose.verticalSpacing(), -1);

    QWidget host;
    auto *layout = new FlowLayout(&host, 0, -1, 5);
    // On a widget the style supplies the missing spacing, while the 5 given explicitly is kept.
    QCOMPARE(layout->horizontalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    QCOMPARE(layout->verticalSpacing(), 5);

    QVBoxLayout outer;
    outer.setSpacing(11);
    auto *inner = new FlowLayout(0, -1, -1);
    // Adding it makes the outer layout its parent and owner, and the spacing then comes from
    // there: 11 in both directions.
    outer.addLayout(inner);
    QCOMPARE(inner->horizontalSpacing(), 11);
    QCOMPARE(inner->verticalSpacing(), 11);
}

void TestFlowLayout::filterWidgetAnnouncesResizes()
{
    AppFilterWidget filter;
    QSignalSpy resizes(&filter, &AppFilterWidget::sigSizeChanged);
    filter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&filter));
    // Showing may announce sizes of its own, so the count starts from here and just the two
    // resizes below are measured.
    const int shown = resizes.count();
    filter.resize(300, 40);
    filter.resize(200, 40);
    QCOMPARE(resizes.count(), shown + 2);
}

void TestFlowLayout::pictures()
{
    const QStringList words{QStringLiteral("music player"), QStringLiteral("office"), QStringLiteral("photo editor"),
                            QStringLiteral("terminal"), QStringLiteral("games"), QStringLiteral("web browser"),
                            QStringLiteral("video"), QStringLiteral("mail client"), QStringLiteral("notes")};
    for (const QString &word : words) {
        auto *chip = new QPushButton(word, m_host.get());
        chip->setFixedHeight(28);
        // These chips need no show() of their own, since they are created before the host is shown
        // and appear with it.
        m_layout->addWidget(chip);
    }
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_host->setFixedSize(260, 80);
    // The new size has to reach the chips before the picture is taken, otherwise it could show the
    // places of the old width.
    relayout();
    QVERIFY(WidgetPictures::saveInBothPalettes(m_host.get(), QStringLiteral("flowlayout-narrow")));
    m_host->setFixedSize(640, 80);
    relayout();
    QVERIFY(WidgetPictures::saveInBothPalettes(m_host.get(), QStringLiteral("flowlayout-wide")));
}

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
