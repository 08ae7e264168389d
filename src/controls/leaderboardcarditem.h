#pragma once

#include "controls/appcontrolbasewidget.h"

#include <QLabel>

class ApplicationTextLabel;
class ImageItem;
class QSpacerItem;

// The rank badge of a ranking row: the number over a picture, its own for
// ranks 1 to 3.
class LeaderboardNumIcon : public QLabel
{
    Q_OBJECT
public:
    static constexpr int widgetSize = 20;

    explicit LeaderboardNumIcon(int num, QWidget *parent = nullptr);
    ~LeaderboardNumIcon() override;

    void setNum(int num);
    int num() const { return m_num; }
    // The picture the badge draws under its number.
    QString backgroundPath() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_num = 0;
};

// A row of the ranking card and of ranked search results: rank badge, icon,
// name, introduction and install control.
class LeaderboardCardItem : public AppControlBaseWidget
{
    Q_OBJECT
public:
    LeaderboardCardItem(int num, StoreService::_AppBriefInfo app, QWidget *parent = nullptr);
    ~LeaderboardCardItem() override;

    // The cards renumber their rows with it after hiding installed applications.
    void setNum(int num);

    using AppControlBaseWidget::update;
    void update() override;
    void setBottomLineState(BottomState state) override;

    LeaderboardNumIcon *badge() const { return m_badge; }
    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *introLabel() const { return m_introLabel; }

protected:
    bool event(QEvent *event) override;

private:
    void initUI();

    LeaderboardNumIcon *m_badge = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_introLabel = nullptr;
    QSpacerItem *m_gap = nullptr;
    int m_num = 0;
};
