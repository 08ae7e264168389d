#pragma once

namespace CardResources {

// Makes the cards' pictures (the banner placeholders, the related-apps icon)
// reachable from this static library; cards that read them call it
// themselves. Once per process.
void init();

} // namespace CardResources
