/*
 * Drives a real category list view against a picture cache that downloads nothing, and compares
 * its rows, painted pixels, tooltip and scroll position with literal values. Icons arrive when a
 * test emits the cache's finished signal by hand; the rows are then read back through the model.
 * Input tests run scripts in which one function performs a step and another puts the view's state
 * into words to compare. The cache serves the whole run, while the view and its signal spy are new
 * for each test and are destroyed before the cache, to which the view was given a plain pointer.
 */
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "controls/allkindsinfolistview.h"
#include "display/utils_display.h"

#include <QFile>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// One path sits at the root with a fill, the other inside a group without one. Recolouring that
// missed nested paths, or only replaced fills already present, would leave the second path wrong.
const QByteArray kIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M2 2h20v20H2z\" fill=\"#000000\"/><g><path d=\"M6 6h12v12H6z\"/></g></svg>";

const QString kGames = QStringLiteral("http://127.0.0.1:9/icons/games.svg");
const QString kTools = QStringLiteral("http://127.0.0.1:9/icons/tools.svg");

// Sets the two fields these tests read back; the rest of the entry keeps what its default
// construction gives.
StoreService::_Total_Category category(const QString &name, const QString &icon)
{
    StoreService::_Total_Category entry;
    entry.name = name;
    entry.image_url = icon;
    return entry;
}

// The returned struct is a copy, but a QDomDocument is a handle to a shared tree. The copy's icon
// document is therefore the row's own, and shows what a paint changed in it.
KindInfoData rowData(const AllKindsInfoListview &list, int row)
{
    return list.model()->index(row, 0).data(Qt::DisplayRole).value<KindInfoData>();
}

// The fills of the document's paths, in document order.
QStringList fills(const QDomDocument &document)
{
    // A path without a fill attribute gives an empty string, so the list has one item for each
    // path, nested ones included.
    QStringList found;
    const QDomNodeList paths = document.elementsByTagName(QStringLiteral("path"));
    for (int i = 0; i < paths.size(); ++i)
        found << paths.at(i).toElement().attribute(QStringLiteral("fill"));
    return found;
}

} // namespace

// The category strip's list: rows with the names and icon addresses, icons
// from the picture cache recoloured at every paint, and the strip's input rules.
class TestCategoryList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest finds the slots by name: initTestCase and cleanupTestCase run once, init and cleanup
    // around every test and again for each row of a _data table. No test sees the rows or signals
    // of another.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void rowsNameTheirCategories();
    void oneAnswerFillsEveryRowOfItsIcon();
    void iconsThroughThePictureCache();
    void selectedIconTakesTheAccent_data();
    void selectedIconTakesTheAccent();
    void cellParts();
    void longNameTooltip();
    void input_data();
    void input();
    void pictures();

private:
    void answer(const QString &url);
    void apply(const QString &input);
    QString state() const;

    // Declared before the cache so that it is destroyed after it: the cache's folder lies inside
    // this one, which is removed from disk with the object.
    QTemporaryDir m_folder;
    QString m_iconPath;
    std::unique_ptr<ImageManager> m_cache;
    std::unique_ptr<AllKindsInfoListview> m_list;
    std::unique_ptr<QSignalSpy> m_changes;
};

void TestCategoryList::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QVERIFY(m_folder.isValid());
    m_iconPath = m_folder.filePath(QStringLiteral("icon.svg"));
    QFile file(m_iconPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kIconSvg);
    // Closing flushes the text to disk, as the list is later handed only the path.
    file.close();
    // No pool: the web addresses here are never fetched, the test answers them.
    m_cache = std::make_unique<ImageManager>(m_folder.filePath(QStringLiteral("cache")), nullptr);
}

void TestCategoryList::init()
{
    m_list = std::make_unique<AllKindsInfoListview>(m_cache.get(), nullptr);
    // Sets the cell width: the size hint and the grid are expected to be 150 x 40 afterwards.
    m_list->setStatus(150);
    m_list->resize(600, 40);
    m_changes = std::make_unique<QSignalSpy>(m_list.get(), &AllKindsInfoListview::itemChanged);
    // Games and Arcade share one address, Tools has its own and Office has none. One answer for
    // the games icon must therefore reach rows 0 and 2 and leave rows 1 and 3 alone.
    QList<StoreService::_Total_Category> categories{category(QStringLiteral("Games"), kGames),
                                                    category(QStringLiteral("Tools"), kTools),
                                                    category(QStringLiteral("Arcade"), kGames),
                                                    category(QStringLiteral("Office"), QString())};
    m_list->addData(categories);
}

void TestCategoryList::cleanup()
{
    // The spy watches the list and the list holds the cache's pointer, so they go in that order,
    // with the cache left for cleanupTestCase.
    m_changes.reset();
    m_list.reset();
    QToolTip::hideText();
}

void TestCategoryList::cleanupTestCase()
{
    m_cache.reset();
}

// Plays the cache's part for one address: every row with that address should then hold the icon
// file's document.
void TestCategoryList::answer(const QString &url)
{
    Q_EMIT m_cache->sigDownloadImageFinished(url, QSize(0, 0), m_iconPath, QImage());
    // A queued connection would leave the slot waiting as a MetaCall event. Delivering it here
    // lets the caller read the rows at once, without running the event loop.
    QCoreApplication::sendPostedEvents(m_list.get(), QEvent::MetaCall);
}

void TestCategoryList::rowsNameTheirCategories()
{
    QCOMPARE(m_list->rowCount(), 4);
    QCOMPARE(m_list->accessibleName(), QStringLiteral("AllKindsInfoListView"));
    QStringList rows;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const QModelIndex index = m_list->model()->index(row, 0);
        const KindInfoData data = rowData(*m_list, row);
        // The four strings go in with one arg call, so a percent sign in a name could not be taken
        // for a later placeholder. The last part address section gives the file name alone, and
        // nothing for Office, hence the two spaces in its expected line.
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(index.data(Qt::AccessibleTextRole).toString(), index.data(Qt::AccessibleDescriptionRole).toString(),
                         data.name, data.iconUrl.section(QLatin1Char('/'), -1))
                    .arg(data.iconDocument.isNull() ? QStringLiteral("no-icon") : QStringLiteral("icon"));
        QVERIFY(!m_list->model()->item(row)->isEditable());
    }
    QCOMPARE(rows, QStringList({"AllKindsInfoListViewItem_0 Games Games games.svg no-icon",
                                "AllKindsInfoListViewItem_1 Tools Tools tools.svg no-icon",
                                "AllKindsInfoListViewItem_2 Arcade Arcade games.svg no-icon",
                                "AllKindsInfoListViewItem_3 Office Office  no-icon"}));
    // Rows added later number on.
    QList<StoreService::_Total_Category> more{category(QStringLiteral("Music"), kTools)};
    m_list->addData(more);
    QCOMPARE(m_list->model()->index(4, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("AllKindsInfoListViewItem_4"));
    QCOMPARE(m_list->delegate()->sizeHint(QStyleOptionViewItem(), m_list->model()->index(0, 0)), QSize(150, 40));
    QCOMPARE(m_list->gridSize(), QSize(150, 40));
}

void TestCategoryList::oneAnswerFillsEveryRowOfItsIcon()
{
    answer(kGames);
    // Before any paint the document is as the file has it: the root path's black, then the nested
    // path's missing fill.
    QCOMPARE(fills(rowData(*m_list, 0).iconDocument), QStringList({"#000000", ""}));
    QVERIFY(!rowData(*m_list, 2).iconDocument.isNull());
    QVERIFY(rowData(*m_list, 1).iconDocument.isNull());
    QVERIFY(rowData(*m_list, 3).iconDocument.isNull());
    // Each row keeps a document of its own, so one row's colour is not another's.
    QVERIFY(rowData(*m_list, 0).iconDocument != rowData(*m_list, 2).iconDocument);

    // An answer whose file is not an icon fills nothing.
    Q_EMIT m_cache->sigDownloadImageFinished(kTools, QSize(0, 0), m_folder.filePath(QStringLiteral("none.svg")), QImage());
    // Without this delivery the row would be empty merely because the answer had not arrived, and
    // the check below would prove nothing.
    QCoreApplication::sendPostedEvents(m_list.get(), QEvent::MetaCall);
    QVERIFY(rowData(*m_list, 1).iconDocument.isNull());
}

void TestCategoryList::iconsThroughThePictureCache()
{
    // The cache reads resource addresses itself and answers them.
    const QString icon = QStringLiteral(":/images/star.svg");
    // Replaces the list from init, whose web addresses are of no use here. The spy watched that
    // old list, so this test cannot count signals with it.
    m_list = std::make_unique<AllKindsInfoListview>(m_cache.get(), nullptr);
    QList<StoreService::_Total_Category> categories{category(QStringLiteral("Games"), icon),
                                                    category(QStringLiteral("Arcade"), icon)};
    m_list->addData(categories);
    // The answer comes in the cache's own time, so the event loop runs until both rows have their
    // icon or the wait times out.
    QTRY_VERIFY(!rowData(*m_list, 0).iconDocument.isNull() && !rowData(*m_list, 1).iconDocument.isNull());
}

void TestCategoryList::selectedIconTakesTheAccent_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("iconFill");
    const int enabled = int(QStyle::State_Enabled);
    const int active = int(QStyle::State_Active);
    const int selected = int(QStyle::State_Selected);
    // Each palette group gets a different highlight in the test, so the fill tells which group the
    // delegate chose: blue for active, green for inactive, red for disabled.
    QTest::newRow("selected, active") << (enabled | active | selected) << "#0081ff";
    QTest::newRow("selected, inactive") << (enabled | selected) << "#00ff00";
    // Leaving out State_Enabled is what makes the cell disabled.
    QTest::newRow("selected, disabled") << selected << "#ff0000";
    QTest::newRow("not selected: the window's ink") << (enabled | active) << "#000000";
}

void TestCategoryList::selectedIconTakesTheAccent()
{
    QFETCH(int, state);
    answer(kGames);
    QStyleOptionViewItem option;
    // Must come before the lines below, since it fills in the widget's own rectangle, state and
    // palette and would overwrite them.
    option.initFrom(m_list.get());
    option.rect = QRect(0, 0, 150, 40);
    option.state = QStyle::State(state);
    option.palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 129, 255));
    option.palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0, 255, 0));
    option.palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(255, 0, 0));
    QImage image(150, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The paint writes the colour into the row's own document, which is why the fills are read
    // from the model afterwards. In the unselected case the nested path goes from no fill to
    // black, so even there a missed recolouring shows.
    m_list->delegate()->paint(&painter, option, m_list->model()->index(0, 0));
    painter.end();
    // Every path is recoloured, the root's too.
    const QString fill = fills(rowData(*m_list, 0).iconDocument).join(QLatin1Char(','));
    QFETCH(QString, iconFill);
    QCOMPARE(fill, iconFill + QLatin1Char(',') + iconFill);
    // The icon's square holds its colour.
    QCOMPARE(image.pixelColor(23 + 12, 20).name(), iconFill);
}

void TestCategoryList::cellParts()
{
    // A cell away from the origin shows up any part that forgets the cell's offset.
    const QRect cell(10, 40, 150, 40);
    // The icon starts 23 in from the cell's left, 10 + 23 = 33, and is centred in height, 40 + (40
    // - 24) / 2 = 48.
    QCOMPARE(AllKindsInfoDelegate::iconRect(cell), QRect(33, 48, 24, 24));
    QCOMPARE(AllKindsInfoDelegate::hoverRect(cell), QRect(25, 41, 127, 38));
    QFont font;
    font.setPixelSize(15);
    const int line = QFontMetrics(font).height();
    const QRect text = AllKindsInfoDelegate::textRect(cell, font);
    QCOMPARE(text.left(), 10 + 55);
    // QRect::right() is the last pixel inside, here 10 + 150 - 1 = 159. The text's last pixel is
    // thus 144, which with a left of 65 makes it 80 wide.
    QCOMPARE(text.right() + 1, cell.right() - 14);
    QCOMPARE(text.top(), 40 + (40 - line) / 2);
    QCOMPARE(text.height(), line);
}

void TestCategoryList::longNameTooltip()
{
    const QString name = QStringLiteral("Development tools, editors and everything a programmer needs on a long day");
    QList<StoreService::_Total_Category> categories{category(name, kTools)};
    m_list->addData(categories);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    // Row 4 is the one just added, after the four from init. The list is shown first so that the
    // row has a laid out rectangle.
    const QModelIndex index = m_list->model()->index(4, 0);
    const QRect cell = m_list->visualRect(index);
    QHelpEvent help(QEvent::ToolTip, cell.center(), m_list->viewport()->mapToGlobal(cell.center()));
    QStyleOptionViewItem option;
    option.rect = cell;
    QVERIFY(m_list->delegate()->helpEvent(&help, m_list.get(), option, index));
    QCOMPARE(QToolTip::text(), Utils::getlineFeedString(name));
    QVERIFY(QToolTip::text().contains(QLatin1Char('\n')));
    // Other help events are the base delegate's.
    QHelpEvent whatsThis(QEvent::WhatsThis, cell.center(), m_list->viewport()->mapToGlobal(cell.center()));
    QVERIFY(!m_list->delegate()->helpEvent(&whatsThis, m_list.get(), option, index));
}

void TestCategoryList::input_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // States: the current row and the itemChanged signals as "current<previous";
    // the shown list has taken focus, which made its first row current.
    QTest::newRow("Left and Right move, Up and Down do nothing") << QList<Step>{
        {"click 1", "current 1, changes 1<0"},
        {"key Right", "current 2, changes 1<0 2<1"},
        {"key Left", "current 1, changes 1<0 2<1 1<2"},
        {"key Down", "current 1, changes 1<0 2<1 1<2"},
        {"key Up", "current 1, changes 1<0 2<1 1<2"},
    };
    // A step's signals are added to those before it, so a click that selects nothing is seen as an
    // unchanged list, not as an empty one.
    QTest::newRow("a right or middle click selects nothing") << QList<Step>{
        {"right click 2", "current 0, changes -"},
        {"middle click 1", "current 0, changes -"},
        {"click 2", "current 2, changes 2<0"},
        {"right click 0", "current 2, changes 2<0"},
    };
    // The wheel is tried before expanding and after collapsing as well, which shows that the list
    // had room to scroll and that only the expanded state held it still.
    QTest::newRow("expanded, the wheel does not scroll") << QList<Step>{
        {"narrow", "scroll 0"},
        {"wheel", "scroll >0"},
        {"top", "scroll 0"},
        {"expand", "-"},
        {"wheel", "scroll 0"},
        {"collapse", "-"},
        {"wheel", "scroll >0"},
    };
}

void TestCategoryList::input()
{
    QFETCH(QList<Step>, steps);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QCOMPARE(m_list->currentIndex().row(), 0);
    // Drops the signal sent when focus made row 0 current, so the scripts count only their own
    // changes.
    m_changes->clear();
    runSteps(steps, [this](const QString &input) { apply(input); },
             [this](const QString &expected) {
                 // The expected text chooses what is read. An exact scroll value would depend on
                 // the step a wheel notch makes, so any movement counts the same.
                 if (expected.startsWith(QLatin1String("scroll"))) {
                     const int value = m_list->verticalScrollBar()->value();
                     return value == 0 ? QStringLiteral("scroll 0") : QStringLiteral("scroll >0");
                 }
                 return state();
             });
}

void TestCategoryList::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    auto rowCentre = [this](int row) { return m_list->visualRect(m_list->model()->index(row, 0)).center(); };
    if (words.value(0) == QLatin1String("click")) {
        // Mouse input goes to the viewport, whose coordinates visualRect uses, while keys go to
        // the view itself.
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, rowCentre(words.value(1).toInt()));
    } else if (words.value(1) == QLatin1String("click")) {
        const Qt::MouseButton button = WidgetKit::buttonNamed(words.value(0));
        QTest::mouseClick(m_list->viewport(), button, {}, rowCentre(words.value(2).toInt()));
    } else if (words.value(0) == QLatin1String("key")) {
        const QString key = words.value(1);
        const Qt::Key code = key == QLatin1String("Right") ? Qt::Key_Right
            : key == QLatin1String("Left")                 ? Qt::Key_Left
            : key == QLatin1String("Up")                   ? Qt::Key_Up
                                                           : Qt::Key_Down;
        QTest::keyClick(m_list.get(), code);
    } else if (input == QLatin1String("narrow")) {
        // Two cells a line, one line shown: the other rows lie below.
        m_list->resize(300, 40);
        // Lays the rows out now instead of at a later event, so the scroll range is already right
        // for the wheel step that follows.
        m_list->doItemsLayout();
        QCoreApplication::sendPostedEvents();
        QVERIFY(m_list->verticalScrollBar()->maximum() > 0);
    } else if (input == QLatin1String("wheel")) {
        const QPointF at(10, 10);
        // An angle of -120 is one notch towards the user, which scrolls down, away from the start.
        QWheelEvent wheel(at, m_list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_list->viewport(), &wheel);
    } else if (input == QLatin1String("top")) {
        m_list->verticalScrollBar()->setValue(0);
    } else if (input == QLatin1String("expand") || input == QLatin1String("collapse")) {
        m_list->setIsExpanded(input == QLatin1String("expand"));
    } else {
        // A misspelt step fails here instead of passing as an input that changed nothing.
        QFAIL(qPrintable(QStringLiteral("unknown input: ") + input));
    }
}

QString TestCategoryList::state() const
{
    QStringList changes;
    // An invalid index has row -1, so a first selection with nothing before it would read "0<-1".
    for (const QList<QVariant> &call : *m_changes)
        changes << QStringLiteral("%1<%2").arg(call.value(0).toModelIndex().row()).arg(call.value(1).toModelIndex().row());
    return QStringLiteral("current %1, changes %2")
        .arg(m_list->currentIndex().row())
        .arg(changes.isEmpty() ? QStringLiteral("-") : changes.join(QLatin1Char(' ')));
}

void TestCategoryList::pictures()
{
    // Both addresses are answered so that the three rows that name an icon are drawn with it.
    answer(kGames);
    answer(kTools);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_list.get(), QStringLiteral("categorylist-icons")));
    m_list->setCurrentIndex(m_list->model()->index(1, 0));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_list.get(), QStringLiteral("categorylist-second-selected")));
}

// The class with Q_OBJECT is defined in this source, so its moc output has to be included after it
// for the test to link.
QTEST_MAIN(TestCategoryList)
#include "tst_categorylist.moc"
