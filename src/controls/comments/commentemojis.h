#pragma once

#include "common/storeservice_comment.h"

#include <QMultiMap>
#include <QString>

class EmojiManager;
class QTextDocument;
class QTextEdit;

// The emoji catalogue as the comment editors use it: the picker reads it,
// an editor inserts its pictures, and what an editor posts carries each
// picture as its emoji id again. GUI thread only.
namespace CommentEmojis {

// The catalogue a test set, else the process's (made by the first call).
EmojiManager *get();
// Null: the process's own again.
void set(EmojiManager *manager);
// The catalogue a test set, else the process's when it has been made; never
// makes one.
EmojiManager *existing();

// A comment's plain text as the comment item shows it: escaped, its line
// breaks kept, only the catalogue's emoji ids as pictures.
QString commentHtml(const QString &plainText);

// What an editor's document posts: its text as the user typed it, paragraph
// by paragraph, and each emoji picture as its id. The document is read
// once, fragment by fragment, so no markup or entity of an HTML form can
// slip into the text; a picture that is no emoji of the catalogue is left
// out.
QString postText(const QTextDocument *document);
// The same with the catalogue's picture files (path -> ids, the one entered
// last first).
QString postTextWith(const QTextDocument *document, const QMultiMap<QString, QString> &filePaths);

// Inserts the emoji's 24 x 24 picture at the edit's cursor.
void insertEmoji(QTextEdit *edit, const StoreService::EmojiData &emoji);

} // namespace CommentEmojis
