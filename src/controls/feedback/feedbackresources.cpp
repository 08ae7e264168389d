/*
 * Registers the forms' embedded pictures and the widget kit's; the static local in init() makes
 * later calls do nothing.
 */
#include "controls/feedback/feedbackresources.h"

#include "controls/controlsresources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initFeedbackResources()
{
    Q_INIT_RESOURCE(feedback);
}

void FeedbackResources::init()
{
    static const bool done = (initFeedbackResources(), ControlsResources::init(), true);
    Q_UNUSED(done)
}
