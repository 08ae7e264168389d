#pragma once

#include "common/storeservice_page.h"
#include "routing/pageitem.h"

#include <QWheelEvent>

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

    // The categories of the card page's category card; kept.
    void loadConfigData(const StoreService::_Total_Category_Card &card);
    StoreService::_Total_Category_Card configData() const;

public Q_SLOTS:
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;

Q_SIGNALS:
    // The card page forwards its host's back-to-top clicks and wheel turns
    // through these; the page hears them with its own slots.
    void sigBackToTopClicked();
    void sigMouseWheelRolled(QWheelEvent *event);

private:
    static bool __init__;

    StoreService::_Total_Category_Card m_card;
};
