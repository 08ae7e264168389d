#pragma once

#include "controls/switchpage.h"

#include <QWidget>

class BaseSwitchButton;
class CustomStackedWidget;
class QStackedWidget;
class QVBoxLayout;

// The carousel: a SwitchPage between two arrow columns, with the rules for
// when the arrows show, are enabled and bounce. A circular carousel keeps
// its pages in a CustomStackedWidget and moves past either end; touch swipes
// over its pages turn it (TouchClickFilter).
class SwitchPageWidget : public QWidget
{
    Q_OBJECT

public:
    enum ButtonType {
        SwitchButtonType = 0,   // bouncing chevrons, drawn while the pointer is over it
        FlatGreyButtonType = 1, // flat dark buttons that explain themselves when disabled
    };
    Q_ENUM(ButtonType)

    enum ButtonOrientation {
        OrientationLeft = 0,
        OrientationRight = 1,
    };
    Q_ENUM(ButtonOrientation)

    explicit SwitchPageWidget(QWidget *parent = nullptr, bool circular = false, ButtonType buttonType = SwitchButtonType,
                              int spacing = 0);

    // Replaces the pages; pages of the old list that are not in the new one
    // are deleted.
    void setWidgetList(const QList<QWidget *> &pages);
    void addWidgetList(const QList<QWidget *> &pages);
    QList<QWidget *> getWidgetList() const;
    QList<QWidget *> getAllChildWidget() const;
    QStackedWidget *getStackedWidget() const;
    CustomStackedWidget *getCustomStackedWidget() const;
    void setStackWidget(const QStackedWidget *stack);
    SwitchPage *switchPage() const;

    int getCurrentIndex() const;
    int getStackedCount() const;
    void setCurrentIndex(int index);
    void setAnimationType(SwitchPage::AnimationType type);
    void setAdjustSizePolicy(SwitchPage::AdjustSizePolicy policy);

    void startAnimationTiming();
    void stopAnimationTiming();
    // The pointer entered / left; cards call them from their own events too.
    void startSwitch();
    void finishSwitch();

    void setSwitchBtnLayoutMargin(int left, int top, int right, int bottom);
    // A height of 1 or more pins the arrows that far from the top.
    void setSwitchBtnIsVCenter(int height);
    void setOnlyShowFirstPage(bool only);
    int getBtnWidth() const;
    int getSwitchBtnWidth() const;
    bool getSwitchButtonIsEnable(ButtonOrientation orientation) const;
    bool getSwitchButtonIsHover(ButtonOrientation orientation) const;
    BaseSwitchButton *button(ButtonOrientation orientation) const;

Q_SIGNALS:
    // The last page is in reach: time to load more.
    void fetchData();
    void sig_sizeChanged(QSize iSize);
    void sig_runThumbnailAnimation(int indexCurrent, int indexPrevious);
    void sig_mouseOnEvent(bool iIsOn, SwitchPageWidget::ButtonOrientation iOrientation);
    void sigCurrentIndexChanged(int index);

public Q_SLOTS:
    void slot_leftButtonClicked();
    void slot_rightButtonClicked();
    void slot_leftBtnStateChanged(bool b);
    void slot_rightBtnStateChanged(bool b);
    void slot_onSizeChanged(QSize iSize);
    void slot_onItemSizeChanged(QSize iSize);
    void slot_onCurrentIndexChanged(int iIndex);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildArrows();
    QVBoxLayout *column(BaseSwitchButton *arrow, QWidget *spacer);
    void showArrow(BaseSwitchButton *arrow, bool shown);
    void resizeAround(QSize pageSize);

    BaseSwitchButton *m_left = nullptr;
    BaseSwitchButton *m_right = nullptr;
    QWidget *m_leftSpacer = nullptr;
    QWidget *m_rightSpacer = nullptr;
    SwitchPage *m_page = nullptr;
    QVBoxLayout *m_leftColumn = nullptr;
    QVBoxLayout *m_rightColumn = nullptr;
    bool m_timing = false;
    bool m_circular = false;
    ButtonType m_buttonType = SwitchButtonType;
    int m_spacing = 0;
    bool m_onlyShowFirstPage = false;
    int m_lastResizeCount = 0;
};
