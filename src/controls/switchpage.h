#pragma once

#include <QList>
#include <QWidget>

class CustomStackedWidget;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QStackedWidget;
class QTimer;

// The carousel's page stack: one page shown at a time, a horizontal slide
// between neighbours, a queue of requested moves (a burst of requests is
// compressed into shorter slides rather than dropped) and an optional timer
// that moves on by itself. A slide moves two snapshots (and, towards the
// next page, the live stack) instead of laying pages out again; nothing
// runs between slides.
class SwitchPage : public QWidget
{
    Q_OBJECT

public:
    enum AnimationType {
        AnimationNone = 0,
        AnimationNormalScroll = 1,
    };
    Q_ENUM(AnimationType)

    enum AnimationTransPage {
        TransLeft = 1,  // to the previous page
        TransRight = 2, // to the next page
    };
    Q_ENUM(AnimationTransPage)

    enum AdjustSizePolicy {
        AdjustNone = 0,
        AdjustToCurrentPage = 1,
    };
    Q_ENUM(AdjustSizePolicy)

    // `useCustomStack` (the circular carousels) keeps the pages in a
    // CustomStackedWidget, otherwise in a QStackedWidget; it never changes.
    explicit SwitchPage(QWidget *parent = nullptr, bool useCustomStack = false);
    SwitchPage(QList<QWidget *> pages, QWidget *parent, bool useCustomStack);
    ~SwitchPage() override;

    // Replaces the pages: pages of the old list that are not in the new one
    // are deleted, pending moves are dropped, and the first page shows.
    void setWidgetList(const QList<QWidget *> &pages);
    void addWidgetList(const QList<QWidget *> &pages);
    QList<QWidget *> getWidgetList() const;
    int getCount() const;

    void addWidget(QWidget *page);
    void insertWidget(int index, QWidget *page);
    void removeWiget(int index);
    void removeLast();

    QList<QWidget *> getAllWidget() const;
    int getStackedCount() const;
    int getCurrentIndex() const;
    QWidget *getCurrentWidget() const;
    // Without a slide; announces the index.
    void setCurrentIndex(int index);
    QStackedWidget *getStackedWidget() const;
    CustomStackedWidget *getCustomStackedWidget() const;

    void setAnimationTime(int ms);
    void setAnimationType(AnimationType type);
    void setAdjustSizePolicy(AdjustSizePolicy policy);

    // With two pages or more: moves on every 3000 ms, and from then on a
    // move past the last page goes to the first.
    void startAnimationTiming();
    void stopAnimationTiming();

    // One move each; the first of a burst slides at the configured time,
    // later ones shorten the running slide and follow at its new length.
    void leftButtonClicked();
    void rightButtonClicked();
    QList<AnimationTransPage> getleftTrans() const;

    void transPage(AnimationTransPage move);
    void transPageNone(AnimationTransPage move);
    void transNormalScrollPage(AnimationTransPage move);

    // For tests that step the slides and the timer instead of waiting.
    QParallelAnimationGroup *slideGroup() const;
    QTimer *switchTimer() const;
    int currentDuration() const;

Q_SIGNALS:
    // true: that end has been reached (the carousel hides that arrow).
    void signal_leftBtnStateChange(bool);
    void signal_rightBtnStateChange(bool);
    void sig_sizeChanged(QSize iSize);
    void sigCurrentIndexChanged(int iIndex);

public Q_SLOTS:
    void slot_runThumbnailAnimation(int indexCurrent, int indexPrevious);

protected Q_SLOTS:
    void slot_animationTimeOut();
    void slot_onCurrentIndexChanged(int iIndex);

private:
    void init(bool useCustomStack);
    void requestMove(AnimationTransPage move);
    void buildSlide();
    void slideStopped();
    bool sliding() const;
    QWidget *stack() const;
    QWidget *stackWidget(int index) const;
    void setStackIndex(int index);
    void addToStack(QWidget *page);
    void emptyStack();
    void announceIfPlain();

    QTimer *m_timer = nullptr;
    bool m_nextWraps = false;
    QList<QWidget *> m_pages;
    QStackedWidget *m_stackedWidget = nullptr;
    CustomStackedWidget *m_customStack = nullptr;
    QWidget *m_outgoingPage = nullptr;
    QLabel *m_outLabel = nullptr;
    QLabel *m_inLabel = nullptr;
    QPropertyAnimation *m_outAnimation = nullptr;
    QPropertyAnimation *m_inAnimation = nullptr;
    QParallelAnimationGroup *m_group = nullptr;
    int m_animationTime = 350;
    int m_duration = 350;
    QList<AnimationTransPage> m_queue;
    AdjustSizePolicy m_sizePolicy = AdjustNone;
    AnimationType m_animationType = AnimationNormalScroll;
};
