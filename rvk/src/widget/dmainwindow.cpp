/*
 * A main window that puts a fixed-height bar, filled with the palette's window colour, in the
 * place QMainWindow keeps for its menu.
 */
#include "rvk/widget/dmainwindow.h"

#include <QPainter>
#include <QPaintEvent>

namespace Rvk {
namespace Widget {

DTitlebar::DTitlebar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kDefaultHeight);
}

DTitlebar::~DTitlebar() = default;

void DTitlebar::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
}

DMainWindow::DMainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_titlebar(new DTitlebar(this))
{
    // The window owns the bar from here on; setting another menu widget would delete the one
    // titlebar() returns.
    setMenuWidget(m_titlebar);
}

DMainWindow::~DMainWindow() = default;

DTitlebar *DMainWindow::titlebar() const
{
    return m_titlebar;
}

} // namespace Widget
} // namespace Rvk
