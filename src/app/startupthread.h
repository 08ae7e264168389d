#pragma once

#include <functional>
#include <thread>

// A slow, self-contained step of the start (a library's first load, a
// connection) on a thread of its own, while the GUI thread goes on; wait()
// is called before the GUI thread needs what the step made.
class StartupThread
{
public:
    explicit StartupThread(std::function<void()> step);
    // Waits for the step.
    ~StartupThread();

    StartupThread(const StartupThread &) = delete;
    StartupThread &operator=(const StartupThread &) = delete;

    // Returns once the step is done.
    void wait();

private:
    std::thread m_thread;
};
