/*
 * Lays paragraphs out by estimate: each one's width on a single line, divided by the row width,
 * gives its rows, and the row count gives the widget's height. layOut starts from an empty
 * document and hands the paragraphs one by one to the collapsed or the expanded rule until one of
 * them says stop. New text, a change of mode and a resize each run it again, and statusChanged
 * then reports the outcome. The constructor only stores its paragraphs; they appear with the first
 * of these layouts.
 */
#include "controls/expandabletextedit.h"

#include "controls/inapplinks.h"
#include "controls/richtextcommon.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <cmath>

ExpandableTextEdit::ExpandableTextEdit(QList<QString> paragraphs, QWidget *parent)
    : QTextBrowser(parent)
    , m_paragraphs(std::move(paragraphs))
{
    setReadOnly(true);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setWordWrapMode(QTextOption::WrapAnywhere);
    // The height follows the rows; a scroll bar would narrow them.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    connect(this, &QTextBrowser::anchorClicked, this, &ExpandableTextEdit::slotAnchorClicked);
    installEventFilter(this);
}

ExpandableTextEdit::~ExpandableTextEdit() = default;

void ExpandableTextEdit::setText(const QList<QString> &paragraphs)
{
    m_paragraphs = paragraphs;
    layOut();
}

void ExpandableTextEdit::setText(const QString &text)
{
    setText(RichText::normalisedBreaks(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

void ExpandableTextEdit::setIsExpanded(bool on)
{
    m_expanded = on;
    layOut();
}

bool ExpandableTextEdit::isExpanded() const
{
    return m_expanded;
}

void ExpandableTextEdit::setMaxRowCount(int rows)
{
    m_maxRowCount = rows;
}

// Only stored, like the row limit: it counts from the next layout.
void ExpandableTextEdit::setBlankAreaWidth(int width)
{
    m_blankAreaWidth = width;
}

int ExpandableTextEdit::currentRowCount() const
{
    return m_rowCount;
}

// Holds until the next layout, which works the flag out afresh.
void ExpandableTextEdit::setIsOmitted(bool omitted)
{
    m_omitted = omitted;
}

bool ExpandableTextEdit::checkIsOmitted() const
{
    return m_omitted;
}

// Measures the real document, unlike the row estimate of layOut, and sets its text width on the
// way.
int ExpandableTextEdit::calculateHeight() const
{
    QTextDocument *doc = document();
    doc->adjustSize();
    doc->setTextWidth(width());
    return int(doc->size().height());
}

void ExpandableTextEdit::appendParagraph(const QString &paragraph)
{
    // Server text: QTextEdit::append would read anything that looks like
    // markup as rich text (and load the pictures it names).
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An emptied document still has one block, which the first paragraph fills; a new block there
    // would leave a blank row on top.
    if (!document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(paragraph);
}

// A paragraph that fits comes back unchanged, which layOutExpanded uses as its test for room.
QString ExpandableTextEdit::elided(const QString &paragraph, double width) const
{
    return fontMetrics().elidedText(paragraph, Qt::ElideRight, int(width));
}

void ExpandableTextEdit::layOut()
{
    clear();
    m_rowCount = 0;
    m_omitted = false;
    const double width = this->width() - 8;
    for (int i = 0; i < m_paragraphs.size(); ++i) {
        QString paragraph = m_paragraphs.at(i);
        paragraph.remove(QLatin1Char('\r'));
        if (paragraph.isEmpty())
            continue;
        const bool goOn = m_expanded ? layOutExpanded(paragraph, width) : layOutCollapsed(paragraph, width);
        if (!goOn) {
            // The expanded layout also stops when a paragraph ends exactly on the last allowed
            // row. Nothing was cut then, but paragraphs still to come are left out.
            if (m_expanded && i != m_paragraphs.size() - 1)
                m_omitted = true;
            break;
        }
    }
    // Two rows of a font 15 high give 40. The signal goes out before the height is set, so a
    // directly connected slot should use the value it is given, not height().
    const int height = m_rowCount * fontMetrics().height() + kBottomSpace;
    Q_EMIT statusChanged(m_omitted, m_expanded, height);
    setFixedHeight(height);
}

bool ExpandableTextEdit::layOutCollapsed(const QString &paragraph, double width)
{
    const double advance = fontMetrics().horizontalAdvance(paragraph);
    if (m_rowCount == 0) {
        // The blank area counts as text. With a width of 200 and 40 kept free, an advance of 500
        // gives 2.7 and is cut to 360; 180 gives 1.1 and takes two rows, though the text alone
        // fits in one; 100 gives 0.7 and leaves the second row to the next paragraph.
        const double share = (advance + m_blankAreaWidth) / width;
        if (share > 2) {
            appendParagraph(elided(paragraph, 2 * width - m_blankAreaWidth));
            m_omitted = true;
            m_rowCount += 2;
            return false;
        }
        appendParagraph(paragraph);
        if (share > 1) {
            m_rowCount += 2;
            m_omitted = m_paragraphs.size() >= 2;
            return false;
        }
        m_rowCount += 1;
        return true;
    }
    // Reached only when the first paragraph took one row, so this one fills the second and the
    // layout stops either way.
    if (advance / width > 1) {
        appendParagraph(elided(paragraph, width - m_blankAreaWidth));
        m_rowCount += 1;
        m_omitted = true;
    } else {
        appendParagraph(paragraph);
        m_rowCount += 1;
        m_omitted = m_rowCount < m_paragraphs.size();
    }
    return false;
}

bool ExpandableTextEdit::layOutExpanded(const QString &paragraph, double width)
{
    const double advance = fontMetrics().horizontalAdvance(paragraph);
    const int rows = int(std::ceil(advance / width));
    if (m_maxRowCount == -1) {
        appendParagraph(paragraph);
        // For a width of 200 and 40 kept free, an advance of 580 makes 3 rows with room for 560,
        // so a fourth is added; 450 stays at 3.
        m_rowCount += rows;
        // The blank area would not fit after the last row: one row more.
        if (elided(paragraph, rows * width - m_blankAreaWidth) != paragraph)
            m_rowCount += 1;
        return true;
    }
    if (m_rowCount + rows > m_maxRowCount) {
        // With a limit of 4, 2 rows used and 3 more needed, the text is cut to 2 * 200 - 40 = 360.
        // The limit starts at 0, so it has to be set before expanding.
        appendParagraph(elided(paragraph, width * (m_maxRowCount - m_rowCount) - m_blankAreaWidth));
        m_omitted = true;
        m_rowCount = m_maxRowCount;
        return false;
    }
    m_omitted = false;
    appendParagraph(paragraph);
    m_rowCount += rows;
    return m_rowCount != m_maxRowCount;
}

void ExpandableTextEdit::slotAnchorClicked(const QUrl &link)
{
    InAppLinks::open(link);
}

bool ExpandableTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && RichText::filterHover(this, event, m_pointerOver))
        return true;
    return QTextBrowser::eventFilter(watched, event);
}

void ExpandableTextEdit::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void ExpandableTextEdit::resizeEvent(QResizeEvent *event)
{
    layOut();
    QTextBrowser::resizeEvent(event);
}
