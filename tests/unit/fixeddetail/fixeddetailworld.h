#pragma once

// The fixed-layout detail page's lower half against the store-server
// stand-in and the account stand-ins on private buses: the detail card of
// Tapeworks Audio Editor served for the test, the stand-in's own scores and
// comments, the comments client of the test with its token, and the page
// as the router makes it, signed in with the package installed.
#include "../comments/seedemojis.h"
#include "../detail/ratingscardfixture.h"
#include "../detail/ratingslogin.h"
#include "accountstandincontrol.h"
#include "loginservice.h"

#include "controls/comments/appcommentlistview.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "page/infowidget.h"
#include "routing/pageitemfactory.h"
#include "services/account/accountproxy.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QSharedPointer>
#include <QtTest>

#include <memory>

namespace FixedDetail {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kAddress = QStringLiteral("app_detail_info/org.tapeworks.editor");
constexpr int kWaitMs = 20000;

inline QByteArray detailBody()
{
    const QJsonObject detail{
        {"id", "10020"},
        {"appid", RatingsCard::kAppId},
        {"package_name", "org.tapeworks.editor"},
        {"pkgInstallMode", 1},
        {"package_version", "3.5.1"},
        {"name", "Tapeworks Audio Editor"},
        {"brief_info", "Cuts and mixes audio"},
        {"package_mode", 0},
        {"desc_info", "Edits audio."},
        {"update_date", "2024-03-01 10:00:00"},
        {"category_name", "Audio"},
        {"dev_name", "Tapeworks"},
        {"score_info",
         QJsonObject{{"totalScore", 4},
                     {"totalPerson", 4},
                     {"scoreLevel", QJsonArray{QJsonObject{{"star", 5}, {"persons", 3}},
                                               QJsonObject{{"star", 4}, {"persons", 1}},
                                               QJsonObject{{"star", 0}, {"persons", 9}}}}}},
    };
    const QJsonObject card{{"card_def", QJsonObject{{"id", "card-8"}, {"card_name", "card-8"}, {"card_type", 8},
                                                    {"name", "Card 8"}, {"max_rows", 1}}},
                           {"datas", detail}};
    return QJsonDocument(QJsonObject{{"status", 200}, {"desc", "success"}, {"datas", QJsonArray{card}}})
        .toJson(QJsonDocument::Compact);
}

// The page as the router makes it, in a shown window of its own.
struct Page
{
    QSharedPointer<PageItem> owner{PageItemFactory::instance()->create(QStringLiteral("app"))};
    InfoWidget *page = qobject_cast<InfoWidget *>(owner.data());

    Page()
    {
        owner->resize(1100, 800);
        owner->show();
    }
    int rows() const { return int(page->commentList()->commentList()->items().size()); }
};

// What a test case of the page starts from; QVERIFY in its steps.
class World
{
public:
    // Once: the stand-ins, the sign-in and the clients, on a primary
    // screen `screenHeight` pixels high.
    void setUp(int screenHeight)
    {
        QString why;
        QVERIFY2(m_fixture.setUp(why), qPrintable(why));
        QVERIFY(QGuiApplication::primaryScreen());
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().height(), screenHeight);
        QVERIFY(AccountStandins::writeLoginConfig(kClientId, QStringLiteral("base,user:read"),
                                                  m_fixture.server().baseAddress()));
        m_account = LoginService::start();
        QVERIFY(m_account);
        m_signing.setAccount(m_account);
        m_client.start([this]() { return m_token.get(); });
        m_client.get()->setTimeoutMs(60000);
    }
    void tearDown()
    {
        CSingleton<CAppScoreServicesInterface>::destroyInstance();
        m_client.stop();
    }
    // Each case: signed in, installed, the detail card served, no request yet.
    void begin()
    {
        QVERIFY(startSeedEmojis(m_fixture));
        m_token.set(QStringLiteral("tester"));
        QVERIFY(RatingsCard::installed(true));
        QVERIFY(m_signing.signIn());
        StoreServerFault detail = StoreServerFault::body(QStringLiteral("appDetail"), detailBody());
        detail.matching(kAddress);
        QVERIFY(server().addFault(detail) != 0);
        QVERIFY(server().clearRequests());
    }
    void end()
    {
        stopSeedEmojis(m_fixture);
        RatingsCard::installed(false);
    }

    // The page with its detail card, page 1 of the comments and, signed in,
    // the own comment in; null when they do not come.
    std::unique_ptr<Page> opened()
    {
        auto shown = std::make_unique<Page>();
        shown->page->setParam(kAddress);
        InfoWidget *page = shown->page;
        const bool signedIn = m_account->getCurrentLoginState() == StoreService::LoggedIn;
        if (!QTest::qWaitFor(
                [&]() {
                    return page->card().appid == RatingsCard::kAppId && page->commentList()->currentPage() == 1
                        && (!signedIn || page->myComment()->state() != MyCommentDisplayWidget::Loading);
                },
                kWaitMs)) {
            qWarning() << "page not loaded: appid" << page->card().appid << "page"
                       << page->commentList()->currentPage();
            return nullptr;
        }
        return shown;
    }

    StoreServerControl &server() { return m_fixture.server(); }
    CWareloftCommentsInterface *client() { return m_client.get(); }
    bool settle() { return RatingsCard::settle(m_client.get()); }
    RatingsCard::Signing &signing() { return m_signing; }
    AccountProxy *account() const { return m_account; }
    EmojiFixture &fixture() { return m_fixture; }

private:
    EmojiFixture m_fixture;
    OwnCommentsClient m_client;
    RatingsCard::Signing m_signing;
    RatingsCard::Token m_token;
    AccountProxy *m_account = nullptr;
};

} // namespace FixedDetail
