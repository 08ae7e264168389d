/*
 * Paints wrapped text line by line in a widget whose height follows its line count, and draws
 * dividing lines from a picture rendered to the label's size. For the text, shownLines() serves
 * both fitHeight() and paintEvent(), so height and drawing rest on the same line breaks.
 */
#include "controls/autowrapedtextlabel.h"

#include "controls/controlsresources.h"
#include "display/utils_display.h"

#include <QPainter>

AutoWrapedTextLabel::AutoWrapedTextLabel(QWidget *parent)
    : QWidget(parent)
    , m_lineHeight(fontMetrics().height())
{
    // The layout alone decides the width, whatever the text's length; the height is left to
    // fitHeight().
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

AutoWrapedTextLabel::~AutoWrapedTextLabel() = default;

QList<QString> AutoWrapedTextLabel::shownLines() const
{
    QList<QString> lines;
    Utils::getCurrentShowList(m_text, m_expanded, fontMetrics(), width(), lines, false, 0, m_lineCount);
    return lines;
}

void AutoWrapedTextLabel::fitHeight()
{
    setFixedHeight(m_lineHeight * int(shownLines().size()));
}

void AutoWrapedTextLabel::setText(const QString &text)
{
    m_text = text;
    fitHeight();
    update();
}

QString AutoWrapedTextLabel::text() const
{
    return m_text;
}

void AutoWrapedTextLabel::setLineCount(int count)
{
    m_lineCount = count;
    update();
}

void AutoWrapedTextLabel::setLineHeight(int height)
{
    m_lineHeight = height;
}

int AutoWrapedTextLabel::lineHeight() const
{
    return m_lineHeight;
}

void AutoWrapedTextLabel::setIsExpend(bool expanded)
{
    m_expanded = expanded;
}

void AutoWrapedTextLabel::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QFontMetrics metrics = fontMetrics();
        const QList<QString> lines = shownLines();
        for (int i = 0; i < lines.size(); ++i) {
            // The box is exactly as wide as its line, so centring only acts vertically and each
            // line starts at the left edge. With a line height of 20, the third line's box begins
            // at 40.
            const QRect box(0, i * m_lineHeight, metrics.horizontalAdvance(lines.at(i)), m_lineHeight);
            painter.drawText(box, Qt::AlignCenter, lines.at(i));
        }
    }
    QWidget::paintEvent(event);
}

void AutoWrapedTextLabel::resizeEvent(QResizeEvent *event)
{
    // A new width can change the line breaks. Setting the height may cause another resize event,
    // but with the width unchanged the line count stays the same and the chain ends.
    fitHeight();
    QWidget::resizeEvent(event);
    Q_EMIT sig_sizeChanged();
}

AppLineLabel::AppLineLabel(LineLabelKind kind, QWidget *parent)
    : QLabel(parent)
    , m_kind(kind)
{
    ControlsResources::init();
}

AppLineLabel::~AppLineLabel() = default;

void AppLineLabel::setLineWidth(int width)
{
    m_lineWidth = width;
}

void AppLineLabel::setLineSvg(const QString &path)
{
    m_path = path;
}

void AppLineLabel::resizeEvent(QResizeEvent *event)
{
    if (m_kind == HorizontalLine)
        setPixmap(Utils::renderSVG(m_path, QSize(width(), m_lineWidth)));
    else if (m_kind == VerticalLine)
        setPixmap(Utils::renderSVG(m_path, QSize(m_lineWidth, height())));
    QLabel::resizeEvent(event);
}
