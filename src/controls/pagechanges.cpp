/*
 * Relays announced addresses as a signal from one lazily created object.
 */
#include "controls/pagechanges.h"

PageChanges *PageChanges::instance()
{
    static PageChanges *const changes = new PageChanges;
    return changes;
}

void PageChanges::announce(const QString &address)
{
    Q_EMIT pageChanged(address);
}
