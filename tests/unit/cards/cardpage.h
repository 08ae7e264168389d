#pragma once

// Until the generic card page exists: a page that drives its cards in the
// card page's order. Each card is made by the factory, hidden, its signals
// connected, told whether it may filter, filled once, its page switches
// connected queued, placed in the page's column, and shown only while it
// wants to be; the page reads currentData() then and after every switch.
#include "cardstest.h"

#include "cache/httpdownloadmanager.h"
#include "cache/imagemanager.h"
#include "cards/basecard.h"
#include "cards/cardfactory.h"
#include "controls/picasynloading.h"
#include "services/cservicesinterfaceex.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

class CardPage : public QWidget
{
public:
    struct Placed
    {
        StoreService::_CardDetailInfo info;
        QPointer<BaseCard> card; // null for a code without a card
        QStringList wishes;      // "true" / "false", as sent
        int switches = 0;
        int clickedTexts = 0;
        QList<StoreService::_RotationChart_Data> inView; // read after the fill and every switch

        // "<shown or hidden> | wish <wish> | sent <wishes>"
        QString visibility() const
        {
            return QStringLiteral("%1 | wish %2 | sent %3")
                .arg(card->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"),
                     card->isNeedVisible() ? QStringLiteral("true") : QStringLiteral("false"),
                     wishes.isEmpty() ? QStringLiteral("-") : wishes.join(QLatin1Char(',')));
        }
    };

    explicit CardPage(int width)
        : m_column(new QVBoxLayout(this))
    {
        setAutoFillBackground(true);
        m_column->setContentsMargins(0, 20, 0, 20);
        m_column->setSpacing(30);
        m_column->addStretch(1);
        resize(width, 200);
    }

    // Plays the order for one card; its entry afterwards.
    Placed &add(const StoreService::_CardDetailInfo &info, bool needFilter = true)
    {
        auto placed = std::make_unique<Placed>();
        placed->info = info;
        Placed *entry = placed.get();
        m_placed.push_back(std::move(placed));
        BaseCard *card = CardFactory::instance()->createCard(info.card_def, this);
        entry->card = card;
        if (!card)
            return *entry;
        card->hide();
        QObject::connect(card, &BaseCard::itemClickedText, card, [entry] { ++entry->clickedTexts; });
        QObject::connect(card, &BaseCard::sigNeedVisibleChanged, card, [entry](bool visible) {
            entry->wishes.append(visible ? QStringLiteral("true") : QStringLiteral("false"));
        });
        card->setIsNeedFilter(needFilter);
        if (setUpCard)
            setUpCard(card);
        card->updateData(entry->info.card_def, CardsTest::recordFor(entry->info));
        QObject::connect(
            card, &BaseCard::sigPageSwitched, card,
            [entry] {
                ++entry->switches;
                if (entry->card && entry->card->isNeedVisible())
                    entry->inView = entry->card->currentData();
            },
            Qt::QueuedConnection);
        m_column->insertWidget(m_column->count() - 1, card);
        if (card->isNeedVisible()) {
            card->show();
            entry->inView = card->currentData();
        }
        return *entry;
    }

    // Every card entry of a tab page of the store, in the page's order.
    void addAll(const QList<StoreService::_CardDetailInfo> &cards)
    {
        for (const StoreService::_CardDetailInfo &info : cards)
            add(info);
    }

    // Grows to the cards' height, so that a picture shows all of them.
    void fitHeight()
    {
        m_column->activate();
        resize(width(), m_column->sizeHint().height());
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents();
    }

    const std::vector<std::unique_ptr<Placed>> &placed() const { return m_placed; }

    // The type-specific set-up a page makes between setIsNeedFilter and the
    // fill.
    std::function<void(BaseCard *card)> setUpCard;

    // Each card of a tab page of the store, all its pages read in turn
    // through the catalogue client, as the card page asks for them.
    static QList<StoreService::_CardDetailInfo> fetch(CServicesInterfaceEx *client, const QString &uri,
                                                      QString *why = nullptr)
    {
        QList<StoreService::_CardDetailInfo> cards;
        QObject context;
        for (int page = 1;; ++page) {
            bool answered = false;
            bool failed = false;
            bool more = false;
            client->getNavInfoTabPageAsyn(
                uri, page, 5, &context,
                [&](StoreService::ServicesInterface ret, const QString &, const StoreService::Business_Page &reply) {
                    answered = true;
                    if (ret != 1) {
                        failed = true;
                        if (why)
                            *why = QStringLiteral("page %1 of %2: outcome %3").arg(page).arg(uri).arg(int(ret));
                        return;
                    }
                    cards.append(reply.datas);
                    more = reply.has_next_page != 0;
                });
            if (!QTest::qWaitFor([&answered] { return answered; }, 20000)) {
                if (why)
                    *why = QStringLiteral("page %1 of %2: no answer").arg(page).arg(uri);
                return {};
            }
            if (failed)
                return {};
            if (!more)
                return cards;
        }
    }

    // Every picture asked for so far has come, from the picture cache's
    // folder or a finished download, and been handed on: the cache answers
    // in order on its thread, so once a call queued behind the requests has
    // run, their answers are on their way to this thread.
    static bool picturesAnswered(int timeoutMs)
    {
        ImageManager *cache = CSingleton<ImageManager>::getInstace();
        picAsynLoading *loader = CSingleton<picAsynLoading>::getInstace();
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QMetaObject::invokeMethod(cache, [] {}, Qt::BlockingQueuedConnection);
            QCoreApplication::sendPostedEvents();
            if (loader->waitingCount() == 0 && cache->downloadManager()->taskCount() == 0)
                return true;
            if (clock.elapsed() > timeoutMs) {
                qWarning("pictures not answered: %d labels waiting, %d downloads", loader->waitingCount(),
                         cache->downloadManager()->taskCount());
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

private:
    QVBoxLayout *m_column = nullptr;
    std::vector<std::unique_ptr<Placed>> m_placed;
};
