#include "controls/customspinner.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int kFrameMs = 50;
constexpr int kStepDegrees = 30;
constexpr int kSide = 32;
} // namespace

CustomSpinner::CustomSpinner(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setAccessibleName(QStringLiteral("CustomSpinner"));
    setFixedSize(kSide, kSide);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void CustomSpinner::start()
{
    if (!m_timer->isActive())
        m_timer->start();
}

void CustomSpinner::stop()
{
    m_timer->stop();
}

bool CustomSpinner::isPlaying() const
{
    return m_timer->isActive();
}

QSize CustomSpinner::sizeHint() const
{
    return QSize(kSide, kSide);
}

void CustomSpinner::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 3, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    const QRectF bounds = QRectF(rect()).adjusted(3, 3, -3, -3);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise.
    painter.drawArc(bounds, -m_angle * 16, 270 * 16);
}
