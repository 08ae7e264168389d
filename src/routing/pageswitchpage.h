#pragma once

#include <QList>
#include <QWidget>

class QStackedWidget;

// The widget inside the page host's normal view that holds the pages and
// shows one of them; every switch is immediate. It never deletes a page: the
// pages belong to the router, and a page that leaves the stack (removed, or
// detached by its owner) only loses its Qt parent. Indices are those of the
// stacked widget; the page list follows it. GUI thread only.
class PageSwitchPage : public QWidget
{
    Q_OBJECT

public:
    // The moves of the transition queue.
    enum AnimationTransPage : int {
        ToPreviousPage = 1,
        ToNextPage = 2,
    };

    explicit PageSwitchPage(QWidget *parent = nullptr);
    // Detaches every page still held, so that no page dies with the stack.
    ~PageSwitchPage() override;

    void addWidget(QWidget *page);
    void insertWidget(int index, QWidget *page);
    // One page forward or back; at either end the current page stays.
    void rightButtonClicked();
    void leftButtonClicked();
    // Removes the page at the index and clears its parent; an index outside
    // the stack is ignored.
    void removeWiget(int index);
    // As removeWiget() for the page, wherever it stands; nothing when absent.
    void removePage(QWidget *page);
    // Nothing on an empty stack.
    void removeLast();

    int getCount() const;
    // Null when the stack is empty.
    QWidget *getCurrentPage() const;
    QList<QWidget *> getWidgetList() const;

protected:
    // Follows pages that leave the stacked widget behind the stack's back.
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // Only the shown page takes part in the size.
    void slotStackedWidgetCurrentChanged(int index);

private:
    void move(AnimationTransPage move);
    void runTransitions();

    QList<QWidget *> m_pages; // in stack order
    QStackedWidget *m_stackedWidget = nullptr;
    QList<AnimationTransPage> m_transitions;
};
