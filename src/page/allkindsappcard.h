#pragma once

#include "routing/pageitem.h"

// The category page; the card page builds it directly, so no address routes to it.
// Registered under the page key "category" while static data is initialised.
// Its content is still to come: it shows nothing and reports every address
// as loaded at once (PageItem::setParam).
class AllKindsAppCard : public PageItem
{
    Q_OBJECT

public:
    explicit AllKindsAppCard(QWidget *parent = nullptr);

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "category" with init() and answers true.
    static bool initRegisted();

private:
    static bool __init__;
};
