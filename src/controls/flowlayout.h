#pragma once

#include <QLayout>
#include <QList>
#include <QSet>
#include <QStyle>
#include <QWidget>

// Places its items left to right and wraps them into a second line like
// words; an item that would open a third line is hidden (its widget, and
// every item after it). A widget hidden that way shows again as soon as a
// pass finds room for it; a widget its owner hid stays hidden.
class FlowLayout : public QLayout
{
public:
    // A negative spacing asks the style (see horizontalSpacing()).
    FlowLayout(QWidget *parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    // The spacing given when it is 0 or more, else smartSpacing of the
    // layout-spacing metric (-1 without a parent).
    int horizontalSpacing() const;
    int verticalSpacing() const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    // The height a layout at this width needs; places nothing.
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int smartSpacing(QStyle::PixelMetric metric) const;
    // The height used; a test pass only measures, the real one also places,
    // hides and shows.
    int layoutPass(const QRect &rect, bool testOnly) const;
    QSize hintOf(QLayoutItem *item) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace = -1;
    int m_vSpace = -1;
    // Widgets this layout hid for want of room.
    mutable QSet<QWidget *> m_hiddenForRoom;
};

// A plain container that announces every resize (before its own handling).
class AppFilterWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AppFilterWidget(QWidget *parent = nullptr);
    ~AppFilterWidget() override;

Q_SIGNALS:
    void sigSizeChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
