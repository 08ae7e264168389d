#pragma once

// A card page with the set-up of the essential-software cards: each gets the
// page's address and goes to the page's title card, or waits for it and is
// handed over as soon as the title card is made.
#include "cardpage.h"

#include "cards/installationnecessarycard.h"
#include "cards/pagetitlecard.h"
#include "controls/installmustitem.h"

#include <QList>

class EssentialsPage : public CardPage
{
public:
    EssentialsPage(const QString &address, int width)
        : CardPage(width)
    {
        setUpCard = [this, address](BaseCard *card) {
            if (auto *title = qobject_cast<PageTitleCard *>(card)) {
                m_title = title;
                for (InstallationNecessaryCard *waiting : std::as_const(m_essentials))
                    m_title->insertBaseData(waiting);
            } else if (auto *essential = qobject_cast<InstallationNecessaryCard *>(card)) {
                essential->setParams(address);
                m_essentials.append(essential);
                if (m_title)
                    m_title->insertBaseData(essential);
            }
        };
    }

    PageTitleCard *title() const { return m_title; }
    QList<InstallationNecessaryCard *> essentials() const { return m_essentials; }

    // The essential-software card of a header id.
    InstallationNecessaryCard *essential(const QString &id) const
    {
        for (InstallationNecessaryCard *card : m_essentials) {
            if (card->getCardId() == id)
                return card;
        }
        return nullptr;
    }

    // The full page's row of a package name.
    static InstallMustItem *row(InstallationNecessaryCard *card, const QString &name)
    {
        if (!card)
            return nullptr;
        const QList<InstallMustItem *> rows = card->allRows();
        for (InstallMustItem *row : rows) {
            if (row->appData().package_name.section(QLatin1Char(':'), 0, 0) == name)
                return row;
        }
        return nullptr;
    }

private:
    PageTitleCard *m_title = nullptr;
    QList<InstallationNecessaryCard *> m_essentials;
};
