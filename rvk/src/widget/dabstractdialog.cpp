/*
 * Gives dialogs a choice between the system's window frame and a rounded one drawn here, fixed at
 * construction from an application attribute. With its own frame the dialog paints its background
 * and border, masks its corners and lets the user drag it by the left button. It can also centre
 * itself each time the program shows it.
 */
#include <rvk/widget/dabstractdialog.h>

#include <rvk/gui/dguiapplicationhelper.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

namespace Rvk {
namespace Widget {

DAbstractDialog::DAbstractDialog(QWidget *parent)
    : QDialog(parent)
    , m_ownFrame(Gui::DGuiApplicationHelper::testAttribute(Gui::DGuiApplicationHelper::RoundedWindowFrames))
{
    // Setting the attribute later does not affect dialogs that already exist.
    if (m_ownFrame) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }
}

DAbstractDialog::~DAbstractDialog() = default;

DAbstractDialog::DisplayPosition DAbstractDialog::displayPosition() const
{
    return m_position;
}

void DAbstractDialog::setDisplayPosition(DisplayPosition position)
{
    // Only stored here; it takes effect at the next show.
    m_position = position;
}

bool DAbstractDialog::drawsOwnFrame() const
{
    return m_ownFrame;
}

void DAbstractDialog::moveToCenter()
{
    QRect area;
    // The parent may be a widget deep inside a window, so its top-level window is the one to
    // centre on.
    if (const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        area = owner->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // On an area of 1920 by 1080 at the origin, the centre is (959, 539); a 400 by 200 dialog has
    // (199, 99), so it moves to (760, 440).
    if (area.isValid())
        move(area.center() - rect().center());
}

void DAbstractDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; moving then would undo the user's placement.
    if (m_position == Center && !event->spontaneous())
        moveToCenter();
}

void DAbstractDialog::paintEvent(QPaintEvent *event)
{
    if (!m_ownFrame) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one pixel wide straddles its path, so the half-pixel inset keeps the whole border
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    painter.fillPath(path, palette().color(QPalette::Window));
    QColor border = palette().color(QPalette::WindowText);
    border.setAlpha(40);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

void DAbstractDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!m_ownFrame)
        return;
    // Without a compositor the translucent corners would show black: cut
    // them off; with one the antialiased edge lies inside the mask.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void DAbstractDialog::mousePressEvent(QMouseEvent *event)
{
    if (m_ownFrame && event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void DAbstractDialog::mouseMoveEvent(QMouseEvent *event)
{
    // Move events report held buttons in buttons(); button() is NoButton for them.
    if (m_ownFrame && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

} // namespace Widget
} // namespace Rvk
