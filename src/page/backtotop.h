#pragma once

class SmoothScrollBar;

namespace BackToTop {

// The pages' back-to-top: in the youngster layout the bar glides to 0 over
// 1200 ms (InQuad); otherwise it stops any glide and jumps there at once.
void scroll(SmoothScrollBar *bar);

} // namespace BackToTop
