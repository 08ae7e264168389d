#pragma once

#include <QObject>

namespace Rvk {
namespace Gui {

// What the window manager offers the program's windows: blurring what lies
// behind a window, and compositing. Without a window manager that says so,
// neither. GUI thread only.
class DWindowManagerHelper : public QObject
{
    Q_OBJECT
public:
    static DWindowManagerHelper *instance();

    bool hasBlurWindow() const;
    bool hasComposite() const;

    // What the window manager offers from now on; each value that changes is
    // announced (tests, and a desktop that reports its window manager).
    void setWindowManagerFeatures(bool blurWindow, bool composite);

Q_SIGNALS:
    void hasBlurWindowChanged();
    void hasCompositeChanged();

private:
    DWindowManagerHelper() = default;

    bool m_blurWindow = false;
    bool m_composite = false;
};

} // namespace Gui
} // namespace Rvk
