#include "controls/commentedittext.h"

#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

#include <limits>

using Rvk::Widget::DPaletteHelper;

namespace {

// The length a text of `text.size()` code units may be cut to without
// splitting a surrogate pair: `length`, or one less.
int pairSafeLength(const QString &text, int length)
{
    if (length > 0 && length < text.size() && text.at(length).isLowSurrogate()
        && text.at(length - 1).isHighSurrogate())
        return length - 1;
    return length;
}

QTextBlockFormat fixedLineFormat()
{
    QTextBlockFormat format;
    format.setLineHeight(CommentEditText::lineHeight, QTextBlockFormat::FixedHeight);
    return format;
}

} // namespace

CommentEditText::CommentEditText(QWidget *parent)
    : QTextEdit(parent)
    , m_placeholderText(QObject::tr("No more than 200 characters please"))
{
    setFixedHeight(m_originHeight);
    setFrameShape(QFrame::NoFrame);
    setWordWrapMode(QTextOption::WrapAnywhere);
    QTextCursor cursor = textCursor();
    cursor.setBlockFormat(fixedLineFormat());
    setTextCursor(cursor);
    setPlaceholderText(m_placeholderText);

    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    setFont(font);
    QTextCharFormat charFormat = currentCharFormat();
    charFormat.setFont(font);
    setCurrentCharFormat(charFormat);

    QPalette colours = DPaletteHelper::instance()->palette(this);
    colours.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
    colours.setBrush(QPalette::All, QPalette::Text, QColor(0, 0, 0, qRound(0.85 * 255)));
    DPaletteHelper::instance()->setPalette(this, colours);

    m_checkedText = toPlainText();
    connect(document(), &QTextDocument::contentsChange, this, &CommentEditText::noteChange);
    connect(document(), &QTextDocument::contentsChanged, this, &CommentEditText::slot_changedText);
    connect(this, &QTextEdit::textChanged, this, &CommentEditText::slot_changedText);
}

CommentEditText::~CommentEditText() = default;

void CommentEditText::setText(const QString &text)
{
    QString shown = m_scrollModel == SingleLine ? removeLinefeed(text) : text;
    LengthState state = WithinLimit;
    if (m_maxLength > 0 && shown.size() > m_maxLength) {
        shown.truncate(pairSafeLength(shown, m_maxLength));
        state = OverLimit;
    }
    Q_EMIT textLengthState(state);
    m_stateReported = true;
    setPlainText(shown);
    m_stateReported = false;
    moveCursor(QTextCursor::End);
}

void CommentEditText::setMaxLength(int length)
{
    m_maxLength = length;
}

int CommentEditText::getMaxLength() const
{
    return m_maxLength;
}

void CommentEditText::setOriginHeight(int height)
{
    m_originHeight = height;
    slot_changedText();
}

void CommentEditText::setNMaxTxtEditHeight(int height)
{
    m_maxEditHeight = height;
}

void CommentEditText::setStrPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    showPlaceholder();
}

QString CommentEditText::getStrPlaceholderText() const
{
    return m_placeholderText;
}

void CommentEditText::setEmScrollModel(EMScrollModel mode)
{
    m_scrollModel = mode;
    if (mode == SingleLine) {
        setLineWrapMode(QTextEdit::NoWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

CommentEditText::EMScrollModel CommentEditText::getEmScrollModel() const
{
    return m_scrollModel;
}

QString CommentEditText::removeLinefeed(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.remove(QLatin1Char('\r'));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

void CommentEditText::slot_changedText()
{
    // The handler's own edits change the document again; their runs would
    // only repeat this one.
    if (m_editing)
        return;
    const QString text = toPlainText();
    if (m_scrollModel == SingleLine) {
        const QString oneLine = removeLinefeed(text);
        if (oneLine != text) {
            setText(oneLine);
            return;
        }
    }
    checkLength(text);
    keepLineHeight();
    adjustHeight();
    showPlaceholder();
}

void CommentEditText::noteChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved)
    if (m_editing)
        return;
    m_changePosition = position;
    m_changeAdded = charsAdded;
}

void CommentEditText::checkLength(const QString &text)
{
    if (text == m_checkedText)
        return;
    bool cut = false;
    if (m_maxLength > 0 && text.size() > m_maxLength) {
        const int excess = text.size() - m_maxLength;
        int end = qMin(m_changePosition + m_changeAdded, int(text.size()));
        // The document may report more than was inserted (an input method's
        // commit re-lays its line); the cursor stands right after the insertion.
        const int cursor = textCursor().position();
        if (cursor >= m_changePosition && cursor < end)
            end = cursor;
        int start = end - excess;
        if (m_changePosition < 0 || start < m_changePosition) {
            // The last change did not add the excess (a lower maximum since):
            // the text is cut at its end.
            start = m_maxLength;
            end = text.size();
        }
        start = pairSafeLength(text, start);
        if (end < text.size() && text.at(end).isLowSurrogate() && text.at(end - 1).isHighSurrogate())
            ++end;
        cutTo(start, end);
        cut = true;
    }
    m_changePosition = -1;
    m_checkedText = cut ? toPlainText() : text;
    cut = cut || m_cutBeforeInsert;
    m_cutBeforeInsert = false;
    if (m_stateReported && !cut)
        return;
    Q_EMIT textLengthState(cut ? OverLimit : WithinLimit);
}

int CommentEditText::room() const
{
    if (m_maxLength <= 0)
        return std::numeric_limits<int>::max();
    const QTextCursor cursor = textCursor();
    const int kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    // A text already over a lower maximum is cut by the change handler.
    return kept > m_maxLength ? std::numeric_limits<int>::max() : m_maxLength - kept;
}

void CommentEditText::cutTo(int start, int end)
{
    m_editing = true;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // Part of the change it cuts where that change was an edit block, so
    // that one undo takes back both.
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    m_editing = false;
}

void CommentEditText::keepLineHeight()
{
    // Showing a new text or clearing the document drops the block format.
    const auto fixed = [](const QTextBlock &block) {
        return block.blockFormat().lineHeightType() == QTextBlockFormat::FixedHeight;
    };
    if (fixed(document()->firstBlock()) && fixed(textCursor().block()))
        return;
    m_editing = true;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.joinPreviousEditBlock();
    cursor.mergeBlockFormat(fixedLineFormat());
    cursor.endEditBlock();
    m_editing = false;
}

void CommentEditText::adjustHeight()
{
    if (m_scrollModel == SingleLine)
        return;
    const int content = qCeil(document()->size().height());
    int target = height() - 1 >= content ? m_originHeight : content;
    if (m_scrollModel == LimitedHeight)
        target = qMin(target, m_maxEditHeight);
    // A new height resizes, which runs the handler again until it settles.
    if (target != height())
        setFixedHeight(target);
}

void CommentEditText::showPlaceholder()
{
    if (hasFocus()) {
        setPlaceholderText(QString());
        return;
    }
    if (m_scrollModel != SingleLine) {
        setPlaceholderText(m_placeholderText);
        return;
    }
    const int width = this->width() - 2 * qRound(document()->documentMargin());
    setPlaceholderText(fontMetrics().elidedText(m_placeholderText, Qt::ElideRight, width));
}

bool CommentEditText::event(QEvent *event)
{
    const bool handled = QTextEdit::event(event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        showPlaceholder();
    return handled;
}

void CommentEditText::keyPressEvent(QKeyEvent *event)
{
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_scrollModel == SingleLine && newLine) {
        // Taken here so that it reaches neither the text nor the dialog.
        event->accept();
        return;
    }
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    const QString typed = newLine ? QStringLiteral("\n") : event->text();
    const bool types = plain && !typed.isEmpty()
                       && (newLine || typed.at(0).isPrint() || typed.at(0).isSurrogate() || typed.at(0) == QLatin1Char('\t'));
    if (types && typed.size() > room()) {
        // What does not fit is not typed at all, so the undo history never
        // holds a text over the limit.
        event->accept();
        Q_EMIT textLengthState(OverLimit);
        return;
    }
    if (newLine && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A plain new line: the base edit would take a Return on an empty
        // line to drop the line's format (the fixed line height) instead.
        QTextCursor cursor = textCursor();
        cursor.insertBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CommentEditText::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    slot_changedText();
}

void CommentEditText::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText())
        return;
    QString text = source->text();
    if (m_scrollModel == SingleLine)
        text = removeLinefeed(text);
    QTextCursor cursor = textCursor();
    const int space = room();
    if (text.size() > space) {
        // Only the part that fits goes in: one edit, whatever the paste's size.
        text.truncate(pairSafeLength(text, space));
        if (text.isEmpty() && !cursor.hasSelection()) {
            Q_EMIT textLengthState(OverLimit);
            return;
        }
        m_cutBeforeInsert = true;
    }
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}
