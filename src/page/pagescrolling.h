#pragma once

class SmoothScrollBar;

namespace PageScrolling {

// The back-to-top button's move of a page's scroll bar: in the youngster
// layout a glide to 0 over 1200 ms that starts slowly, otherwise a jump.
void backToTop(SmoothScrollBar *bar);

} // namespace PageScrolling
