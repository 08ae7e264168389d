#include "mainwindow/mainwindowresources.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initMainwindowResources()
{
    Q_INIT_RESOURCE(mainwindow);
}

void MainwindowResources::init()
{
    static std::once_flag once;
    std::call_once(once, initMainwindowResources);
}
