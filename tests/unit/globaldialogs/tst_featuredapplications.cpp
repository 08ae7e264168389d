/*
 * Checks the window that lists applications able to open some content: its size for different
 * numbers of entries, the lines between entries, its close button and the filter on launch
 * parameters. The tests build the window directly from generated entries and a parameter list, so
 * apart from the setup in initTestCase() they do not depend on each other. The parameter filter is
 * tested both as a static function and through the constructor, which has to give the same result.
 */
#include "common/storeservice.h"
#include "common/systempaths.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/controlsresources.h"
#include "controls/featuredapplicationwidget.h"
#include "widgetpictures.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The index makes names and packages distinct, so a test can tell the order of the entries; a
// count of 0 gives an empty list.
QList<StoreService::_AppBriefInfo> apps(int count)
{
    QList<StoreService::_AppBriefInfo> result;
    for (int index = 0; index < count; ++index) {
        StoreService::_AppBriefInfo app;
        app.package_name = QStringLiteral("viewer-%1:1").arg(index);
        app.name = QStringLiteral("Viewer %1").arg(index);
        app.brief_info = QStringLiteral("Opens the content");
        app.pkgInstallMode = 1;
        result.append(app);
    }
    return result;
}

// A list in the form the filter accepts unchanged, for tests that are not about parameters.
const QStringList kWindowed{QStringLiteral("--"), QStringLiteral("https://example.org/play")};

} // namespace

class TestFeaturedApplications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void heights_data();
    void heights();
    void entriesAndTheirLines();
    void closeButtonCloses();
    void launchParameters_data();
    void launchParameters();
    void pictures();

private:
    // Removed from disk together with the test object.
    QTemporaryDir m_root;
};

void TestFeaturedApplications::initTestCase()
{
    QApplication::setStyle(new Rvk::Widget::DStyle);
    Rvk::Gui::DGuiApplicationHelper::setAttribute(Rvk::Gui::DGuiApplicationHelper::RoundedWindowFrames, true);
    ControlsResources::init();
    StoreService::registerMetaTypes();
    QVERIFY(m_root.isValid());
    // Points the system paths into the temporary directory, which must exist by now; hence the
    // check above.
    SystemPaths::setStagedRoot(m_root.path());
}

// From one entry on, the list is 9 + 85 * count high: 94, 179, 264, 434. The window adds 100 to
// that, but counts at most the 240 of the scroll area: two entries give 279, three give 100 + 240
// = 340 and scroll.
void TestFeaturedApplications::heights_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("listHeight");
    QTest::newRow("none") << 0 << 124 << 24;
    QTest::newRow("one") << 1 << 194 << 94;
    QTest::newRow("two") << 2 << 279 << 179;
    QTest::newRow("three scroll") << 3 << 340 << 264;
    QTest::newRow("five scroll") << 5 << 340 << 434;
}

void TestFeaturedApplications::heights()
{
    QFETCH(int, count);
    QFETCH(int, height);
    QFETCH(int, listHeight);
    FeaturedApplicationWidget window(apps(count), kWindowed);
    QCOMPARE(window.width(), 456);
    QCOMPARE(window.height(), height);
    QCOMPARE(window.listWidget()->height(), listHeight);
    // The scroll area has this height even when the list is shorter; only the window's height
    // follows the count.
    QCOMPARE(window.scrollArea()->height(), 240);
    QCOMPARE(window.windowModality(), Qt::ApplicationModal);
    QCOMPARE(window.listWidget()->findChildren<AppSmallRecommendWidget *>().size(), count);
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    QStringList texts;
    for (const QLabel *label : labels)
        texts.append(label->text());
    // The entries may have labels of their own, so the two fixed texts are looked for among all
    // labels.
    QVERIFY(texts.contains(QStringLiteral("当前内容，需要在以下应用打开")));
    QVERIFY(texts.contains(QStringLiteral("请您下载安装")));
}

void TestFeaturedApplications::entriesAndTheirLines()
{
    FeaturedApplicationWidget window(apps(2), kWindowed);
    const QList<AppSmallRecommendWidget *> entries = window.listWidget()->findChildren<AppSmallRecommendWidget *>();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0)->appData().name, QStringLiteral("Viewer 0"));
    // The line separates an entry from the next one, so the last entry has none.
    QCOMPARE(entries.at(0)->bottomLineState(), AppApplicationItem::Line);
    QCOMPARE(entries.at(1)->bottomLineState(), AppApplicationItem::NoLine);
}

void TestFeaturedApplications::closeButtonCloses()
{
    FeaturedApplicationWidget window(apps(1), kWindowed);
    // The window has to be visible first, or the final check would hold without the button doing
    // anything.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *close = window.findChild<Rvk::Widget::DDialogCloseButton *>();
    QVERIFY(close);
    QCOMPARE(close->size(), QSize(48, 48));
    close->click();
    QVERIFY(!window.isVisible());
}

// Two forms pass: "--" followed by one web address, and "--start-fullscreen" followed by "--app="
// and an address. Everything else in the table gives an empty list; a list is refused whole and
// not stripped of its bad part.
void TestFeaturedApplications::launchParameters_data()
{
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("taken");
    const QString address = QStringLiteral("https://example.org/play?id=7");
    QTest::newRow("after the end of options") << QStringList{"--", address} << QStringList{"--", address};
    // The one row that is changed: "--" is put in front, so the address cannot be read as an
    // option.
    QTest::newRow("address alone") << QStringList{address} << QStringList{"--", address};
    QTest::newRow("full screen") << QStringList{"--start-fullscreen", "--app=" + address}
                                 << QStringList{"--start-fullscreen", "--app=" + address};
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("leading dash") << QStringList{"-new-window"} << QStringList{};
    QTest::newRow("option before the address") << QStringList{"--incognito", address} << QStringList{};
    // The first two items alone would pass; the extra third one refuses the list.
    QTest::newRow("option after the address") << QStringList{"--", address, "--incognito"} << QStringList{};
    QTest::newRow("option as the address") << QStringList{"--", "--incognito"} << QStringList{};
    QTest::newRow("option as the app") << QStringList{"--start-fullscreen", "--app=-x"} << QStringList{};
    QTest::newRow("file") << QStringList{"--", "file:///etc/passwd"} << QStringList{};
    QTest::newRow("script") << QStringList{"javascript:alert(1)"} << QStringList{};
    // Three slashes leave the host empty, so the right scheme is not enough.
    QTest::newRow("no host") << QStringList{"--", "https:///path"} << QStringList{};
    QTest::newRow("relative") << QStringList{"example.org/page"} << QStringList{};
    QTest::newRow("not encoded") << QStringList{"--", "https://example.org/a b"} << QStringList{};
    QTest::newRow("other scheme") << QStringList{"--", "ftp://example.org/file"} << QStringList{};
}

void TestFeaturedApplications::launchParameters()
{
    QFETCH(QStringList, given);
    QFETCH(QStringList, taken);
    QCOMPARE(FeaturedApplicationWidget::acceptedOpenParameters(given), taken);
    // The window must keep the filtered list, not the one it was given.
    FeaturedApplicationWidget window(apps(1), given);
    QCOMPARE(window.openParameters(), taken);
}

void TestFeaturedApplications::pictures()
{
    // An empty list, one that fits and one that scrolls: 434 against the 240 of the scroll area.
    for (int count : {0, 2, 5}) {
        FeaturedApplicationWidget window(apps(count), kWindowed);
        QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("featured-applications-%1").arg(count)));
    }
}

QTEST_MAIN(TestFeaturedApplications)
#include "tst_featuredapplications.moc"
