#pragma once

namespace MainwindowResources {

// Makes the title bar's pictures (":/images/...") reachable from this
// static library. Once per process; any later call does nothing.
void init();

} // namespace MainwindowResources
