/*
 * Arms a one-shot timer when the pointer enters the label and stops it when the pointer leaves, so
 * the tool tip needs an unbroken stay. event() notes the entry point first; the timeout then runs
 * showToolTip(), which uses that point and the text held at that moment. A setCompleteText()
 * during the wait therefore changes what appears.
 */
#include "controls/infotooltiptextlabel.h"

#include "controls/plaintooltip.h"
#include "display/utils_display.h"

#include <QCursor>
#include <QEnterEvent>
#include <QTimer>
#include <QToolTip>

InfoToolTipTextLabel::InfoToolTipTextLabel(QWidget *parent)
    : QLabel(parent)
    , m_toolTipTimer(new QTimer(this))
{
    // Ignored lets the layout make the label narrower than its text, so a long text cannot widen
    // the page.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_toolTipTimer->setSingleShot(true);
    m_toolTipTimer->setInterval(kToolTipDelayMs);
    connect(m_toolTipTimer, &QTimer::timeout, this, &InfoToolTipTextLabel::showToolTip);
}

InfoToolTipTextLabel::~InfoToolTipTextLabel() = default;

void InfoToolTipTextLabel::setCompleteText(const QString &text)
{
    m_completeText = text;
}

QString InfoToolTipTextLabel::completeText() const
{
    return m_completeText;
}

QPoint InfoToolTipTextLabel::enterPosition() const
{
    return m_enterPosition;
}

QTimer *InfoToolTipTextLabel::toolTipTimer() const
{
    return m_toolTipTimer;
}

bool InfoToolTipTextLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        const auto *enter = dynamic_cast<const QEnterEvent *>(event);
        m_enterPosition = enter ? enter->globalPosition().toPoint() : QCursor::pos();
        m_toolTipTimer->setSingleShot(true);
        m_toolTipTimer->start(kToolTipDelayMs);
    } else if (event->type() == QEvent::Leave) {
        m_toolTipTimer->stop();
    }
    return QLabel::event(event);
}

void InfoToolTipTextLabel::showToolTip()
{
    // Qt reads a tool tip that looks like markup as rich text.
    QToolTip::showText(m_enterPosition, plainToolTip(Utils::getlineFeedString(m_completeText)));
}
