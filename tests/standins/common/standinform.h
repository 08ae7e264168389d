#pragma once

#include <QString>

// Where a stand-in that serves one of several names is found: the bus name it claims and
// the object and interface it serves under that name.
struct StandinForm
{
    QString service;
    QString path;
    QString interface;
};
