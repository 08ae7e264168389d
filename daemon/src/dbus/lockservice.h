#pragma once

#include <QString>

// The screen-lock service's names on the system bus: its current form
// ("org.orvane.tlx.LockService1") or the older one ("com.orvane.tlx.LockService").
struct LockServiceNames
{
    QString service;
    QString path;
    QString interface;

    static LockServiceNames current();
    static LockServiceNames legacy();
};
