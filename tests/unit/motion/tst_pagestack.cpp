/*
 * Checks which pages a stacked widget holds, which one is current and shown, and when it signals a
 * change. Most cases are scripts: apply runs a short command on the stack, and state turns the
 * getters, the pages' visibility and the recorded signals into one line such as "A,B | 1 B | shown
 * B | signals 1". Pages are labels made by name on first use and remembered in a map, so a script
 * can name a page before, while and after it is in the stack. The remaining tests cover ownership
 * and the warning for an unknown page, which the line cannot express.
 */
#include "controls/customstackedwidget.h"
#include "motionscript.h"
#include "widgetpictures.h"
#include "../widgets/widgetkit.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <map>
#include <memory>

namespace {


} // namespace


class TestPageStack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void script_data();
    void script();
    void strangerIsRefusedWithTheStackedLayoutWarning();
    void clearingHandsThePagesBackAlive();
    void removedPageKeepsItsParentAndHides();
    void pictures();

private:
    void apply(const QString &input);
    QString state();
    QWidget *page(const QString &name);

    std::unique_ptr<CustomStackedWidget> m_stack;
    std::unique_ptr<QSignalSpy> m_changes;
    // The guarded pointers turn null when a page is deleted, by the stack or by a script, so no
    // entry dangles. The map is sorted by name, which fixes the order in the "shown" part of the
    // description.
    std::map<QString, QPointer<QWidget>> m_pages;
};

// The style the client's application object installs.
void TestPageStack::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestPageStack::init()
{
    m_stack = std::make_unique<CustomStackedWidget>();
    m_stack->resize(300, 200);
    // A page can be visible only when its stack is, and one of the tests asks for isVisible().
    m_stack->show();
    m_changes = std::make_unique<QSignalSpy>(m_stack.get(), &CustomStackedWidget::currentChanged);
}

// The order matters. The stack goes first and takes the pages that are still its children with it,
// which nulls their pointers. The loop then deletes the pages left without a parent; for the
// others it deletes null, which does nothing.
void TestPageStack::cleanup()
{
    m_changes.reset();
    m_stack.reset();
    for (auto &entry : m_pages)
        delete entry.second.data();
    m_pages.clear();
}

// A new page has no parent, so until a stack adopts it, cleanup is what deletes it. A name whose
// page was deleted gets a new label.
QWidget *TestPageStack::page(const QString &name)
{
    // A reference into the map, so that filling the slot below also records the page; an unknown
    // name starts out as a null entry.
    QPointer<QWidget> &slot = m_pages[name];
    if (!slot) {
        auto *label = new QLabel(QStringLiteral("Page ") + name);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        slot = label;
    }
    return slot;
}

void TestPageStack::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // The number after "signals" is the index that currentChanged carried, not a count: "signals
    // 0" is one signal with index 0, and a bare "signals" means none.
    QTest::newRow("the first page becomes current")
        << QList<Step>{{"insert 0 A", "A | 0 A | shown A | signals 0"}};
    // The current index moves from 0 to 1 because B now stands before A, but the current page is
    // still A, so no signal is expected.
    QTest::newRow("a page inserted before the current one waits hidden")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"}, {"insert 0 B", "B,A | 1 A | shown A | signals"}};
    QTest::newRow("a page inserted after the current one waits hidden")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"insert 1 C", "A,C,B | 0 A | shown A | signals"}};
    QTest::newRow("a negative index appends")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"insert -5 C", "A,B,C | 0 A | shown A | signals"}};
    QTest::newRow("an index past the end appends")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"}, {"insert 9 B", "A,B | 0 A | shown A | signals"}};
    // Setting the index that is already current is silent, and so are 2, one past the last of two
    // pages, and -1. Neither of these changes the current page.
    QTest::newRow("switching shows one page and signals")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"current 1", "A,B | 1 B | shown B | signals 1"},
                       {"current 1", "A,B | 1 B | shown B | signals"},
                       {"current 2", "A,B | 1 B | shown B | signals"},
                       {"current -1", "A,B | 1 B | shown B | signals"},
                       {"page A", "A,B | 0 A | shown A | signals 0"}};
    // C moves from index 2 to 1 without a signal, since the page itself stays current.
    QTest::newRow("removing a page before the current one keeps the current page")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"add C", "A,B,C | 0 A | shown A | signals"},
                       {"current 2", "A,B,C | 2 C | shown C | signals 2"},
                       {"remove A", "B,C | 1 C | shown C | signals"}};
    QTest::newRow("removing a page after the current one changes nothing shown")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"remove B", "A | 0 A | shown A | signals"}};
    // Here the index stays 1 while the page behind it changes from B to C, and that does signal.
    // Together with the rows above, the signal follows the page and not the number.
    QTest::newRow("removing the current page shows the next one")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"add C", "A,B,C | 0 A | shown A | signals"},
                       {"current 1", "A,B,C | 1 B | shown B | signals 1"},
                       {"remove B", "A,C | 1 C | shown C | signals 1"}};
    QTest::newRow("removing the current last page shows the one before")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"current 1", "A,B | 1 B | shown B | signals 1"},
                       {"remove B", "A | 0 A | shown A | signals 0"}};
    // An empty stack reports index -1, and the signal carries that same -1. The next page added
    // becomes current as if it were the first.
    QTest::newRow("removing the only page leaves no current page")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"}, {"remove A", "- | -1 - | shown - | signals -1"},
                       {"add B", "B | 0 B | shown B | signals 0"}};
    // A sits at 0 and 2 and both entries go in one call. One signal is expected, for B at index 0,
    // and none for a state in between.
    QTest::newRow("removing a page twice in the list takes every entry")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"add A", "A,B,A | 0 A | shown A | signals"},
                       {"remove A", "B | 0 B | shown B | signals 0"}};
    // Naming Z makes a label that never enters the stack; cleanup deletes it.
    QTest::newRow("removing a stranger changes nothing")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"}, {"remove Z", "A | 0 A | shown A | signals"}};
    // The page is deleted directly, without removeWidget, so the stack has to notice by itself and
    // choose a successor as it does for a removal.
    QTest::newRow("a page deleted while current gives way to the next")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"delete A", "B | 0 B | shown B | signals 0"}};
    QTest::newRow("a page deleted before the current one keeps the current page")
        << QList<Step>{{"add A", "A | 0 A | shown A | signals 0"},
                       {"add B", "A,B | 0 A | shown A | signals"},
                       {"current 1", "A,B | 1 B | shown B | signals 1"},
                       {"delete A", "B | 0 B | shown B | signals"}};
}

void TestPageStack::script()
{
    QFETCH(QList<Step>, steps);
    runScript(
        steps,
        [this](const QString &input) {
            // Cleared before each command, so a description lists the signals of its own step and
            // not those of earlier ones.
            m_changes->clear();
            apply(input);
        },
        [this]() { return state(); });
}

void TestPageStack::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("add"))
        m_stack->addWidget(page(words.value(1)));
    else if (verb == QLatin1String("insert"))
        m_stack->insertWidget(words.value(1).toInt(), page(words.value(2)));
    else if (verb == QLatin1String("remove"))
        m_stack->removeWidget(page(words.value(1)));
    else if (verb == QLatin1String("current"))
        m_stack->setCurrentIndex(words.value(1).toInt());
    else if (verb == QLatin1String("page"))
        m_stack->setCurrentWidget(page(words.value(1)));
    else if (verb == QLatin1String("delete"))
        delete page(words.value(1));
    else
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
}

QString TestPageStack::state()
{
    // Null stands for "no current page" and is written as "-".
    auto nameOf = [](const QWidget *widget) { return widget ? widget->objectName() : QStringLiteral("-"); };
    QStringList pages;
    const QList<QWidget *> all = m_stack->getAllWidget();
    for (const QWidget *widget : all)
        pages.append(nameOf(widget));
    QStringList shown;
    for (const auto &entry : m_pages) {
        // Counts a page that still exists, is a child of the stack and would be visible if the
        // stack were. If two pages were shown at once, both names would appear and the step would
        // fail.
        if (entry.second && entry.second->parent() == m_stack.get() && entry.second->isVisibleTo(m_stack.get()))
            shown.append(entry.first);
    }
    QStringList signalled;
    for (const QList<QVariant> &arguments : std::as_const(*m_changes))
        signalled.append(QString::number(arguments.at(0).toInt()));
    // The getters agree with the list.
    const bool agrees = m_stack->count() == all.size()
                        && m_stack->currentWidget() == m_stack->widget(m_stack->currentIndex());
    // The arguments fill the literal on the right before the prefix is put in front. If the
    // getters disagree, the prefix makes the line differ from what any row expects, so each step
    // checks them too.
    return QLatin1String(agrees ? "" : "getters disagree: ") + QStringLiteral("%1 | %2 %3 | shown %4 | signals%5")
        .arg(pages.isEmpty() ? QStringLiteral("-") : pages.join(QLatin1Char(',')))
        .arg(m_stack->currentIndex())
        .arg(nameOf(m_stack->currentWidget()), shown.isEmpty() ? QStringLiteral("-") : shown.join(QLatin1Char(',')),
             signalled.isEmpty() ? QString() : QLatin1Char(' ') + signalled.join(QLatin1Char(',')));
}

void TestPageStack::strangerIsRefusedWithTheStackedLayoutWarning()
{
    m_stack->addWidget(page(QStringLiteral("A")));
    QWidget *stranger = page(QStringLiteral("Z"));
    // Qt prints the widget's address in this warning, so the expected text is built from the same
    // pointer.
    const QString warning = QStringLiteral("QStackedLayout::setCurrentWidget: Widget %1 not contained in stack")
                                .arg(QString::asprintf("%p", static_cast<void *>(stranger)));
    // Besides keeping the message out of the log, this fails the test when the warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Adding A has signalled index 0; without this the count below would include it.
    m_changes->clear();
    m_stack->setCurrentWidget(stranger);
    QCOMPARE(m_stack->currentIndex(), 0);
    QCOMPARE(m_changes->count(), 0);
}

void TestPageStack::clearingHandsThePagesBackAlive()
{
    QPointer<QWidget> a = page(QStringLiteral("A"));
    QPointer<QWidget> b = page(QStringLiteral("B"));
    m_stack->addWidget(a);
    m_stack->addWidget(b);
    m_changes->clear();
    m_stack->clearAllWidget();
    QCOMPARE(m_stack->count(), 0);
    QCOMPARE(m_stack->currentIndex(), -1);
    QCOMPARE(m_stack->currentWidget(), nullptr);
    // Clearing is silent, unlike removing the only page, which signals -1.
    QCOMPARE(m_changes->count(), 0);
    // Checked before the pointers are used below, since a deleted page would have left them null.
    QVERIFY(a && b);
    // Without a parent the pages belong to the test again: A is deleted here and B in cleanup.
    QCOMPARE(a->parent(), nullptr);
    QCOMPARE(b->parent(), nullptr);
    // The stack forgot them: deleting them now tells it nothing.
    delete a.data();
    QCOMPARE(m_changes->count(), 0);
}

void TestPageStack::removedPageKeepsItsParentAndHides()
{
    QWidget *a = page(QStringLiteral("A"));
    QWidget *b = page(QStringLiteral("B"));
    m_stack->addWidget(a);
    m_stack->addWidget(b);
    m_stack->removeWidget(a);
    // Unlike clearing, removing one page leaves it a child of the stack, so it is deleted with the
    // stack unless someone gives it another parent.
    QCOMPARE(a->parent(), m_stack.get());
    QVERIFY(a->isHidden());
    QVERIFY(b->isVisible());
    // Out of the layout as well: the remaining page fills the stack.
    m_stack->layout()->activate();
    // The activate() call lays the pages out at once, so this does not hang on a layout event that
    // is still pending.
    QCOMPARE(b->geometry(), m_stack->rect());
}

void TestPageStack::pictures()
{
    m_stack->addWidget(page(QStringLiteral("A")));
    m_stack->addWidget(page(QStringLiteral("B")));
    m_stack->setCurrentIndex(1);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_stack.get(), QStringLiteral("pagestack-second-page")));
}

QTEST_MAIN(TestPageStack)
#include "tst_pagestack.moc"
