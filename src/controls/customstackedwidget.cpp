/*
 * Pages live in a list with a current index beside it, and also in one box layout, where all but
 * the current one are hidden. Adding, removing and destroying a page correct the index first and
 * leave the actual switch to setCurrentIndex(), which shows the page and emits currentChanged. An
 * index of -1 means no current page. One widget may have several entries in the list, but is put
 * into the layout and connected once.
 */
#include "controls/customstackedwidget.h"

#include <QApplication>
#include <QHBoxLayout>

namespace {

void dropFocus(QWidget *page)
{
    // Qt passes the focus of a widget being hidden on to the next one in the focus chain; clearing
    // it first prevents that jump.
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == page || page->isAncestorOf(focus)))
        focus->clearFocus();
}

} // namespace

CustomStackedWidget::CustomStackedWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    setAccessibleName(QStringLiteral("CustomStackedWidget"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

// The pages die with the widget's children, after this part of it is gone.
CustomStackedWidget::~CustomStackedWidget()
{
    for (QWidget *page : std::as_const(m_pages))
        disconnect(page, &QObject::destroyed, this, &CustomStackedWidget::pageDestroyed);
}

int CustomStackedWidget::addWidget(QWidget *widget)
{
    return insertWidget(count(), widget);
}

int CustomStackedWidget::insertWidget(int index, QWidget *widget)
{
    if (!widget)
        return -1;
    if (index < 0 || index > count())
        index = count();
    const bool known = m_pages.contains(widget);
    m_pages.insert(index, widget);
    if (!known) {
        m_layout->addWidget(widget);
        connect(widget, &QObject::destroyed, this, &CustomStackedWidget::pageDestroyed);
    }
    // With no current page yet, setCurrentIndex() finds nothing to hide and shows this one.
    if (m_currentIndex < 0) {
        setCurrentIndex(index);
        return index;
    }
    // The current page moves up by one: with index 1 current, an insert at 0 or 1 makes it 2. No
    // signal, as the page shown is the same.
    if (m_currentIndex >= index)
        ++m_currentIndex;
    // A second entry of the page on show must not hide it.
    if (widget != currentWidget()) {
        widget->hide();
        widget->lower();
    }
    return index;
}

void CustomStackedWidget::removeWidget(QWidget *widget)
{
    if (!widget)
        return;
    for (int index = m_pages.lastIndexOf(widget); index >= 0; index = m_pages.lastIndexOf(widget))
        takeAt(index, true);
    m_layout->removeWidget(widget);
    disconnect(widget, &QObject::destroyed, this, &CustomStackedWidget::pageDestroyed);
    // Needed here because takeAt() forgets the current index before switching, so
    // setCurrentIndex() hides nothing.
    widget->hide();
}

void CustomStackedWidget::takeAt(int index, bool alive)
{
    QWidget *page = m_pages.takeAt(index);
    if (index < m_currentIndex) {
        --m_currentIndex;
        return;
    }
    if (index != m_currentIndex)
        return;
    // When called for a destroyed page, the pointer is good only for comparing.
    if (alive)
        dropFocus(page);
    // Without this the next page, now in the taken one's place, would count as current already and
    // never be shown.
    m_currentIndex = -1;
    if (m_pages.isEmpty()) {
        Q_EMIT currentChanged(-1);
        return;
    }
    // Of three pages with 1 current, taking it shows the former page 2, now at 1; with 2 current,
    // taking it shows 1.
    setCurrentIndex(index == m_pages.size() ? index - 1 : index);
}

// A page deleted while in the stack leaves it the way a removed one does.
void CustomStackedWidget::pageDestroyed(QObject *page)
{
    for (int index = m_pages.size() - 1; index >= 0; --index) {
        if (m_pages.at(index) == page)
            takeAt(index, false);
    }
}

void CustomStackedWidget::clearAllWidget()
{
    const QList<QWidget *> pages = m_pages;
    m_pages.clear();
    m_currentIndex = -1;
    for (QWidget *page : pages) {
        // A page listed twice has lost its parent by the second round and is skipped.
        if (page->parent() != this)
            continue;
        disconnect(page, &QObject::destroyed, this, &CustomStackedWidget::pageDestroyed);
        m_layout->removeWidget(page);
        page->setParent(nullptr);
    }
}

int CustomStackedWidget::currentIndex() const
{
    return m_currentIndex;
}

QWidget *CustomStackedWidget::currentWidget() const
{
    return widget(m_currentIndex);
}

QWidget *CustomStackedWidget::widget(int index) const
{
    // An index out of range, -1 included, gives null, which the callers take as no page.
    return m_pages.value(index, nullptr);
}

int CustomStackedWidget::indexOf(QWidget *widget) const
{
    return m_pages.indexOf(widget);
}

int CustomStackedWidget::count() const
{
    return m_pages.size();
}

QList<QWidget *> CustomStackedWidget::getAllWidget() const
{
    return m_pages;
}

void CustomStackedWidget::setCurrentIndex(int index)
{
    QWidget *target = widget(index);
    QWidget *current = currentWidget();
    if (!target || target == current)
        return;
    if (current) {
        dropFocus(current);
        current->hide();
    }
    m_currentIndex = index;
    target->raise();
    target->show();
    Q_EMIT currentChanged(index);
}

void CustomStackedWidget::setCurrentWidget(QWidget *widget)
{
    const int index = indexOf(widget);
    if (index < 0) {
        qWarning("QStackedLayout::setCurrentWidget: Widget %p not contained in stack", static_cast<void *>(widget));
        return;
    }
    setCurrentIndex(index);
}
