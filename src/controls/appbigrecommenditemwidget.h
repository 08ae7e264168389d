#pragma once

#include "controls/appcontrolbasewidget.h"

class ApplicationTextLabel;
class ImageItem;
class QSpacerItem;
class QVBoxLayout;

// The entry of the big-recommendation card: a 64 px rounded icon, the
// application's name and one-line introduction, and the install control
// under them. A passive view of its base's record: every status, click and
// install action is the base's.
class AppBigRecommendItemWidget : public AppControlBaseWidget
{
    Q_OBJECT
public:
    AppBigRecommendItemWidget(const StoreService::_AppBriefInfo &app, QWidget *parent = nullptr);
    explicit AppBigRecommendItemWidget(QWidget *parent = nullptr);
    ~AppBigRecommendItemWidget() override;

    // Rewrites the texts, the info text and the icon from the held record.
    using AppControlBaseWidget::update;
    void update() override;
    // 0: no gap before the line, 125 high; 1 and 2: the gap, 143 high;
    // other values leave layout and height.
    void setBottomLineState(BottomState state) override;

    ImageItem *iconItem() const;
    ApplicationTextLabel *nameLabel() const;
    ApplicationTextLabel *introLabel() const;
    // Whether the right-hand column holds the gap before the line.
    bool hasLineGap() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void applyColours();

    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_introLabel = nullptr;
    QVBoxLayout *m_rightColumn = nullptr;
    QSpacerItem *m_gap = nullptr;
};
