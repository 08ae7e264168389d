/*
 * Runs SQL through executeSql(), which prepares, binds, begins a transaction, executes, calls the
 * handler and commits. The insert, update and select functions supply a handler that fills a local
 * variable, and they return that variable just when the commit succeeded. The narrower selects
 * build on selectVariant() and selectMaps(). The last three functions work on a query the caller
 * already has and open no transaction.
 */
#include "database/databaseadaptor.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "database/databaseconnection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace {

bool isPlaceholderName(const QString &key)
{
    // \z accepts nothing after the name, whereas $ would let a trailing line break through.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    return pattern.match(key).hasMatch();
}

bool isList(const QVariant &value)
{
    // A byte array is not a list here, so a blob stays a single value.
    const QMetaType type = value.metaType();
    return type == QMetaType::fromType<QVariantList>() || type == QMetaType::fromType<QStringList>();
}

// A batch: the first value (by key) holds the rows.
bool isBatch(const QVariantMap &params)
{
    // The map is sorted by key, so the alphabetically first key decides. With id = [1, 2] and name
    // = ["a", "b"] the statement runs twice, for (1, "a") and (2, "b").
    return !params.isEmpty() && isList(params.first()) && !params.first().toList().isEmpty();
}

bool bind(QSqlQuery &query, const QVariantMap &params, bool asRows)
{
    // The names get a pass of their own, so a bad key late in the map cannot leave earlier values
    // bound.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!isPlaceholderName(it.key())) {
            qCWarning(logMain()) << "Refused parameter name:" << it.key();
            return false;
        }
    }
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        // execBatch() expects each column as a QVariantList, so a string list is converted first.
        const QVariant value = asRows && isList(it.value()) ? QVariant(it.value().toList()) : it.value();
        query.bindValue(QLatin1Char(':') + it.key(), value, QSql::In);
    }
    return true;
}

void warnFailed(const char *what, const QSqlError &error, const QSqlQuery &query)
{
    // The values may be server data of any size.
    QStringList values;
    for (const QVariant &value : query.boundValues())
        values.append(LogText::cut(value.toString()));
    qCWarning(logMain()) << what << error.text() << "sql:" << query.lastQuery() << "values:" << values;
}

} // namespace

bool DatabaseAdaptor::executeSql(const QString &sql, const QVariantMap &params, const QueryHandler &handler)
{
    QSqlDatabase db = DatabaseConnection::openConnection();
    if (!db.isOpen()) {
        qCWarning(logMain()) << "Execute sql error: no open database, sql:" << sql;
        return false;
    }
    QSqlQuery query(db);
    // This must come before execution. The rows can then be read once and in order, so a handler
    // may step with next() but not go back.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        warnFailed("Prepare sql error:", query.lastError(), query);
        return false;
    }
    const bool batch = isBatch(params);
    if (!bind(query, params, batch))
        return false;
    // The transaction starts after preparing and binding, so the failures above have nothing to
    // roll back.
    if (!db.transaction()) {
        warnFailed("Begin transaction error:", db.lastError(), query);
        return false;
    }
    if (!(batch ? query.execBatch() : query.exec())) {
        warnFailed("Execute sql error:", query.lastError(), query);
        query.finish();
        db.rollback();
        return false;
    }
    if (handler)
        handler(&query);
    // A handler may stop before the last row, as the one in selectVariant() does. The query is
    // made inactive first, because a commit can fail while a SELECT is still active.
    query.finish();
    if (!db.commit()) {
        warnFailed("Commit error:", db.lastError(), query);
        // The connection is used again by the thread's next call, and a transaction left open
        // would make that call's transaction() fail.
        db.rollback();
        return false;
    }
    return true;
}

int DatabaseAdaptor::insert(const QString &sql, const QVariantMap &params)
{
    int id = -1;
    const bool done = executeSql(sql, params, [&id](QSqlQuery *query) {
        // The id has to be read in the handler, since the query no longer offers it after
        // finish().
        const QVariant lastId = query->lastInsertId();
        id = lastId.isValid() ? lastId.toInt() : -1;
    });
    return done ? id : -1;
}

bool DatabaseAdaptor::update(const QString &sql, const QVariantMap &params)
{
    bool ok = false;
    const bool done = executeSql(sql, params, [&ok](QSqlQuery *query) {
        // Matching no row is not an error, so an update that changes nothing still gives true.
        ok = query->lastError().type() == QSqlError::NoError;
    });
    return done && ok;
}

QVariant DatabaseAdaptor::selectVariant(const QString &sql, const QVariantMap &params)
{
    QVariant value;
    const bool done = executeSql(sql, params, [&value](QSqlQuery *query) {
        if (query->next())
            value = query->value(0);
    });
    return done ? value : QVariant();
}

int DatabaseAdaptor::selectInt(const QString &sql, const QVariantMap &params)
{
    // A failure, a missing row and an SQL NULL all come out as 0; a caller that must tell a
    // failure apart needs executeSql().
    return selectVariant(sql, params).toInt();
}

qint64 DatabaseAdaptor::selectInt64(const QString &sql, const QVariantMap &params)
{
    return selectVariant(sql, params).toLongLong();
}

QString DatabaseAdaptor::selectString(const QString &sql, const QVariantMap &params)
{
    return selectVariant(sql, params).toString();
}

QStringList DatabaseAdaptor::selectStrings(const QString &sql, const QVariantMap &params)
{
    QStringList values;
    const bool done = executeSql(sql, params, [&values](QSqlQuery *query) {
        while (query->next())
            values.append(query->value(0).toString());
    });
    // Rows already read are dropped when the commit fails.
    return done ? values : QStringList();
}

QList<QVariantMap> DatabaseAdaptor::selectMaps(const QString &sql, const QVariantMap &params)
{
    QList<QVariantMap> rows;
    const bool done = executeSql(sql, params, [&rows](QSqlQuery *query) { rows = queryToMaps(*query); });
    return done ? rows : QList<QVariantMap>();
}

QVariantMap DatabaseAdaptor::selectMap(const QString &sql, const QVariantMap &params)
{
    // Every row is read before the first is kept, so a broad statement costs its full result.
    const QList<QVariantMap> rows = selectMaps(sql, params);
    return rows.isEmpty() ? QVariantMap() : rows.constFirst();
}

bool DatabaseAdaptor::bindValues(QSqlQuery &query, const QVariantMap &params)
{
    // Lists are bound as they are, because a batch is up to the caller here.
    return bind(query, params, false);
}

QStringList DatabaseAdaptor::getFieldNames(const QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList names;
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    return names;
}

QList<QVariantMap> DatabaseAdaptor::queryToMaps(QSqlQuery &query)
{
    const QStringList names = getFieldNames(query);
    QList<QVariantMap> rows;
    while (query.next()) {
        QVariantMap row;
        // When two columns share a name, as a join can produce, the later column's value replaces
        // the earlier one.
        for (int i = 0; i < names.size(); ++i)
            row.insert(names.at(i), query.value(i));
        rows.append(row);
    }
    return rows;
}
