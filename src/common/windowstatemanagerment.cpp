#include "common/windowstatemanagerment.h"

#include <atomic>

namespace {
// Trivially destructible, so still readable while statics are torn down.
std::atomic<bool> s_destroyed{false};
} // namespace

WindowStateManagerment::WindowStateManagerment()
{
    qRegisterMetaType<WindowSize>("WindowStateManagerment::WindowSize");
}

WindowStateManagerment::~WindowStateManagerment()
{
    s_destroyed.store(true, std::memory_order_release);
}

WindowStateManagerment *WindowStateManagerment::instance()
{
    // Callers from other statics' destructors get null, not a dead object.
    if (s_destroyed.load(std::memory_order_acquire))
        return nullptr;
    static WindowStateManagerment manager;
    return &manager;
}

WindowStateManagerment::WindowSize WindowStateManagerment::windowSizeForWidth(int width)
{
    if (width <= 1064)
        return Narrow;
    if (width <= 1264)
        return Compact;
    if (width <= 1664)
        return Medium;
    if (width <= 1920)
        return Wide;
    return ExtraWide;
}

void WindowStateManagerment::setWindowState(WindowSize state)
{
    m_windowSize = state;
    Q_EMIT sig_windowSizeChanged(state);
}

WindowStateManagerment::WindowSize WindowStateManagerment::getWindowState() const
{
    return m_windowSize;
}
