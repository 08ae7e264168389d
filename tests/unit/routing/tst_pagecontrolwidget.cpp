/*
 * Drives a PageControlWidget through scripted steps and checks its view, its pages and its
 * floating buttons. For each step apply() carries out the input, posted events are delivered, and
 * stateOf() is asked for each key that the step names. Pages are made when a script first mentions
 * them and stay owned by the test, so a page that the host has let go can still be examined and
 * brought back. Each row gets a new host and new pages, while the youngster setting is shared by
 * the whole process and is put back after each row.
 */
#include "common/utils.h"
#include "controls/backtotopwidget.h"
#include "controls/customspinner.h"
#include "routing/floatingpagebuttons.h"
#include "routing/pagecontrolwidget.h"
#include "routing/pageitem.h"
#include "widgetpictures.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A page that counts what the host hands it and asks for buttons on demand.
class CountingPage : public PageItem
{
    Q_OBJECT

public:
    // The object name is what the "current" and "pages" keys print.
    explicit CountingPage(const QString &name)
    {
        setObjectName(name);
        setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("page ") + name, this), 0, Qt::AlignCenter);
    }

    // The flag is set before the signal goes out, so a slot that reads it back finds the new wish.
    void wantBackToTop(bool visible)
    {
        m_backToTopVisible = visible;
        Q_EMIT sigBackToTopVisible(visible);
    }

    // The overrides only count. The totals are never set back, so a later step of a row sees the
    // clicks of the earlier ones.
    void slotBackToTopClicked() override { ++topClicks; }
    void slotFeedBackClicked() override { ++feedBackClicks; }
    void slotMouseWheelRolled(QWheelEvent *event) override
    {
        Q_UNUSED(event)
        ++wheels;
    }

    int topClicks = 0;
    int feedBackClicks = 0;
    int wheels = 0;
};

// One row of a script: an input, then the state it leads to, as
// "key=value" pairs separated by "; " (only the keys named are checked).
//
// Inputs: create A | create - | back A | remove A | plain P (a widget that is
// no page, made current) | loading | main | error <state> | detach |
// wait loading | keep asking | click refresh|hover|feedback|backtotop |
// wheel | A wants top|no top|feedback|no feedback | youngster on|off |
// resize <w>x<h>
//
// Keys: view (loading, error, pages), pending (yes, no: the delayed loading
// view is waiting), spinner (on, off), current, pages, text (the error
// view's message), buttons (the floating buttons shown, sorted), refresh
// (the host's refreshclicked count), A.top, A.feedback, A.wheel (a page's
// counts), A.parent (none, host), hover.x, hover.right, feedback.right,
// feedback.gap (from its bottom edge to the host's), flying (yes, no).
struct Step
{
    // With an empty input nothing is done and just the state is checked; with an empty state
    // nothing is compared.
    QString input;
    QString state;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestPageControlWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after a failed row too. If the setting stayed on, the rows that expect the hover button
    // would get the back-to-top button instead.
    void cleanup() { Utils::setBIsYoungster(false); }
    void script_data();
    void script();

private:
    void apply(const QString &input);
    QString stateOf(const QString &key) const;
    template <typename T>
    T *child(const QString &accessibleName) const;

    std::unique_ptr<PageControlWidget> m_host;
    // Holds the owning pointers even while a page is a child of the host. A QMap would not do,
    // since it needs values that can be copied.
    std::map<QString, std::unique_ptr<QWidget>> m_pages;
    std::unique_ptr<QSignalSpy> m_refreshSpy;
};

void TestPageControlWidget::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // The first step has no input and so looks at the host as it was constructed. Asking for the
    // loading view while it is already up starts no delay.
    QTest::newRow("starts on the loading view") << QList<Step>{
        {"", "view=loading; pending=no; spinner=on; current=-"},
        {"loading", "view=loading; pending=no"},
    };
    // A request made while pages are shown only starts the delay, and showing the pages again
    // calls it off, so a quick load never flashes the spinner.
    QTest::newRow("pages shown within the delay: no spinner") << QList<Step>{
        {"main", "view=pages; spinner=off"},
        {"loading", "view=pages; pending=yes"},
        {"loading", "view=pages; pending=yes"},
        {"main", "view=pages; pending=no; spinner=off"},
    };
    QTest::newRow("the loading view after the delay") << QList<Step>{
        {"main", "view=pages"},
        {"loading", "view=pages; pending=yes"},
        {"wait loading", "view=loading; pending=no; spinner=on"},
    };
    // If each request restarted the delay, it would never run out here and the step would time
    // out.
    QTest::newRow("asking again does not put the loading view off") << QList<Step>{
        {"main", "view=pages"},
        {"keep asking", "view=loading; spinner=on"},
    };
    // The numbers are cast to StoreService::LoadingState. Of the three tried, 3 has a message of
    // its own, and 4 and 0 share the general one. The refresh button only reports the click; the
    // error view stays until the host is told to show something else.
    QTest::newRow("error view texts and its refresh button") << QList<Step>{
        {"loading", "view=loading"},
        {"error 3", "view=error; pending=no; spinner=off; text=Please check your internet connection"},
        {"error 4", "view=error; text=Loading failed"},
        {"error 0", "view=error; text=Loading failed"},
        {"click refresh", "view=error; refresh=1"},
        {"main", "view=pages; refresh=1"},
    };
    QTest::newRow("the error view stops a pending loading view") << QList<Step>{
        {"main", "view=pages"},
        {"loading", "pending=yes"},
        {"error 3", "view=error; pending=no"},
    };
    // Creating the page that is already current still takes the host from the error view back to
    // its pages. A null page changes nothing.
    QTest::newRow("forward: the new page replaces the current one") << QList<Step>{
        {"create A", "view=pages; current=A; pages=A; A.parent=host"},
        {"error 3", "view=error; current=A"},
        {"create A", "view=pages; current=A; pages=A"},
        {"create B", "view=pages; current=B; pages=B; A.parent=none"},
        {"create -", "view=pages; current=B; pages=B"},
    };
    // Going back to another page leaves the error view up; asking again for B, by then the current
    // page, switches to the pages. A can return at the end because the test has kept it alive.
    QTest::newRow("back: the page comes in front, the view stays") << QList<Step>{
        {"create A", "view=pages; current=A; pages=A"},
        {"error 4", "view=error"},
        {"back B", "view=error; current=B; pages=B; A.parent=none"},
        {"back B", "view=pages; current=B; pages=B"},
        {"remove B", "current=-; pages=; B.parent=none"},
        {"back A", "current=A; pages=A"},
    };
    // Clicks and wheel events part ways once B is current: a click reaches B alone, while the
    // wheel raises A's count to 2 next to B's 1. After the last detach the hover button is hidden,
    // and a click sent to it reaches neither page.
    QTest::newRow("the Top button belongs to the current page") << QList<Step>{
        {"resize 1200x800", ""},
        {"create A", "buttons="},
        {"A wants top", "buttons=hover"},
        {"click hover", "A.top=1"},
        {"wheel", "A.wheel=1"},
        {"A wants no top", "buttons="},
        // The router detaches the buttons before it switches pages.
        {"detach", "buttons="},
        {"create B", "buttons="},
        {"B wants top", "buttons=hover"},
        {"click hover", "A.top=1; B.top=1"},
        {"wheel", "A.wheel=2; B.wheel=1"},
        {"detach", "buttons="},
        {"click hover", "A.top=1; B.top=1"},
    };
    // The right edge is 1200 - 20 = 1180. Alone, the feedback tile keeps 56 pixels below it; when
    // the hover tile appears it moves up by 44 to make 100, and it drops back when that tile goes.
    QTest::newRow("feedback button") << QList<Step>{
        {"resize 1200x800", ""},
        {"create A", "buttons="},
        {"A wants feedback", "buttons=feedback; feedback.right=1180; feedback.gap=56"},
        {"A wants top", "buttons=feedback,hover; feedback.gap=100"},
        {"click feedback", "A.feedback=1; A.top=0"},
        {"A wants no top", "buttons=feedback; feedback.gap=56"},
        {"A wants no feedback", "buttons="},
    };
    // The back-to-top button replaces the hover tile here and doesn't push the feedback tile up,
    // so the gap stays 56. Withdrawing the wish in mid-flight must not hide the button before its
    // animation ends.
    QTest::newRow("youngster layout: the back-to-top button flies") << QList<Step>{
        {"resize 1200x800", ""},
        {"youngster on", ""},
        {"create A", "buttons="},
        {"A wants top", "buttons=backtotop"},
        {"A wants feedback", "buttons=backtotop,feedback; feedback.gap=56"},
        {"click backtotop", "A.top=1; flying=yes"},
        {"A wants no top", "buttons=backtotop,feedback; flying=yes"},
    };
    // At 1920 the closed hover tile spans 1840 to 1876, in line with the feedback tile's right
    // edge. 80 more pixels of host move both by half of that, to 1916. At 1872 they keep 20 from
    // the host's edge instead: 1872 - 20 = 1852.
    QTest::newRow("buttons next to a wide page stack") << QList<Step>{
        {"resize 1920x1000", ""},
        {"create A", ""},
        {"A wants top", "buttons=hover; hover.x=1840"},
        {"A wants feedback", "feedback.right=1876; feedback.gap=100"},
        {"resize 2000x1000", "hover.right=1916; feedback.right=1916"},
        {"resize 1872x1000", "hover.right=1852; feedback.right=1852"},
    };
    QTest::newRow("a widget that is no page gets no buttons") << QList<Step>{
        {"plain P", "view=pages; current=P; buttons="},
        {"click hover", "current=P"},
    };
}

void TestPageControlWidget::script()
{
    QFETCH(QList<Step>, steps);

    // A row that failed has returned early and left its host and pages behind.
    m_host.reset();
    m_pages.clear();
    m_host = std::make_unique<PageControlWidget>();
    m_refreshSpy = std::make_unique<QSignalSpy>(m_host.get(), &PageControlWidget::refreshclicked);
    // The size for rows that don't check positions; those that do start with a resize of their
    // own.
    m_host->resize(900, 600);
    m_host->show();
    // The visibility keys mean nothing until the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));

    int number = 0;
    for (const Step &step : steps) {
        const QString where = QStringLiteral("step %1 \"%2\"").arg(++number).arg(step.input);
        apply(step.input);
        // A check that fails inside apply() leaves only apply(), so the row has to be ended here.
        if (QTest::currentTestFailed())
            return;
        // Layout requests and the queued repaint switch.
        QCoreApplication::sendPostedEvents();
        const QStringList pairs = step.state.split(QLatin1String("; "), Qt::SkipEmptyParts);
        for (const QString &pair : pairs) {
            // Without "=" the index is -1 and left() returns the whole text; the check below then
            // fails and names the step.
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            const QString key = pair.left(equals);
            QVERIFY2(equals > 0, qPrintable(where));
            // Both sides carry the same tail, so that a mismatch prints its place, for example:
            // loading <- step 1 "main" view. The tail can't change the result.
            QCOMPARE(stateOf(key) + QLatin1String(" <- ") + where + QLatin1Char(' ') + key,
                     pair.mid(equals + 1) + QLatin1String(" <- ") + where + QLatin1Char(' ') + key);
        }
        // A picture that could not be saved fails the row.
        QVERIFY(!WidgetPictures::save(m_host.get(), QStringLiteral("pagehost-%1-%2").arg(QTest::currentDataTag()).arg(number))
                     .isEmpty());
    }
    m_host.reset();
    m_pages.clear();
}

// Finds the first child of the given type with this accessible name, or null. It tells apart
// widgets of a common type, such as the labels of the error view.
template <typename T>
T *TestPageControlWidget::child(const QString &accessibleName) const
{
    const QList<T *> children = m_host->findChildren<T *>();
    for (T *candidate : children) {
        if (candidate->accessibleName() == accessibleName)
            return candidate;
    }
    return nullptr;
}

void TestPageControlWidget::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QString verb = words.first();
    const QString argument = words.value(1);
    // Makes the page on first mention and returns the same object afterwards, so "create A" and a
    // later "back A" mean one page with one set of counts. "-" stands for null.
    auto page = [this](const QString &name) -> QWidget * {
        if (name == QLatin1String("-"))
            return nullptr;
        std::unique_ptr<QWidget> &slot = m_pages[name];
        if (!slot)
            slot = std::make_unique<CountingPage>(name);
        return slot.get();
    };
    if (verb == QLatin1String("create")) {
        m_host->createPage(page(argument));
    } else if (verb == QLatin1String("back")) {
        m_host->backPage(page(argument));
    } else if (verb == QLatin1String("remove")) {
        m_host->removePage(page(argument));
    } else if (verb == QLatin1String("plain")) {
        auto plain = std::make_unique<QWidget>();
        plain->setObjectName(argument);
        m_host->createPage(plain.get());
        // Moving the pointer hands over ownership but leaves the widget where it is, so the
        // address given to the host stays valid.
        m_pages[argument] = std::move(plain);
    } else if (verb == QLatin1String("loading")) {
        m_host->showLoadingPage();
    } else if (verb == QLatin1String("main")) {
        m_host->showMainPage();
    } else if (verb == QLatin1String("error")) {
        m_host->showErrorRefeshPage(static_cast<StoreService::LoadingState>(argument.toInt()));
    } else if (verb == QLatin1String("detach")) {
        m_host->disconnectHoverNaviWidgetsSignals();
    } else if (verb == QLatin1String("wait")) {
        // Keeps the event loop running while it waits, which lets the host's delay run out.
        QTRY_COMPARE_WITH_TIMEOUT(m_host->currentView(), PageControlWidget::LoadingView, 10000);
    } else if (verb == QLatin1String("keep")) {
        // Asks on every pass of the event loop; the view must still come.
        QTimer asker;
        connect(&asker, &QTimer::timeout, m_host.get(), &PageControlWidget::showLoadingPage);
        // An interval of 0 fires on each pass of the event loop. The timer is local, so the
        // requests stop when this branch is left, also after a timeout.
        asker.start(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_host->currentView(), PageControlWidget::LoadingView, 10000);
    } else if (verb == QLatin1String("click")) {
        QWidget *target = nullptr;
        if (argument == QLatin1String("refresh"))
            target = child<QPushButton>(QStringLiteral("ErrorRefeshWidgetChildRefreshButton"));
        else if (argument == QLatin1String("hover"))
            target = m_host->findChild<HoverNaviWidget *>();
        else if (argument == QLatin1String("feedback"))
            target = m_host->findChild<FeedBackWidget *>();
        else if (argument == QLatin1String("backtotop"))
            target = m_host->findChild<BackToTopWidget *>();
        // Catches both a misspelt button name and a button the host doesn't have.
        QVERIFY2(target, qPrintable(input));
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    } else if (verb == QLatin1String("wheel")) {
        // One notch downwards, sent to the host itself and not to a page, so a page counts it only
        // if the host passes it on.
        QWheelEvent wheel(QPointF(5, 5), m_host->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_host.get(), &wheel);
    } else if (words.value(1) == QLatin1String("wants")) {
        // Here the page's name comes first: "A wants no top" gives the verb "A" and the wish "no
        // top". The cast is unchecked, so the name must not be one that "plain" has made.
        auto *target = static_cast<CountingPage *>(page(verb));
        const QString wish = words.mid(2).join(QLatin1Char(' '));
        if (wish == QLatin1String("top"))
            target->wantBackToTop(true);
        else if (wish == QLatin1String("no top"))
            target->wantBackToTop(false);
        else if (wish == QLatin1String("feedback"))
            target->setFeedBackVisible(true);
        else if (wish == QLatin1String("no feedback"))
            target->setFeedBackVisible(false);
    } else if (verb == QLatin1String("youngster")) {
        Utils::setBIsYoungster(argument == QLatin1String("on"));
    } else if (verb == QLatin1String("resize")) {
        const QStringList size = argument.split(QLatin1Char('x'));
        m_host->resize(size.at(0).toInt(), size.at(1).toInt());
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// Turns one key into text. The host's own keys are matched first, because some of them, such as
// "hover.x", contain a dot and would otherwise be taken for a page's key.
QString TestPageControlWidget::stateOf(const QString &key) const
{
    auto yesNo = [](bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); };
    auto nameOf = [](const QWidget *widget) { return widget ? widget->objectName() : QStringLiteral("-"); };
    // Looked up anew on each call. The keys below use the buttons without a null check, so the
    // host must have all three, shown or hidden.
    auto *hover = m_host->findChild<HoverNaviWidget *>();
    auto *feedBack = m_host->findChild<FeedBackWidget *>();
    auto *backToTop = m_host->findChild<BackToTopWidget *>();

    if (key == QLatin1String("view")) {
        // The view serves as the index, so the order must follow the values of the host's view
        // enum.
        static const char *const names[] = {"loading", "error", "pages"};
        return QString::fromLatin1(names[m_host->currentView()]);
    }
    if (key == QLatin1String("pending"))
        return yesNo(m_host->isLoadingPending());
    if (key == QLatin1String("spinner")) {
        const auto *spinner = m_host->findChild<CustomSpinner *>();
        // A spinner that is visible but stands still counts as off, and so does one that plays on
        // a hidden view.
        return spinner->isVisible() && spinner->isPlaying() ? QStringLiteral("on") : QStringLiteral("off");
    }
    if (key == QLatin1String("current"))
        return nameOf(m_host->getCurrentPage());
    if (key == QLatin1String("pages")) {
        QStringList names;
        const QList<QWidget *> pages = m_host->getAllWidget();
        for (const QWidget *page : pages)
            names.append(nameOf(page));
        return names.join(QLatin1Char(','));
    }
    if (key == QLatin1String("text")) {
        const auto *message = child<QLabel>(QStringLiteral("ErrorRefeshWidgetChildMessageLabel"));
        return message ? message->text() : QString();
    }
    if (key == QLatin1String("buttons")) {
        // Appended in alphabetical order, which is the order the scripts must write, as in
        // "feedback,hover".
        QStringList shown;
        if (backToTop->isVisible())
            shown.append(QStringLiteral("backtotop"));
        if (feedBack->isVisible())
            shown.append(QStringLiteral("feedback"));
        if (hover->isVisible())
            shown.append(QStringLiteral("hover"));
        return shown.join(QLatin1Char(','));
    }
    if (key == QLatin1String("refresh"))
        return QString::number(m_refreshSpy->count());
    if (key == QLatin1String("hover.x"))
        return QString::number(hover->x());
    if (key == QLatin1String("hover.right"))
        return QString::number(hover->x() + hover->width());
    if (key == QLatin1String("feedback.right"))
        return QString::number(feedBack->x() + feedBack->width());
    // For example, a tile 36 high at y 708 in a host of 800 leaves 800 - 708 - 36 = 56.
    if (key == QLatin1String("feedback.gap"))
        return QString::number(m_host->height() - feedBack->y() - feedBack->height());
    if (key == QLatin1String("flying"))
        return yesNo(backToTop->getAnimationState() == QAbstractAnimation::Running);

    // "A.top" splits into the page "A" and the count "top".
    const QString name = key.section(QLatin1Char('.'), 0, 0);
    const QString what = key.section(QLatin1Char('.'), 1);
    // Searches without inserting, so asking about a page never creates it. The text returned for
    // an unknown name fails the comparison and shows why.
    const auto found = m_pages.find(name);
    if (found == m_pages.end())
        return QStringLiteral("no page ") + name;
    const QWidget *widget = found->second.get();
    // Tells only whether there is a parent; one other than the host would read "host" as well.
    if (what == QLatin1String("parent"))
        return widget->parent() ? QStringLiteral("host") : QStringLiteral("none");
    const auto *page = qobject_cast<const CountingPage *>(widget);
    if (!page)
        return QStringLiteral("not a page");
    if (what == QLatin1String("top"))
        return QString::number(page->topClicks);
    if (what == QLatin1String("feedback"))
        return QString::number(page->feedBackClicks);
    if (what == QLatin1String("wheel"))
        return QString::number(page->wheels);
    return QStringLiteral("unknown key ") + key;
}

QTEST_MAIN(TestPageControlWidget)
#include "tst_pagecontrolwidget.moc"
