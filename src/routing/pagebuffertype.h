#pragma once

#include <QMetaType>

// How long the router keeps a page it made for an address; passed with every
// in-app address and kept by the page. The values are fixed: callers pass
// them as numbers.
enum PageBufferType : int {
    PageNotKept = 0,      // a new page on every visit
    PageKeptTimed = 1,    // kept, rebuilt when older than the router's time-out
    PageKeptAlways = 2,   // kept for good
    PageKeptAlwaysToo = 3 // kept for good as well
};

Q_DECLARE_METATYPE(PageBufferType)
