#pragma once

#include "routing/pageitem.h"

// The user's download record.
// Registered under the page key "record" while static data is initialised.
// Its content is still to come: it shows nothing and reports every address
// as loaded at once (PageItem::setParam).
class MyDownloadRecord : public PageItem
{
    Q_OBJECT

public:
    explicit MyDownloadRecord(QWidget *parent = nullptr);

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "record" with init() and answers true.
    static bool initRegisted();

private:
    static bool __init__;
};
