#pragma once

#include <QWidget>

// The base of every application entry that lists and grids place: install
// controls, comment entries, ignored-update rows. A list or grid tells each
// entry whether it draws the separator line under it; the entry's own
// height may depend on that, so lists read the height after setting it.
class AppApplicationItem : public QWidget
{
    Q_OBJECT
public:
    enum BottomState {
        NoLine = 0,    // no separator line and no gap for it
        Line = 1,      // gap and line
        GapNoLine = 2, // gap without line (the last row of a list)
    };
    Q_ENUM(BottomState)

    // The gap above an entry's content and the gap before its separator line.
    static constexpr int upLineSpcing = 17;
    static constexpr int downLineSpcing = 17;

    explicit AppApplicationItem(QWidget *parent = nullptr);
    ~AppApplicationItem() override;

    // Stores the state; the entry draws accordingly at its next paint.
    virtual void setBottomLineState(AppApplicationItem::BottomState state);
    // Lets an entry follow a width its list chose; nothing in the base.
    virtual void setResizeWidth(int width);

    AppApplicationItem::BottomState bottomLineState() const;

private:
    BottomState m_bottomState = Line;
};
