/*
 * Keeps the emoji rows in one table and binds whole lists of them to a single statement.
 * Construction comes first: it points the process's database layer at the file and makes the table
 * the other calls use. A single write goes through the list write, which checks every row before
 * it touches the database. Failures are logged and show as false or as an empty map.
 */
#include "cache/emojidatabase.h"

#include "common/logging.h"
#include "database/databaseadaptor.h"
#include "database/databaseconnection.h"

#include <QVariantList>

namespace {

const char kCreateTable[] = "CREATE TABLE IF NOT EXISTS app_comment_emoji (id TEXT NOT NULL, url TEXT NOT NULL, "
                            "toast TEXT, toast_en TEXT, file_path TEXT, PRIMARY KEY(id))";
// REPLACE removes the row of the same id and inserts the new one, so columns are not merged: a
// caller that wants to keep the old file_path has to put it into the row.
const char kReplace[] = "REPLACE INTO app_comment_emoji(id, url, toast, toast_en, file_path) "
                        "VALUES (:id, :url, :toast, :toast_en, :file_path)";

// Turns rows into columns: rows a and b give the entry "id" with the list a, b. Entry n of each
// list belongs to row n.
QVariantMap rowValues(const QList<StoreService::EmojiData> &rows)
{
    QVariantList ids, urls, toasts, toastsEn, paths;
    for (const StoreService::EmojiData &row : rows) {
        ids.append(row.id);
        urls.append(row.url);
        toasts.append(row.toast);
        toastsEn.append(row.toast_en);
        paths.append(row.file_path);
    }
    return {{QStringLiteral("id"), ids},
            {QStringLiteral("url"), urls},
            {QStringLiteral("toast"), toasts},
            {QStringLiteral("toast_en"), toastsEn},
            {QStringLiteral("file_path"), paths}};
}

} // namespace

EmojiDatabase::EmojiDatabase(const QString &path)
    : m_path(path)
{
    DatabaseConnection::setDatabasePath(path);
    if (!DatabaseAdaptor::update(QString::fromLatin1(kCreateTable)))
        qCCritical(logMain()) << "Emojis database create table failed:" << path;
}

QString EmojiDatabase::path() const
{
    return m_path;
}

bool EmojiDatabase::insertOrUpdateEmojiData(const StoreService::EmojiData &data)
{
    return writeEmojiDatas({data});
}

bool EmojiDatabase::writeEmojiDatas(const QList<StoreService::EmojiData> &rows)
{
    if (rows.isEmpty())
        return false;
    // Null fields bind NULL, which the NOT NULL columns refuse.
    for (const StoreService::EmojiData &row : rows) {
        // isEmpty() also turns down empty strings, which NOT NULL alone would let in; one such row
        // refuses the whole list.
        if (row.id.isEmpty() || row.url.isEmpty()) {
            qCCritical(logMain()) << "Emojis database insert/update failed: a row without id or address";
            return false;
        }
    }
    if (!DatabaseAdaptor::update(QString::fromLatin1(kReplace), rowValues(rows))) {
        qCCritical(logMain()) << "Emojis database insert/update failed:" << rows.size() << "rows";
        return false;
    }
    return true;
}

QMap<QString, StoreService::EmojiData> EmojiDatabase::selectAllEmojiDatas(bool withPictureOnly)
{
    QMap<QString, StoreService::EmojiData> result;
    // Gathered here first and copied to the result only after success, so a failed read gives no
    // partial table.
    QList<StoreService::EmojiData> rows;
    const bool ok = DatabaseAdaptor::executeSql(
        QStringLiteral("SELECT id, url, toast, toast_en, file_path FROM app_comment_emoji"), {},
        [&rows](QSqlQuery *query) {
            while (query->next()) {
                StoreService::EmojiData row;
                row.id = query->value(0).toString();
                row.url = query->value(1).toString();
                row.toast = query->value(2).toString();
                row.toast_en = query->value(3).toString();
                row.file_path = query->value(4).toString();
                rows.append(row);
            }
        });
    if (!ok) {
        qCCritical(logMain()) << "Emojis database select failed:" << m_path;
        return result;
    }
    for (const StoreService::EmojiData &row : rows) {
        if (!withPictureOnly || !row.file_path.isEmpty())
            result.insert(row.id, row);
    }
    return result;
}
