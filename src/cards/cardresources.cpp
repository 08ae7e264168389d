#include "cards/cardresources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initCardResources()
{
    Q_INIT_RESOURCE(cards);
}

void CardResources::init()
{
    static const bool done = (initCardResources(), true);
    Q_UNUSED(done)
}
