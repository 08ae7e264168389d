/*
 * Shows small message boxes stacked at the bottom centre of a parent widget. The manager keeps no
 * list of its own: the messages are the parent's direct children, and layOut() finds them there
 * each time. Sending a message reparents, sizes and shows it, then places the whole stack. When a
 * transient message times out it closes and deletes itself, and its destroyed signal makes the
 * manager close the gap.
 */
#include "rvk/widget/dmessagemanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace Rvk {
namespace Widget {

namespace {

constexpr int kIconSide = 24;
constexpr int kBottomGap = 20;
constexpr int kStackGap = 10;

} // namespace

DFloatingMessage::DFloatingMessage(MessageType type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_timer(new QTimer(this))
{
    // Closing deletes the message, which is what triggers the new layout of the others; a message
    // that was merely hidden would keep its place in the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 16, 8);
    layout->setSpacing(8);
    m_icon->setFixedSize(kIconSide, kIconSide);
    m_icon->hide();
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    m_timer->setSingleShot(true);
    m_timer->setInterval(4000);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
}

DFloatingMessage::MessageType DFloatingMessage::messageType() const
{
    return m_type;
}

void DFloatingMessage::setIcon(const QIcon &icon)
{
    m_icon->setPixmap(icon.pixmap(kIconSide, kIconSide));
    // A null icon hides its label, so the row layout gives the space to the text.
    m_icon->setVisible(!icon.isNull());
}

void DFloatingMessage::setMessage(const QString &message)
{
    m_text->setText(message);
    adjustSize();
}

QString DFloatingMessage::message() const
{
    return m_text->text();
}

void DFloatingMessage::setDuration(int ms)
{
    m_timer->setInterval(ms);
}

int DFloatingMessage::duration() const
{
    return m_timer->interval();
}

QTimer *DFloatingMessage::timer() const
{
    return m_timer;
}

// The countdown begins when the message is shown, not when it is created, so time spent waiting
// unseen does not count. Other types than TransientType stay until something closes them.
void DFloatingMessage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_type == TransientType)
        m_timer->start();
}

void DFloatingMessage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 25));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

DMessageManager *DMessageManager::instance()
{
    static DMessageManager manager;
    return &manager;
}

void DMessageManager::sendMessage(QWidget *parent, const QIcon &icon, const QString &message)
{
    if (!parent)
        return;
    auto *floating = new DFloatingMessage(DFloatingMessage::TransientType, parent);
    floating->setIcon(icon);
    floating->setMessage(message);
    sendMessage(parent, floating);
}

void DMessageManager::sendMessage(QWidget *parent, DFloatingMessage *message)
{
    if (!parent || !message)
        return;
    message->setParent(parent);
    // The queued call runs after the destructor has finished, when the message is no longer among
    // the parent's children. Using the parent as context drops the connection, and a call still
    // waiting, if the parent goes first.
    connect(message, &QObject::destroyed, parent, [this, parent]() { layOut(parent); }, Qt::QueuedConnection);
    message->adjustSize();
    message->show();
    message->raise();
    layOut(parent);
}

QList<DFloatingMessage *> DMessageManager::messages(const QWidget *parent) const
{
    return parent ? parent->findChildren<DFloatingMessage *>(QString(), Qt::FindDirectChildrenOnly)
                  : QList<DFloatingMessage *>();
}

// Stacks upwards from the newest message, which is last among the children because it was added
// and raised last. In a parent 600 high with messages 40 high, the newest gets y = 580 - 40 = 540,
// and the one before it gets y = 530 - 40 = 490.
void DMessageManager::layOut(QWidget *parent) const
{
    int bottom = parent->height() - kBottomGap;
    const QList<DFloatingMessage *> shown = messages(parent);
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        DFloatingMessage *message = *it;
        message->move((parent->width() - message->width()) / 2, bottom - message->height());
        bottom -= message->height() + kStackGap;
    }
}

} // namespace Widget
} // namespace Rvk
