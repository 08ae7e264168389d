/*
 * Shows which page of a banner is current as a row of dots and reports a click on one of them.
 * Clicks arrive in one shared slot, which finds the dot by its object name, updates the whole row
 * and then signals the new and the previous index. Changes from outside come through
 * setCurrentIndex, which updates the same current index, so the next click reports the page really
 * left behind.
 */
#include "controls/thumbnailwidget.h"

#include "display/utils_display.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kDefault = QStringLiteral("default");
const QString kSelected = QStringLiteral("selected");

} // namespace

ThumbnailButton::ThumbnailButton(QWidget *parent)
    : DIconButton(parent)
{
    Utils::initResources();
    setFlat(true);
    setAttribute(Qt::WA_Hover, true);
    setSelected(false);
}

ThumbnailButton::~ThumbnailButton() = default;

// The button and its icon share one size, so the picture fills the dot. The state stored here is
// what event() checks before it swaps pictures.
void ThumbnailButton::setSelected(bool selected)
{
    const QSize size = selected ? QSize(16, 16) : QSize(10, 10);
    setIcon(selected ? QStringLiteral(":/images/thumbnailBtn_selected.svg") : QStringLiteral(":/images/thumbnailBtn_default.svg"));
    setFixedSize(size);
    setIconSize(size);
    m_state = selected ? kSelected : kDefault;
}

QString ThumbnailButton::getBtnState() const
{
    return m_state;
}

bool ThumbnailButton::event(QEvent *event)
{
    // The selected dot keeps its picture whether hovered or not.
    if (m_state != kSelected) {
        if (event->type() == QEvent::HoverEnter)
            setIcon(QStringLiteral(":/images/thumbnailBtn_hover.svg"));
        else if (event->type() == QEvent::HoverLeave)
            setIcon(QStringLiteral(":/images/thumbnailBtn_default.svg"));
    }
    return DIconButton::event(event);
}

ThumbnailWidget::ThumbnailWidget(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("ThumbnailWidget"));
    setFixedHeight(26);
    m_buttonWidget = new QWidget(this);
    m_buttonWidget->setAccessibleName(QStringLiteral("ThumbnailWidgetChildButtonWidget"));
    m_buttonWidget->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout = new QHBoxLayout(m_buttonWidget);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(8);
    m_buttonWidget->move(16, 3);
}

ThumbnailWidget::~ThumbnailWidget() = default;

// A dot lives on until control returns to the event loop, so it is disconnected, taken out of the
// layout and hidden at once.
void ThumbnailWidget::removeButtons()
{
    for (ThumbnailButton *button : qAsConst(m_buttons)) {
        // The dot may be the one whose click led here.
        disconnect(button, nullptr, this, nullptr);
        m_buttonLayout->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
}

void ThumbnailWidget::setThumbnailCount(int count)
{
    // The dots of an earlier count go: each call stands for the whole banner.
    removeButtons();
    if (count <= 1) {
        // Remembers that the count hid the row, so that a later count does not show a row somebody
        // else has hidden.
        m_hiddenForCount = true;
        hide();
        return;
    }
    for (int i = 0; i < count; ++i) {
        auto *button = new ThumbnailButton(this);
        button->setSelected(false);
        // The names must be unique within the row, because slot_thumbanilClicked looks for the
        // clicked dot by name.
        button->setObjectName(QStringLiteral("btn%1").arg(i));
        button->setAccessibleName(QStringLiteral("ThumbnailButton_%1").arg(i));
        connect(button, &QAbstractButton::clicked, this, &ThumbnailWidget::slot_thumbanilClicked);
        m_buttons.append(button);
        m_buttonLayout->addWidget(button);
    }
    setCurrentIndex(0);
    m_currentIndex = 0;
    m_previousIndex = 0;
    // One selected dot of 16 and count - 1 dots of 10, spaced 8.
    m_buttonWidget->setFixedSize(count * 18 - 2, 20);
    // Adds 16 on either side of the dots: 5 dots take 88, and the row is 120 wide.
    setFixedSize(count * 18 + 30, 26);
    if (m_hiddenForCount) {
        m_hiddenForCount = false;
        show();
    }
}

// An index outside the row deselects every dot but leaves the current index as it was.
void ThumbnailWidget::setCurrentIndex(int index)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
    if (index >= 0 && index < m_buttons.size())
        m_currentIndex = index;
}

// Without a sender, as in a direct call, nothing happens. With dot 1 current, a click on dot 3
// reports 3 and 1; a second click on it reports 3 and 3.
void ThumbnailWidget::slot_thumbanilClicked()
{
    const QObject *clicked = sender();
    if (!clicked)
        return;
    const QString name = clicked->objectName();
    bool chosen = false;
    for (int i = 0; i < m_buttons.size(); ++i) {
        ThumbnailButton *button = m_buttons.at(i);
        if (!chosen && button->objectName() == name) {
            chosen = true;
            m_previousIndex = m_currentIndex;
            m_currentIndex = i;
            button->setSelected(true);
        } else {
            button->setSelected(false);
        }
    }
    // After every dot shows the choice, so that a receiver sees it whole.
    if (chosen)
        Q_EMIT sig_thumbnailIndexChanged(m_currentIndex, m_previousIndex);
}

void ThumbnailWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    m_buttonWidget->move(16, 3);
    const int h = height();
    const int w = width();
    QPainterPath pill;
    // Two half circles as high as the row, joined by straight edges. At 120 x 26 the left one
    // spans x 0 to 26, drawn from top to bottom, and the right one 94 to 120, drawn back up.
    pill.moveTo(h / 2, 0);
    pill.arcTo(QRectF(0, 0, h, h), 90, 180);
    pill.lineTo(w - h / 2, h);
    pill.arcTo(QRectF(w - h, 0, h, h), 270, 180);
    pill.lineTo(h / 2, 0);
    painter.fillPath(pill, QColor(0, 0, 0, 15));
}
