#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Runs one statement on the current thread's connection, in a transaction of
// its own, and turns its result into plain values. Values reach the
// statement only as bound values: each key of `params` binds the placeholder
// ":<key>", and a key that is not a plain name ([A-Za-z_][A-Za-z0-9_]*)
// refuses the statement. When the first value (by key) is a non-empty list,
// the statement runs once per element, every list value giving one column of
// the rows. A statement that fails is logged and rolled back, and the
// functions below return their failure value.
class DatabaseAdaptor
{
public:
    DatabaseAdaptor() = delete;

    using QueryHandler = std::function<void(QSqlQuery *query)>;

    // Runs the statement and hands the query to `handler` before the commit.
    // True when it ran and was committed; otherwise `handler` may have run,
    // but what it read is void. `handler` runs inside the transaction and
    // must not run statements of its own on this thread.
    static bool executeSql(const QString &sql, const QVariantMap &params, const QueryHandler &handler);

    // The last inserted row id; -1 on failure.
    static int insert(const QString &sql, const QVariantMap &params = {});
    // True when the statement ran and was committed without error.
    static bool update(const QString &sql, const QVariantMap &params = {});
    // The first column of the first row; invalid without a row or on failure.
    static QVariant selectVariant(const QString &sql, const QVariantMap &params = {});
    static int selectInt(const QString &sql, const QVariantMap &params = {});
    static qint64 selectInt64(const QString &sql, const QVariantMap &params = {});
    static QString selectString(const QString &sql, const QVariantMap &params = {});
    // The first column of every row.
    static QStringList selectStrings(const QString &sql, const QVariantMap &params = {});
    // Every row as a map from column name to value.
    static QList<QVariantMap> selectMaps(const QString &sql, const QVariantMap &params = {});
    // The first row as such a map; empty without a row.
    static QVariantMap selectMap(const QString &sql, const QVariantMap &params = {});

    // Binds `params` to a prepared query as input values; false (and nothing
    // bound) when a key is not a plain name.
    static bool bindValues(QSqlQuery &query, const QVariantMap &params);
    // The column names of the query's record, in column order.
    static QStringList getFieldNames(const QSqlQuery &query);
    // The rows not read yet, as maps.
    static QList<QVariantMap> queryToMaps(QSqlQuery &query);
};
