#include <rvk/gui/dplatformhandle.h>

namespace Rvk {
namespace Gui {

QString DPlatformHandle::pluginVersion()
{
    return QString();
}

} // namespace Gui
} // namespace Rvk
