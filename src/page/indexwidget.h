#pragma once

#include "routing/pageitem.h"

// The generic card page: the home page, every navigation tab, the search and
// detail card pages.
// Registered under the page key "tab" while static data is initialised.
// Its content is still to come: it shows nothing and reports every address
// as loaded at once (PageItem::setParam).
class IndexWidget : public PageItem
{
    Q_OBJECT

public:
    explicit IndexWidget(QWidget *parent = nullptr);

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "tab" with init() and answers true.
    static bool initRegisted();

private:
    static bool __init__;
};
