#include "controls/controlsresources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initControlsResources()
{
    Q_INIT_RESOURCE(controls);
}

void ControlsResources::init()
{
    static const bool done = (initControlsResources(), true);
    Q_UNUSED(done)
}
