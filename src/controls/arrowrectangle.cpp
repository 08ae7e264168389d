/*
 * Puts an icon label and a self-painted text side by side in one content widget, which the
 * library's arrow rectangle wraps in a bubble. The constructor leaves the bubble with its icon
 * alone; setText() then sizes the text, the content and the bubble, in that order. The colour and
 * font setters act on the text widget only and ask for a repaint.
 */
#include "controls/arrowrectangle.h"

#include "controls/controlsresources.h"

#include <rvk/widget/dpalettehelper.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

TextLabelWidget::TextLabelWidget(QWidget *parent)
    : QWidget(parent)
{
}

TextLabelWidget::~TextLabelWidget() = default;

void TextLabelWidget::setText(QString text)
{
    m_text = std::move(text);
    update();
}

QString TextLabelWidget::text()
{
    return m_text;
}

void TextLabelWidget::paintEvent(QPaintEvent *event)
{
    {
        // The enclosing block destroys this painter before the base handler runs, as a widget may
        // have only one active painter.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Measured again at each paint, because the font may have changed since the width was last
        // set.
        m_drawnWidth = fontMetrics().horizontalAdvance(m_text);
        setFixedSize(m_drawnWidth, height());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }
    QWidget::paintEvent(event);
}

// The icon and text are created as children of m_content, so m_content has to stay declared before
// them in the class.
ArrowRectangle::ArrowRectangle(ArrowDirection direction, FloatMode floatMode, QWidget *parent)
    : Rvk::Widget::DArrowRectangle(direction, floatMode, parent)
    , m_content(new QWidget(this))
    , m_iconLabel(new QLabel(m_content))
    , m_textWidget(new TextLabelWidget(m_content))
{
    ControlsResources::init();
    setHeight(24);
    setRadius(4);
    setContentsMargins(0, 0, 0, 0);
    setArrowWidth(10);
    setArrowHeight(6);
    setBackgroundColor(Qt::white);
    setShadowBlurRadius(0);

    m_iconLabel->setFixedSize(20, 20);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_textWidget->setFixedSize(20, 20);
    m_textWidget->hide();
    setIcon(QIcon(QStringLiteral(":/images/dialog-warning.svg")));
    QFont bubbleFont = font();
    bubbleFont.setPixelSize(12);
    // The child widgets inherit this font unless they are given their own.
    setFont(bubbleFont);
    setTextColor(QColor(QStringLiteral("#FF2A00")));

    auto *layout = new QHBoxLayout(m_content);
    layout->setContentsMargins(4, 2, 8, 2);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_iconLabel, 0);
    layout->addWidget(m_textWidget, 1);
    setContent(m_content);
    resizeWithContent();
}

ArrowRectangle::~ArrowRectangle() = default;

void ArrowRectangle::setText(QString text)
{
    m_textWidget->setText(text);
    m_textWidget->setFixedSize(m_textWidget->fontMetrics().horizontalAdvance(text), 20);
    // The 12 is the layout's left margin of 4 plus its right margin of 8. With the 20 pixel icon,
    // a text 60 wide gives 92, and an empty text gives 32 with the text widget hidden.
    m_content->setFixedWidth(m_iconLabel->width() + m_textWidget->width() + 12);
    m_textWidget->setVisible(m_textWidget->width() != 0);
    resizeWithContent();
    update();
}

void ArrowRectangle::setIcon(QIcon icon)
{
    m_iconLabel->setPixmap(icon.pixmap(QSize(14, 14)));
}

void ArrowRectangle::setTextColor(QColor color)
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(m_textWidget);
    // TextLabelWidget paints with the WindowText role, so this is the only brush to change.
    palette.setBrush(QPalette::All, QPalette::WindowText, color);
    helper->setPalette(m_textWidget, palette);
    update();
}

void ArrowRectangle::setFontSize(Rvk::Widget::DFontSizeManager::SizeType size)
{
    // Bind the size before calling setText(), which measures with the text widget's font and fits
    // the bubble to the result.
    Rvk::Widget::DFontSizeManager::instance()->bind(m_textWidget, size);
    update();
}

QLabel *ArrowRectangle::iconLabel() const
{
    return m_iconLabel;
}

TextLabelWidget *ArrowRectangle::textWidget() const
{
    return m_textWidget;
}

QWidget *ArrowRectangle::contentWidget() const
{
    return m_content;
}
