/*
 * Holds the pages in a stacked widget and keeps m_pages as a parallel list in the same order.
 * Insertions and removals change both together, while the event filter catches pages that lose
 * their parent elsewhere. Moves go through a small queue, so a switch asked for during another
 * switch runs after it.
 */
#include "routing/pageswitchpage.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QStackedWidget>

#include <algorithm>

PageSwitchPage::PageSwitchPage(QWidget *parent)
    : QWidget(parent)
    , m_stackedWidget(new QStackedWidget(this))
{
    setAccessibleName(QStringLiteral("PageSwitchPage"));
    m_stackedWidget->setAccessibleName(QStringLiteral("PageSwitchPageChildDStackedWidget"));
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stackedWidget->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stackedWidget);

    connect(m_stackedWidget, &QStackedWidget::currentChanged, this, &PageSwitchPage::slotStackedWidgetCurrentChanged);
    m_stackedWidget->installEventFilter(this);
    setAttribute(Qt::WA_Hover);
}

PageSwitchPage::~PageSwitchPage()
{
    // The filter goes first, since each detached page would otherwise send a child-removed event
    // back into this object while it is being torn down.
    m_stackedWidget->removeEventFilter(this);
    const QList<QWidget *> pages = m_pages;
    m_pages.clear();
    for (QWidget *page : pages) {
        m_stackedWidget->removeWidget(page);
        page->setParent(nullptr);
    }
}

void PageSwitchPage::addWidget(QWidget *page)
{
    insertWidget(m_pages.size(), page);
}

void PageSwitchPage::insertWidget(int index, QWidget *page)
{
    if (!page)
        return;
    // A page already held is taken out first, so it cannot be listed twice; the index then counts
    // the pages without it and is clamped to that shorter list.
    removePage(page);
    index = std::clamp(index, 0, int(m_pages.size()));
    m_stackedWidget->insertWidget(index, page);
    m_pages.insert(index, page);
    // A page added behind the shown one stays out of the size as well.
    slotStackedWidgetCurrentChanged(m_stackedWidget->currentIndex());
}

void PageSwitchPage::rightButtonClicked()
{
    move(ToNextPage);
}

void PageSwitchPage::leftButtonClicked()
{
    move(ToPreviousPage);
}

void PageSwitchPage::move(AnimationTransPage move)
{
    m_transitions.append(move);
    // A move asked for while the queue runs is taken by the running pass.
    if (m_transitions.size() == 1)
        runTransitions();
}

void PageSwitchPage::runTransitions()
{
    while (!m_transitions.isEmpty()) {
        const int count = m_stackedWidget->count();
        if (count > 0) {
            const int step = m_transitions.first() == ToNextPage ? 1 : -1;
            // With two pages and index 1 current, a step right asks for 2 and is clamped to 1, so
            // the current page stays.
            m_stackedWidget->setCurrentIndex(std::clamp(m_stackedWidget->currentIndex() + step, 0, count - 1));
        }
        // The entry leaves the queue only after its switch is done; until then a nested move()
        // sees a size above 1 and does not start a second pass.
        m_transitions.removeFirst();
    }
}

void PageSwitchPage::removeWiget(int index)
{
    // Also covers the -1 that indexOf() gives for a page not in the stack and that removeLast()
    // computes for an empty one.
    if (index < 0 || index >= m_stackedWidget->count())
        return;
    QWidget *page = m_stackedWidget->widget(index);
    m_pages.removeAll(page);
    m_stackedWidget->removeWidget(page);
    // QStackedWidget::removeWidget() leaves the page a child of the stacked widget, so the parent
    // has to be cleared separately or the page would be deleted with it.
    page->setParent(nullptr);
}

void PageSwitchPage::removePage(QWidget *page)
{
    if (page)
        removeWiget(m_stackedWidget->indexOf(page));
}

void PageSwitchPage::removeLast()
{
    removeWiget(m_stackedWidget->count() - 1);
}

int PageSwitchPage::getCount() const
{
    return m_stackedWidget->count();
}

QWidget *PageSwitchPage::getCurrentPage() const
{
    return m_stackedWidget->currentWidget();
}

QList<QWidget *> PageSwitchPage::getWidgetList() const
{
    return m_pages;
}

bool PageSwitchPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stackedWidget && event->type() == QEvent::ChildRemoved) {
        // The router detaches pages it lets go; they must not stay listed.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        // The child may be halfway through its destruction here, so it is compared by address and
        // not used as a widget.
        m_pages.removeIf([child](QWidget *page) { return page == child; });
    }
    return QWidget::eventFilter(watched, event);
}

void PageSwitchPage::slotStackedWidgetCurrentChanged(int index)
{
    for (int i = 0; i < m_stackedWidget->count(); ++i) {
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_stackedWidget->widget(i)->setSizePolicy(policy, policy);
    }
}
