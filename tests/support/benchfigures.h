#pragma once

// How the benchmarks print a series of times.
#include <QList>
#include <QString>

#include <algorithm>

namespace BenchFigures {

// "min <a> ms, median <b> ms, max <c> ms"
inline QString figures(QList<double> times)
{
    if (times.isEmpty())
        return QStringLiteral("no times");
    std::sort(times.begin(), times.end());
    return QStringLiteral("min %1 ms, median %2 ms, max %3 ms")
        .arg(times.constFirst(), 0, 'f', 1)
        .arg(times.at(times.size() / 2), 0, 'f', 1)
        .arg(times.constLast(), 0, 'f', 1);
}

} // namespace BenchFigures
