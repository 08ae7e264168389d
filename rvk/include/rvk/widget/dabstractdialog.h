#pragma once

#include <QDialog>
#include <QPoint>

namespace Rvk {
namespace Widget {

// The toolkit's dialog base. With the helper's rounded window frames
// (DGuiApplicationHelper::RoundedWindowFrames, read when the dialog is made)
// it draws its own rounded frame in the palette's window colour and can be
// dragged by its background; otherwise the window manager frames it and
// the window colour fills it.
class DAbstractDialog : public QDialog
{
    Q_OBJECT
public:
    // Where a dialog first appears: centred over its parent's window (over
    // the screen without a parent), or where the program moved it.
    enum DisplayPosition {
        Center,
        FollowsProgram,
    };
    Q_ENUM(DisplayPosition)

    explicit DAbstractDialog(QWidget *parent = nullptr);
    ~DAbstractDialog() override;

    DisplayPosition displayPosition() const;
    void setDisplayPosition(DisplayPosition position);
    // Centres the dialog over its parent's window, or over the screen.
    void moveToCenter();

    bool drawsOwnFrame() const;

    static constexpr int kCornerRadius = 12;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_ownFrame = false;
    DisplayPosition m_position = Center;
    QPoint m_dragOffset;
};

} // namespace Widget
} // namespace Rvk
