/*
 * Drives a PageSwitchPage through small text scripts and checks its whole visible state after
 * every step. script_data() supplies the rows, and script() builds three coloured pages, turns
 * each input word into one call on the stack, then compares the current page, the page order and
 * the pages left without a parent. The test owns the pages throughout, while the stack only
 * borrows them, so the stack has to be destroyed first. Guarded pointers in m_pages show whether a
 * page outlived its removal.
 */
#include "routing/pageswitchpage.h"
#include "widgetpictures.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// One row of a script: what is done to the stack, then what it must show.
//   add A | insert <i> A | right | left | removeAt <i> | removePage A |
//   removeLast | detach A (its owner takes it away) | destroy
// The state: the current page ("-" for none), the pages in stack order and
// the pages that must be alive without a parent.
struct Step
{
    QString input;
    QString current;
    QString pages;
    // Left out, it checks nothing: a page without a parent that isn't listed here doesn't fail the
    // step.
    QString loose = QString();
};

// A page that a picture tells apart.
QWidget *makePage(const QString &name, const QColor &colour)
{
    // The page starts without a parent and belongs to the caller; script() puts it in a unique_ptr
    // at once.
    auto *page = new QWidget;
    page->setObjectName(name);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, colour);
    page->setPalette(palette);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(name, page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

// A null page becomes "-", the same mark the scripts use for no current page.
QString nameOf(const QWidget *page)
{
    return page ? page->objectName() : QStringLiteral("-");
}

} // namespace

// QTest stores column values as QVariant, which needs this type registered.
Q_DECLARE_METATYPE(QList<Step>)

class TestPageSwitchPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void script_data();
    void script();

private:
    // Each entry turns null when its page is deleted, so script() can test for survival without
    // touching freed memory.
    QMap<QString, QPointer<QWidget>> m_pages;
};

void TestPageSwitchPage::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    QTest::newRow("moving forward stops at the last page") << QList<Step>{
        {"add A", "A", "A"},
        {"add B", "A", "A,B"},
        {"right", "B", "A,B"},
        {"right", "B", "A,B"},
        {"left", "A", "A,B"},
        {"left", "A", "A,B"},
    };
    // Inserting at 0 moves B from index 0 to 1, yet B must stay current; going left then reaches C
    // at index 0.
    QTest::newRow("a page inserted in front is reached going back") << QList<Step>{
        {"add B", "B", "B"},
        {"insert 0 C", "B", "C,B"},
        {"left", "C", "C,B"},
    };
    // Removing index 0 shifts the current page B down to index 0 without changing what is shown.
    // Removing B as well leaves an empty stack with no current page.
    QTest::newRow("a removed page lives on without a parent") << QList<Step>{
        {"add A", "A", "A"},
        {"add B", "A", "A,B"},
        {"right", "B", "A,B"},
        {"removeAt 0", "B", "B", "A"},
        {"removePage B", "-", "", "A,B"},
    };
    QTest::newRow("destroying the stack keeps its pages") << QList<Step>{
        {"add A", "A", "A"},
        {"add B", "A", "A,B"},
        {"destroy", "-", "", "A,B"},
    };
    // Covers an empty stack, an index past the end, a negative index and page C, which exists but
    // was never added.
    QTest::newRow("what is not in the stack is ignored") << QList<Step>{
        {"removeLast", "-", ""},
        {"add A", "A", "A"},
        {"removeAt 5", "A", "A"},
        {"removeAt -1", "A", "A"},
        {"removePage C", "A", "A"},
        {"removeLast", "-", "", "A"},
    };
    // The page is reparented behind the stack's back, not through one of its own methods. B was
    // current, so A takes over, and C then lands at index 1, where going right finds it.
    QTest::newRow("a page its owner takes away leaves the list") << QList<Step>{
        {"add A", "A", "A"},
        {"add B", "A", "A,B"},
        {"right", "B", "A,B"},
        {"detach B", "A", "A", "B"},
        {"add C", "A", "A,C"},
        {"right", "C", "A,C"},
    };
}

void TestPageSwitchPage::script()
{
    QFETCH(QList<Step>, steps);

    const QMap<QString, QColor> colours = {{"A", QColor(220, 80, 80)}, {"B", QColor(80, 160, 80)},
                                           {"C", QColor(80, 120, 220)}};
    // Declared before the stack, so that a failed check, which returns early, still destroys the
    // stack first and the pages after it.
    std::vector<std::unique_ptr<QWidget>> owned;
    m_pages.clear();
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        owned.emplace_back(makePage(it.key(), it.value()));
        m_pages.insert(it.key(), owned.back().get());
    }
    auto stack = std::make_unique<PageSwitchPage>();
    stack->resize(320, 200);
    stack->show();

    int number = 0;
    for (const Step &step : steps) {
        const QString where = QStringLiteral("step %1 \"%2\"").arg(++number).arg(step.input);
        const QStringList words = step.input.split(QLatin1Char(' '));
        const QString verb = words.first();
        if (verb == QLatin1String("add"))
            stack->addWidget(m_pages.value(words.at(1)));
        else if (verb == QLatin1String("insert"))
            stack->insertWidget(words.at(1).toInt(), m_pages.value(words.at(2)));
        else if (verb == QLatin1String("right"))
            stack->rightButtonClicked();
        else if (verb == QLatin1String("left"))
            stack->leftButtonClicked();
        else if (verb == QLatin1String("removeAt"))
            stack->removeWiget(words.at(1).toInt());
        else if (verb == QLatin1String("removePage"))
            stack->removePage(m_pages.value(words.at(1)));
        else if (verb == QLatin1String("removeLast"))
            stack->removeLast();
        else if (verb == QLatin1String("detach"))
            m_pages.value(words.at(1))->setParent(nullptr);
        else if (verb == QLatin1String("destroy"))
            stack.reset();
        else
            QFAIL(qPrintable(where + QLatin1String(": unknown input")));

        // Stays empty once the stack is destroyed, which matches the empty pages column of such a
        // step.
        QStringList pages;
        if (stack) {
            const QList<QWidget *> list = stack->getWidgetList();
            for (const QWidget *page : list)
                pages.append(nameOf(page));
            QVERIFY2(stack->getCount() == list.size(), qPrintable(where));
            // Only the page shown takes part in the size.
            for (const QWidget *page : list) {
                // Preferred is expected for the current page and Ignored for the others, so a page
                // change has to update both the old and the new one. Only the horizontal policy is
                // compared.
                const QSizePolicy::Policy wanted =
                    page == stack->getCurrentPage() ? QSizePolicy::Preferred : QSizePolicy::Ignored;
                QVERIFY2(page->sizePolicy().horizontalPolicy() == wanted, qPrintable(where + QLatin1String(" policy")));
            }
            // The row's tag and the step number together give each picture its own name; an empty
            // result fails the step.
            QVERIFY(!WidgetPictures::save(stack.get(), QStringLiteral("pagestack-%1-%2")
                                                            .arg(QTest::currentDataTag()).arg(number))
                         .isEmpty());
        }
        QCOMPARE(stack ? nameOf(stack->getCurrentPage()) : QStringLiteral("-"), step.current);
        QCOMPARE(pages.join(QLatin1Char(',')), step.pages);
        // Without SkipEmptyParts an empty column would split into one empty name, which matches no
        // page and would fail.
        const QStringList loose = step.loose.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &name : loose) {
            QVERIFY2(m_pages.value(name), qPrintable(where + QLatin1String(": ") + name + QLatin1String(" gone")));
            QVERIFY2(!m_pages.value(name)->parent(), qPrintable(where + QLatin1String(": ") + name));
        }
    }
    // Ends the stack before the pages in owned; after a "destroy" step this does nothing.
    stack.reset();
}

QTEST_MAIN(TestPageSwitchPage)
#include "tst_pageswitchpage.moc"
