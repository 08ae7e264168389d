#pragma once

#include "common/storeservice_page.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class AppApplicationItem;
class AppControlBaseWidget;

// The base of every card of a store page. A page makes a card through the
// card factory, hands it its header and record once (updateData) and reads
// back whether the card wants to be shown and which banner items it shows
// now; the card fills and lays itself out. The base draws nothing and has no
// layout.
//
// It also carries the installed-application filter of the cards that list
// applications: the DConfig value "filterInstalledApps" and the installed-
// list notice reach every card through the two connections the base makes,
// and a filtering card keeps its entries in the four filter lists (index i
// of an entry list and of its package list describe one application). The
// lists point to the card's entries; the entries are Qt children of the card
// and go with it.
//
// A mouse press, release, double click or move that reaches the card itself
// is taken, so that it never reaches the page behind it. GUI thread only.
class BaseCard : public QWidget
{
    Q_OBJECT
public:
    // Connects the installed-list notice and the DConfig watcher's change
    // notice to the virtual operations below.
    explicit BaseCard(QWidget *parent = nullptr);
    ~BaseCard() override;

    // Whether the page lets this card hide installed applications; no
    // re-layout.
    void setIsNeedFilter(bool need);
    // The card's wish to be shown; sigNeedVisibleChanged only on a change.
    // Neither shows nor hides the card.
    void setNeedVisible(bool visible);
    bool isNeedVisible() const;

    void setContainsAdvertisements(bool contains);
    bool containsAdvertisements() const;
    void setIsAdvertisement(bool advertisement);
    bool isAdvertisement() const;
    QStringList advertisementIds() const;
    QStringList currentAdvertisementIds() const;
    // The banner items on the page of the card that is shown now.
    QList<StoreService::_RotationChart_Data> currentData() const;
    // Every application control the card embeds, in insertion order.
    QList<AppControlBaseWidget *> itemcontrolList() const;
    // Lists the control; it registers itself with the status hub on its own.
    void insertItem(AppControlBaseWidget *item);

    // Whether the status hub shows the package installed (9, or 13 when
    // installed with nothing to open); a package it does not know is not.
    static bool isInstalledPackage(const QString &packageKey);

public Q_SLOTS:
    // Fills the card from its header and the record of its type (the slot of
    // StoreService::_CardDetailInfo that the type code selects).
    virtual void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) = 0;
    // Every DConfig change; the base ignores them all.
    virtual void slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath,
                                         const QString &key, const QVariant &value);
    virtual void StatusChangedSlot(QString packagename);
    // Lays the entries out again after a filter change; nothing in the base.
    virtual void doFilterLayout();
    // The installed-application model finished a full read; nothing in the base.
    virtual void OnGetAllInsatlledAppListFinishStatusChangedSlot();

Q_SIGNALS:
    // The user picked an entry that leaves the page.
    void itemClickedText();
    void sigNeedVisibleChanged(bool isVisible);
    void sigAdvertisementShown();
    // Another page of banner items came into view; read currentData().
    void sigPageSwitched();

protected:
    bool event(QEvent *e) override;

    // The filter's steps that the filtering cards share.
    // Lists an entry of the fill in the two lists of all entries, and in the
    // uninstalled ones unless the hub shows its package installed.
    void addFilterEntry(AppApplicationItem *entry, const QString &packageKey);
    // Drops the entries whose packages the hub now shows installed from the
    // uninstalled lists; they never return to them.
    void dropInstalledEntries();
    // Whether a change notice is one of "filterInstalledApps" of the client's
    // own configuration that differs from the card's copy.
    bool isFilterChange(const QString &appId, const QString &name, const QString &key, const QVariant &value) const;
    // The entries to lay out: the uninstalled ones while the filter is on and
    // the page allows it, all of them otherwise.
    QList<AppApplicationItem *> entriesToLayOut() const;

    bool m_installFilter = false;
    QList<AppApplicationItem *> m_uninstalledItems;
    QList<AppApplicationItem *> m_allItems;
    QStringList m_allPackageNames;
    QStringList m_uninstalledPackageNames;
    bool m_isNeedFilter = true;
    bool m_needVisible = true;
    bool m_containsAdvertisements = false;
    bool m_isAdvertisement = false;
    QStringList m_advertisementIds;
    QStringList m_currentAdvertisementIds;
    QList<StoreService::_RotationChart_Data> m_currentData;
    QList<AppControlBaseWidget *> m_itemcontrolList;
};
