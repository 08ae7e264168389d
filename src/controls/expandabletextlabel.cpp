/*
 * Collects the lines of all paragraphs for the current width, keeps those the mode allows and
 * paints them one under the other. setText does the whole choice and fixes the height, and a
 * resize runs it again because the lines depend on the width. The setters only store their value,
 * so line height and mode must be set before the setText that is to use them. statusChanged is
 * sent from a resize alone; after a plain setText the owner asks the needShow methods.
 */
#include "controls/expandabletextlabel.h"

#include "display/utils_display.h"

#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// The line less its last character, ending in "…": a whole emoji or accented
// letter goes, never half of it.
QString cutLine(const QString &line)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
    graphemes.toEnd();
    // "abcd" becomes "abc…". An empty line has no earlier boundary and gives -1, which the lower
    // bound turns into 0, leaving just the ellipsis.
    return line.left(std::max<qsizetype>(graphemes.toPreviousBoundary(), 0)) + kEllipsis;
}

} // namespace

ExpandableTextLabel::ExpandableTextLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ExpandableTextLabel::~ExpandableTextLabel() = default;

void ExpandableTextLabel::setText(const QList<QString> &paragraphs)
{
    m_paragraphs = paragraphs;
    m_allLines.clear();
    const QFontMetrics metrics(font());
    for (const QString &paragraph : paragraphs)
        Utils::getCurrentShowList(paragraph, true, metrics, width(), m_allLines, false, 0, kExpandedLines);

    m_shownLines.clear();
    if (!m_expanded) {
        // Two lines are shown as they are; with three, the second loses its last character to the
        // ellipsis although it was complete.
        m_showExpandButton = m_allLines.size() > kCollapsedLines;
        if (m_showExpandButton)
            m_shownLines = {m_allLines.at(0), cutLine(m_allLines.at(1))};
        else
            m_shownLines = m_allLines;
    } else {
        m_showDetailButton = m_allLines.size() > kExpandedLines;
        m_shownLines = m_allLines.mid(0, kExpandedLines);
        // Eleven lines show ten, the tenth cut; the list cannot be empty here.
        if (m_showDetailButton)
            m_shownLines.last() = cutLine(m_shownLines.last());
    }
    setFixedHeight(int(m_shownLines.size()) * m_lineHeight);
    update();
}

void ExpandableTextLabel::setLineHeight(int height)
{
    m_lineHeight = height;
}

void ExpandableTextLabel::setIsExpended(bool expanded)
{
    m_expanded = expanded;
}

void ExpandableTextLabel::setMaxRowNumber(int rows)
{
    m_maxRowNumber = rows;
}

bool ExpandableTextLabel::needShowExpandButton() const
{
    return m_showExpandButton;
}

bool ExpandableTextLabel::needShowDetailButton() const
{
    return m_showDetailButton;
}

QList<QString> ExpandableTextLabel::shownLines() const
{
    return m_shownLines;
}

void ExpandableTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QColor text = palette().color(QPalette::WindowText);
    text.setAlphaF(0.85);
    painter.setPen(text);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    for (int i = 0; i < m_shownLines.size(); ++i) {
        const QString &line = m_shownLines.at(i);
        // The box is just as wide as its line, so centring works only vertically and the text
        // starts at the left edge.
        painter.drawText(QRect(0, i * m_lineHeight, metrics.horizontalAdvance(line), m_lineHeight), Qt::AlignCenter,
                         line);
    }
}

void ExpandableTextLabel::resizeEvent(QResizeEvent *event)
{
    setText(m_paragraphs);
    QWidget::resizeEvent(event);
    Q_EMIT statusChanged(m_showDetailButton, m_showExpandButton, m_lineHeight * int(m_shownLines.size()));
}
