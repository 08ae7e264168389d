#pragma once

// What the scrolling pages share about their back-to-top button; the way
// back up is SmoothScrollBar::backToTop.
namespace PageScrolling {

// The button is wanted once the content is more than twice the page's
// height and the page has scrolled more than twice its height.
inline bool wantsBackToTop(int contentHeight, int pageHeight, int scrollValue)
{
    return contentHeight > 2 * pageHeight && scrollValue > 2 * pageHeight;
}

} // namespace PageScrolling
