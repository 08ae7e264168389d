#pragma once

#include <QThread>

// A thread with an event loop, stopped and joined on the way out.
struct LoopThread
{
    QThread thread;
    LoopThread() { thread.start(); }
    ~LoopThread()
    {
        thread.quit();
        thread.wait();
    }
};
