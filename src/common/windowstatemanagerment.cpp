#include "common/windowstatemanagerment.h"

namespace {

// Ends the instance with the other statics at process exit; from then on
// instance() is null, also for other statics' destructors.
struct EndAtExit
{
    ~EndAtExit() { CSingleton<WindowStateManagerment>::destroyInstance(); }
};

} // namespace

WindowStateManagerment::WindowStateManagerment()
{
    qRegisterMetaType<WindowSize>("WindowStateManagerment::WindowSize");
}

WindowStateManagerment::~WindowStateManagerment()
{
    CSingleton<WindowStateManagerment>::forget(this);
}

WindowStateManagerment *WindowStateManagerment::instance()
{
    // Set up before the instance, so torn down before what it relies on.
    static const EndAtExit endAtExit;
    return CSingleton<WindowStateManagerment>::getInstace();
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
