/*
 * Shows one page of a stack and moves to a neighbour at once or with a slide, on request or on a
 * timer. Requested moves enter m_queue; a lone one starts through transPage and later ones wait.
 * The head stays queued while its slide runs and is removed in slideStopped, which starts the
 * next; an instant move is removed in transPageNone. The stack is either a custom or a plain one,
 * and small helpers hide the difference. The stack's index already changes when a slide starts,
 * while snapshots in labels cover the change.
 */
#include "controls/switchpage.h"

#include "common/signalmanagersingleton.h"
#include "controls/customstackedwidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTimer>

namespace {
constexpr int kSwitchMs = 3000;
} // namespace

SwitchPage::SwitchPage(QWidget *parent, bool useCustomStack)
    : QWidget(parent)
{
    init(useCustomStack);
}

SwitchPage::SwitchPage(QList<QWidget *> pages, QWidget *parent, bool useCustomStack)
    : QWidget(parent)
{
    init(useCustomStack);
    if (!pages.isEmpty())
        setWidgetList(pages);
}

void SwitchPage::init(bool useCustomStack)
{
    setAccessibleName(QStringLiteral("SwitchPage"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // One of the two pointers stays null, and the other methods tell by that which stack is in
    // use.
    if (useCustomStack)
        m_customStack = new CustomStackedWidget;
    else
        m_stackedWidget = new QStackedWidget;
    stack()->setAccessibleName(QStringLiteral("SwitchPageChildStackedWidget"));
    layout->addWidget(stack());

    // Created without a parent, so the destructor has to dispose of it.
    m_timer = new QTimer;
    m_timer->setInterval(kSwitchMs);
    connect(m_timer, &QTimer::timeout, this, &SwitchPage::slot_animationTimeOut);
    setAttribute(Qt::WA_Hover);
}

SwitchPage::~SwitchPage()
{
    m_timer->stop();
    m_timer->deleteLater();
    if (!m_group)
        return;
    // The end of a slide must not run the next move on a page going away.
    disconnect(m_group, nullptr, this, nullptr);
    m_group->stop();
    // The labels and the stack are children and die with this widget, while the group lives on
    // until the event loop deletes it. The animations must not keep them as targets.
    m_outAnimation->setTargetObject(nullptr);
    m_inAnimation->setTargetObject(nullptr);
    // The group holds both animations and takes them along.
    m_group->setParent(nullptr);
    m_group->deleteLater();
}

QWidget *SwitchPage::stack() const
{
    return m_customStack ? static_cast<QWidget *>(m_customStack) : static_cast<QWidget *>(m_stackedWidget);
}

QWidget *SwitchPage::stackWidget(int index) const
{
    return m_customStack ? m_customStack->widget(index) : m_stackedWidget->widget(index);
}

void SwitchPage::setStackIndex(int index)
{
    if (m_customStack)
        m_customStack->setCurrentIndex(index);
    else
        m_stackedWidget->setCurrentIndex(index);
}

void SwitchPage::addToStack(QWidget *page)
{
    if (m_customStack)
        m_customStack->addWidget(page);
    else
        m_stackedWidget->addWidget(page);
}

void SwitchPage::emptyStack()
{
    if (m_customStack) {
        m_customStack->clearAllWidget();
        return;
    }
    // Backwards, because removing a page shifts the indexes after it. The plain stack's
    // removeWidget does not delete the page.
    for (int i = m_stackedWidget->count() - 1; i >= 0; --i)
        m_stackedWidget->removeWidget(m_stackedWidget->widget(i));
}

// For the plain stack, tells listeners which page now shows (-1 if there is none) and applies the
// size policy. With a custom stack nothing is emitted from here.
void SwitchPage::announceIfPlain()
{
    if (m_stackedWidget)
        slot_onCurrentIndexChanged(getCurrentIndex());
}

void SwitchPage::setWidgetList(const QList<QWidget *> &pages)
{
    // Moves asked of the old pages mean nothing for the new ones.
    m_queue.clear();
    // Stopping a running slide calls slideStopped at once. As the queue is already empty, that
    // call just hides the labels; in the other order it would start the next move on the old
    // pages.
    if (m_group)
        m_group->stop();
    m_outgoingPage = nullptr;
    emptyStack();
    const QList<QWidget *> old = m_pages;
    m_pages = pages;
    // A page that stays in the new list lives on.
    for (QWidget *page : old) {
        // This widget owns the pages of its list, so a dropped page is deleted. The comparison is
        // by pointer, and a kept page goes back into the emptied stack below.
        if (!pages.contains(page))
            delete page;
    }
    for (int i = 0; i < m_pages.size(); ++i) {
        m_pages.at(i)->setAccessibleName(QStringLiteral("SwitchPageChildStackedWidgetChildWidget_%1").arg(i));
        addToStack(m_pages.at(i));
    }
    announceIfPlain();
}

void SwitchPage::addWidgetList(const QList<QWidget *> &pages)
{
    for (QWidget *page : pages) {
        m_pages.append(page);
        addToStack(page);
    }
    announceIfPlain();
}

QList<QWidget *> SwitchPage::getWidgetList() const
{
    return m_pages;
}

int SwitchPage::getCount() const
{
    return m_pages.size();
}

void SwitchPage::addWidget(QWidget *page)
{
    m_pages.append(page);
    addToStack(page);
}

void SwitchPage::insertWidget(int index, QWidget *page)
{
    // QList::insert needs an index from 0 to the size. With 3 pages an index of 7 becomes 3, which
    // appends.
    m_pages.insert(qBound(0, index, int(m_pages.size())), page);
    if (m_customStack)
        m_customStack->insertWidget(index, page);
    else
        m_stackedWidget->insertWidget(index, page);
}

void SwitchPage::removeWiget(int index)
{
    QWidget *page = stackWidget(index);
    if (!page)
        return;
    // The page is not deleted here, unlike the ones setWidgetList drops.
    m_pages.removeAll(page);
    if (m_customStack)
        m_customStack->removeWidget(page);
    else
        m_stackedWidget->removeWidget(page);
}

void SwitchPage::removeLast()
{
    // For an empty plain stack the index is -1, which finds no page, so nothing happens.
    removeWiget(getStackedCount() - 1);
}

QList<QWidget *> SwitchPage::getAllWidget() const
{
    if (m_customStack)
        return m_customStack->getAllWidget();
    QList<QWidget *> widgets;
    for (int i = 0; i < m_stackedWidget->count(); ++i)
        widgets.append(m_stackedWidget->widget(i));
    return widgets;
}

int SwitchPage::getStackedCount() const
{
    return m_customStack ? m_customStack->count() : m_stackedWidget->count();
}

int SwitchPage::getCurrentIndex() const
{
    return m_customStack ? m_customStack->currentIndex() : m_stackedWidget->currentIndex();
}

QWidget *SwitchPage::getCurrentWidget() const
{
    return m_customStack ? m_customStack->currentWidget() : m_stackedWidget->currentWidget();
}

void SwitchPage::setCurrentIndex(int index)
{
    // Jumps directly, past the queue and without a slide. The signal carries the index as given,
    // also when that page was already current.
    setStackIndex(index);
    Q_EMIT sigCurrentIndexChanged(index);
}

QStackedWidget *SwitchPage::getStackedWidget() const
{
    return m_stackedWidget;
}

CustomStackedWidget *SwitchPage::getCustomStackedWidget() const
{
    return m_customStack;
}

void SwitchPage::setAnimationTime(int ms)
{
    // Read when a move starts on an empty queue; a slide under way keeps its duration.
    m_animationTime = ms;
}

void SwitchPage::setAnimationType(AnimationType type)
{
    m_animationType = type;
}

void SwitchPage::setAdjustSizePolicy(AdjustSizePolicy policy)
{
    m_sizePolicy = policy;
}

void SwitchPage::startAnimationTiming()
{
    if (m_pages.size() < 2)
        return;
    // A running timer is not restarted, so repeated calls do not put off the next switch.
    if (!m_timer->isActive())
        m_timer->start();
    // stopAnimationTiming leaves this set, so moves to the right still wrap after the timer has
    // stopped.
    m_nextWraps = true;
}

void SwitchPage::stopAnimationTiming()
{
    if (m_timer->isActive())
        m_timer->stop();
}

void SwitchPage::leftButtonClicked()
{
    requestMove(TransLeft);
}

void SwitchPage::rightButtonClicked()
{
    requestMove(TransRight);
}

void SwitchPage::requestMove(AnimationTransPage move)
{
    // A move by hand gives the next automatic one its full interval.
    if (m_timer->isActive())
        m_timer->start();
    m_queue.append(move);
    // A size of 1 means no other move was pending, so this one starts now with the full duration.
    if (m_queue.size() == 1) {
        m_duration = m_animationTime;
        transPage(m_queue.first());
        return;
    }
    // The move ahead has not started its slide, as when a slot asks for another move while
    // transPage is still working. The new one just waits in the queue.
    if (!sliding())
        return;
    // Pausing rather than stopping matters: a stop would run slideStopped and take the move off
    // the queue.
    m_group->pause();
    const int elapsed = m_group->currentLoopTime();
    // Shares the remaining time among the queued moves. With 600 ms, 200 elapsed and 2 moves
    // queued this is (600 - 200) / (2 + 0) = 200, since the integer quotient elapsed / m_duration
    // is 0 before the end. The moves behind it inherit the shorter duration, as m_duration is set
    // back to full just when a move finds the queue empty. The test for 0 avoids a division by
    // zero.
    const int duration = m_duration == 0 ? 0 : (m_duration - elapsed) / (int(m_queue.size()) + elapsed / m_duration);
    m_duration = duration;
    m_outAnimation->setDuration(duration);
    m_inAnimation->setDuration(duration);
    m_group->resume();
}

QList<SwitchPage::AnimationTransPage> SwitchPage::getleftTrans() const
{
    return m_queue;
}

void SwitchPage::slot_animationTimeOut()
{
    // Such a tick is dropped, not queued; the timer goes on and asks again at the next one.
    if (SignalManagerSingleton::getInstance()->getIsCurentIndexWidgetScroll())
        return;
    m_queue.append(TransRight);
    // Behind a slide under way it waits its turn.
    if (m_queue.size() > 1)
        return;
    m_duration = m_animationTime;
    transPage(m_queue.first());
}

void SwitchPage::slot_runThumbnailAnimation(int indexCurrent, int indexPrevious)
{
    if (indexCurrent == indexPrevious)
        return;
    // From index 1 to 4 this asks for three moves to the right. The first starts, and the later
    // ones queue up and shorten a slide under way. The path goes through the pages between and
    // does not take a shorter way round the end.
    const int moves = qAbs(indexPrevious - indexCurrent);
    for (int i = 0; i < moves; ++i) {
        if (indexPrevious < indexCurrent)
            rightButtonClicked();
        else
            leftButtonClicked();
    }
}

bool SwitchPage::sliding() const
{
    // A paused slide counts as well.
    return m_group && m_group->state() != QAbstractAnimation::Stopped;
}

void SwitchPage::transPage(AnimationTransPage move)
{
    if (m_animationType == AnimationNone) {
        transPageNone(move);
    } else {
        transNormalScrollPage(move);
    }
    // The stack has already switched, so listeners learn the new index as a slide begins, not when
    // it ends.
    slot_onCurrentIndexChanged(getCurrentIndex());
    // Moves made at once leave the rest of the queue to run the same way.
    if (!sliding() && !m_queue.isEmpty())
        transPage(m_queue.first());
}

void SwitchPage::transPageNone(AnimationTransPage move)
{
    const int count = getStackedCount();
    // With 4 pages, left from 0 gives -1 and goes to 3. Right from 3 gives 4, which becomes 0 in a
    // custom stack and stays 3 in a plain one.
    int index = getCurrentIndex() + (move == TransLeft ? -1 : 1);
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = m_customStack ? 0 : count - 1;
    setStackIndex(index);
    // No animation end follows an instant move, so it leaves the queue here.
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
}

// Runs once, at the first slide; later slides reuse the labels and animations. Until then
// slideGroup() returns null.
void SwitchPage::buildSlide()
{
    if (m_group)
        return;
    m_outLabel = new QLabel(this);
    m_outLabel->setAccessibleName(QStringLiteral("SwitchPageChildOutgoingLabel"));
    m_outLabel->hide();
    m_inLabel = new QLabel(this);
    m_inLabel->setAccessibleName(QStringLiteral("SwitchPageChildIncomingLabel"));
    m_inLabel->hide();
    m_outAnimation = new QPropertyAnimation(this);
    m_outAnimation->setPropertyName("geometry");
    m_inAnimation = new QPropertyAnimation(this);
    m_inAnimation->setPropertyName("geometry");
    m_group = new QParallelAnimationGroup(this);
    m_group->addAnimation(m_outAnimation);
    m_group->addAnimation(m_inAnimation);
    // stateChanged reports a natural end and an early stop() alike, whereas finished would miss
    // the early stop.
    connect(m_group, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Stopped)
            slideStopped();
    });
}

void SwitchPage::transNormalScrollPage(AnimationTransPage move)
{
    // Nobody sees a slide of a hidden carousel, and its snapshots would be
    // empty: it moves at once.
    if (!isVisible()) {
        transPageNone(move);
        return;
    }
    buildSlide();
    const QRect area = stack()->geometry();
    const int width = area.width();
    const int count = getStackedCount();
    const int current = getCurrentIndex();
    m_outgoingPage = getCurrentWidget();

    if (m_outgoingPage) {
        m_outLabel->resize(m_outgoingPage->size());
        // The picture must be taken before setStackIndex below replaces the page.
        m_outLabel->setPixmap(m_outgoingPage->grab());
    }
    m_outLabel->move(0, 0);
    m_outLabel->show();
    m_outLabel->raise();
    m_outAnimation->setTargetObject(m_outLabel);
    m_outAnimation->setStartValue(area);
    m_outAnimation->setDuration(m_duration);

    int index = current;
    // A move left slides towards the right. At a width of 800 and a stack at x = 0, the old page
    // goes from 0 to 800 and the new one comes from -800 to 0.
    if (move == TransLeft) {
        m_outAnimation->setEndValue(area.translated(width, 0));
        index = current - 1;
        // Holds for arriving at page 0 and for wrapping from it: of 4 pages, a move from 1 lands
        // on 0, and one from 0 lands on 3.
        if (index <= 0) {
            if (index < 0)
                index = count - 1;
            Q_EMIT signal_leftBtnStateChange(true);
        }
        Q_EMIT signal_rightBtnStateChange(false);
    } else {
        m_outAnimation->setEndValue(area.translated(-width, 0));
        index = current + 1;
        // A circular carousel goes round also when it does not switch by
        // itself (the detail page's big pictures).
        if (m_nextWraps || m_customStack) {
            if (index < count) {
                Q_EMIT signal_rightBtnStateChange(false);
                Q_EMIT signal_leftBtnStateChange(false);
            } else {
                index = 0;
                Q_EMIT signal_leftBtnStateChange(true);
            }
        } else if (index < count - 1) {
            Q_EMIT signal_leftBtnStateChange(false);
        } else {
            // Reached on the last page or past it. An index equal to count is ignored by the plain
            // stack, which keeps its last page.
            Q_EMIT signal_rightBtnStateChange(true);
            Q_EMIT signal_leftBtnStateChange(false);
        }
    }
    setStackIndex(index);

    m_inAnimation->setDuration(m_duration);
    m_inAnimation->setEndValue(area);
    if (move == TransLeft) {
        // The stack has switched by now, so this is the new page.
        QWidget *incoming = getCurrentWidget();
        if (incoming) {
            m_inLabel->resize(incoming->size());
            m_inLabel->setPixmap(incoming->grab());
        }
        m_inLabel->move(0, 0);
        m_inLabel->show();
        m_inLabel->raise();
        m_inAnimation->setTargetObject(m_inLabel);
        m_inAnimation->setStartValue(area.translated(-width, 0));
    } else {
        // To the right the stack itself slides in with the live page, under the raised snapshot of
        // the old one. The end value set above brings it back to its resting place.
        m_inAnimation->setTargetObject(stack());
        m_inAnimation->setStartValue(area.translated(width, 0));
    }
    m_group->start();
}

void SwitchPage::slideStopped()
{
    m_outLabel->hide();
    m_inLabel->hide();
    // The finished move leaves first, so the head is then the next move to run. It keeps the
    // current m_duration, which later clicks may have shortened.
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
    if (!m_queue.isEmpty())
        transPage(m_queue.first());
}

QParallelAnimationGroup *SwitchPage::slideGroup() const
{
    return m_group;
}

QTimer *SwitchPage::switchTimer() const
{
    return m_timer;
}

int SwitchPage::currentDuration() const
{
    return m_duration;
}

void SwitchPage::slot_onCurrentIndexChanged(int iIndex)
{
    Q_EMIT sigCurrentIndexChanged(iIndex);
    if (m_sizePolicy != AdjustToCurrentPage)
        return;
    QWidget *current = getCurrentWidget();
    if (!current)
        return;
    const QSize size = current->sizeHint();
    // Resized before the signal, so a listener finds the widget already asked to take the new
    // size.
    resize(size);
    Q_EMIT sig_sizeChanged(size);
}
