#pragma once

#include "common/csingleton.h"

#include <QObject>

// The main window's current width class, which list and grid widgets read to
// choose their column counts. The main window sets it on every resize.
class WindowStateManagerment : public QObject
{
    Q_OBJECT

public:
    // Only the values 1 to 5; the state is 0 until the main window sets it.
    enum WindowSize : int {
        Narrow = 1,    // up to 1064 pixels
        Compact = 2,   // 1065 to 1264
        Medium = 3,    // 1265 to 1664
        Wide = 4,      // 1665 to 1920
        ExtraWide = 5, // over 1920
    };
    Q_ENUM(WindowSize)

    // Created on the first call (safe from any thread) and destroyed at
    // process exit; null once destroyed.
    static WindowStateManagerment *instance();

    // The class of a main window `width` pixels wide.
    static WindowSize windowSizeForWidth(int width);

    // Stores the class and always announces it, also when it did not change.
    void setWindowState(WindowSize state);
    WindowSize getWindowState() const;

    ~WindowStateManagerment() override;

Q_SIGNALS:
    void sig_windowSizeChanged(WindowStateManagerment::WindowSize iState);

private:
    friend class CSingleton<WindowStateManagerment>;
    WindowStateManagerment();

    WindowSize m_windowSize = static_cast<WindowSize>(0);
};
