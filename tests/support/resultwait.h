#pragma once

#include <QList>
#include <QTest>

// Web clients answer each request with its id; a test's recorder keeps the
// answers in arrival order, and these find the ones of one request.
namespace ResultWait {

template<typename Result>
QList<Result> of(const QList<Result> &results, qulonglong id)
{
    QList<Result> found;
    for (const Result &result : results) {
        if (result.id == id)
            found.append(result);
    }
    return found;
}

// The first answer of `id` once the event loop has brought it into
// `results`; a default one after `timeoutMs`.
template<typename Result>
Result waitFor(const QList<Result> &results, qulonglong id, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return !of(results, id).isEmpty(); }, timeoutMs))
        return Result();
    return of(results, id).constFirst();
}

} // namespace ResultWait
