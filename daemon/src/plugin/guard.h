#pragma once

#include <functional>
#include <utility>

// Runs its callable when it goes out of scope.
class Guard
{
public:
    explicit Guard(std::function<void()> onExit)
        : m_onExit(std::move(onExit))
    {
    }
    ~Guard()
    {
        if (m_onExit)
            m_onExit();
    }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    std::function<void()> m_onExit;
};

// The long-running host gets freed heap memory back when a slot that did work returns.
#define TRIM_MEMORY_ON_RETURN() const Guard trimGuard([]() { malloc_trim(0); })
