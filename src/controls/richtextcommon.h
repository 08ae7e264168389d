#pragma once

#include <QEvent>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

namespace RichText {

// The event filter step the expandable rich texts share: enter and leave
// events track the pointer and are consumed; on focus-out the selection
// goes, unless the pointer is still over the text (the user selects with
// it). True when the event is consumed.
inline bool filterHover(QTextEdit *text, QEvent *event, bool &pointerOver)
{
    switch (event->type()) {
    case QEvent::Enter:
        pointerOver = true;
        return true;
    case QEvent::Leave:
        pointerOver = false;
        return true;
    case QEvent::FocusOut:
        if (!pointerOver) {
            QTextCursor cursor = text->textCursor();
            cursor.clearSelection();
            text->setTextCursor(cursor);
        }
        return true;
    default:
        return false;
    }
}

// Line breaks as the texts are stored: the Unicode line and paragraph
// separators become "\n", then "\r\n\r\n" and "\r\n" collapse; other "\r"
// stay.
inline QString normalisedBreaks(QString text)
{
    text.replace(QChar(0x2028), QLatin1Char('\n'));
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n\r\n"), QLatin1String("\n\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace RichText
