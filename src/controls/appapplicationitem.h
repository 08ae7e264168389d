#pragma once

#include <QWidget>

// The base of every application entry: install controls, comment entries,
// ignored-update rows. It keeps how the entry ends at its bottom; lists give
// their last entry GapOnly.
class AppApplicationItem : public QWidget
{
    Q_OBJECT
public:
    enum BottomState : int {
        NoBottomLine = 0, // no line and no gap for one
        GapAndLine = 1,
        GapOnly = 2,
    };
    // The gap above an entry's content and the gap before its bottom line.
    static constexpr int upLineSpcing = 17;
    static constexpr int downLineSpcing = 17;

    explicit AppApplicationItem(QWidget *parent = nullptr);
    ~AppApplicationItem() override;

    virtual void setBottomLineState(BottomState state);
    // Lets an entry follow its list's width; nothing here.
    virtual void setResizeWidth(int width);
    BottomState bottomLineState() const;

private:
    BottomState m_bottomState = NoBottomLine;
};
