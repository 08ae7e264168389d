#pragma once

namespace ControlsResources {

// Makes the widget kit's pictures (":/images/...") reachable from this
// static library; widgets that read them call it themselves. Once per process.
void init();

} // namespace ControlsResources
