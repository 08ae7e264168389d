#pragma once

#include "common/storeservice_comment.h"

#include <QList>
#include <QMap>
#include <QString>

// The emoji table "app_comment_emoji" in the emoji catalogue's SQLite file,
// through the process's database layer: the file becomes the one the
// process's connections open, and every statement runs on the calling
// thread's own connection. The emoji worker makes it and uses it on its
// thread alone.
class EmojiDatabase
{
public:
    // Names `path` as the process's database file and creates the table
    // when it is missing ("Emojis database create table failed:" otherwise).
    explicit EmojiDatabase(const QString &path);

    QString path() const;

    // Writes one row; false (logged, rolled back) when it failed.
    bool insertOrUpdateEmojiData(const StoreService::EmojiData &data);
    // Writes every row in one transaction: all or, on any failure (logged),
    // none. False for an empty list.
    bool writeEmojiDatas(const QList<StoreService::EmojiData> &rows);
    // id -> row; with `withPictureOnly`, only rows whose file_path is set.
    // Empty (logged) when the table cannot be read.
    QMap<QString, StoreService::EmojiData> selectAllEmojiDatas(bool withPictureOnly);

private:
    QString m_path;
};
