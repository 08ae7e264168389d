#pragma once

class SmoothScrollBar;

// What the pages' back-to-top button does to their scroll bar: in the
// youngster layout the value glides to 0 over 1200 ms (InQuad), otherwise it
// jumps there.
namespace PageScroll {

void backToTop(SmoothScrollBar *bar);

} // namespace PageScroll
