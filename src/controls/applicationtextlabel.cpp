/*
 * Fits a text to the width at hand: one that is too long is cut with an ellipsis, and the whole
 * text goes into the tool tip. The whole text stays in m_fullText while the base label holds what
 * is drawn, so a resize or a new width limit can run setText(text()) again and win back letters
 * cut earlier. ToolTipTextLabel drops that automatic tip and shows a text of its own shortly after
 * the pointer enters.
 */
#include "controls/applicationtextlabel.h"

#include "controls/plaintooltip.h"
#include "display/utils_display.h"

#include <QCursor>
#include <QEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

const QString kEllipsis = QStringLiteral("...");

} // namespace

ApplicationTextLabel::ApplicationTextLabel(QWidget *parent)
    : Rvk::Widget::DLabel(parent)
{
    // Names and descriptions come from outside: never read as markup.
    setTextFormat(Qt::PlainText);
    setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_document.setDocumentMargin(0);
}

ApplicationTextLabel::ApplicationTextLabel(const QString &text, QWidget *parent)
    : ApplicationTextLabel(parent)
{
    setText(text);
}

ApplicationTextLabel::~ApplicationTextLabel() = default;

int ApplicationTextLabel::availableWidth() const
{
    // A limit below 1 means none. Otherwise the smaller wins: a limit of 200 in a label 150 wide
    // gives 150.
    if (m_textWidth < 1)
        return width();
    return std::min(m_textWidth, width());
}

void ApplicationTextLabel::setText(const QString &text)
{
    if (text.isEmpty())
        return;
    // What a fit depends on besides the text. The drawn text and tool tip are compared as well,
    // since either may have been set from elsewhere since the last fit.
    const Shown shown{availableWidth(), font(), textFormat(), m_elideMode};
    // Status texts are set again on every progress report: measuring and
    // eliding the same text in the same room would show what shows already.
    if (text == m_fullText && shown == m_shown && DLabel::text() == m_shownText && toolTip() == m_shownToolTip)
        return;
    m_fullText = text;
    m_elidedText = text;
    if (shown.format == Qt::RichText)
        showRichText(shown.width);
    else
        showPlainText(shown.width);
    m_shown = shown;
    m_shownText = DLabel::text();
    m_shownToolTip = toolTip();
}

void ApplicationTextLabel::showRichText(int available)
{
    QString shown = m_fullText;
    m_document.setHtml(m_fullText);
    const QString plain = m_document.toPlainText();
    m_elidedText = plain;
    // Measured on one line, as the label shows it: a document left to adjust
    // its own size wraps a long text into a box and would call it narrow.
    m_document.setTextWidth(-1);
    // Rounded up, so that a label of exactly this width counts as wide enough: 120.3 becomes 121.
    m_richTextWidth = int(std::ceil(m_document.size().width()));
    if (available < m_richTextWidth) {
        QTextCursor cursor(&m_document);
        cursor.movePosition(QTextCursor::End);
        const int ellipsis = fontMetrics().horizontalAdvance(kEllipsis);
        // Cuts from the end, whatever the elide mode, until the ellipsis fits too: with 100
        // available and an ellipsis of 12, the rest may be 88 wide. The position test ends the
        // loop when no text is left to delete.
        while (m_document.size().width() > available - ellipsis && cursor.position() > 0) {
            cursor.deletePreviousChar();
        }
        cursor.insertHtml(kEllipsis);
        shown = m_document.toHtml();
        m_elidedText = m_document.toPlainText();
    }
    DLabel::setText(shown);
    setToolTip(shown == m_fullText ? QString() : wrappedToolTip(plain));
}

void ApplicationTextLabel::showPlainText(int available)
{
    // When the text fits, m_elidedText still holds the full text that setText() put there, which
    // also leaves the tool tip empty.
    const QFontMetrics metrics = fontMetrics();
    if (available < metrics.horizontalAdvance(m_fullText))
        m_elidedText = metrics.elidedText(m_fullText, m_elideMode, available);
    DLabel::setText(m_elidedText);
    setToolTip(m_elidedText == m_fullText ? QString() : wrappedToolTip(m_fullText));
}

// Keeps the last result, as a resize asks for the same text repeatedly. The returned reference is
// to a member that the next different text or font overwrites.
const QString &ApplicationTextLabel::wrappedToolTip(const QString &text)
{
    const QFont font = QToolTip::font();
    if (m_wrappedToolTip.isEmpty() || text != m_wrappedFrom || font != m_wrappedFont) {
        m_wrappedFrom = text;
        m_wrappedFont = font;
        m_wrappedToolTip = plainToolTip(Utils::getlineFeedString(text));
    }
    return m_wrappedToolTip;
}

QString ApplicationTextLabel::text() const
{
    return m_fullText;
}

QString ApplicationTextLabel::elidedText() const
{
    return m_elidedText;
}

void ApplicationTextLabel::setWidthType(const LabelSizeType &type)
{
    m_widthType = type;
    updateGeometry();
    update();
}

void ApplicationTextLabel::setElideMode(Qt::TextElideMode mode)
{
    // Takes effect at the next fit; the mode is part of the remembered one, so the same text is
    // then not skipped.
    m_elideMode = mode;
}

Qt::TextElideMode ApplicationTextLabel::elideMode() const
{
    return m_elideMode;
}

void ApplicationTextLabel::setTextWidth(int width)
{
    m_textWidth = width;
    setText(text());
}

QSize ApplicationTextLabel::sizeHint() const
{
    const QSize base = DLabel::sizeHint();
    if (m_widthType != FullTextWidth)
        return base;
    // The uncut width, even while a shortened text is drawn, so a layout can give the label room
    // to show it whole.
    const int width = textFormat() == Qt::RichText ? m_richTextWidth : fontMetrics().horizontalAdvance(m_fullText);
    return QSize(width, base.height());
}

bool ApplicationTextLabel::event(QEvent *event)
{
    // Asking where the pointer is may cost a trip to the display server, on
    // every event of every label: only for a label someone listens to.
    static const QMetaMethod hoveredSignal = QMetaMethod::fromSignal(&ApplicationTextLabel::hovered);
    if (!isSignalConnected(hoveredSignal))
        return DLabel::event(event);
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    // With the pointer inside, only entering and leaving are reported; outside, each event reports
    // false, so a listener must expect repeats.
    if (rect().contains(cursor)) {
        if (event->type() == QEvent::Enter)
            Q_EMIT hovered(true);
        else if (event->type() == QEvent::Leave)
            Q_EMIT hovered(false);
    } else {
        Q_EMIT hovered(false);
    }
    return DLabel::event(event);
}

void ApplicationTextLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    DLabel::mouseReleaseEvent(event);
}

void ApplicationTextLabel::resizeEvent(QResizeEvent *event)
{
    // The widget already has its new width here, so the text is fitted to the new room.
    setText(text());
    DLabel::resizeEvent(event);
}

ToolTipTextLabel::ToolTipTextLabel(QWidget *parent)
    : ApplicationTextLabel(parent)
    , m_hoverTimer(new QTimer(this))
{
    // Leaving within these 100 ms stops the timer, and no tip appears.
    m_hoverTimer->setInterval(100);
    m_hoverTimer->setSingleShot(true);
    connect(m_hoverTimer, &QTimer::timeout, this, &ToolTipTextLabel::showToolTip);
}

ToolTipTextLabel::~ToolTipTextLabel() = default;

void ToolTipTextLabel::setToolTipText(const QString &text)
{
    m_toolTipText = text;
}

QString ToolTipTextLabel::getToolTipText() const
{
    return m_toolTipText;
}

void ToolTipTextLabel::setText(const QString &text)
{
    ApplicationTextLabel::setText(text);
    // Must follow the base call, which sets a tip for a cut text; Qt would show that one as well
    // as the label's own.
    setToolTip(QString());
}

bool ToolTipTextLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        m_hoverTimer->start();
    else if (event->type() == QEvent::Leave)
        m_hoverTimer->stop();
    return ApplicationTextLabel::event(event);
}

void ToolTipTextLabel::resizeEvent(QResizeEvent *event)
{
    setText(text());
    ApplicationTextLabel::resizeEvent(event);
}

void ToolTipTextLabel::showToolTip()
{
    const QString text = m_toolTipText.trimmed();
    if (text.isEmpty())
        return;
    // Placed at the label's bottom left corner; passing rect() makes Qt hide the tip once the
    // pointer leaves the label.
    QToolTip::showText(mapToGlobal(QPoint(0, height() - 1)), plainToolTip(Utils::getlineFeedString(text)), this,
                       rect());
}
