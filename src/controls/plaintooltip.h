#pragma once

#include <QString>
#include <QTextDocument>

// A tool tip that shows `text` as it stands. Qt reads a tool tip that looks
// like markup as rich text, so outside text (names, descriptions, messages)
// that holds markup characters is escaped into rich text that shows them
// literally, its line breaks kept; any other text is returned unchanged.
inline QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return QLatin1String("<qt>") + escaped + QLatin1String("</qt>");
}
