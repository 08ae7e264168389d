/*
 * A tool button split in two by the style's arrow rectangle, which the press, move and release
 * handlers test the pointer against. They share m_mainActive with paintEvent(), which draws the
 * button sunken from it. A click is emitted by the release handler itself and not by the base
 * class. The whole text is kept here and the base gets only the shortened one.
 */
#include "controls/customtoolbutton.h"

#include "controls/plaintooltip.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

using Rvk::Gui::DGuiApplicationHelper;

CustomToolButton::CustomToolButton(QWidget *parent)
    : Rvk::Widget::DToolButton(parent)
{
    setAccessibleName(QStringLiteral("CustomToolButton"));
    setPopupMode(QToolButton::MenuButtonPopup);
}

CustomToolButton::~CustomToolButton() = default;

QRect CustomToolButton::menuArrowRect() const
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
}

bool CustomToolButton::mainPartActive() const
{
    return m_mainActive;
}

void CustomToolButton::setText(const QString &text)
{
    m_fullText = text;
    // A button 120 px wide with a 20 px arrow leaves 84 px for the text.
    m_elidedText = fontMetrics().elidedText(text, Qt::ElideRight, width() - menuArrowRect().width() - 16);
    setToolTip(m_elidedText != text ? plainToolTip(text) : QString());
    DToolButton::setText(m_elidedText);
}

QString CustomToolButton::text() const
{
    return m_fullText;
}

QString CustomToolButton::elidedText() const
{
    return m_elidedText;
}

void CustomToolButton::mousePressEvent(QMouseEvent *event)
{
    // The arrow part acts on release; other buttons do nothing.
    if (event->button() != Qt::LeftButton || menuArrowRect().contains(event->position().toPoint()))
        return;
    m_mainActive = true;
    update();
    DToolButton::mousePressEvent(event);
}

void CustomToolButton::mouseMoveEvent(QMouseEvent *event)
{
    // A press dragged onto the arrow loses the sunken look and regains it on the way back. Outside
    // the button this is true as well, so paintEvent() also tests the cursor position.
    m_mainActive = !menuArrowRect().contains(event->position().toPoint());
    update();
    event->accept();
}

void CustomToolButton::leaveEvent(QEvent *event)
{
    m_mainActive = false;
    update();
    DToolButton::leaveEvent(event);
}

void CustomToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Up first, so that the base never clicks a second time.
    setDown(false);
    m_mainActive = false;
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos)) {
        update();
        DToolButton::mouseReleaseEvent(event);
        // The base ignores a release once the button is up: the row under
        // the button would take it for a click of its own.
        event->accept();
        return;
    }
    // The menu opens at the button's lower left corner; without a menu the release only repaints.
    if (menuArrowRect().contains(pos)) {
        // Not exec(): the GUI thread goes on while the menu is open.
        if (QMenu *shown = menu())
            shown->popup(mapToGlobal(QPoint(0, height() - 1)));
        update();
        return;
    }
    update();
    // The button is already up, so the base emits no click for this release; this is the only one.
    Q_EMIT clicked(false);
    DToolButton::mouseReleaseEvent(event);
    event->accept();
}

void CustomToolButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOptionToolButton option;
    // The order matters: initFrom() starts the state flags afresh from the widget, so the sunken
    // flag comes only from the test on m_mainActive below.
    initStyleOption(&option);
    option.initFrom(this);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Active, QPalette::Button));
    painter.drawRoundedRect(option.rect, 8, 8);

    option.features |= QStyleOptionToolButton::MenuButtonPopup;
    if (m_mainActive && rect().contains(mapFromGlobal(QCursor::pos())))
        option.state |= QStyle::State_Sunken;

    // The colours go into the option's palette alone; changing the widget's own palette while
    // painting would cause further palette events.
    const QPalette application = DGuiApplicationHelper::applicationPalette();
    const QColor face = application.color(QPalette::Active, QPalette::Dark);
    option.palette.setColor(QPalette::All, QPalette::Light, DGuiApplicationHelper::adjustColor(face, 0, 0, 10, 0, 0, 0, 0));
    option.palette.setColor(QPalette::All, QPalette::Dark, face);
    // The accent follows the option's colour group, so an inactive window gets its inactive shade.
    const QColor text = isEnabled() ? application.color(option.palette.currentColorGroup(), QPalette::Highlight)
                                    : palette().color(QPalette::Disabled, QPalette::ButtonText);
    option.palette.setColor(QPalette::All, QPalette::ButtonText, text);

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}

void CustomToolButton::resizeEvent(QResizeEvent *event)
{
    // Shortened anew from the whole text, since the base's copy has lost its end and could not
    // grow back.
    setText(m_fullText);
    DToolButton::resizeEvent(event);
}

CustomWindowOptionButton::CustomWindowOptionButton(QWidget *parent)
    : Rvk::Widget::DWindowOptionButton(parent)
{
}

CustomWindowOptionButton::~CustomWindowOptionButton() = default;

void CustomWindowOptionButton::setNewNotification(bool on)
{
    DWindowOptionButton::setNewNotification(on);
    update();
}
