#pragma once

// The ratings card of an application's detail page in a window of its own,
// its steps without delay, against the store-server stand-in: the comments
// client of the test (whose token the test sets), the process's score
// client, and what the stand-in was asked.
#include "../comments/ownclient.h"
#include "storeservercontrol.h"

#include "cards/detailpagescoreandcommentcard.h"
#include "common/csingleton.h"
#include "controls/scrollarea.h"
#include "dbus/dbusmessagestorer.h"
#include "services/cappscoreservicesinterface.h"
#include "services/cwareloftcommentsinterface.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace RatingsCard {

constexpr int kAppId = 10020; // 25 comments, tags 1 to 5
inline QString packageKey()
{
    return QStringLiteral("org.tapeworks.editor:1");
}

inline StoreService::_AppBriefInfo application()
{
    StoreService::_AppBriefInfo app;
    app.appid = kAppId;
    app.id = QStringLiteral("a10020");
    app.package_name = packageKey();
    app.package_version = QStringLiteral("3.5.1");
    app.name = QStringLiteral("Tapeworks Audio Editor");
    return app;
}

// The token the clients send, set by the test.
class Token
{
public:
    QString get() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_token;
    }
    void set(const QString &token)
    {
        const QMutexLocker locker(&m_mutex);
        m_token = token;
    }

private:
    mutable QMutex m_mutex;
    QString m_token;
};

inline bool installed(bool on)
{
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    if (on)
        store->addLocalPackageVersionMapItem(packageKey(), QStringLiteral("3.5.1"));
    else
        store->removeLocalPackgeVersionMapItem(packageKey());
    return store->getLocalPackageVersionMap().contains(packageKey()) == on;
}

// The card as the card page holds it: in the column of a scroll area, in a
// shown window.
struct Shown
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DetailPageScoreAndCommentCard *card = nullptr;

    Shown()
    {
        window->resize(1000, 900);
        auto *scroll = new ScrollArea(window.get());
        scroll->setWidgetResizable(true);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        auto *content = new QWidget;
        scroll->setWidget(content);
        auto *column = new QVBoxLayout(content);
        column->setAlignment(Qt::AlignTop);
        card = new DetailPageScoreAndCommentCard(content);
        card->setStepDelayMs(0);
        column->addWidget(card);
        window->show();
    }
};

inline bool isScore(const StoreServerRequest &request)
{
    return request.route == QLatin1String("appScore")
        && request.queryItems().queryItemValue(QStringLiteral("appid")) == QString::number(kAppId);
}

inline bool isComment(const StoreServerRequest &request)
{
    return request.route == QLatin1String("comments");
}

inline bool isPage(const StoreServerRequest &request)
{
    return isComment(request) && !request.path.endsWith(QLatin1String("/my"));
}

inline bool isOwnComment(const StoreServerRequest &request)
{
    return isComment(request) && request.path.endsWith(QLatin1String("/my"));
}

inline QString pageOf(const StoreServerRequest &request)
{
    return request.queryItems().queryItemValue(QStringLiteral("req_page_num"));
}

inline QList<StoreServerRequest> matching(StoreServerControl &server,
                                          const std::function<bool(const StoreServerRequest &)> &keep)
{
    QList<StoreServerRequest> kept;
    for (const StoreServerRequest &request : server.requests()) {
        if (keep(request))
            kept.append(request);
    }
    return kept;
}

// The clients answer from their worker threads: the ids are taken on this
// thread (a queued slot), so the wait never reads a list another thread fills.
template <typename Client, typename Signal, typename Ask>
bool answered(Client *client, Signal signal, Ask ask)
{
    QObject receiver;
    QList<quint64> ids;
    QObject::connect(client, signal, &receiver, [&ids](quint64 id) { ids.append(id); }, Qt::QueuedConnection);
    const quint64 marker = ask();
    return QTest::qWaitFor([&]() { return ids.contains(marker); }, 15000);
}

// The application whose score settle() asks for, which the card never asks.
constexpr int kMarkerAppId = 10001;

// Lets the card's zero-delay steps run, then waits for the answers of a
// request sent after them through each client: what they sent has arrived
// by then.
inline bool settle(CWareloftCommentsInterface *comments)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    CAppScoreServicesInterface *scores = CSingleton<CAppScoreServicesInterface>::getInstace();
    return answered(comments, &CWareloftCommentsInterface::sigGetAllmyScoreFinish,
                    [comments]() { return comments->getAllMyApplicationScore(1); })
        && answered(scores, &CAppScoreServicesInterface::sigReplyAppScoreData,
                    [scores]() { return scores->getAppScore(QString::number(kMarkerAppId)); });
}

} // namespace RatingsCard
