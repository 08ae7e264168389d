/*
 * Runs one step on its own thread and joins it at most once.
 */
#include "app/startupthread.h"

StartupThread::StartupThread(std::function<void()> step)
    : m_thread(std::move(step))
{
}

StartupThread::~StartupThread()
{
    wait();
}

void StartupThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
