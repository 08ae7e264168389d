/*
 * Shortens the labels of a push button and a check box to the room they have, and paints the
 * button. Both keep the full text themselves and hand the elided one to the Qt base class, so a
 * resize can elide afresh. The button also tracks press and pointer itself, and paintEvent turns
 * these flags and the colour modes into a style option.
 */
#include "controls/custompushbutton.h"

#include "controls/plaintooltip.h"
#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dstyle.h>

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

using Rvk::Gui::DGuiApplicationHelper;

CustomPushButton::CustomPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setAccessibleName(QStringLiteral("CustomPushButton"));
}

CustomPushButton::CustomPushButton(const QString &text, QWidget *parent)
    : CustomPushButton(parent)
{
    setText(text);
}

CustomPushButton::~CustomPushButton() = default;

void CustomPushButton::setText(const QString &text)
{
    // The early return below also compares what the base class holds now, so a text, tool tip or
    // description changed elsewhere is set again.
    const int room = width() - 2 * textLeftRightMargin;
    // Set again on every status report: the same text in the same room
    // shows already.
    if (text == m_fullText && room == m_elidedRoom && font() == m_elidedFont && QPushButton::text() == m_elidedText
        && toolTip() == m_shownToolTip && accessibleDescription() == text)
        return;
    setAccessibleDescription(text);
    m_fullText = text;
    m_elidedText = fontMetrics().elidedText(text, Qt::ElideRight, room);
    m_elidedRoom = room;
    m_elidedFont = font();
    // Only a shortened label gets a tool tip; the empty string removes an earlier one.
    setToolTip(m_elidedText != text ? plainToolTip(text) : QString());
    m_shownToolTip = toolTip();
    QPushButton::setText(m_elidedText);
}

QString CustomPushButton::text() const
{
    // QPushButton::text() is not virtual: through a base pointer a caller gets the elided text
    // instead.
    return m_fullText;
}

QString CustomPushButton::elidedText() const
{
    return m_elidedText;
}

void CustomPushButton::setBackgroundFollowActiveColor(bool on)
{
    m_backgroundFollowsActive = on;
    // The two colour modes exclude each other. Switching one off does not bring the other back.
    if (on)
        m_textFollowsActive = false;
    update();
}

void CustomPushButton::setTextFollowActiveColor(bool on)
{
    m_textFollowsActive = on;
    if (on)
        m_backgroundFollowsActive = false;
    update();
}

bool CustomPushButton::backgroundFollowsActiveColor() const
{
    return m_backgroundFollowsActive;
}

bool CustomPushButton::textFollowsActiveColor() const
{
    return m_textFollowsActive;
}

void CustomPushButton::setMenuEnabled(bool on)
{
    m_menuEnabled = on;
    update();
}

bool CustomPushButton::looksPressed() const
{
    // Dragging off the held button makes it look released, and dragging back pressed again.
    return m_pressed && m_inside;
}

void CustomPushButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_inside = true;
        update();
    }
    QPushButton::mousePressEvent(event);
}

void CustomPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
    }
    QPushButton::mouseReleaseEvent(event);
}

void CustomPushButton::mouseMoveEvent(QMouseEvent *event)
{
    // The base's own tracking stays out: the release decides the click.
    m_inside = rect().contains(event->position().toPoint());
    update();
    event->accept();
}

void CustomPushButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOptionButton option;
    initStyleOption(&option);
    // Writes state and palette anew, so the changes to both have to come after it.
    option.initFrom(this);
    if (looksPressed())
        option.state |= QStyle::State_Sunken;
    else
        option.state &= ~QStyle::State_Sunken;
    // The flag alone tells the style to draw a menu button; no QMenu has to be attached.
    if (m_menuEnabled)
        option.features |= QStyleOptionButton::HasMenu;
    else
        option.features &= ~QStyleOptionButton::HasMenu;

    const QPalette own = palette();
    const QPalette application = DGuiApplicationHelper::applicationPalette();
    const QPalette::ColorGroup group = option.palette.currentColorGroup();
    QColor face = own.color(group, QPalette::Dark);
    if (m_backgroundFollowsActive) {
        // The cast is needed because this feature belongs to the widget kit's style, not to Qt's
        // enum.
        option.features |= QStyleOptionButton::ButtonFeature(Rvk::Widget::DStyleOptionButton::SuggestButton);
        face = own.color(group, QPalette::Highlight);
    }
    if (m_textFollowsActive)
        face = application.color(QPalette::Active, QPalette::Dark);
    option.palette.setColor(QPalette::All, QPalette::Light, DGuiApplicationHelper::adjustColor(face, 0, 0, 10, 0, 0, 0, 0));
    option.palette.setColor(QPalette::All, QPalette::Dark, face);

    QColor text = own.color(group, QPalette::ButtonText);
    if (m_textFollowsActive && !m_backgroundFollowsActive)
        text = application.color(group, QPalette::Highlight);
    // Comes last, so that a disabled button loses the accent text too.
    if (!isEnabled())
        text = own.color(QPalette::Disabled, QPalette::ButtonText);
    option.palette.setColor(QPalette::All, QPalette::ButtonText, text);

    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void CustomPushButton::resizeEvent(QResizeEvent *event)
{
    // Starts from the full text: eliding the shortened one again could never bring letters back
    // when the button grows.
    setText(m_fullText);
    QPushButton::resizeEvent(event);
}

CustomCheckBox::CustomCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

CustomCheckBox::CustomCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(parent)
{
    setText(text);
}

CustomCheckBox::~CustomCheckBox() = default;

void CustomCheckBox::setText(const QString &text)
{
    m_fullText = text;
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style is asked for the room beside the indicator, since the label does not have the
    // whole width.
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    m_elidedText = fontMetrics().elidedText(text, Qt::ElideRight, contents.width());
    setToolTip(m_elidedText != text ? plainToolTip(Utils::getlineFeedString(text)) : QString());
    QCheckBox::setText(m_elidedText);
}

QString CustomCheckBox::text() const
{
    return m_fullText;
}

QString CustomCheckBox::elidedText() const
{
    return m_elidedText;
}

void CustomCheckBox::resizeEvent(QResizeEvent *event)
{
    // The width has changed, so the full label is measured against the new contents rectangle.
    setText(m_fullText);
    QCheckBox::resizeEvent(event);
}
