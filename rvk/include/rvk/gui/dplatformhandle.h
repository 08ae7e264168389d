#pragma once

#include <QString>

namespace Rvk {
namespace Gui {

// What the toolkit knows of the platform integration the windows run on.
class DPlatformHandle
{
public:
    DPlatformHandle() = delete;

    // The version of the toolkit's own platform plug-in when the program runs
    // on it. This layer has no plug-in of its own and runs on Qt's, so the
    // answer is always empty.
    static QString pluginVersion();
};

} // namespace Gui
} // namespace Rvk
