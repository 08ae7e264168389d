// The navigation and the page copies on disk.
#include "services/cservicesinterfaceex.h"

#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "config/configmanager.h"
#include "services/catalogue/cardjson.h"
#include "services/catalogue/navigationjson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;
using StoreService::ServicesInterface;

namespace {

// Keeps the navigation and tab pages as files and reads them back. The public methods only queue a
// slot; on the worker thread the slot asks the network, parses the body and, when it reads well,
// hands the raw bytes to savePageJson(). Reading goes the other way, through readCopy() and the
// same parser. Both directions take their path from copyPath(), so a page saved under an address
// is found again under that address.
const QString kNavigationCopy = QStringLiteral("pages");

// The pages kept for the personal pages, asked for whole.
bool isDefaultPage(const QString &uri)
{
    // The match is exact, so "tab/update" counts but "tab/update/" would be treated as an ordinary
    // page.
    return uri == "tab/update"_L1 || uri == "tab/manager"_L1 || uri == "tab/noDownloadRecordDefault"_L1;
}

} // namespace

qulonglong CServicesInterfaceEx::getLeftNavInfoAsyn(bool iCanReturnCache)
{
    return getLeftNavInfoAsyn(iCanReturnCache, nullptr, {}).id();
}

AnswerTicket CServicesInterfaceEx::getLeftNavInfoAsyn(bool iCanReturnCache, QObject *context,
                                                      NavigationAnswer::Done done)
{
    return queueRequest(context, std::move(done),
                        [this, iCanReturnCache](qulonglong id, const NavigationAnswer &answer) {
                            OnGetLeftNavInfoAsynSlot(id, iCanReturnCache, answer);
                        });
}

qulonglong CServicesInterfaceEx::getGetNavInfoTabPageAndSaveAsyn(const QString &uri)
{
    // `uri` is captured by value because the slot runs later, when the caller's string may be
    // gone.
    return queue(
        [uri](CServicesInterfaceEx *client, qulonglong id) { client->OnGetNavInfoTabPageAndSaveAsynSlot(id, uri); });
}

qulonglong CServicesInterfaceEx::getLocalJsonPageDataAsyn(const QString &uri)
{
    return queue([uri](CServicesInterfaceEx *client, qulonglong id) { client->OnGetLocalJsonPageDataAsynSlot(id, uri); });
}

void CServicesInterfaceEx::OnGetLeftNavInfoAsynSlot(qulonglong count, bool iCanReturnCache,
                                                    const NavigationAnswer &answer)
{
    if (iCanReturnCache) {
        StoreService::_TemplateTabData copy;
        // A missing or unreadable copy is passed over without an answer; the network's answer is
        // then the only one for this id.
        if (OnGetLeftNavInfoAsynLocalSlot(copy) == StoreService::ServicesFromCopy) {
            Q_EMIT sigReplyLeftNavInfoData(count, StoreService::ServicesFromCopy, copy);
            answer(StoreService::ServicesFromCopy, copy);
        }
    }
    // Started only after the copy has been announced, so the copy's answer comes before the
    // network's.
    OnGetLeftNavInfoAsynNetSlot(
        [this, count, answer](ServicesInterface ret, const StoreService::_TemplateTabData &navigation) {
            Q_EMIT sigReplyLeftNavInfoData(count, ret, navigation);
            answer(ret, navigation);
        });
}

ServicesInterface CServicesInterfaceEx::OnGetLeftNavInfoAsynLocalSlot(StoreService::_TemplateTabData &navigation)
{
    QByteArray body;
    // A refused name gives an empty path, which readCopy() turns down, so it ends like a missing
    // file.
    if (!readCopy(copyPath(kNavigationCopy), body))
        return StoreService::ServicesNoCopy;
    return CatalogueJson::parseLeftNavInfoReplyData(body, navigation) ? StoreService::ServicesFromCopy
                                                                     : StoreService::ServicesNoCopy;
}

void CServicesInterfaceEx::OnGetLeftNavInfoAsynNetSlot(
    std::function<void(ServicesInterface, const StoreService::_TemplateTabData &)> done)
{
    get(u"/store-dist-operaton/getNavInfo"_s, QString(), {}, QString(),
        [this, done = std::move(done)](ServicesInterface ret, const QByteArray &body) {
            // Declared outside the success branch so that a failed request still hands over a
            // record, as it started.
            StoreService::_TemplateTabData navigation;
            if (ret == StoreService::ServicesSuccess) {
                // Parsing comes before saving, so a body that does not read never replaces a good
                // copy.
                if (!CatalogueJson::parseLeftNavInfoReplyData(body, navigation)) {
                    ret = StoreService::ServicesBadReply;
                } else {
                    // The navigation is good even when its copy cannot be kept.
                    QString path;
                    if (!savePageJson(kNavigationCopy, body, path))
                        qCWarning(logMain()) << "Could not keep the navigation's copy";
                }
            }
            done(ret, navigation);
        });
}

void CServicesInterfaceEx::OnGetNavInfoTabPageAndSaveAsynSlot(qulonglong count, const QString &uri)
{
    // For example "tab/manager" is asked for with 50 entries, any page outside the three with 5.
    const int size = isDefaultPage(uri) ? m_listPageSize : m_pageSize;
    const QList<QPair<QString, QString>> query{{u"req_page_num"_s, u"1"_s}, {u"max_results"_s, QString::number(size)}};
    get(u"/store-dist-operaton/getTabDetail/"_s, uri, query, uri,
        [this, count, uri](ServicesInterface ret, const QByteArray &body) {
            StoreService::_Business_Page page;
            if (ret == StoreService::ServicesSuccess) {
                PerformanceLogManager::finishRequestPage(uri);
                QString path;
                // The order matters: an unreadable body is never saved. Unlike the navigation, a
                // page that reads well but cannot be written is answered as a bad reply, because
                // the kept copy is part of what was asked.
                if (!CatalogueJson::parseNavInfoTabPageReplyData(body, page) || !savePageJson(uri, body, path))
                    ret = StoreService::ServicesBadReply;
                else
                    Q_EMIT sigSavePageJsonSuccess(uri, path, page);
            }
            Q_EMIT sigReplyNavInfoTabPageData(count, ret, uri, page);
        });
}

void CServicesInterfaceEx::OnGetLocalJsonPageDataAsynSlot(qulonglong count, const QString &iUrl)
{
    StoreService::_Business_Page page;
    QByteArray body;
    // Starts as the failure, so a refused path, an unreadable file and a body that does not parse
    // all end alike.
    ServicesInterface ret = StoreService::ServicesBadReply;
    if (readCopy(copyPath(iUrl), body) && CatalogueJson::parseNavInfoTabPageReplyData(body, page))
        ret = StoreService::ServicesSuccess;
    Q_EMIT sigReplyLocalNavInfoTabPageData(count, ret, iUrl, page);
}

QString CServicesInterfaceEx::copyPath(const QString &name) const
{
    return ConfigManager::getPageJsonPath(name, m_language);
}

bool CServicesInterfaceEx::readCopy(const QString &path, QByteArray &body)
{
    // isFile() also turns away a folder that has the copy's name.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    body = file.readAll();
    return true;
}

bool CServicesInterfaceEx::savePageJson(const QString &uri, const QByteArray &iData, QString &oPath)
{
    const QString path = copyPath(uri);
    if (path.isEmpty())
        return false;
    const QString dir = QFileInfo(path).path();
    // QSaveFile does not create folders, so the path must exist first; mkpath() also succeeds when
    // it already does.
    if (!QDir().mkpath(dir))
        return false;
    // Written aside and renamed over the old copy: a crash or a full disk
    // never leaves half a page behind.
    QSaveFile file(path);
    // The checks run in this order, and a short write counts as a failure. Only commit() puts the
    // new file in place; returning earlier drops the temporary one and the old copy stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(iData) != iData.size() || !file.commit())
        return false;
    // Set only after the commit, so on false the caller's string is unchanged.
    oPath = path;
    return true;
}
