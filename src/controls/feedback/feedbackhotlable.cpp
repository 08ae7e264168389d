/*
 * Draws the caption of a form field, with an SVG marker left of the text when the field is
 * required. The constructors build the label and the marker in initUI(). A new text, a changed
 * marker state or a resize then ends in setStrText(), which works out the text's width again.
 * m_text holds the whole text throughout, so each new layout starts from it and not from what the
 * label shows.
 */
#include "controls/feedback/feedbackhotlable.h"

#include "controls/applicationtextlabel.h"
#include "controls/feedback/feedbackresources.h"
#include "controls/feedback/formparts.h"
#include "controls/inkcolour.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QSvgRenderer>

namespace {
constexpr int kMarkerSide = 12;
constexpr int kSpacing = 2;
} // namespace

HotWidget::HotWidget(QWidget *parent)
    : QWidget(parent)
{
    // The ":/" path can be opened only once the resources are registered. If the open fails, the
    // document stays empty and no marker is drawn.
    FeedbackResources::init();
    QFile file(QStringLiteral(":/images/necessary.svg"));
    if (file.open(QIODevice::ReadOnly))
        m_document.setContent(file.readAll());
}

QSize HotWidget::sizeHint() const
{
    return QSize(kMarkerSide, kMarkerSide);
}

void HotWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QSvgRenderer renderer(m_document.toByteArray(1));
        // Leaves two pixels free on each side: in the fixed 12 x 12 marker the picture fills the 8
        // x 8 square at (2, 2).
        renderer.render(&painter, QRectF(2, 2, width() - 4, height() - 4));
    }
    QWidget::paintEvent(event);
}

FeedBackHotLable::FeedBackHotLable(QWidget *parent)
    : QWidget(parent)
{
    initUI();
}

FeedBackHotLable::FeedBackHotLable(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    initUI();
    setStrText(text);
}

FeedBackHotLable::FeedBackHotLable(const QString &text, const bool &necessary, QWidget *parent)
    : QWidget(parent)
    , necessary(necessary)
    , m_text(text)
{
    initUI();
    setStrText(text);
}

FeedBackHotLable::~FeedBackHotLable() = default;

void FeedBackHotLable::initUI()
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_hotWidget = new HotWidget(this);
    m_hotWidget->setFixedSize(kMarkerSide, kMarkerSide);
    m_textLabel = new ApplicationTextLabel(this);
    m_textLabel->setTextFormat(Qt::PlainText);
    QFont font;
    font.setPixelSize(14);
    m_textLabel->setFont(font);
    // The stretch takes the free width, which pushes marker and text to the right edge.
    m_layout->addStretch();
    m_layout->addWidget(m_hotWidget, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_textLabel, 0, Qt::AlignVCenter);
    colourText();
    updateHotWidget();
    setFixedSize(kWidth, kHeight);
}

void FeedBackHotLable::colourText()
{
    // Black on a light window, white on a dark one.
    setFormTextColour(m_textLabel, inkColour(this, 0.85));
}

void FeedBackHotLable::setStrText(const QString &text)
{
    m_text = text;
    const int advance = m_textLabel->fontMetrics().horizontalAdvance(text);
    // The marker and its gap come off the text's room: 98 - 12 - 2 = 84 pixels for a required
    // field, 98 otherwise. A required caption 120 pixels wide gets 84, one 50 pixels wide keeps
    // 50.
    const int limit = necessary ? kWidth - kMarkerSide - kSpacing : kWidth;
    m_textLabel->setFixedWidth(qMin(advance, limit));
    m_textLabel->setText(text);
}

QString FeedBackHotLable::strText() const
{
    return m_text;
}

void FeedBackHotLable::setBIsNecessary(bool necessary)
{
    this->necessary = necessary;
    updateHotWidget();
}

bool FeedBackHotLable::bIsNecessary() const
{
    return necessary;
}

QLabel *FeedBackHotLable::getLable()
{
    return m_textLabel;
}

void FeedBackHotLable::updateHotWidget()
{
    // The layout gives a hidden marker no room, and the text's limit depends on the same flag, so
    // the width must be set again right after.
    m_hotWidget->setVisible(necessary);
    setStrText(m_text);
}

QSize FeedBackHotLable::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

bool FeedBackHotLable::event(QEvent *event)
{
    // Making the children in initUI() already sends events here, while m_textLabel is still null.
    if (m_textLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        colourText();
    return QWidget::event(event);
}

void FeedBackHotLable::resizeEvent(QResizeEvent *event)
{
    // This sets the label's width, not this widget's own fixed size, so it does not lead to
    // another resize.
    setStrText(m_text);
    QWidget::resizeEvent(event);
}
