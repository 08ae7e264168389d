/*
 * Converts emoji between the ids in a comment's plain text and the pictures in an editor or a
 * displayed comment. The catalogue is the one handed to set(), else the process's own; displaying
 * a comment makes do without one, while posting fetches it through get(). For a post, the document
 * is walked by block and fragment, and picture paths are looked up to find their ids.
 */
#include "controls/comments/commentemojis.h"

#include "cache/emojimanager.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>

namespace {

EmojiManager *g_manager = nullptr; // GUI thread only

} // namespace

EmojiManager *CommentEmojis::get()
{
    return g_manager ? g_manager : EmojiManager::instance();
}

void CommentEmojis::set(EmojiManager *manager)
{
    // Only the pointer is kept and nothing here deletes it, so the manager has to outlive its use.
    g_manager = manager;
}

EmojiManager *CommentEmojis::existing()
{
    return g_manager ? g_manager : EmojiManager::existingInstance();
}

QString CommentEmojis::commentHtml(const QString &plainText)
{
    EmojiManager *manager = existing();
    // Without a catalogue the text is converted with an empty set of emoji.
    return manager ? manager->escapeCommentText(plainText) : EmojiManager::commentTextWith(plainText, {});
}

QString CommentEmojis::postText(const QTextDocument *document)
{
    return postTextWith(document, get()->worker()->getEmojiFilePathMap());
}

QString CommentEmojis::postTextWith(const QTextDocument *document, const QMultiMap<QString, QString> &filePaths)
{
    QString text;
    if (!document)
        return text;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The break goes before each block but the first, so the text gets none at its end.
        if (block != document->begin())
            text += QLatin1Char('\n');
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                // Equal pictures side by side share one fragment, a character each.
                const QList<QString> ids = filePaths.values(format.toImageFormat().name());
                // A fragment of length 3 adds the id three times.
                if (!ids.isEmpty())
                    text += ids.constFirst().repeated(fragment.length());
                continue;
            }
            QString part = fragment.text();
            // As toPlainText gives them.
            part.replace(QChar::Nbsp, QLatin1Char(' '));
            part.replace(QChar::LineSeparator, QLatin1Char('\n'));
            text += part;
        }
    }
    return text;
}

void CommentEmojis::insertEmoji(QTextEdit *edit, const StoreService::EmojiData &emoji)
{
    edit->insertHtml(EmojiManager::pictureTag(emoji.file_path));
}
