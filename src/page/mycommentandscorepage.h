#pragma once

#include "routing/pageitem.h"

// The user's own comments and ratings.
// Registered under the page key "comment" while static data is initialised.
// Its content is still to come: it shows nothing and reports every address
// as loaded at once (PageItem::setParam).
class MycommentAndScorePage : public PageItem
{
    Q_OBJECT

public:
    explicit MycommentAndScorePage(QWidget *parent = nullptr);

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "comment" with init() and answers true.
    static bool initRegisted();

private:
    static bool __init__;
};
