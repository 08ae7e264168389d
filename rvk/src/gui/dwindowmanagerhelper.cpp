#include "rvk/gui/dwindowmanagerhelper.h"

namespace Rvk {
namespace Gui {

DWindowManagerHelper *DWindowManagerHelper::instance()
{
    static DWindowManagerHelper *const helper = new DWindowManagerHelper;
    return helper;
}

bool DWindowManagerHelper::hasBlurWindow() const
{
    return m_blurWindow;
}

bool DWindowManagerHelper::hasComposite() const
{
    return m_composite;
}

void DWindowManagerHelper::setWindowManagerFeatures(bool blurWindow, bool composite)
{
    const bool blurChanged = blurWindow != m_blurWindow;
    const bool compositeChanged = composite != m_composite;
    m_blurWindow = blurWindow;
    m_composite = composite;
    // Both stored before either is told, so a listener reads the new pair.
    if (blurChanged)
        Q_EMIT hasBlurWindowChanged();
    if (compositeChanged)
        Q_EMIT hasCompositeChanged();
}

} // namespace Gui
} // namespace Rvk
