/*
 * Draws the two round indicators of the action area: a progress ring with a status text, and an
 * arc that turns while something is waited for. The ring's setters store state and ask for a
 * repaint; paintEvent then derives text, centre and arc from it. A click does not change the
 * ring's own state: it emits the wanted one, and the owner answers through setIsInstall. The
 * spinner turns by a timer that runs only while turning is wanted and the widget is visible.
 */
#include "controls/ringprogressbar.h"

#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// The spinner's inset inside its square.
constexpr int kSpinnerInset = (RingProgressBar::ringSize - 2 * RingProgressBar::ringRadius) / 2;
constexpr int kSpinnerIntervalMs = 30;

QFont ringFont()
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(RingProgressBar::fontSize);
    return font;
}

// Percentage has no picture and gives an empty path; paintEvent draws the number and returns
// before asking for one.
QString centreIcon(RingProgressBar::Centre centre)
{
    switch (centre) {
    case RingProgressBar::Centre::StartIcon:
        return QStringLiteral(":/images/icon_16_start.svg");
    case RingProgressBar::Centre::PauseIcon:
        return QStringLiteral(":/images/icon_16_pause.svg");
    case RingProgressBar::Centre::PressedStartIcon:
        return QStringLiteral(":/images/icon_16_hoverstart.svg");
    case RingProgressBar::Centre::PressedPauseIcon:
        return QStringLiteral(":/images/icon_16_hoverpause.svg");
    case RingProgressBar::Centre::Percentage:
        break;
    }
    return QString();
}

QPen roundPen(const QColor &colour, int width)
{
    QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

} // namespace

RingProgressBar::RingProgressBar(ProgressBarType type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    setAccessibleName(QStringLiteral("RingProgressBar"));
    setFixedSize(widgetWidth, widgetHeight);
}

RingProgressBar::~RingProgressBar() = default;

// The setters repaint only on a change: every progress report sets them all.
void RingProgressBar::setType(const ProgressBarType &type)
{
    if (type == m_type)
        return;
    m_type = type;
    update();
}

RingProgressBar::ProgressBarType RingProgressBar::type() const
{
    return m_type;
}

// Kept the other way round, as "paused": true clears m_paused and false sets it.
void RingProgressBar::setIsInstall(bool running)
{
    if (m_paused == !running)
        return;
    m_paused = !running;
    update();
}

bool RingProgressBar::isPaused() const
{
    return m_paused;
}

// m_recordValue holds the highest value taken since the last reset, so progress never runs
// backwards. With 40 recorded, 35 leaves 40 and 55 becomes the new value; a value above m_maximum
// is dropped.
void RingProgressBar::setCurrentValue(int value)
{
    if (value <= m_maximum && value > m_recordValue)
        m_recordValue = value;
    if (m_value == m_recordValue)
        return;
    m_value = m_recordValue;
    update();
}

int RingProgressBar::value() const
{
    return m_value;
}

// The shown value stays until the next setCurrentValue. If 55 is showing, a report of 10 after the
// reset is taken and shown.
void RingProgressBar::resetRecordValue()
{
    m_recordValue = 0;
}

QString RingProgressBar::statusText() const
{
    if (m_type == UninstallType)
        return QObject::tr("Uninstalling...");
    if (m_type == InstallType)
        return QObject::tr("Installing...");
    return m_paused ? QObject::tr("Paused") : QObject::tr("Downloading...");
}

// The order sets the priority: an install shows its percentage whatever the pointer does, and a
// press counts before hovering.
RingProgressBar::Centre RingProgressBar::centre() const
{
    if (m_type == InstallType)
        return Centre::Percentage;
    if (m_pressed)
        return m_paused ? Centre::PressedPauseIcon : Centre::PressedStartIcon;
    if (m_hovered)
        return m_paused ? Centre::StartIcon : Centre::PauseIcon;
    return m_paused ? Centre::StartIcon : Centre::Percentage;
}

// QPainter measures angles in sixteenths of a degree, counterclockwise when positive. The minus
// makes the ring fill clockwise; a value equal to the whole range gives -5760, one full turn.
int RingProgressBar::arcSpan() const
{
    return int(-m_value / (m_maximum - m_minimum) * 360.0 * 16.0);
}

void RingProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Centred across the widget but only within the ring's square from the top, which leaves the
    // lower part for the status text.
    const QPoint centrePoint((width() - 1) / 2, ringSize / 2);
    const QRect square(centrePoint.x() - ringRadius, centrePoint.y() - ringRadius, 2 * ringRadius, 2 * ringRadius);

    // The full circle comes first so that the progress arc covers it.
    painter.setPen(roundPen(inkColour(this, 0.08), ringPenWidth));
    painter.drawEllipse(square);
    painter.setPen(roundPen(QColor(QStringLiteral("#0080FF")), ringPenWidth));
    painter.drawArc(square, arcStart, arcSpan());

    const QColor textColour = inkColour(this, 0.45);
    // This font and pen also serve the percentage below.
    painter.setFont(ringFont());
    painter.setPen(textColour);
    painter.drawText(QRect(centrePoint.x() - 32, 28, 64, 18), Qt::AlignCenter, statusText());

    const Centre shown = centre();
    if (shown == Centre::Percentage) {
        const QRect band(centrePoint.x() - ringSize / 2, centrePoint.y() - m_percentHeight / 2, ringSize,
                         m_percentHeight);
        painter.drawText(band, Qt::AlignCenter, QString::number(m_value) + QLatin1Char('%'));
        return;
    }
    const QPixmap icon = Utils::renderSVG(centreIcon(shown), QSize(m_iconSize, m_iconSize));
    painter.drawPixmap(QRect(centrePoint.x() - m_iconSize / 2, centrePoint.y() - m_iconSize / 2, m_iconSize,
                             m_iconSize),
                       icon);
}

void RingProgressBar::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    // Installing and uninstalling cannot be paused, so no signal goes out. The press stays
    // accepted and does not reach the parent; m_pressed is cleared on release.
    if (m_type == InstallType || m_type == UninstallType)
        return;
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The entry pauses or resumes; the ring shows it when the status comes back.
    Q_EMIT clicked(!m_paused);
    m_pressed = false;
    update();
}

void RingProgressBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

// Hovering swaps the percentage for an icon in centre(), except during an install.
void RingProgressBar::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void RingProgressBar::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

PreDownLoadWidget::PreDownLoadWidget(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("PreDownLoadWidget"));
    m_timer.setInterval(kSpinnerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PreDownLoadWidget::onTimeout);
}

PreDownLoadWidget::~PreDownLoadWidget() = default;

// m_running records the wish even while hidden, when the timer stays off; showEvent starts it
// later. So isRunning() can be true while nothing turns.
void PreDownLoadWidget::setIsRunning(bool running)
{
    m_running = running;
    if (running && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}

bool PreDownLoadWidget::isRunning() const
{
    return m_running;
}

// Asks for no repaint; the colour shows at the next tick or paint.
void PreDownLoadWidget::setColor(const QColor &color)
{
    m_color = color;
}

QColor PreDownLoadWidget::color() const
{
    return m_color;
}

int PreDownLoadWidget::startAngle() const
{
    return m_startAngle;
}

QTimer *PreDownLoadWidget::timer()
{
    return &m_timer;
}

void PreDownLoadWidget::onTimeout()
{
    // Each tick turns the arc 10 degrees clockwise. After -270 comes -280, which is the same
    // direction as 80, so the wrap is not visible. A turn takes 36 ticks of 30 ms, about 1.1
    // seconds.
    m_startAngle -= 10;
    if (m_startAngle < -270)
        m_startAngle = 80;
    update();
}

void PreDownLoadWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(roundPen(m_color, RingProgressBar::ringPenWidth));
    // In a square of ringSize the inset leaves a circle as large as the ring's, up to rounding.
    const QRect arcRect = rect().adjusted(kSpinnerInset, kSpinnerInset, -kSpinnerInset, -kSpinnerInset);
    // Three quarters of a circle, leaving a gap of 90 degrees that makes the turning visible.
    painter.drawArc(arcRect, m_startAngle * 16, 270 * 16);
}

// Turning while hidden would only burn time.
void PreDownLoadWidget::showEvent(QShowEvent *event)
{
    if (m_running)
        m_timer.start();
    QWidget::showEvent(event);
}

// m_running is left as it is, so the arc goes on turning when the widget shows again.
void PreDownLoadWidget::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
