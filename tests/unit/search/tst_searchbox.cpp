// The search box: rolling hot words, focus rules, clear and search buttons,
// and the keys it reports.
#include "mainwindow/scrollingsearchlineedit.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <QHBoxLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Lets Qt::Key be stored in a QVariant, which the "key" column and QFETCH of keysAlwaysReport
// need.
Q_DECLARE_METATYPE(Qt::Key)

namespace {

using Status = ScrollingSearchLineEdit::Status;

// The box beside another edit that takes the focus away, in an active window.
class BoxWindow : public QWidget
{
public:
    BoxWindow()
    {
        auto *layout = new QHBoxLayout(this);
        box = new ScrollingSearchLineEdit(this);
        box->setFixedSize(250, 36);
        other = new QLineEdit(this);
        layout->addWidget(box);
        layout->addWidget(other);
        // The lookup reads the member each time it is called, so a test changes the page the box
        // believes it is on by assigning to address.
        box->setCurrentAddressLookup([this] { return address; });
    }

    ScrollingSearchLineEdit *box = nullptr;
    QLineEdit *other = nullptr;
    QString address = QStringLiteral("tab/home");
};

// Ends the roll step under way at once.
void finishStep(ScrollingSearchLineEdit *box)
{
    // Jumping to the end of the group finishes the animation within the call, so tests need not
    // wait for the slide. The state is checked first because a step that never started would
    // otherwise go unnoticed.
    QParallelAnimationGroup *group = box->scrollingLabel()->animationGroup();
    QCOMPARE(group->state(), QAbstractAnimation::Running);
    group->setCurrentTime(group->totalDuration());
}

} // namespace

class TestSearchBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void hotWordsRollInTheirOrder();
    void oneHotWordNeverRolls();
    void noHotWordsRestoreThePlaceholder();
    void mouseFocusShowsTheWordAsPlaceholder();
    void localFilterPageFocusShowsSearch();
    void typingAndClearing();
    void losingTheFocusWithText();
    void keysAlwaysReport_data();
    void keysAlwaysReport();
    void searchButtonOverHotWords();
    void programWordStaysStill();
    void rollWaitsWhileTheWindowIsAway_data();
    void rollWaitsWhileTheWindowIsAway();
    void wordsComingWhileTheWindowIsHiddenRollOnceItShows();
    void pictures();

private:
    std::unique_ptr<BoxWindow> m_window;
};

void TestSearchBox::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // QSignalSpy keeps signal arguments as QVariants, so Status has to be a registered type before
    // textValueChanged is recorded.
    qRegisterMetaType<ScrollingSearchLineEdit::Status>();
}

void TestSearchBox::init()
{
    m_window = std::make_unique<BoxWindow>();
    m_window->show();
    m_window->activateWindow();
    // Keyboard focus is only given inside an active window, so the tests' hasFocus checks depend
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Activation may put the focus into the box. Moving it to the other edit gives each test the
    // same start: box unfocused and empty.
    m_window->other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_window->other->hasFocus());
}

void TestSearchBox::cleanup()
{
    // The window owns the box, so roll timer, words and status all start afresh in the next test.
    m_window.reset();
}

void TestSearchBox::hotWordsRollInTheirOrder()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setHotWords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QVERIFY(box->scrollingLabel()->isVisible());
    QVERIFY(box->rollTimer()->isActive());
    QCOMPARE(box->rollTimer()->interval(), 3000);
    // The placeholder is emptied while words roll, otherwise it would be drawn together with the
    // label.
    QCOMPARE(box->placeholderText(), QString());
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("a"));
    // The window's activation focused the box and stopped the (empty) roll
    // before the words came; the first word shows all the same.
    QVERIFY(box->scrollingLabel()->isWordShown());

    QStringList seen;
    // Four steps over three words include the wrap: from "a" the box goes to b, c, back to a, then
    // b.
    for (int step = 0; step < 4; ++step) {
        // Calls the timer's slot directly rather than waiting out the 3000 ms interval.
        box->onSwitchTimerTimeout();
        QParallelAnimationGroup *group = box->scrollingLabel()->animationGroup();
        // The test relies on the group's order: the outgoing word is animation 0, the incoming one
        // animation 1.
        auto *outgoing = qobject_cast<QPropertyAnimation *>(group->animationAt(0));
        auto *incoming = qobject_cast<QPropertyAnimation *>(group->animationAt(1));
        QCOMPARE(outgoing->duration(), 200);
        const QRect shown = outgoing->startValue().toRect();
        // The old word slides up and out, the new one in from below.
        QCOMPARE(outgoing->endValue().toRect(), shown.translated(0, -shown.height()));
        QCOMPARE(incoming->startValue().toRect(), shown.translated(0, shown.height()));
        QCOMPARE(incoming->endValue().toRect(), shown);
        // During a slide neither word counts as shown; only the finished step sets this again.
        QVERIFY(!box->scrollingLabel()->isWordShown());
        finishStep(box);
        QVERIFY(box->scrollingLabel()->isWordShown());
        seen << box->scrollingLabel()->displayText();
    }
    QCOMPARE(seen, QStringList({"b", "c", "a", "b"}));
}

void TestSearchBox::oneHotWordNeverRolls()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setHotWords({QStringLiteral("only")});
    // With a single word the timeout must not start a slide, as the word would only replace
    // itself.
    box->onSwitchTimerTimeout();
    QCOMPARE(box->scrollingLabel()->animationGroup()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("only"));
}

void TestSearchBox::noHotWordsRestoreThePlaceholder()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    // An empty list ends the rolling altogether: label hidden, timer stopped and the ordinary
    // placeholder back in place of the empty one.
    box->setHotWords({});
    QVERIFY(!box->scrollingLabel()->isVisible());
    QVERIFY(!box->rollTimer()->isActive());
    QVERIFY(!box->hasHotWords());
    QCOMPARE(box->placeholderText(), QStringLiteral("Search"));
}

void TestSearchBox::mouseFocusShowsTheWordAsPlaceholder()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setHotWords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Rolls on to "b" first, so that the checks below can tell the word on show from the first
    // word of the list.
    box->onSwitchTimerTimeout();
    finishStep(box);
    // Attached after the preparation, so it counts only what the focus change reports.
    QSignalSpy reports(box, &ScrollingSearchLineEdit::textValueChanged);

    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->placeholderText(), QStringLiteral("b"));
    QCOMPARE(box->getHotWord(), QStringLiteral("b"));
    QVERIFY(!box->scrollingLabel()->isVisible());
    QVERIFY(!box->rollTimer()->isActive());
    // Taking the focus reports once, with empty text and NoUserText: the hot word in the
    // placeholder is not passed off as typed text.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.at(0).at(0).toString(), QString());
    QCOMPARE(reports.at(0).at(1).value<Status>(), ScrollingSearchLineEdit::NoUserText);

    // Leaving it empty rolls again, from the word in the queue.
    m_window->other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!box->hasFocus());
    QVERIFY(box->rollTimer()->isActive());
    QVERIFY(box->scrollingLabel()->isVisible());
    QCOMPARE(box->placeholderText(), QString());
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("b"));
}

void TestSearchBox::localFilterPageFocusShowsSearch()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    // The address is changed before the focus arrives. On this page the placeholder is the plain
    // "Search", where tab/home would give the hot word "a".
    m_window->address = QStringLiteral("tab/update");
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(box->placeholderText(), QStringLiteral("Search"));
    QVERIFY(!box->rollTimer()->isActive());
}

void TestSearchBox::typingAndClearing()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QSignalSpy reports(box, &ScrollingSearchLineEdit::textValueChanged);
    // A key click without a modifier types the lower-case letter, hence "x" below.
    QTest::keyClick(box, Qt::Key_X);
    QCOMPARE(box->getStatus(), ScrollingSearchLineEdit::UserText);
    QVERIFY(box->clearButton()->isVisible());
    QCOMPARE(reports.constLast().at(0).toString(), QStringLiteral("x"));
    QCOMPARE(reports.constLast().at(1).value<Status>(), ScrollingSearchLineEdit::UserText);

    // Leaves and comes back with the text still in place: the clear button has to return with the
    // focus, not only on typing.
    m_window->other->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(m_window->other->hasFocus());
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(box->clearButton()->isVisible());
    reports.clear();
    QTest::mouseClick(box->clearButton(), Qt::LeftButton);
    QCOMPARE(box->text(), QString());
    QVERIFY(!box->clearButton()->isVisible());
    // Clicking the clear button must leave the focus in the box so that the user can type on.
    QVERIFY(box->hasFocus());
    // Checks the first report after the click and leaves room for further ones.
    QVERIFY(!reports.isEmpty());
    QCOMPARE(reports.at(0).at(0).toString(), QString());
    QCOMPARE(reports.at(0).at(1).value<Status>(), ScrollingSearchLineEdit::NoUserText);
    QCOMPARE(box->getStatus(), ScrollingSearchLineEdit::NoUserText);
}

void TestSearchBox::losingTheFocusWithText()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("fox"));
    // Attached after the typing, so the single signal expected below comes from losing the focus.
    QSignalSpy hide(box, &ScrollingSearchLineEdit::hideSearchCompletionWindow);
    m_window->other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(!box->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("fox"));
    QVERIFY(!box->clearButton()->isVisible());
    // The status does not simply mirror text(): without focus it is NoUserText even though "fox"
    // is still in the box.
    QCOMPARE(box->getStatus(), ScrollingSearchLineEdit::NoUserText);
    QCOMPARE(hide.size(), 1);
}

void TestSearchBox::keysAlwaysReport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("signal");
    // Return and the keypad's Enter are different keys in Qt but must give the same signal.
    const QList<std::pair<Qt::Key, const char *>> keys = {
        {Qt::Key_Return, "enter"}, {Qt::Key_Enter, "enter"}, {Qt::Key_Up, "up"}, {Qt::Key_Down, "down"}};
    for (const QString &text : {QString(), QStringLiteral("abc")}) {
        for (const auto &[key, signal] : keys) {
            // The key's number is part of the row name because Return and Enter share "enter" and
            // would otherwise give two rows of the same name. Two texts by four keys make eight
            // rows.
            QTest::addRow("%s %s %d", text.isEmpty() ? "empty" : "typed", signal, int(key))
                << text << key << QString::fromLatin1(signal);
        }
    }
}

void TestSearchBox::keysAlwaysReport()
{
    QFETCH(QString, text);
    QFETCH(Qt::Key, key);
    QFETCH(QString, signal);
    ScrollingSearchLineEdit *box = m_window->box;
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    // Types nothing in the "empty" rows, so the same body shows that the keys report without any
    // text as well.
    QTest::keyClicks(box, text);
    QSignalSpy enter(box, &ScrollingSearchLineEdit::enterPressed);
    QSignalSpy up(box, &ScrollingSearchLineEdit::upKeyPressed);
    QSignalSpy down(box, &ScrollingSearchLineEdit::downKeyPressed);
    QTest::keyClick(box, key);
    // Each key must raise its own signal exactly once and neither of the other two.
    QCOMPARE(enter.size(), signal == QLatin1String("enter") ? 1 : 0);
    QCOMPARE(up.size(), signal == QLatin1String("up") ? 1 : 0);
    QCOMPARE(down.size(), signal == QLatin1String("down") ? 1 : 0);
    QCOMPARE(box->text(), text);
}

void TestSearchBox::searchButtonOverHotWords()
{
    ScrollingSearchLineEdit *box = m_window->box;
    box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    box->onSwitchTimerTimeout();
    finishStep(box);
    QSignalSpy finished(box, &ScrollingSearchLineEdit::editFinished);
    SearchWidget *button = box->searchButton();
    // Press and release are sent separately because they do different things: the press takes the
    // focus and sets the status, and only the release reports editFinished.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QTRY_VERIFY(box->hasFocus());
    // UserText although nothing was typed: pressing the button adopts the hot word on show, "b",
    // as the search.
    QCOMPARE(box->getStatus(), ScrollingSearchLineEdit::UserText);
    QCOMPARE(box->getHotWord(), QStringLiteral("b"));
    QCOMPARE(finished.size(), 0);
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(finished.size(), 1);
    // A right button does nothing.
    QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
    QCOMPARE(finished.size(), 1);
}

void TestSearchBox::programWordStaysStill()
{
    ScrollingSearchLineEdit *box = m_window->box;
    // The word is only displayed by the label; text() stays empty, so it does not count as typed.
    box->setTextByPorg(QStringLiteral("chess"));
    QVERIFY(box->scrollingLabel()->isVisible());
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("chess"));
    QCOMPARE(box->text(), QString());

    box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    // Setting a word while others roll stops the timer, so the next timeout cannot replace
    // "chess".
    box->setTextByPorg(QStringLiteral("chess"));
    QVERIFY(!box->rollTimer()->isActive());
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("chess"));
    // Leaving a page for another rolls again.
    box->recoveryScrollingState();
    QVERIFY(box->rollTimer()->isActive());
    // The program's word was never part of the list, and rolling resumes with the list's own first
    // word.
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("a"));
}

void TestSearchBox::rollWaitsWhileTheWindowIsAway_data()
{
    QTest::addColumn<bool>("minimise"); // else hide

    QTest::newRow("hidden") << false;
    QTest::newRow("minimised") << true;
}

void TestSearchBox::rollWaitsWhileTheWindowIsAway()
{
    QFETCH(bool, minimise);
    ScrollingSearchLineEdit *box = m_window->box;
    box->setHotWords({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    box->onSwitchTimerTimeout();
    finishStep(box);
    // Half-way from "b" to "c".
    box->onSwitchTimerTimeout();
    QParallelAnimationGroup *group = box->scrollingLabel()->animationGroup();
    const int halfWay = ScrollingLabel::kSlideMs / 2;
    // Places the slide at a known point, so that the time found after the pause can be compared
    // exactly.
    group->setCurrentTime(halfWay);

    if (minimise)
        m_window->showMinimized();
    else
        m_window->hide();
    // Checked straight after the call, without an event loop in between: the timer has to stop as
    // part of hiding or minimising.
    QVERIFY(!box->rollTimer()->isActive());
    QCOMPARE(group->state(), QAbstractAnimation::Paused);
    // Handling the pending events must neither resume the slide nor move it forward.
    QCoreApplication::processEvents();
    QCOMPARE(group->state(), QAbstractAnimation::Paused);
    QCOMPARE(group->currentTime(), halfWay);
    QVERIFY(!box->rollTimer()->isActive());

    if (minimise)
        m_window->showNormal();
    else
        m_window->show();
    // Showing a window takes effect through events, so the restart is awaited instead of checked
    // at once. By then the slide may already be over, which is why the next check depends on its
    // state.
    QTRY_VERIFY(box->rollTimer()->isActive());
    // The step goes on from where it stood, to the word it was bringing.
    if (group->state() == QAbstractAnimation::Running)
        QVERIFY(group->currentTime() >= halfWay);
    // The rest of the slide runs in real time here.
    QTRY_VERIFY(box->scrollingLabel()->isWordShown());
    QCOMPARE(group->state(), QAbstractAnimation::Stopped);
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("c"));
    // The following step goes from "c" to "a", so the pause has neither skipped nor repeated a
    // word.
    box->onSwitchTimerTimeout();
    finishStep(box);
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("a"));
}

void TestSearchBox::wordsComingWhileTheWindowIsHiddenRollOnceItShows()
{
    ScrollingSearchLineEdit *box = m_window->box;
    m_window->hide();
    box->setHotWords({QStringLiteral("a"), QStringLiteral("b")});
    // New words alone must not start the timer while the window is hidden; showing it does.
    QVERIFY(!box->rollTimer()->isActive());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(box->rollTimer()->isActive());
    QCOMPARE(box->scrollingLabel()->displayText(), QStringLiteral("a"));
}

// Saves the box in four states, each built on the one before: plain, rolling, focused with a hot
// word as placeholder, and with typed text. The order matters, since a focused box no longer shows
// the rolling label.
void TestSearchBox::pictures()
{
    ScrollingSearchLineEdit *box = m_window->box;
    QVERIFY(WidgetPictures::saveInBothPalettes(box, QStringLiteral("searchbox-plain")));
    box->setHotWords({QStringLiteral("Browser"), QStringLiteral("Office")});
    QVERIFY(WidgetPictures::saveInBothPalettes(box, QStringLiteral("searchbox-rolling")));
    box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(WidgetPictures::saveInBothPalettes(box, QStringLiteral("searchbox-hotword-placeholder")));
    // The focus gained above is still needed here, as the typed letters replace the placeholder.
    QTest::keyClicks(box, QStringLiteral("Forge"));
    QVERIFY(WidgetPictures::saveInBothPalettes(box, QStringLiteral("searchbox-typed")));
}

QTEST_MAIN(TestSearchBox)
#include "tst_searchbox.moc"
