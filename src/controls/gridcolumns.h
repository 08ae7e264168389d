#pragma once

#include "common/windowstatemanagerment.h"

// The column count of a grid of application entries for the main window's
// size class: the small count up to class 2 (and before the class is known),
// the middle count for class 3, the big count above.
inline int columnsForWindowClass(int windowClass, int small, int middle, int big)
{
    if (windowClass <= WindowStateManagerment::Compact)
        return small;
    if (windowClass == WindowStateManagerment::Medium)
        return middle;
    return big;
}

// Where the last row of `count` entries in `columns` columns begins; a full
// last row begins `columns` before the end.
inline int lastRowStart(int count, int columns)
{
    return count % columns == 0 ? count - columns : count - count % columns;
}
