#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// Aborts the process with a message when it is not destroyed within the
// given time: a test body that deadlocks fails instead of hanging. Declare
// one at the top of the body to guard.
class Watchdog
{
public:
    Watchdog(std::chrono::milliseconds limit, std::string what)
        : m_what(std::move(what))
        , m_thread([this, limit]() {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this]() { return m_finished; })) {
                std::fprintf(stderr, "Watchdog: '%s' did not finish within %lld ms\n", m_what.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::abort();
            }
        })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread; // last: starts once the members above exist
};
