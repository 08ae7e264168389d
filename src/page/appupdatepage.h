#pragma once

#include "routing/pageitem.h"

// The updates page.
// Registered under the page key "update" while static data is initialised.
// Its content is still to come: it shows nothing and reports every address
// as loaded at once (PageItem::setParam).
class AppUpdatePage : public PageItem
{
    Q_OBJECT

public:
    explicit AppUpdatePage(QWidget *parent = nullptr);

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "update" with init() and answers true.
    static bool initRegisted();

private:
    static bool __init__;
};
