#pragma once

// What the card tests share: records as the store server gives them, the
// record slot a card page hands each card, a recorder of what the page router
// opens, the store-server stand-in's record of card events, and signal
// records as text.
#include "storeservercontrol.h"

#include "cards/basecard.h"
#include "common/storeservice.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "page/indexwidget.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"

#include <QDesktopServices>
#include <QFile>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

namespace CardsTest {

// The daemon stand-in's fixture of the catalogue's packages.
inline QString catalogueFixture()
{
    QFile file(QStringLiteral(WARELOFT_CATALOGUE_PACKAGES));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An application of a card's record.
inline StoreService::_AppBriefInfo app(const QString &key, const QString &name = QString())
{
    StoreService::_AppBriefInfo record;
    record.package_name = key;
    record.name = name.isEmpty() ? key.section(QLatin1Char(':'), 0, 0) : name;
    record.brief_info = QStringLiteral("What %1 does").arg(record.name);
    record.package_version = QStringLiteral("1.0");
    record.pkgInstallMode = 1;
    record.uri = QStringLiteral("app/") + record.name;
    return record;
}

inline QList<StoreService::_AppBriefInfo> apps(const QStringList &keys)
{
    QList<StoreService::_AppBriefInfo> list;
    for (const QString &key : keys)
        list.append(app(key));
    return list;
}

inline StoreService::_CardType header(int type, const QString &name = QStringLiteral("Card"))
{
    StoreService::_CardType card;
    card.card_type = type;
    card.name = name;
    card.max_rows = 3;
    return card;
}

// A banner item.
inline StoreService::_RotationChart_Data item(const QString &id, const QString &uri = QString(), int adType = 0)
{
    StoreService::_RotationChart_Data data;
    data.id = id;
    data.uri = uri;
    data.ad_type = adType;
    data.main_title = QStringLiteral("Title ") + id;
    data.sub_title = QStringLiteral("Sub title ") + id;
    data.type_name = QStringLiteral("Type ") + id;
    return data;
}

inline QList<StoreService::_RotationChart_Data> items(int count)
{
    QList<StoreService::_RotationChart_Data> list;
    for (int i = 0; i < count; ++i)
        list.append(item(QStringLiteral("i%1").arg(i), QStringLiteral("tagApps/%1").arg(i)));
    return list;
}

// The ids of banner items, joined by ",".
inline QString idsOf(const QList<StoreService::_RotationChart_Data> &list)
{
    QStringList ids;
    for (const StoreService::_RotationChart_Data &entry : list)
        ids.append(entry.id);
    return ids.join(QLatin1Char(','));
}

// The slot of a page's card entry that the card page hands the card of its
// type code.
inline StoreService::_Card_Base *recordFor(StoreService::_CardDetailInfo &info)
{
    return IndexWidget::getRightCardData(info);
}

// The page router of the process over a page host of its own, allowed to
// make pages: what it shows and what it hands to the desktop.
class RouterRecorder : public QObject
{
    Q_OBJECT
public:
    RouterRecorder()
        : m_host(std::make_unique<PageControlWidget>())
    {
        UrlManager *router = UrlManager::instance();
        router->setMainWidget(m_host.get());
        router->setCanCreate();
        connect(router, &UrlManager::sig_pageChanged, this,
                [this](const QString &page) { opened.append(QStringLiteral("page ") + page); });
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openExternal");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openExternal");
    }
    ~RouterRecorder() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        if (UrlManager *router = UrlManager::instance())
            router->setMainWidget(nullptr);
    }

    // Everything opened, in order: "page <address>" and "link <url>".
    QStringList opened;

    void clear() { opened.clear(); }
    // The page host the router shows its pages in.
    PageControlWidget *host() const { return m_host.get(); }
    // What was opened since the last clear, joined by " | "; "-" for nothing.
    QString text() const { return opened.isEmpty() ? QStringLiteral("-") : opened.join(QLatin1String(" | ")); }

public Q_SLOTS:
    void openExternal(const QUrl &url) { opened.append(QStringLiteral("link ") + url.toString()); }

private:
    std::unique_ptr<PageControlWidget> m_host;
};

// The click events the data-collection endpoint received: "<id>/<ad type>".
inline QStringList clickEvents(StoreServerControl &server)
{
    QStringList events;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("advertClick"))) {
        const QString agent = QString::fromUtf8(request.header("user-agent"));
        const QString id = agent.section(QStringLiteral(" source_id/"), 1).section(QLatin1Char(' '), 0, 0);
        const QString advert = agent.section(QStringLiteral(" is_advert/"), 1).section(QLatin1Char(' '), 0, 0);
        events.append(id + QLatin1Char('/') + advert);
    }
    return events;
}

// Clicks a title row's "View all"; false when it is not shown.
inline bool clickViewAll(CardTitle *title)
{
    auto *button = title->findChild<NoBearigCommandLinkButton *>();
    if (!button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// A card's visibility wishes as it sent them: "false,true"; "-" for none.
inline QString wishes(const QSignalSpy &spy)
{
    QStringList all;
    for (const QList<QVariant> &emission : spy)
        all.append(emission.value(0).toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    return all.isEmpty() ? QStringLiteral("-") : all.join(QLatin1Char(','));
}

} // namespace CardsTest
