/*
 * Sends mouse events to a strip of tag chips and checks the labels, the selection, the emitted tag
 * ids and the text colour. The cases share the three records of tags(); chipOf() finds a chip by
 * tag id and gesture() plays a click or double-click on it through send(). Click and colour cases
 * come from data tables. The colour test switches the application's palette, which all tests
 * share, so it has to put the earlier one back.
 */
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/comments/commenttagswidget.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Ids run from 1 to 3, since 0 passed to setData() means no selection. Counts are four times the
// id, so "Stable" has id 2 and count 8.
QList<StoreService::_CommentTagStat> tags()
{
    QList<StoreService::_CommentTagStat> list;
    const char *names[] = {"Fast", "Stable", "Pretty"};
    for (int i = 0; i < 3; ++i)
        list.append(StoreService::_CommentTagStat{i + 1, QString::fromLatin1(names[i]), (i + 1) * 4});
    return list;
}

// buttons is the set still held after the event, so a press carries LeftButton and a release
// NoButton. The direct send needs no visible window.
void send(QWidget *widget, QEvent::Type type, Qt::MouseButtons buttons)
{
    const QPointF at = QRectF(widget->rect()).center();
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A double-click is press, release, MouseButtonDblClick, release, as Qt delivers it: the second
// press never arrives as a plain press. A name other than "double" gives one click.
void gesture(QWidget *chip, const QString &name)
{
    send(chip, QEvent::MouseButtonPress, Qt::LeftButton);
    send(chip, QEvent::MouseButtonRelease, Qt::NoButton);
    if (name == QLatin1String("double")) {
        send(chip, QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(chip, QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

CommentTagItemWidget *chipOf(const CommentTagsWidget &strip, int id)
{
    for (CommentTagItemWidget *chip : strip.chips()) {
        if (chip->tagId() == id)
            return chip;
    }
    return nullptr;
}

} // namespace

// The tag strip: one chip selected at most, a double-click one click.
class TestCommentTags : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { WidgetKit::useToolkitStyle(); }
    void chipsShowTheirCounts();
    void clicks_data();
    void clicks();
    void replacingTheChipsLeavesTheOldOnes();
    void inkFollowsThePalette_data();
    void inkFollowsThePalette();
    void looks();
};

void TestCommentTags::chipsShowTheirCounts()
{
    CommentTagsWidget strip;
    strip.setData(tags(), 2);
    QCOMPARE(strip.chips().size(), 3);
    QCOMPARE(chipOf(strip, 1)->text(), QStringLiteral("Fast (4)"));
    QVERIFY(chipOf(strip, 2)->selected());
    QVERIFY(!chipOf(strip, 1)->selected());
    QCOMPARE(strip.height(), 44);
    strip.setData({}, 0);
    QVERIFY(strip.isHidden());
}

void TestCommentTags::clicks_data()
{
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("emitted");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("an unselected chip") << 0 << 3 << QStringLiteral("click") << QList<int>{3} << 3;
    QTest::newRow("another chip") << 1 << 3 << QStringLiteral("click") << QList<int>{3} << 3;
    QTest::newRow("the selected chip clears") << 2 << 2 << QStringLiteral("click") << QList<int>{0} << 0;
    // A strip that took the second press as another click would emit 1, then 0, and end with no
    // chip selected.
    QTest::newRow("a double-click is one click") << 0 << 1 << QStringLiteral("double") << QList<int>{1} << 1;
    QTest::newRow("a double-click on the selected one") << 1 << 1 << QStringLiteral("double") << QList<int>{0} << 0;
}

void TestCommentTags::clicks()
{
    QFETCH(int, selectedBefore);
    QFETCH(int, chip);
    QFETCH(QString, gesture);
    QFETCH(QList<int>, emitted);
    QFETCH(int, selectedAfter);
    CommentTagsWidget strip;
    strip.setData(tags(), selectedBefore);
    // Made after setData(), so it records just the gesture's signals. The call below needs ::
    // because the fetched string hides the function gesture().
    QSignalSpy clicked(&strip, &CommentTagsWidget::sigTagClicked);
    ::gesture(chipOf(strip, chip), gesture);
    QList<int> got;
    for (const QList<QVariant> &signal : clicked)
        got.append(signal.first().toInt());
    QCOMPARE(got, emitted);
    for (int id = 1; id <= 3; ++id)
        QCOMPARE(chipOf(strip, id)->selected(), id == selectedAfter);
}

void TestCommentTags::replacingTheChipsLeavesTheOldOnes()
{
    CommentTagsWidget strip;
    strip.setData(tags(), 0);
    QPointer<CommentTagItemWidget> old = chipOf(strip, 1);
    // The one new chip has the same tag id as the old one, so the QPointer has to tell them apart.
    strip.setData(tags().mid(0, 1), 1);
    QSignalSpy clicked(&strip, &CommentTagsWidget::sigTagClicked);
    // The old chip, waiting for its deletion, reaches the strip no more.
    if (old)
        gesture(old, QStringLiteral("click"));
    QCOMPARE(clicked.size(), 0);
    QTRY_VERIFY(old.isNull());
    QCOMPARE(strip.chips().size(), 1);
}

void TestCommentTags::inkFollowsThePalette_data()
{
    using Rvk::Gui::DGuiApplicationHelper;
    QTest::addColumn<int>("filledIn");
    QTest::addColumn<int>("shownIn");
    QTest::addColumn<QColor>("ink");

    QTest::newRow("filled light, shown dark") << int(DGuiApplicationHelper::LightType)
                                              << int(DGuiApplicationHelper::DarkType) << QColor(Qt::white);
    QTest::newRow("filled dark, shown light") << int(DGuiApplicationHelper::DarkType)
                                              << int(DGuiApplicationHelper::LightType) << QColor(Qt::black);
}

void TestCommentTags::inkFollowsThePalette()
{
    using Rvk::Gui::DGuiApplicationHelper;
    QFETCH(int, filledIn);
    QFETCH(int, shownIn);
    QFETCH(QColor, ink);

    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    helper->setPaletteType(DGuiApplicationHelper::ColorType(filledIn));
    QCoreApplication::sendPostedEvents();
    CommentTagsWidget strip;
    strip.setData(tags(), 2);
    helper->setPaletteType(DGuiApplicationHelper::ColorType(shownIn));
    QCoreApplication::sendPostedEvents();
    const QColor text = chipOf(strip, 1)->palette().color(QPalette::WindowText);
    // Restored before the comparisons, because a failing QCOMPARE returns from the function and
    // would leave the wrong palette to later tests.
    helper->setPaletteType(before);
    QCOMPARE(text.rgb(), ink.rgb());
    // rgb() ignores alpha, so it is compared apart. QColor keeps 0.85 as 55705 of 65535; the fuzzy
    // comparison of floats accepts the rounding.
    QCOMPARE(text.alphaF(), 0.85f);
}

void TestCommentTags::looks()
{
    CommentTagsWidget strip;
    strip.resize(400, 44);
    strip.setData(tags(), 2);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QVERIFY(WidgetPictures::saveInBothPalettes(&strip, QStringLiteral("comment-tags")));
}

QTEST_MAIN(TestCommentTags)
#include "tst_commenttags.moc"
