/*
 * Puts one tag chip through scripted inputs and compares a one-line text of what it shows after
 * each. init() builds a fresh chip in a 400 px wide host for every test function and data row,
 * apply() turns an input into a call or a mouse event, and state() reads the chip back; script()
 * hands both to runSteps(). The click spy lives as long as the row, so the addresses in the
 * expected texts pile up from step to step. Two further tests check the looks of a chip built from
 * plain text and save pictures of a whole and an elided name.
 */
#include "controls/tagslabel.h"
#include "common/utils.h"
#include "scriptsteps.h"
#include "widgetpictures.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The rows rely on these two lengths: the short name plus 18 has to stay below the 120 px limit,
// the long one has to pass it.
const QString kShort = QStringLiteral("Games");
const QString kLong = QStringLiteral("Office and productivity suites");

} // namespace

class TestTagChips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void script_data();
    void script();
    void chipLooksAndData();
    void pictures();

private:
    void apply(const QString &input);
    QString state() const;

    std::unique_ptr<QWidget> m_host;
    // Owned by the host as its child, so it is invalid once cleanup() has reset m_host.
    TagsLabel *m_chip = nullptr;
    std::unique_ptr<QSignalSpy> m_clicks;
};

void TestTagChips::init()
{
    m_host = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(m_host.get());
    m_chip = new TagsLabel(m_host.get());
    layout->addWidget(m_chip);
    // Takes the room left over when the chip has reached its maximum width.
    layout->addStretch();
    m_host->resize(400, 40);
    m_clicks = std::make_unique<QSignalSpy>(m_chip, &TagsLabel::clicked);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestTagChips::cleanup()
{
    // The spy goes before the chip it listens to, which the host deletes along with itself.
    m_clicks.reset();
    m_host.reset();
}

void TestTagChips::script_data()
{
    // A step pairs an input for apply() with the full text state() must give afterwards, so it
    // also proves what the input left alone.
    QTest::addColumn<QList<Step>>("steps");

    // state: the chip's maximum and actual width (name = the name's advance
    // + 18), the text shown (whole or elided), the tool tip and the
    // addresses reported.
    QTest::newRow("a short name: as wide as the name + 18, whole, no tool tip")
        << QList<Step>{{"tag short", "max=name width=name shown=whole tip=none clicks=-"}};
    QTest::newRow("a long name: at most 120, elided, the whole name as tool tip")
        << QList<Step>{{"tag long", "max=120 width=120 shown=elided tip=whole clicks=-"}};
    // The 120 px limit and the tool tip of the long name must not outlast it.
    QTest::newRow("a short name after a long one fits again")
        << QList<Step>{{"tag long", "max=120 width=120 shown=elided tip=whole clicks=-"},
                       {"tag short", "max=name width=name shown=whole tip=none clicks=-"}};
    QTest::newRow("every button clicks with the tag's address")
        << QList<Step>{{"tag short", "max=name width=name shown=whole tip=none clicks=-"},
                       {"click left", "max=name width=name shown=whole tip=none clicks=tab/tag?id=7"},
                       {"click right", "max=name width=name shown=whole tip=none clicks=tab/tag?id=7,tab/tag?id=7"},
                       {"click middle", "max=name width=name shown=whole tip=none clicks=tab/tag?id=7,tab/tag?id=7,tab/tag?id=7"}};
    // Only the actual width falls to 30. The maximum stays at the name's own width, which is why
    // 400 px of room bring the whole name back.
    QTest::newRow("a narrower room elides again on resize")
        << QList<Step>{{"tag short", "max=name width=name shown=whole tip=none clicks=-"},
                       {"room 30", "max=name width=30 shown=elided tip=whole clicks=-"},
                       {"room 400", "max=name width=name shown=whole tip=none clicks=-"}};
}

void TestTagChips::script()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { apply(input); }, [this](const QString &) { return state(); });
}

// Takes "verb argument". A missing argument reads as an empty string, so "tag" alone sets the
// short name and "click" alone presses the middle button.
void TestTagChips::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("tag")) {
        StoreService::_AppTagInfo tag;
        tag.tagId = 7;
        tag.tagName = words.value(1) == QLatin1String("long") ? kLong : kShort;
        tag.uri = QStringLiteral("tab/tag?id=7");
        m_chip->setData(tag);
    } else if (verb == QLatin1String("click")) {
        const QString name = words.value(1);
        QTest::mouseClick(m_chip, name == QLatin1String("left")    ? Qt::LeftButton
                                  : name == QLatin1String("right") ? Qt::RightButton
                                                                   : Qt::MiddleButton);
    } else if (verb == QLatin1String("room")) {
        // The layout's margins are added so that the argument is the room inside them: with
        // margins of 9 px on both sides, "room 30" makes the host 48 px wide.
        m_host->setFixedWidth(words.value(1).toInt() + m_host->layout()->contentsMargins().left()
                              + m_host->layout()->contentsMargins().right());
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
    // Lays out at once. A change of name or room may leave a layout request pending, and state()
    // could then read the old width.
    m_host->layout()->activate();
}

QString TestTagChips::state() const
{
    const int name = QFontMetrics(m_chip->font()).horizontalAdvance(m_chip->text()) + 18;
    // Writes "name" for the font-dependent width so the rows hold with any font. With an advance
    // of 42 the sum is 60: a chip of 60 px prints "name", one of 59 prints "59".
    const auto measure = [name](int value) { return value == name ? QStringLiteral("name") : QString::number(value); };
    QStringList clicks;
    for (const QList<QVariant> &click : *m_clicks)
        clicks << click.at(0).toString();
    // This form of arg() fills all five markers in one pass, so a percent sign inside an address
    // is not taken for a marker.
    return QStringLiteral("max=%1 width=%2 shown=%3 tip=%4 clicks=%5")
        .arg(measure(m_chip->maximumWidth()), measure(m_chip->width()),
             m_chip->elidedText() == m_chip->text() ? QStringLiteral("whole") : QStringLiteral("elided"),
             m_chip->toolTip().isEmpty() ? QStringLiteral("none")
             : m_chip->toolTip() == m_chip->text() ? QStringLiteral("whole")
                                                   : QStringLiteral("other"),
             clicks.isEmpty() ? QStringLiteral("-") : clicks.join(QLatin1Char(',')));
}

void TestTagChips::chipLooksAndData()
{
    TagsLabel chip(QStringLiteral("Tools"));
    QCOMPARE(chip.text(), QStringLiteral("Tools"));
    QCOMPARE(chip.height(), 24);
    QCOMPARE(chip.contentsMargins(), QMargins(8, 0, 8, 0));
    QCOMPARE(chip.alignment(), Qt::AlignCenter);
    QCOMPARE(chip.font().pixelSize(), 14);
    QCOMPARE(chip.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(chip.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(chip.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // -1 is the id of a chip that has a text but was given no tag.
    QCOMPARE(chip.data().tagId, -1);

    StoreService::_AppTagInfo tag;
    tag.tagId = 3;
    tag.tagName = kShort;
    tag.uri = QStringLiteral("tab/tag?id=3");
    chip.setData(tag);
    QCOMPARE(chip.data().tagId, 3);
    QCOMPARE(chip.data().tagName, kShort);
    QCOMPARE(chip.data().uri, QStringLiteral("tab/tag?id=3"));

    // The face is the accent at 0.1 over the whole chip.
    chip.resize(chip.maximumWidth(), 24);
    // This format stores colour without multiplying it by alpha, so a faint pixel can still be
    // compared with the accent.
    QImage picture(chip.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // Empty flags leave out the window background that render() draws by default, which would
    // otherwise lie under the face and change its alpha.
    chip.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    const QColor accent = Rvk::Gui::DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight);
    // Two pixels in, at half of the 24 px height: within the 8 px side margin and so clear of the
    // text.
    const QColor face = picture.pixelColor(2, 12);
    // 0.1 * 255 is 25.5, which rounds to 26.
    QCOMPARE(face.alpha(), qRound(0.1 * 255));
    // Within the rounding of a colour that faint.
    QVERIFY(qAbs(face.red() - accent.red()) <= 3 && qAbs(face.green() - accent.green()) <= 3
            && qAbs(face.blue() - accent.blue()) <= 3);
}

void TestTagChips::pictures()
{
    apply(QStringLiteral("tag short"));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_chip, QStringLiteral("tagchip-short")));
    apply(QStringLiteral("tag long"));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_chip, QStringLiteral("tagchip-long-elided")));
}

QTEST_MAIN(TestTagChips)
#include "tst_tagchips.moc"
