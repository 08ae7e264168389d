#pragma once

// The catalogue client against the store-server stand-in: the stand-in on a
// free loopback port, the services file that names it in a staged root, the
// configuration folder in a temporary folder, and a record of every result
// signal in the order it arrived.
#include "resultwait.h"
#include "storeservercontrol.h"

#include "common/systempaths.h"
#include "services/cservicesinterfaceex.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// One result signal of the client.
struct ClientResult
{
    QString signal;
    qulonglong id = 0;
    int ret = -9;
    QString text; // the page address, keyword, link or saved path
    StoreService::Business_Page page;
    StoreService::TemplateTabData navigation;
};

class ClientFixture
{
public:
    // False with a message when the stand-in or the staged root cannot be had.
    bool setUp(QString &why)
    {
        if (!m_home.isValid()) {
            why = QStringLiteral("no temporary folder");
            return false;
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
        if (!m_server.start()) {
            why = m_server.lastError();
            return false;
        }
        const QString services = m_home.filePath(QStringLiteral("root")) + QLatin1String(SystemPaths::kServicesConfigFile);
        QDir().mkpath(QFileInfo(services).path());
        QFile file(services);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_server.baseAddress().toUtf8() + '\n') < 0) {
            why = file.errorString();
            return false;
        }
        file.close();
        SystemPaths::setStagedRoot(m_home.filePath(QStringLiteral("root")));
        return true;
    }

    StoreServerControl &server() { return m_server; }
    QString configDir() const { return m_home.filePath(QStringLiteral("config")); }

    // A client whose results are recorded; deleted with the next one or the fixture.
    CServicesInterfaceEx *makeClient(int timeoutMs = 5000)
    {
        m_client.reset();
        m_results.clear();
        m_client = std::make_unique<CServicesInterfaceEx>();
        m_client->setTimeoutMs(timeoutMs);
        record();
        return m_client.get();
    }
    CServicesInterfaceEx *client() { return m_client.get(); }

    const QList<ClientResult> &results() const { return m_results; }
    // Waits until `count` results have arrived.
    bool waitForResults(int count, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this, count] { return m_results.size() >= count; }, timeoutMs);
    }
    // The results of request `id`.
    QList<ClientResult> resultsOf(qulonglong id) const { return ResultWait::of(m_results, id); }
    // The one result of `id` once it is there; a default one after the time limit.
    ClientResult waitForResult(qulonglong id, int timeoutMs = 10000)
    {
        return ResultWait::waitFor(m_results, id, timeoutMs);
    }
    // Once true, the callbacks on the test's thread of every answer the
    // client gave before have run: a copy read asks no server, so its answer
    // is the next the worker gives, queued behind those callbacks.
    bool settle()
    {
        return waitForResult(m_client->getLocalJsonPageDataAsyn(QStringLiteral("tab/none"))).id != 0;
    }

private:
    void add(ClientResult result) { m_results.append(std::move(result)); }
    void record()
    {
        using S = StoreService::ServicesInterface;
        CServicesInterfaceEx *c = m_client.get();
        QObject *ctx = &m_context;
        QObject::connect(c, &CServicesInterfaceEx::sigReplyLeftNavInfoData, ctx,
                         [this](qulonglong id, S ret, const StoreService::TemplateTabData &navigation) {
                             add({QStringLiteral("navigation"), id, int(ret), QString(), {}, navigation});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyNavInfoTabPageData, ctx,
                         [this](qulonglong id, S ret, const QString &uri, const StoreService::Business_Page &page) {
                             add({QStringLiteral("page"), id, int(ret), uri, page, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData, ctx,
                         [this](qulonglong id, S ret, const QString &uri, const StoreService::Business_Page &page) {
                             add({QStringLiteral("copy"), id, int(ret), uri, page, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigSavePageJsonSuccess, ctx,
                         [this](const QString &, const QString &path, const StoreService::Business_Page &page) {
                             add({QStringLiteral("saved"), 0, 1, path, page, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyCategoryAppsData, ctx,
                         [this](qulonglong id, S ret, const QString &uri, const StoreService::CategoryApps_Card &) {
                             add({QStringLiteral("category"), id, int(ret), uri, {}, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyAppsListCardNextData, ctx,
                         [this](qulonglong id, S ret, const QString &uri, const StoreService::PageTitle_Card &,
                                const StoreService::SearchNoResult_Card &, const StoreService::AppList_Card &) {
                             add({QStringLiteral("list"), id, int(ret), uri, {}, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyEduCloudPlatformResourcesData, ctx,
                         [this](qulonglong id, S ret, const QString &uri,
                                const StoreService::EduCloudPlatform_Resources_Card &) {
                             add({QStringLiteral("edu"), id, int(ret), uri, {}, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyCompleteSearchWordData, ctx,
                         [this](qulonglong id, S ret, const QString &keyword, const QList<StoreService::AppBriefInfo> &,
                                const StoreService::EnjoyWineInfo &) {
                             add({QStringLiteral("completion"), id, int(ret), keyword, {}, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigGetNoDataPageInfoFinish, ctx,
                         [this](qulonglong id, S ret, int, const StoreService::SearchNoResult_Card &card) {
                             add({QStringLiteral("noData"), id, int(ret), card.word, {}, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyGetUserReadStatusFinished, ctx,
                         [this](qulonglong id, S ret, const StoreService::UserReadStatus &status) {
                             add({QStringLiteral("readStatus"), id, int(ret),
                                  QStringLiteral("%1 %2 %3")
                                      .arg(status.fedbakReply)
                                      .arg(status.wishlistReply)
                                      .arg(status.commentReplyStatus),
                                  {}, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyGetEnjoyWineInfoFinished, ctx,
                         [this](qulonglong id, S ret, const StoreService::EnjoyWineInfo &wine) {
                             add({QStringLiteral("wine"), id, int(ret), wine.enjoyWineVersion, {}, {}});
                         });
        QObject::connect(c, &CServicesInterfaceEx::sigReplyAppDeliveryLink, ctx,
                         [this](qulonglong id, S ret, const QString &link) {
                             add({QStringLiteral("delivery"), id, int(ret), link, {}, {}});
                         });
    }

    QTemporaryDir m_home;
    StoreServerControl m_server;
    QObject m_context; // the receivers' thread: the test's
    std::unique_ptr<CServicesInterfaceEx> m_client;
    QList<ClientResult> m_results;
};
