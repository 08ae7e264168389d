#pragma once

#include <QMainWindow>

namespace Rvk {
namespace Widget {

// The strip across the top of a toolkit main window, in place of the window
// manager's title bar. A window that draws its own top row sets its height
// to 0.
class DTitlebar : public QWidget
{
    Q_OBJECT
public:
    explicit DTitlebar(QWidget *parent = nullptr);
    ~DTitlebar() override;

    static constexpr int kDefaultHeight = 50;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The toolkit's main window: a QMainWindow whose top strip is its own
// title bar (`titlebar()`), filled in the palette's window colour.
class DMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit DMainWindow(QWidget *parent = nullptr);
    ~DMainWindow() override;

    DTitlebar *titlebar() const;

private:
    DTitlebar *m_titlebar = nullptr;
};

} // namespace Widget
} // namespace Rvk
