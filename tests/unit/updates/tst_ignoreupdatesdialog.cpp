// The ignored-updates dialog, offscreen: rows added by package key, the
// separators, "Notify updates", the ignore list changed by another process
// through DConfig, the empty view, plain-text names and the mask.
#include "../dconfig/writerprocess.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/custompushbutton.h"
#include "controls/imageitem.h"
#include "controls/picasynloading.h"
#include "controls/tiplabels.h"
#include "dconfig/dconfigwatcher.h"
#include "page/ignoreupdatesdialog.h"
#include "page/ignoreupdatesitem.h"
#include "process/localappupdatemanager.h"

#include <rvk/core/dconfig.h>
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/gui/dwindowmanagerhelper.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QFile>
#include <QFrame>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Rvk::Widget::DBlurEffectWidget;

namespace {

// The setting through which this process and the writer process meet: the update list follows it,
// and the dialog drops rows when keys leave it.
const QString kIgnoreKey = QStringLiteral("appsIgnoreUpdates");
const QString kIcon = QStringLiteral(":/images/Placeholderimages/appIcon.png");

// Builds a record from a key. Without a name it takes the part before the colon, so "paint:1" and
// "paint:2" are both called "paint" and differ in their key alone.
StoreService::_AppBriefInfo app(const QString &key, const QString &name = QString())
{
    StoreService::_AppBriefInfo info;
    info.package_name = key;
    info.name = name.isEmpty() ? key.section(QLatin1Char(':'), 0, 0) : name;
    info.package_version = QStringLiteral("2.4.1");
    info.brief_info = QStringLiteral("Brief of ") + info.name;
    return info;
}

// Reads the keys in the order of the dialog's rows, so comparisons with it check the order as well
// as the contents.
QStringList keysOf(const IgnoreUpdatesDialog &dialog)
{
    QStringList keys;
    for (IgnoreUpdatesItem *row : dialog.rows())
        keys.append(row->appData().package_name);
    return keys;
}

// Which rows show their separator, top to bottom.
QList<bool> separators(const IgnoreUpdatesDialog &dialog)
{
    // isVisibleTo(row) answers as if the row itself were on screen, which makes this usable on a
    // dialog that was not shown.
    QList<bool> shown;
    for (IgnoreUpdatesItem *row : dialog.rows())
        shown.append(row->separator()->isVisibleTo(row));
    return shown;
}

// Takes the first argument of each recorded emission, oldest first. Removing two of three rows
// therefore gives {2, 1}, which also proves that the rows went one by one.
QList<int> counts(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &call : spy)
        values.append(call.at(0).toInt());
    return values;
}

QStringList names(const QSignalSpy &spy)
{
    QStringList values;
    for (const QList<QVariant> &call : spy)
        values.append(call.at(0).toString());
    return values;
}

QString title(const IgnoreUpdatesDialog &dialog)
{
    return dialog.titleLabel()->text();
}

// Writes the keys as the JSON text the writer process is given: beta:1 and delta:1 become
// ["beta:1","delta:1"], and no keys become []. Nothing is escaped, so keys must not contain quotes
// or backslashes.
QString jsonList(const QStringList &keys)
{
    QStringList quoted;
    for (const QString &key : keys)
        quoted.append(QLatin1Char('"') + key + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Hears the update list and the dialog as the updates page does, queued:
// it keeps the ignore list, and takes a package off it (writing the list
// back) only when a notice names a package its list still holds.
class PageLike : public QObject
{
public:
    // Takes the list the page is assumed to know at the start. The dialog must outlive the
    // constructor call only; both connections use this object as context and end with it.
    PageLike(IgnoreUpdatesDialog *dialog, const QStringList &ignored)
        : m_ignored(ignored)
    {
        connect(LocalAppUpdateManager::instance(), &LocalAppUpdateManager::sigIgnoredUpdatesPackageNamesChanged, this,
                [this](const QStringList &list) { m_ignored = list; }, Qt::QueuedConnection);
        connect(dialog, &IgnoreUpdatesDialog::sigNotifyUpdates, this, [this](const QString &packageName) {
            // Counts notices that change nothing too, so a test can wait for the notice itself.
            ++m_notices;
            // removeAll() returns how many entries it took out. If the newer list has already
            // arrived, the key is gone, the result is 0 and nothing is written. With the older
            // {alpha:1, beta:1} still in place, a notice for alpha:1 would write {beta:1} and lose
            // a delta:1 added outside.
            if (!m_ignored.removeAll(packageName))
                return;
            DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreKey,
                                                 m_ignored);
        }, Qt::QueuedConnection);
    }

    QStringList m_ignored;
    int m_notices = 0;
};

} // namespace

// The tests share the settings store under m_data and the one update list instance. Both outlive a
// single test, which is why init() resets them. Most tests add rows directly through slotAddItem()
// and leave the stored list empty; the two about outside changes fill it first.
class TestIgnoreUpdatesDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void startsOnTheEmptyView();
    void addRows_data();
    void addRows();
    void notifyUpdatesRemovesTheRow_data();
    void notifyUpdatesRemovesTheRow();
    void removalOfAnUnknownKey_data();
    void removalOfAnUnknownKey();
    void ignoreListChangedByAnotherProcess();
    void outsideChangeIsNotUndoneByTheNotices();
    void textsArePlain();
    void longTextsStayInsideTheRow();
    void textsAreDarkOnTheLightMask_data();
    void textsAreDarkOnTheLightMask();
    void maskFollowsTheWindowManager();
    void closeOnlyHides();
    void pictures();

private:
    // Writes through this process's own watcher, whereas WriterProcess::write() makes the change
    // come from outside.
    bool setIgnored(const QStringList &keys);
    QStringList ignored() const;

    // Holds the settings and the data directory for the whole run, so the tests do not touch the
    // user's own files.
    QTemporaryDir m_data;
};

// The environment and the settings directories must be set before the singletons are first used:
// an instance created earlier could already have read the real locations.
void TestIgnoreUpdatesDialog::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QVERIFY(m_data.isValid());
    // No system bus: the update list's daemon questions go nowhere.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + m_data.filePath(QStringLiteral("no-bus")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.filePath(QStringLiteral("share"))));
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_data.filePath(QStringLiteral("dconfig")));
    QVERIFY(CSingleton<ImageManager>::getInstace());
    QVERIFY(LocalAppUpdateManager::instance());
    // Starts with no window manager features, so the dialog's mask does not depend on the desktop
    // the test runs on.
    Rvk::Gui::DWindowManagerHelper::instance()->setWindowManagerFeatures(false, false);
}

// Waiting for the update list to become empty matters as much as the write. A change that arrived
// late could otherwise reach the next test's dialog and take its rows away.
void TestIgnoreUpdatesDialog::init()
{
    QVERIFY(setIgnored({}));
    QTRY_VERIFY(LocalAppUpdateManager::instance()->getIgnoredUpdatesPackageNames().isEmpty());
}

// Takes the two instances down in the reverse order of their creation, the update list first and
// the image manager after it.
void TestIgnoreUpdatesDialog::cleanupTestCase()
{
    delete LocalAppUpdateManager::instance();
    CSingleton<ImageManager>::destroyInstance();
}

bool TestIgnoreUpdatesDialog::setIgnored(const QStringList &keys)
{
    return DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreKey,
                                                keys);
}

// Asks the store directly and not the update list, so a test can tell what was saved from what the
// list has in memory. A missing value reads as an empty list.
QStringList TestIgnoreUpdatesDialog::ignored() const
{
    return DConfigWatcher::instance()
        ->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(), kIgnoreKey)
        .toStringList();
}

void TestIgnoreUpdatesDialog::startsOnTheEmptyView()
{
    QWidget window;
    // The window owns the dialog and deletes it at the end of the test. Despite its parent the
    // dialog must still be a window of its own, as isWindow() checks.
    auto *dialog = new IgnoreUpdatesDialog(&window);
    QVERIFY(dialog->isHidden());
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog->size(), QSize(700, 500));
    QCOMPARE(dialog->currentPage(), IgnoreUpdatesDialog::DefaultPage);
    auto *stack = qobject_cast<QStackedLayout *>(dialog->layout());
    QVERIFY(stack);
    QCOMPARE(stack->currentWidget(), dialog->emptyView());
    QCOMPARE(dialog->emptyView()->textLabel()->text(), QStringLiteral("No updates ignored application"));
    QVERIFY(dialog->emptyView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Zero takes the plural form, "0 apps"; just a count of 1 reads "1 app".
    QCOMPARE(title(*dialog), QStringLiteral("0 apps updates ignored"));
    // The title may use 700 - 48 - 20 = 632 pixels. The 48 are the close button's, so a long title
    // cannot run underneath it.
    QCOMPARE(dialog->titleLabel()->maximumWidth(), 700 - 48 - 20);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The button fills the top right corner: it starts at x = 652 and ends flush with the 700 wide
    // dialog.
    QCOMPARE(dialog->closeButton()->geometry(), QRect(700 - 48, 0, 48, 48));
}

void TestIgnoreUpdatesDialog::addRows_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("countsAnnounced");
    QTest::addColumn<QList<bool>>("separatorsShown");
    QTest::addColumn<QString>("titleText");

    QTest::newRow("one row") << QStringList{"paint:1"} << QStringList{"paint:1"} << QList<int>{1} << QList<bool>{false}
                             << QStringLiteral("1 app updates ignored");
    // The keys are out of alphabetical order on purpose: rows must stay as they were added. Every
    // row but the last has a separator, so adding a row also changes the one above it.
    QTest::newRow("three rows in the order added")
        << QStringList{"zeta:1", "alpha:1", "mid:2"} << QStringList{"zeta:1", "alpha:1", "mid:2"}
        << QList<int>{1, 2, 3} << QList<bool>{true, true, false} << QStringLiteral("3 apps updates ignored");
    // The second add finds its key already there. It must leave one row and announce no further
    // count, hence {1} and not {1, 1}.
    QTest::newRow("same key twice") << QStringList{"paint:1", "paint:1"} << QStringList{"paint:1"} << QList<int>{1}
                                    << QList<bool>{false} << QStringLiteral("1 app updates ignored");
    // Rows are told apart by the whole key. The mode after the colon makes these two rows,
    // although both show the name "paint".
    QTest::newRow("same name in two modes")
        << QStringList{"paint:1", "paint:2"} << QStringList{"paint:1", "paint:2"} << QList<int>{1, 2}
        << QList<bool>{true, false} << QStringLiteral("2 apps updates ignored");
}

void TestIgnoreUpdatesDialog::addRows()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, countsAnnounced);
    QFETCH(QList<bool>, separatorsShown);
    QFETCH(QString, titleText);

    // The stored ignore list is empty in this test and the rows stay all the same: adding a row
    // does not check it against the list.
    IgnoreUpdatesDialog dialog;
    QSignalSpy count(&dialog, &IgnoreUpdatesDialog::sigIgnoredUpdatesAppCountChanged);
    QSignalSpy notify(&dialog, &IgnoreUpdatesDialog::sigNotifyUpdates);
    for (const QString &key : added)
        dialog.slotAddItem(app(key));
    QCOMPARE(keysOf(dialog), rows);
    QCOMPARE(dialog.rowCount(), int(rows.size()));
    QCOMPARE(counts(count), countsAnnounced);
    QCOMPARE(separators(dialog), separatorsShown);
    QCOMPARE(title(dialog), titleText);
    QCOMPARE(dialog.currentPage(), IgnoreUpdatesDialog::NormalPage);
    // Adding rows must not send a notice, because the updates page takes one as a request to stop
    // ignoring the package.
    QVERIFY(notify.isEmpty());
    IgnoreUpdatesItem *first = dialog.row(rows.first());
    QVERIFY(first);
    QCOMPARE(first->versionLabel()->text(), QStringLiteral("Ignored version: 2.4.1"));
    QCOMPARE(first->notifyButton()->text(), QStringLiteral("Notify updates"));
}

void TestIgnoreUpdatesDialog::notifyUpdatesRemovesTheRow_data()
{
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QList<bool>>("separatorsShown");
    QTest::addColumn<QString>("titleText");

    // Whichever of the three goes, the two left must show {true, false}. When gamma:2 goes, beta:1
    // becomes the last row and has to lose its separator.
    const QStringList three{"alpha:1", "beta:1", "gamma:2"};
    QTest::newRow("first of three") << three << QStringLiteral("alpha:1") << QStringList{"beta:1", "gamma:2"}
                                    << QList<bool>{true, false} << QStringLiteral("2 apps updates ignored");
    QTest::newRow("middle of three") << three << QStringLiteral("beta:1") << QStringList{"alpha:1", "gamma:2"}
                                     << QList<bool>{true, false} << QStringLiteral("2 apps updates ignored");
    QTest::newRow("last of three") << three << QStringLiteral("gamma:2") << QStringList{"alpha:1", "beta:1"}
                                   << QList<bool>{true, false} << QStringLiteral("2 apps updates ignored");
    QTest::newRow("last of two") << QStringList{"alpha:1", "beta:1"} << QStringLiteral("beta:1")
                                 << QStringList{"alpha:1"} << QList<bool>{false}
                                 << QStringLiteral("1 app updates ignored");
    // With the only row gone no separators are left, the title returns to the plural and the
    // dialog changes to its empty view.
    QTest::newRow("only row") << QStringList{"alpha:1"} << QStringLiteral("alpha:1") << QStringList{} << QList<bool>{}
                              << QStringLiteral("0 apps updates ignored");
}

// Clicks a row's button and checks two moments: the lists, title, page and signals change within
// the click, while the row widget itself is destroyed later.
void TestIgnoreUpdatesDialog::notifyUpdatesRemovesTheRow()
{
    QFETCH(QStringList, added);
    QFETCH(QString, clicked);
    QFETCH(QStringList, left);
    QFETCH(QList<bool>, separatorsShown);
    QFETCH(QString, titleText);

    QWidget window;
    auto *dialog = new IgnoreUpdatesDialog(&window);
    for (const QString &key : added)
        dialog->slotAddItem(app(key));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The spies start after the rows were added, so the single count they record comes from the
    // removal.
    QSignalSpy count(dialog, &IgnoreUpdatesDialog::sigIgnoredUpdatesAppCountChanged);
    QSignalSpy notify(dialog, &IgnoreUpdatesDialog::sigNotifyUpdates);
    // A QPointer turns null when its object is destroyed, which makes the later deletion visible
    // to the test.
    QPointer<IgnoreUpdatesItem> row = dialog->row(clicked);
    QVERIFY(row);
    QTest::mouseClick(row->notifyButton(), Qt::LeftButton);

    // At once, before the row itself goes.
    QCOMPARE(names(notify), QStringList{clicked});
    QCOMPARE(counts(count), QList<int>{int(left.size())});
    QCOMPARE(keysOf(*dialog), left);
    QVERIFY(!dialog->row(clicked));
    // The row is hidden but must still exist: its button is the sender of the click, and deleting
    // the row at this point would destroy the button while it is still handling the event.
    QVERIFY(row->isHidden());
    QCOMPARE(separators(*dialog), separatorsShown);
    QCOMPARE(title(*dialog), titleText);
    QCOMPARE(dialog->currentPage(), left.isEmpty() ? IgnoreUpdatesDialog::DefaultPage
                                                   : IgnoreUpdatesDialog::NormalPage);
    // The event loop runs while this waits, which gives the postponed deletion its chance.
    QTRY_VERIFY(!row);
    // An empty dialog stays open; removing the last row does not close it.
    QVERIFY(dialog->isVisible());
}

// A key must match as a whole. Against the row "paint:1", neither the bare name, nor the same name
// in mode 2, nor an empty string may remove anything.
void TestIgnoreUpdatesDialog::removalOfAnUnknownKey_data()
{
    QTest::addColumn<QString>("removed");
    QTest::newRow("key without a row") << QStringLiteral("other:1");
    QTest::newRow("bare name of a key") << QStringLiteral("paint");
    QTest::newRow("key in another mode") << QStringLiteral("paint:2");
    QTest::newRow("empty key") << QString();
}

// A removal that finds no row must be silent. A count or a notice here would make listeners react
// to a change that did not happen.
void TestIgnoreUpdatesDialog::removalOfAnUnknownKey()
{
    QFETCH(QString, removed);
    IgnoreUpdatesDialog dialog;
    dialog.slotAddItem(app(QStringLiteral("paint:1")));
    QSignalSpy count(&dialog, &IgnoreUpdatesDialog::sigIgnoredUpdatesAppCountChanged);
    QSignalSpy notify(&dialog, &IgnoreUpdatesDialog::sigNotifyUpdates);
    dialog.slotRemoveItem(removed);
    QVERIFY(count.isEmpty());
    QVERIFY(notify.isEmpty());
    QCOMPARE(keysOf(dialog), QStringList{QStringLiteral("paint:1")});
}

void TestIgnoreUpdatesDialog::ignoreListChangedByAnotherProcess()
{
    QVERIFY(setIgnored({"alpha:1", "beta:1", "gamma:2"}));
    // Waits until the update list has taken in the test's own write, so that its notice cannot mix
    // with the change made by the other process below.
    QTRY_COMPARE(LocalAppUpdateManager::instance()->getIgnoredUpdatesPackageNames().size(), 3);
    IgnoreUpdatesDialog dialog;
    for (const QString &key : QStringList{"alpha:1", "beta:1", "gamma:2"})
        dialog.slotAddItem(app(key));
    QSignalSpy count(&dialog, &IgnoreUpdatesDialog::sigIgnoredUpdatesAppCountChanged);
    QSignalSpy notify(&dialog, &IgnoreUpdatesDialog::sigNotifyUpdates);

    // Two keys leave, one without a row arrives: it is not added here.
    QCOMPARE(WriterProcess::write(m_data.filePath(QStringLiteral("dconfig")), kDConfigWareLoftAppId,
                                  kDConfigWareLoftName, QString(), kIgnoreKey, jsonList({"beta:1", "delta:1"})),
             0);
    // From alpha:1, beta:1, gamma:2 to beta:1, delta:1: two keys leave, so two notices follow in
    // row order, and the count falls to 2 and then to 1. The arrival of delta:1 adds neither a
    // notice nor a count.
    QTRY_COMPARE(notify.size(), 2);
    QCOMPARE(names(notify), (QStringList{"alpha:1", "gamma:2"}));
    QCOMPARE(counts(count), (QList<int>{2, 1}));
    QCOMPARE(keysOf(dialog), QStringList{"beta:1"});
    QCOMPARE(separators(dialog), QList<bool>{false});
    QCOMPARE(title(dialog), QStringLiteral("1 app updates ignored"));

    // The last row leaves: the empty view.
    QCOMPARE(WriterProcess::write(m_data.filePath(QStringLiteral("dconfig")), kDConfigWareLoftAppId,
                                  kDConfigWareLoftName, QString(), kIgnoreKey, QStringLiteral("[]")),
             0);
    // The spies keep their earlier entries, so the third notice in total is the one for beta:1.
    // The checks on last() below rely on that.
    QTRY_COMPARE(notify.size(), 3);
    QCOMPARE(notify.last().at(0).toString(), QStringLiteral("beta:1"));
    QCOMPARE(dialog.rowCount(), 0);
    QCOMPARE(dialog.currentPage(), IgnoreUpdatesDialog::DefaultPage);
    QCOMPARE(title(dialog), QStringLiteral("0 apps updates ignored"));
    QCOMPARE(count.last().at(0).toInt(), 0);
}

// Plays through the full circle: an outside write, the dialog's notice, and a page that could
// answer the notice with a write of its own.
void TestIgnoreUpdatesDialog::outsideChangeIsNotUndoneByTheNotices()
{
    const QStringList before{"alpha:1", "beta:1"};
    QVERIFY(setIgnored(before));
    QTRY_COMPARE(LocalAppUpdateManager::instance()->getIgnoredUpdatesPackageNames(), before);
    IgnoreUpdatesDialog dialog;
    for (const QString &key : before)
        dialog.slotAddItem(app(key));
    // The page starts with the old list and has to be connected before the other process writes,
    // or it would miss both the new list and the notice.
    PageLike page(&dialog, before);

    // Another process takes alpha off and adds delta: the notice for alpha
    // must not make the page write its older list back.
    const QStringList after{"beta:1", "delta:1"};
    QCOMPARE(WriterProcess::write(m_data.filePath(QStringLiteral("dconfig")), kDConfigWareLoftAppId,
                                  kDConfigWareLoftName, QString(), kIgnoreKey, jsonList(after)),
             0);
    QTRY_COMPARE(page.m_notices, 1);
    // Delivers the calls still queued, so that a late list or notice has taken effect before the
    // checks.
    QCoreApplication::sendPostedEvents();
    // The same list is checked in three places: the page's copy, the saved setting and the update
    // list. A write-back would show up as a missing delta:1.
    QCOMPARE(page.m_ignored, after);
    QCOMPARE(ignored(), after);
    QCOMPARE(LocalAppUpdateManager::instance()->getIgnoredUpdatesPackageNames(), after);
    QCOMPARE(keysOf(dialog), QStringList{"beta:1"});
}

// Names, versions and descriptions come from package data, so tags and entities in them must
// appear letter by letter and not be rendered.
void TestIgnoreUpdatesDialog::textsArePlain()
{
    IgnoreUpdatesDialog dialog;
    // "&amp;" is part of the name here and has to stay five characters long; shown as a bare "&"
    // it would have been read as markup.
    StoreService::_AppBriefInfo info = app(QStringLiteral("markup:1"), QStringLiteral("<b>Paint</b> &amp; <i>Co</i>"));
    info.package_version = QStringLiteral("1.0<br>2");
    info.brief_info = QStringLiteral("<a href=\"https://example.invalid\">link</a>");
    dialog.slotAddItem(info);
    IgnoreUpdatesItem *row = dialog.row(QStringLiteral("markup:1"));
    QVERIFY(row);
    for (ApplicationTextLabel *label : {row->nameLabel(), row->descriptionLabel()})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(row->nameLabel()->text(), info.name);
    QCOMPARE(row->descriptionLabel()->text(), info.brief_info);
    QCOMPARE(row->versionLabel()->text(), QStringLiteral("Ignored version: 1.0<br>2"));
    QCOMPARE(dialog.titleLabel()->textFormat(), Qt::PlainText);
    // Shown whole when there is room.
    dialog.resize(dialog.size());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // An elided text equal to the full name means nothing was cut. The wait gives the layout time
    // to settle after the window is shown.
    QTRY_COMPARE(row->nameLabel()->elidedText(), info.name);
    QVERIFY(WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("ignoreupdates-markup")));
}

// 120 and 300 characters cannot fit into a 700 pixel dialog, so both labels must shorten their
// text and not push the button out of the row.
void TestIgnoreUpdatesDialog::longTextsStayInsideTheRow()
{
    IgnoreUpdatesDialog dialog;
    StoreService::_AppBriefInfo info = app(QStringLiteral("long:1"), QString(120, QLatin1Char('N')));
    info.brief_info = QString(300, QLatin1Char('d'));
    dialog.slotAddItem(info);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    IgnoreUpdatesItem *row = dialog.row(QStringLiteral("long:1"));
    QVERIFY(row);
    QTRY_VERIFY(row->nameLabel()->elidedText() != info.name);
    // The button's geometry is relative to its own parent. Mapping its origin to the dialog lets
    // the edge be compared with the dialog's width.
    const QRect button(row->notifyButton()->mapTo(&dialog, QPoint(0, 0)), row->notifyButton()->size());
    // QRect::right() is the last covered column, x + width - 1. At a width of 700 the limit is
    // 677, so column 676 is the last one the button may cover.
    QVERIFY2(button.right() < dialog.width() - 24 + 1, qPrintable(QString::number(button.right())));
    QVERIFY(row->descriptionLabel()->elidedText() != info.brief_info);
    QVERIFY(WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("ignoreupdates-long")));
}

void TestIgnoreUpdatesDialog::textsAreDarkOnTheLightMask_data()
{
    QTest::addColumn<int>("paletteType");
    QTest::newRow("light palette") << int(Rvk::Gui::DGuiApplicationHelper::LightType);
    QTest::newRow("dark palette") << int(Rvk::Gui::DGuiApplicationHelper::DarkType);
}

void TestIgnoreUpdatesDialog::textsAreDarkOnTheLightMask()
{
    QFETCH(int, paletteType);
    using Rvk::Gui::DGuiApplicationHelper;
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    // The palette type belongs to the whole application, so the previous one is kept and put back
    // at the end for the tests that follow.
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    helper->setPaletteType(DGuiApplicationHelper::ColorType(paletteType));
    // Delivers pending palette changes before the dialog is built, so it starts out under the
    // palette being tested.
    QCoreApplication::sendPostedEvents();

    // The mask is white in either palette; the rows sit on a transparent
    // scroll area and must still take dark ink.
    IgnoreUpdatesDialog dialog;
    dialog.slotAddItem(app(QStringLiteral("paint:1")));
    IgnoreUpdatesItem *row = dialog.row(QStringLiteral("paint:1"));
    QVERIFY(row);
    // Going through rgba() brings each colour to 8 bits per channel. QColor stores more than that,
    // and two colours that look the same could otherwise compare as different.
    const auto colour = [](const QWidget *widget, QPalette::ColorRole role = QPalette::WindowText) {
        return QColor::fromRgba(widget->palette().color(role).rgba());
    };
    // Turns an opacity into 8-bit alpha by rounding: 0.85 * 255 = 216.75 gives 217, 0.45 gives 115
    // and 0.05 gives 13.
    const auto black = [](qreal alpha) { return QColor::fromRgba(qRgba(0, 0, 0, qRound(alpha * 255))); };
    QCOMPARE(colour(row->nameLabel()), black(0.85));
    QCOMPARE(colour(row->descriptionLabel()), black(0.45));
    QCOMPARE(colour(row->versionLabel()), black(0.45));
    // The version label also has a faint background of its own, read from its Window role and not
    // from its text role.
    QCOMPARE(colour(row->versionLabel(), QPalette::Window), black(0.05));
    QCOMPARE(colour(dialog.titleLabel()), black(0.85));
    helper->setPaletteType(before);
}

// Changes the window manager's features while the dialog exists. The mask has to follow at once,
// with no new dialog and no event loop in between.
void TestIgnoreUpdatesDialog::maskFollowsTheWindowManager()
{
    Rvk::Gui::DWindowManagerHelper *helper = Rvk::Gui::DWindowManagerHelper::instance();
    helper->setWindowManagerFeatures(false, false);
    IgnoreUpdatesDialog dialog;
    QCOMPARE(dialog.blendMode(), DBlurEffectWidget::BehindWindowBlend);
    QVERIFY(dialog.isFull());
    QCOMPARE(dialog.maskColorType(), DBlurEffectWidget::LightColor);
    helper->setWindowManagerFeatures(true, false);
    QCOMPARE(dialog.maskColorType(), DBlurEffectWidget::CustomColor);
    QCOMPARE(dialog.maskColor(), QColor(Qt::white));
    QCOMPARE(dialog.maskAlpha(), quint8(255));
    // Compositing alone offers no blur.
    helper->setWindowManagerFeatures(false, true);
    QCOMPARE(dialog.maskColorType(), DBlurEffectWidget::LightColor);
    // Restores what initTestCase() set, because the helper is shared and the setting is not
    // renewed before each test.
    helper->setWindowManagerFeatures(false, false);
}

void TestIgnoreUpdatesDialog::closeOnlyHides()
{
    QWidget window;
    QPointer<IgnoreUpdatesDialog> dialog = new IgnoreUpdatesDialog(&window);
    dialog->slotAddItem(app(QStringLiteral("paint:1")));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    QVERIFY(dialog->isHidden());
    // Carries out deletions that were merely scheduled. Without this step a dialog that deletes
    // itself on closing would still look alive in the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog);
    // The rows survive closing too, so the dialog can be shown again without being filled anew.
    QCOMPARE(keysOf(*dialog), QStringList{QStringLiteral("paint:1")});
}

void TestIgnoreUpdatesDialog::pictures()
{
    // The empty view is saved first, since the same dialog is filled with rows for the second
    // picture.
    IgnoreUpdatesDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("ignoreupdates-empty")));

    const QList<std::pair<QString, QString>> apps{
        {QStringLiteral("org.prism.paint:1"), QStringLiteral("Prism Paint")},
        {QStringLiteral("net.inkpad.notes:1"), QStringLiteral("Inkpad Notes")},
        {QStringLiteral("io.tidewave.music:2"), QStringLiteral("Tidewave Music")},
    };
    for (const auto &entry : apps) {
        StoreService::_AppBriefInfo info = app(entry.first, entry.second);
        info.icon_url = kIcon;
        dialog.slotAddItem(info);
    }
    // Icons load in the background. Saving before none is waiting could put placeholders that are
    // still to be replaced into the picture.
    QTRY_COMPARE(CSingleton<picAsynLoading>::getInstace()->waitingCount(), 0);
    QVERIFY(WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("ignoreupdates-rows")));
}

QTEST_MAIN(TestIgnoreUpdatesDialog)
#include "tst_ignoreupdatesdialog.moc"
