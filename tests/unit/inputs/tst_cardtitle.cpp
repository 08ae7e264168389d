/*
 * Shows a CardTitle in a small host window and compares it, after each scripted input, with a
 * one-line description of what is visible. Rows of steps go through runSteps(), which calls
 * apply() to change or click the widget and state() to describe the result. Child widgets are
 * found by their accessible names, so those names are part of what the tests rely on. Every row
 * gets a new host, title and pair of signal spies, while the child flag and the palette type are
 * process-wide and are put back.
 */
#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "display/utils_display.h"
#include "scriptsteps.h"
#include "widgetpictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <rvk/gui/dguiapplicationhelper.h>

#include <QtTest>

#include <memory>

class TestCardTitle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void script_data();
    void script();
    void childrenAreNamed();
    void defaultColourFollowsTheTheme();
    void pictures();

private:
    void apply(const QString &input);
    QString state() const;
    // Searches all descendants of the title by type and accessible name, and returns null when
    // none matches. Asking for QWidget finds a child whatever its exact class.
    template <typename T>
    T *child(const char *name) const
    {
        for (T *candidate : m_title->findChildren<T *>()) {
            if (candidate->accessibleName() == QLatin1String(name))
                return candidate;
        }
        return nullptr;
    }

    QTemporaryDir m_data;
    // Owns the title through the Qt parent relation, so m_title is a plain pointer that is valid
    // only while the host exists.
    std::unique_ptr<QWidget> m_host;
    CardTitle *m_title = nullptr;
    // The spies need the title when they are constructed, so init() creates them per row; their
    // counts therefore start at 0 in each script.
    std::unique_ptr<QSignalSpy> m_checks;
    std::unique_ptr<QSignalSpy> m_viewAlls;
};

void TestCardTitle::initTestCase()
{
    // The icon asks the picture cache, which keeps its folder below here.
    QVERIFY(m_data.isValid());
    // Has to happen before the first title is created, so that the cache folder lands in the
    // temporary directory and not in the user's own data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
}

void TestCardTitle::cleanupTestCase()
{
    // The cache is destroyed while the application and the temporary folder still exist, rather
    // than at some point during program exit.
    CSingleton<ImageManager>::destroyInstance();
}

void TestCardTitle::init()
{
    Utils::setBIsYoungster(false);
    m_host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_host.get());
    m_title = new CardTitle(m_host.get());
    layout->addWidget(m_title);
    // The stretch takes up the spare height of the host, so the title is not pulled taller than it
    // needs.
    layout->addStretch();
    m_host->resize(600, 80);
    m_checks = std::make_unique<QSignalSpy>(m_title, &CardTitle::sig_checkBoxClicked);
    m_viewAlls = std::make_unique<QSignalSpy>(m_title, &CardTitle::sig_catAllButtonClicked);
    m_host->show();
    // The clicks and geometry checks need a window that is really on screen, so the test waits for
    // it instead of trusting show().
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestCardTitle::cleanup()
{
    // The spies go before the host because they watch the title, which the host deletes along with
    // itself.
    m_checks.reset();
    m_viewAlls.reset();
    m_host.reset();
    Utils::setBIsYoungster(false);
}

void TestCardTitle::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // setData's arguments: icon (- for none), title, font size, colour
    // (- for invalid), count, check box (check/-), bold (bold/-).
    // state: the row, the check box and the icon holders, the title with its
    // font style and size and its ink (colour/alpha), the count, the
    // view-all button and the clicks reported (check box, view all).
    QTest::newRow("invalid colour and font size 0: regular 20, black at 0.85")
        << QList<Step>{{"data - Apps 0 - 12 - -",
                        "row=shown check=hidden icon=hidden title=Apps font=Regular/20 ink=#000000/217 count=(12) viewall=shown clicks=0/0"}};
    // Font size 0 asks for the default, which is 20 normally and 24 for a child account. The child
    // step is not checked, since the title has no data yet.
    QTest::newRow("a child account reads 24")
        << QList<Step>{{"child", "-"},
                       {"data - Apps 0 - 3 - bold",
                        "row=shown check=hidden icon=hidden title=Apps font=Bold/24 ink=#000000/217 count=(3) viewall=shown clicks=0/0"}};
    // A given colour is used as it is, with full alpha 255, and not with the 217 of the default
    // ink.
    QTest::newRow("font size and colour as given")
        << QList<Step>{{"data - Ranking 16 #ff0000 5 - bold",
                        "row=shown check=hidden icon=hidden title=Ranking font=Bold/16 ink=#ff0000/255 count=(5) viewall=shown clicks=0/0"}};
    // The limit lies below zero: 0 is shown as (0), -1 hides the label, and a later 7 brings it
    // back.
    QTest::newRow("count 0 shows, a negative count hides")
        << QList<Step>{{"data - Apps 14 - 0 - -",
                        "row=shown check=hidden icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=(0) viewall=shown clicks=0/0"},
                       {"count -1",
                        "row=shown check=hidden icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=hidden viewall=shown clicks=0/0"},
                       {"count 7",
                        "row=shown check=hidden icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=(7) viewall=shown clicks=0/0"}};
    // The second call checks that setData() also takes things away: icon and check box must go
    // when they are no longer asked for.
    QTest::newRow("icon and check box show when asked")
        << QList<Step>{{"data :/images/star.svg Updates 14 - 2 check -",
                        "row=shown check=shown icon=shown title=Updates font=Regular/14 ink=#000000/217 count=(2) viewall=shown clicks=0/0"},
                       {"data - Updates 14 - 2 - -",
                        "row=shown check=hidden icon=hidden title=Updates font=Regular/14 ink=#000000/217 count=(2) viewall=shown clicks=0/0"}};
    // The input "title" has no second word, so an empty text is set. The count (1) must survive
    // while the row is hidden.
    QTest::newRow("an empty title hides the whole row, a title shows it again")
        << QList<Step>{{"data - Apps 14 - 1 - -",
                        "row=shown check=hidden icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=(1) viewall=shown clicks=0/0"},
                       {"title", "row=hidden"},
                       {"title Games",
                        "row=shown check=hidden icon=hidden title=Games font=Regular/14 ink=#000000/217 count=(1) viewall=shown clicks=0/0"}};
    // The click counts add up over the steps, going from 0/0 to 0/1 and then 1/1, so each click
    // must reach its own signal and leave the other alone.
    QTest::newRow("the view-all button hides and clicks")
        << QList<Step>{{"data - Apps 14 - 1 check -",
                        "row=shown check=shown icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=(1) viewall=shown clicks=0/0"},
                       {"click viewall",
                        "row=shown check=shown icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=(1) viewall=shown clicks=0/1"},
                       {"click check",
                        "row=shown check=shown icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=(1) viewall=shown clicks=1/1"},
                       {"viewall off",
                        "row=shown check=shown icon=hidden title=Apps font=Regular/14 ink=#000000/217 count=(1) viewall=hidden clicks=1/1"}};
}

void TestCardTitle::script()
{
    QFETCH(QList<Step>, steps);
    // The expected text is ignored because state() describes every field each time.
    runSteps(steps, [this](const QString &input) { apply(input); }, [this](const QString &) { return state(); });
}

// Turns one input line into a call on the title. Words are split at single blanks, so a title in a
// script cannot contain one; missing words read as empty text, or 0 where a number is wanted.
void TestCardTitle::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("data")) {
        // Maps "-" to a null string, which gives no icon and an invalid QColor. For example, "data
        // - Apps 0 - 12 - -" asks for title Apps, font size 0, no colour, count 12, no check box
        // and regular weight.
        const auto given = [&words](int i) { return words.value(i) == QLatin1String("-") ? QString() : words.value(i); };
        m_title->setData(given(1), words.value(2), words.value(3).toInt(), QColor(given(4)), words.value(5).toInt(),
                         words.value(6) == QLatin1String("check"), words.value(7) == QLatin1String("bold"));
    } else if (verb == QLatin1String("child")) {
        Utils::setBIsYoungster(true);
    } else if (verb == QLatin1String("count")) {
        m_title->setCountLabelNumber(words.value(1).toInt());
    } else if (verb == QLatin1String("title")) {
        m_title->setTitleText(words.value(1));
    } else if (verb == QLatin1String("viewall")) {
        m_title->catAllButtonShow(words.value(1) != QLatin1String("off"));
    } else if (verb == QLatin1String("click")) {
        QWidget *target = words.value(1) == QLatin1String("check")
                              ? static_cast<QWidget *>(m_title->getCheckBox())
                              : child<NoBearigCommandLinkButton>("CardTitleChildViewAllButton");
        // A check box reacts on its indicator and text, which can be narrower than the widget, so
        // the click goes near the left edge instead of the centre.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, target->height() / 2));
    } else {
        // Records the failure and returns; runSteps() then sees it and stops the script.
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

QString TestCardTitle::state() const
{
    // A hidden row is described by this alone, so the fields behind it do not matter in that step.
    if (m_title->isHidden())
        return QStringLiteral("row=hidden");
    // isHidden() tells whether the widget itself was hidden, regardless of its parents. A child
    // that cannot be found counts as hidden too.
    const auto shown = [](const QWidget *widget) { return widget && !widget->isHidden() ? QStringLiteral("shown") : QStringLiteral("hidden"); };
    const auto *title = child<ApplicationTextLabel>("CardTitleChildTitleLabel");
    const auto *count = child<QLabel>("CardTitleChildCountLabel");
    const QColor ink = title->palette().color(QPalette::WindowText);
    QString font = QStringLiteral("%1/%2").arg(title->font().styleName()).arg(title->font().pixelSize());
    // The count must share the title's font and ink. If it does not, the added words match no
    // expected row, so the step fails without needing a field of its own.
    if (count->font() != title->font() || count->palette().color(QPalette::WindowText) != ink)
        font += QStringLiteral("(count differs)");
    // Each arg() call fills the lowest markers still open, so the calls have to stay in the order
    // of the numbers from %1 to %10.
    return QStringLiteral("row=shown check=%1 icon=%2 title=%3 font=%4 ink=%5/%6 count=%7 viewall=%8 clicks=%9/%10")
        .arg(shown(child<QWidget>("CardTitleChildCheckBoxWidget")), shown(child<QWidget>("CardTitleChildIconWidget")),
             title->text(), font, ink.name())
        .arg(ink.alpha())
        .arg(count->isHidden() ? QStringLiteral("hidden") : count->text(),
             shown(child<QWidget>("CardTitleChildViewAllButton")))
        .arg(m_checks->count())
        .arg(m_viewAlls->count());
}

void TestCardTitle::childrenAreNamed()
{
    QCOMPARE(m_title->accessibleName(), QStringLiteral("CardTitle"));
    // child() depends on these names, so a renamed widget is reported here by the name that is
    // missing.
    for (const char *name : {"CardTitleChildCheckBoxWidget", "CardTitleChildCheckBoxWidgetChildCheckBox",
                             "CardTitleChildIconWidget", "CardTitleChildIconWidgetChildIconLabel", "CardTitleChildTitleLabel",
                             "CardTitleChildCountLabel", "CardTitleChildViewAllButton"})
        QVERIFY2(child<QWidget>(name), name);
    QCOMPARE(child<QWidget>("CardTitleChildIconWidgetChildIconLabel")->size(), QSize(36, 36));
    const QPalette box = m_title->getCheckBox()->palette();
    QCOMPARE(box.color(QPalette::Active, QPalette::WindowText), QColor(QStringLiteral("#BFBFBF")));
    QCOMPARE(box.color(QPalette::Disabled, QPalette::WindowText), QColor(QStringLiteral("#E5E5E5")));
    const QFont viewAll = child<QWidget>("CardTitleChildViewAllButton")->font();
    QCOMPARE(viewAll.pixelSize(), 14);
    QCOMPARE(viewAll.styleName(), Utils::getBoldFont().styleName());
    // The view-all button sits at the right end.
    m_title->setData(QString(), QStringLiteral("Apps"), 14, QColor(), 1, false, false);
    // Lays the widgets out at once, so the position below is not read from before setData().
    m_host->layout()->activate();
    const QWidget *button = child<QWidget>("CardTitleChildViewAllButton");
    // QRect::right() is the last pixel inside the rectangle, hence the 1: in a title 580 wide the
    // button must end at 579.
    QCOMPARE(button->geometry().right(), m_title->width() - 1);
}

// Without a colour of its own the title takes the window's ink, so that it
// stays readable on a dark window; a colour given stays.
void TestCardTitle::defaultColourFollowsTheTheme()
{
    using Rvk::Gui::DGuiApplicationHelper;
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    // The helper is shared by the whole process, so its palette type is saved here and put back at
    // the end.
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    const auto ink = [this] {
        const QColor colour = child<ApplicationTextLabel>("CardTitleChildTitleLabel")->palette().color(QPalette::WindowText);
        return QStringLiteral("%1/%2").arg(colour.name()).arg(colour.alpha());
    };
    helper->setPaletteType(DGuiApplicationHelper::LightType);
    // Delivers queued palette events now, without running an event loop, so the next check sees
    // their effect.
    QCoreApplication::sendPostedEvents();
    m_title->setData(QString(), QStringLiteral("Apps"), 20, QColor(), -1, false, true);
    // The default ink is black at 0.85 opacity: 0.85 times 255 is 216.75, which rounds to 217.
    QCOMPARE(ink(), QStringLiteral("#000000/217"));
    helper->setPaletteType(DGuiApplicationHelper::DarkType);
    QCoreApplication::sendPostedEvents();
    // No setData() call lies between the two checks, so the title has to follow the palette change
    // by itself, keeping the same alpha.
    QCOMPARE(ink(), QStringLiteral("#ffffff/217"));
    m_title->setData(QString(), QStringLiteral("Apps"), 20, QColor(QStringLiteral("#1f2d3d")), -1, false, true);
    QCOMPARE(ink(), QStringLiteral("#1f2d3d/255"));
    // Switches the palette once more with a given colour in place, to check that the change does
    // not replace it with the default ink.
    helper->setPaletteType(DGuiApplicationHelper::LightType);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(ink(), QStringLiteral("#1f2d3d/255"));
    helper->setPaletteType(before);
    QCoreApplication::sendPostedEvents();
}

void TestCardTitle::pictures()
{
    // Font size 0 picks the default size here, while the second picture gives 16 and uses count -1
    // to leave the count out.
    m_title->setData(QString(), QStringLiteral("Recommended"), 0, QColor(), 24, false, true);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_title, QStringLiteral("cardtitle-bold-with-count")));
    m_title->setData(QStringLiteral(":/images/star.svg"), QStringLiteral("Updates"), 16, QColor(), -1, true, false);
    m_title->getCheckBox()->setText(QStringLiteral("Select all"));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_title, QStringLiteral("cardtitle-check-icon-no-count")));
}

// Widgets need a full application object, which this macro creates before running the tests.
QTEST_MAIN(TestCardTitle)
#include "tst_cardtitle.moc"
