/*
 * Sizes and paints three small text labels. The badge and the flat tip draw their own rounded
 * background, while the third label changes just the size hint of the toolkit's tip. The badge
 * fixes its width whenever its text or font changes, and painting centres the text with the same
 * measure, textExtent(), so both sides must keep using it together. The flat tip paints its
 * background first and leaves the text to its base class.
 */
#include "controls/tiplabels.h"

#include "display/utils_display.h"

#include <rvk/widget/dfontsizemanager.h>
#include <rvk/widget/dpalettehelper.h>
#include <rvk/widget/dstyle.h>

#include <QPainter>
#include <QTextOption>

AdsWatermarkLabel::AdsWatermarkLabel(QWidget *parent)
    : AdsWatermarkLabel(QObject::tr("Ad"), parent)
{
}

AdsWatermarkLabel::AdsWatermarkLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    // The member is filled in the initialiser list because setUp() already measures it on the way
    // through setFontPixelSize().
    setUp();
    setText(m_text);
}

AdsWatermarkLabel::~AdsWatermarkLabel() = default;

void AdsWatermarkLabel::setUp()
{
    setFixedHeight(20);
    setFontPixelSize(12);
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(this);
    QColor face(Qt::black);
    // An alpha of 0.15 is about 38 of 255, so whatever lies under the badge shows through.
    face.setAlphaF(0.15);
    palette.setBrush(QPalette::All, QPalette::Window, face);
    palette.setBrush(QPalette::All, QPalette::WindowText, QColor(Qt::white));
    helper->setPalette(this, palette);
}

void AdsWatermarkLabel::setText(const QString &text)
{
    m_text = text;
    fitWidth();
}

QString AdsWatermarkLabel::text() const
{
    return m_text;
}

void AdsWatermarkLabel::setFontPixelSize(int px)
{
    m_fontPixelSize = px;
    QFont shown = font();
    shown.setPixelSize(px);
    setFont(shown);
    fitWidth();
    update();
}

void AdsWatermarkLabel::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void AdsWatermarkLabel::setMargin(const QMargins &margins)
{
    m_margins = margins;
    update();
}

int AdsWatermarkLabel::textExtent() const
{
    const QFontMetrics metrics = fontMetrics();
    int extent = metrics.horizontalAdvance(m_text);
    // at(0) needs a character to exist, so an empty text stops here with an extent of 0.
    if (!m_text.isEmpty())
        extent += metrics.leftBearing(m_text.at(0)) + metrics.rightBearing(m_text.at(0));
    return extent;
}

void AdsWatermarkLabel::fitWidth()
{
    // With the default margins, an extent of 40 gives 40 + 4 + 4 + 2 = 50, while 20 gives 30 and
    // is raised to 32. The extra 2 is the same slack that paintEvent() adds to the text box.
    setFixedWidth(std::max(32, textExtent() + m_margins.left() + m_margins.right() + 2));
}

void AdsWatermarkLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class runs, because a widget can have
        // just one active painter at a time.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().brush(QPalette::Window));
        painter.drawRoundedRect(rect(), m_radius, m_radius);
        painter.setPen(palette().color(QPalette::WindowText));
        const int extent = textExtent();
        const int spacing = fontMetrics().lineSpacing();
        // Centring comes from this box, since the default text option aligns left. A width of 50
        // and an extent of 40 give a left edge of (50 - 42) / 2 = 4 and a box 42 wide.
        const QRect box((width() - extent - 2) / 2, (height() - spacing) / 2, extent + 2, spacing);
        painter.drawText(box, m_text, QTextOption());
    }
    QWidget::paintEvent(event);
}

FlatTipsLabel::FlatTipsLabel(QWidget *parent)
    : Rvk::Widget::DLabel(parent)
{
    // The colour is static and shared by the tips, so each constructor sets the same alpha again
    // and a change made through one tip shows in the others.
    backColor.setAlphaF(0.8);
    setTextFormat(Qt::PlainText);
    setFont(Utils::getMediumFont());
    Rvk::Widget::DFontSizeManager::instance()->bind(this, Rvk::Widget::DFontSizeManager::T6);
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(this);
    palette.setBrush(QPalette::All, QPalette::WindowText, QColor(Qt::white));
    palette.setBrush(QPalette::All, QPalette::Text, QColor(Qt::white));
    helper->setPalette(this, palette);
    setAlignment(Qt::AlignCenter);
}

FlatTipsLabel::~FlatTipsLabel() = default;

QSize FlatTipsLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // An advance of 60 and a font height of 18 give 60 + 32 = 92 by 18 + 16 = 34.
    return QSize(metrics.horizontalAdvance(text()) + 2 * horizalPadding, metrics.height() + 2 * verticalPadding);
}

void FlatTipsLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setBrush(backColor);
        painter.setPen(QPen(backColor, 0));
        painter.drawRoundedRect(rect(), m_radius, m_radius);
    }
    DLabel::paintEvent(event);
}

AppTipLabel::AppTipLabel(const QString &text, QWidget *parent)
    : Rvk::Widget::DTipLabel(text, parent)
{
    // Markup in the text is shown literally, which also keeps the plain font measurement in
    // sizeHint() valid.
    setTextFormat(Qt::PlainText);
    // The frame radius in the size hint is all the room around the text.
    setContentsMargins(0, 0, 0, 0);
}

AppTipLabel::~AppTipLabel() = default;

QSize AppTipLabel::sizeHint() const
{
    using Rvk::Widget::DStyle;
    // Line breaks count as spaces here, so the height is that of one line.
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    int radius = 0;
    // Both branches ask for the same metric. A DStyle is asked through its proxy, so that a style
    // wrapped around it can answer first.
    if (const auto *own = qobject_cast<const DStyle *>(style()))
        radius = own->proxy()->pixelMetric(QStyle::PixelMetric(DStyle::PM_FrameRadius), nullptr, this);
    else
        radius = DStyle::pixelMetric(style(), DStyle::PM_FrameRadius, nullptr, this);
    // The radius is added once, not once per side: a text 80 wide with a radius of 8 gives 88.
    return QSize(textSize.width() + radius, textSize.height());
}
