#pragma once

namespace FeedbackResources {

// Makes the form items' pictures (the required marker, the picture tiles'
// icons) reachable, and the widget kit's as well. Once per process.
void init();

} // namespace FeedbackResources
