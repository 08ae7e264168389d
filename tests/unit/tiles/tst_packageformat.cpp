/*
 * Drives the button that picks a package format, and the small badges that show a format or a
 * mode, mostly through scripts. A Step pairs an input string with the state text expected after
 * it: one callable turns the input into a call on the widget, another writes the widget's state as
 * a line, and runSteps takes both. init() and cleanup() surround every data row, so a script
 * starts with a new button and an empty record of picks. The edition is set for the whole process,
 * so a test that switches it has to switch it back.
 */
#include "controls/apptypebutton.h"
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "tilestest.h"
#include "widgetpictures.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestPackageFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs the private slots as tests in the order declared here, treating the first three
    // as fixtures and the `_data` ones as table builders. Helpers therefore belong in the plain
    // private section below.
    void initTestCase();
    void init();
    void cleanup();
    void formatButton_data();
    void formatButton();
    void formatButtonShape();
    void formatBadge_data();
    void formatBadge();
    void modeBadge_data();
    void modeBadge();
    void badgeScript_data();
    void badgeScript();
    void modeBadgeLooks();
    void nativeIconFollowsTheEdition();
    void pictures();

private:
    void applyToButton(const QString &input);
    QString buttonState() const;

    // The version file the edition is read from lives in here, so the directory has to last as
    // long as the test object.
    QTemporaryDir m_dir;
    std::unique_ptr<AppTypeButton> m_button;
    // Declared after the button it listens to, so it is also destroyed before it.
    std::unique_ptr<QSignalSpy> m_picks;
    // Null until a script's first step builds it with "mode-badge" or "format-badge"; the inputs
    // "mode" and "format" need that step before them.
    std::unique_ptr<AppTypeIdentifier> m_badge;
};

void TestPackageFormat::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // The baseline edition, set before any badge exists because the native icon depends on it.
    QVERIFY(TilesTest::useEdition(m_dir, QStringLiteral("Professional")));
}

void TestPackageFormat::init()
{
    m_button = std::make_unique<AppTypeButton>();
    // Attached after construction, so the record covers what happens to a finished button.
    m_picks = std::make_unique<QSignalSpy>(m_button.get(), &AppTypeButton::notifySelectPackageType);
}

void TestPackageFormat::cleanup()
{
    // Runs after failed rows too, so nothing carries over. In rows that built no badge the last
    // reset() acts on null, which is harmless.
    m_picks.reset();
    m_button.reset();
    m_badge.reset();
}

// Formats travel as numbers, 1 for deb and 2 for Quillset. `picked` grows through a row because
// the spy is not cleared between steps: "2,1" is Quillset first, deb second.
void TestPackageFormat::formatButton_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the format the button reads, the checked action, the menu's
    // entries in order and the formats reported.
    QTest::newRow("a new button reads deb, deb checked, menu empty")
        << QList<Step>{{"nothing", "shows=deb checked=deb menu=- picked=-"}};
    // Both orders are tried, so a menu with a fixed order of its own would fail one of the steps.
    QTest::newRow("the menu lists the offered formats in list order")
        << QList<Step>{{"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"menu 1 2", "shows=deb checked=deb menu=deb,Quillset picked=-"}};
    // The closing pick shows that an action taken out by "menu 1" and put back by "menu 2 1" still
    // triggers and reports.
    QTest::newRow("offering deb only leaves just deb, and both actions stay usable")
        << QList<Step>{{"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"menu 1", "shows=deb checked=deb menu=deb picked=-"},
                       {"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"pick Quillset", "shows=Quillset checked=Quillset menu=Quillset,deb picked=2"}};
    // In "3 2 0" just the 2 makes an entry. The button goes on reading deb although the menu does
    // not offer it.
    QTest::newRow("other values are ignored; a list without 1 or 2 leaves the menu empty")
        << QList<Step>{{"menu 3 0 -1", "shows=deb checked=deb menu=- picked=-"},
                       {"menu 3 2 0", "shows=deb checked=deb menu=Quillset picked=-"}};
    // A checkable action on its own would be unchecked by a second trigger; here the checked one
    // has to stay checked.
    QTest::newRow("picking the checked format reports nothing")
        << QList<Step>{{"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"pick deb", "shows=deb checked=deb menu=Quillset,deb picked=-"}};
    // Three picks give two reports: the repeated Quillset adds nothing, then deb adds the 1.
    QTest::newRow("picking the other format reports it once and makes it current")
        << QList<Step>{{"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"pick Quillset", "shows=Quillset checked=Quillset menu=Quillset,deb picked=2"},
                       {"pick Quillset", "shows=Quillset checked=Quillset menu=Quillset,deb picked=2"},
                       {"pick deb", "shows=deb checked=deb menu=Quillset,deb picked=2,1"}};
    // Once "current 2" has made Quillset current, picking it is no change and stays silent. The
    // unknown 7 falls back to deb.
    QTest::newRow("the page's setCurrentPackageType reports nothing")
        << QList<Step>{{"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"current 2", "shows=Quillset checked=Quillset menu=Quillset,deb picked=-"},
                       {"pick Quillset", "shows=Quillset checked=Quillset menu=Quillset,deb picked=-"},
                       {"current 7", "shows=deb checked=deb menu=Quillset,deb picked=-"}};
    // What is checked and what is offered are independent: with Quillset current and deb alone in
    // the menu, picking deb is a real change and reports 1.
    QTest::newRow("the current format is checked also while it is not offered")
        << QList<Step>{{"menu 1", "shows=deb checked=deb menu=deb picked=-"},
                       {"current 2", "shows=Quillset checked=Quillset menu=deb picked=-"},
                       {"pick deb", "shows=deb checked=deb menu=deb picked=1"}};
    // Guards against one more connection per setAppTypeMenu() call, which would turn the single
    // pick into "2,2,2".
    QTest::newRow("a menu offered again reports a pick once")
        << QList<Step>{{"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"menu 2 1", "shows=deb checked=deb menu=Quillset,deb picked=-"},
                       {"pick Quillset", "shows=Quillset checked=Quillset menu=Quillset,deb picked=2"}};
}

void TestPackageFormat::formatButton()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { applyToButton(input); }, [this](const QString &) { return buttonState(); });
}

// The checks in here return from this function alone: they record the failure, and control goes
// back to the caller.
void TestPackageFormat::applyToButton(const QString &input)
{
    // The first word is the verb and the rest its arguments: "menu 2 1" leaves "2" and "1", which
    // become the list {2, 1} in that order.
    QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.takeFirst();
    if (verb == QLatin1String("nothing"))
        return;
    if (verb == QLatin1String("menu")) {
        QList<int> formats;
        for (const QString &word : qAsConst(words))
            formats << word.toInt();
        m_button->setAppTypeMenu(formats);
    } else if (verb == QLatin1String("current")) {
        m_button->setCurrentPackageType(words.value(0).toInt());
    } else if (verb == QLatin1String("pick")) {
        // What a click on the menu entry does: the entry must be offered.
        QAction *entry = nullptr;
        // Searches the menu itself instead of asking for the button's two actions, so picking a
        // format that is not offered fails rather than triggering a hidden action.
        for (QAction *action : m_button->menu()->actions()) {
            if (action->text() == words.value(0))
                entry = action;
        }
        // Has to stand before trigger(), as `entry` is still null when no text matched.
        QVERIFY2(entry, qPrintable(QLatin1String("not in the menu: ") + input));
        entry->trigger();
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

QString TestPackageFormat::buttonState() const
{
    QStringList menu;
    for (QAction *action : m_button->menu()->actions())
        menu << action->text();
    QStringList checked;
    // Read from the two actions, not from the menu, so a checked format shows up even while it is
    // not offered. Were both checked, the text would read "Quillset+deb" and match no row.
    for (QAction *action : {m_button->quillsetAction(), m_button->debAction()}) {
        if (action->isChecked())
            checked << action->text();
    }
    // One arg() call with all four strings fills the places in a single pass, so a percent sign
    // inside a text is not taken for a place.
    return QStringLiteral("shows=%1 checked=%2 menu=%3 picked=%4")
        .arg(m_button->text(), checked.isEmpty() ? QStringLiteral("-") : checked.join(QLatin1Char('+')),
             menu.isEmpty() ? QStringLiteral("-") : menu.join(QLatin1Char(',')), TilesTest::emissions(*m_picks));
}

void TestPackageFormat::formatButtonShape()
{
    QCOMPARE(m_button->size(), QSize(78, 32));
    QCOMPARE(m_button->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(m_button->popupMode(), QToolButton::InstantPopup);
    QVERIFY(m_button->menu());
    // The scripts' format numbers rest on these two values.
    QCOMPARE(m_button->quillsetAction()->data().toInt(), 2);
    QCOMPARE(m_button->debAction()->data().toInt(), 1);
    QVERIFY(m_button->quillsetAction()->isCheckable() && m_button->debAction()->isCheckable());
    QCOMPARE(m_button->currentPackageType(), 1);
}

void TestPackageFormat::formatBadge_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("face");

    QTest::newRow("Quillset: 46 wide, named") << 2 << QSize(46, 16) << QStringLiteral("Quillset") << true;
    QTest::newRow("deb: 32 wide, named") << 1 << QSize(32, 16) << QStringLiteral("deb") << true;
    QTest::newRow("no format: 32 wide, empty and transparent") << 0 << QSize(32, 16) << QString() << false;
    // -1 and 3 lie just outside the known values on either side. The badge shows nothing for them,
    // yet pkgInstallMode() must return them unchanged.
    QTest::newRow("negative: empty and transparent") << -1 << QSize(32, 16) << QString() << false;
    QTest::newRow("unknown format: empty and transparent") << 3 << QSize(32, 16) << QString() << false;
}

void TestPackageFormat::formatBadge()
{
    QFETCH(int, format);
    QFETCH(QSize, size);
    QFETCH(QString, text);
    QFETCH(bool, face);

    // Built for the format, and set to it from a badge built empty: the same.
    AppTypeIdentifier built{AppTypeIdentifier::PkgInstallMode(format)};
    // Starts empty at 32 px, so for format 2 the setter also has to widen the badge to 46.
    AppTypeIdentifier set{AppTypeIdentifier::PkgInstallMode(0)};
    set.setPkgInstallMode(format);
    for (const AppTypeIdentifier *badge : {&built, &set}) {
        QCOMPARE(badge->size(), size);
        QCOMPARE(badge->text(), text);
        QCOMPARE(badge->showsText(), !text.isEmpty());
        QCOMPARE(badge->hasFace(), face);
        QVERIFY(!badge->showsIcon());
        // The kind that was not asked for keeps its "none": -1 for the mode, because 0 is the
        // native mode, and 0 for the format.
        QCOMPARE(badge->packageMode(), -1);
        QCOMPARE(badge->pkgInstallMode(), format);
    }
    // Alpha 0 over the whole badge proves that no pixel is drawn, which hasFace() alone would not.
    if (!face)
        QCOMPARE(TilesTest::strongestAlpha(TilesTest::render(&built), built.rect()), 0);
}

void TestPackageFormat::modeBadge_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shown");

    QTest::newRow("native") << 0 << true;
    QTest::newRow("Windows") << 1 << true;
    QTest::newRow("Android") << 2 << true;
    QTest::newRow("none") << -1 << false;
    QTest::newRow("unknown") << 3 << false;
}

void TestPackageFormat::modeBadge()
{
    QFETCH(int, mode);
    QFETCH(bool, shown);

    AppTypeIdentifier built{AppTypeIdentifier::PackageMode(mode)};
    AppTypeIdentifier set{AppTypeIdentifier::PackageMode(-1)};
    set.setPackageMode(mode);
    for (const AppTypeIdentifier *badge : {&built, &set}) {
        // The width stays 32 whatever the mode; the name Quillset is what widens a badge.
        QCOMPARE(badge->size(), QSize(32, 16));
        QCOMPARE(badge->showsIcon(), shown);
        QCOMPARE(badge->hasFace(), shown);
        QVERIFY(!badge->showsText());
        QCOMPARE(badge->packageMode(), mode);
        QCOMPARE(badge->pkgInstallMode(), 0);
    }
    const QImage picture = TilesTest::render(&built);
    // Checks both directions at once: something is drawn for modes 0 to 2 and nothing for -1 and
    // 3.
    QCOMPARE(TilesTest::strongestAlpha(picture, built.rect()) > 0, shown);
}

void TestPackageFormat::badgeScript_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: size, what is shown (the icon wins over the name) and whether
    // the faint face is drawn: the setter called last decides it.
    QTest::newRow("an entry's mode badge: empty, then the record's mode, then hidden mode")
        << QList<Step>{{"mode-badge -1", "size=32x16 icon=no text=- face=no"},
                       {"mode 1", "size=32x16 icon=yes text=- face=yes"},
                       {"mode -1", "size=32x16 icon=no text=- face=no"}};
    QTest::newRow("an entry's format badge: empty, Quillset, deb, none")
        << QList<Step>{{"format-badge 0", "size=32x16 icon=no text=- face=no"},
                       {"format 2", "size=46x16 icon=no text=Quillset face=yes"},
                       {"format 1", "size=32x16 icon=no text=deb face=yes"},
                       {"format 0", "size=32x16 icon=no text=- face=no"}};
    // "mode 5" removes the icon and the face but leaves name and width. The final "format 2"
    // repeats the format already set and must still bring the face back, so a setter that returns
    // early on an equal value would fail here.
    QTest::newRow("the icon wins when one badge is given both")
        << QList<Step>{{"format-badge 2", "size=46x16 icon=no text=Quillset face=yes"},
                       {"mode 2", "size=46x16 icon=yes text=Quillset face=yes"},
                       {"mode 5", "size=46x16 icon=no text=Quillset face=no"},
                       {"format 2", "size=46x16 icon=no text=Quillset face=yes"}};
}

void TestPackageFormat::badgeScript()
{
    QFETCH(QList<Step>, steps);
    const auto apply = [this](const QString &input) {
        const QStringList words = input.split(QLatin1Char(' '));
        const int value = words.value(1).toInt();
        // Assigning a new badge deletes the one before it. The enum type of the argument, not its
        // number, selects the constructor.
        if (words.value(0) == QLatin1String("mode-badge"))
            m_badge = std::make_unique<AppTypeIdentifier>(AppTypeIdentifier::PackageMode(value));
        else if (words.value(0) == QLatin1String("format-badge"))
            m_badge = std::make_unique<AppTypeIdentifier>(AppTypeIdentifier::PkgInstallMode(value));
        else if (words.value(0) == QLatin1String("mode"))
            m_badge->setPackageMode(value);
        else if (words.value(0) == QLatin1String("format"))
            m_badge->setPkgInstallMode(value);
        else
            QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    };
    const auto state = [this](const QString &) {
        const auto yes = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
        // A chained arg() fills the lowest place left, so width and height take %1 and %2 before
        // the three strings take the rest.
        return QStringLiteral("size=%1x%2 icon=%3 text=%4 face=%5")
            .arg(m_badge->width())
            .arg(m_badge->height())
            .arg(yes(m_badge->showsIcon()), m_badge->text().isEmpty() ? QStringLiteral("-") : m_badge->text(),
                 yes(m_badge->hasFace()));
    };
    runSteps(steps, apply, state);
}

void TestPackageFormat::modeBadgeLooks()
{
    // The Windows icon at 45 % of the ink on a 5 % rounded face.
    AppTypeIdentifier badge{AppTypeIdentifier::WindowsMode};
    const QImage picture = TilesTest::render(&badge);
    // (4, 8) is halfway down and left of the icon, so it holds the bare face: 0.05 * 255 = 12.75,
    // rounded to 13.
    QCOMPARE(qAlpha(picture.pixel(4, 8)), qRound(0.05 * 255));
    QCOMPARE(qAlpha(picture.pixel(0, 0)) < qAlpha(picture.pixel(4, 8)), true); // a rounded corner
    // The 16 px icon sits in the middle of the 32 px badge: (32 - 16) / 2 = 8.
    const int icon = TilesTest::strongestAlpha(picture, QRect(8, 0, 16, 16));
    // 0.45 over the face, within the rounding of antialiased edges.
    const int expected = qRound(255 * (0.45 + 0.05 * 0.55));
    // The icon covers 45 % and the face shows through the other 55 %: 0.45 + 0.0275 = 0.4775,
    // times 255 is about 122, so 119 to 125 pass.
    QVERIFY2(qAbs(icon - expected) <= 3, qPrintable(QString::number(icon)));
    QCOMPARE(TilesTest::strongestAlpha(picture, QRect(0, 0, 8, 16)), qRound(0.05 * 255));
}

void TestPackageFormat::nativeIconFollowsTheEdition()
{
    AppTypeIdentifier badge{AppTypeIdentifier::NativeMode};
    const QImage professional = TilesTest::render(&badge);
    QVERIFY(TilesTest::useEdition(m_dir, QStringLiteral("Community")));
    // Sets the mode it already has: the setter must choose the icon anew even when the number is
    // unchanged.
    badge.setPackageMode(0);
    const QImage community = TilesTest::render(&badge);
    // Restored before the comparison, because a failing QVERIFY leaves the function and the tests
    // after it would run as Community.
    QVERIFY(TilesTest::useEdition(m_dir, QStringLiteral("Professional")));
    QVERIFY(professional != community);
    badge.setPackageMode(0);
    // An identical picture after the way back shows that the edition made the difference, not
    // chance between two renderings.
    QCOMPARE(TilesTest::render(&badge), professional);
}

void TestPackageFormat::pictures()
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *button = new AppTypeButton(&host);
    layout->addWidget(button);
    for (int mode : {0, 1, 2})
        layout->addWidget(new AppTypeIdentifier(AppTypeIdentifier::PackageMode(mode), &host));
    for (int format : {1, 2})
        layout->addWidget(new AppTypeIdentifier(AppTypeIdentifier::PkgInstallMode(format), &host));
    // The empty badge keeps its 32 px in the row while drawing nothing.
    layout->addWidget(new AppTypeIdentifier(AppTypeIdentifier::PackageMode(-1), &host));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("packageformat-deb-and-badges")));
    // Changed after the first picture, which is meant to show the button reading deb.
    button->setCurrentPackageType(2);
    QVERIFY(WidgetPictures::saveInBothPalettes(button, QStringLiteral("packageformat-button-quillset")));
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPackageFormat)
#include "tst_packageformat.moc"
