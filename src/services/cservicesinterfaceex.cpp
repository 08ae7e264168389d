/*
 * Provides the common ground for catalogue requests: queueing work under an id, building
 * addresses, adding headers and sending GET requests. Work given to queue() receives the client
 * and its id, and can call get() for a store address or send() for a finished one. Both report
 * through a handler, which gets either an outcome with an empty body or success with the raw body
 * to parse. The server address and language are read once at construction, while the time limits
 * and the agreement address can be changed later.
 */
#include "services/cservicesinterfaceex.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"
#include "config/config.h"
#include "services/catalogue/catalogueaddress.h"
#include "services/requestheaders.h"
#include "services/webrequestrunner.h"

#include <QMetaObject>
#include <QNetworkRequest>

namespace {

// The maker's agreement service; tests point the client elsewhere.
constexpr char kAgreementServiceAddress[] = "https://agreement.orvane.com";

// The records travel in signals between threads, and Qt finds the types of queued arguments by
// their registered names. A new record type used that way needs its line here, with the name
// spelled as in the signal.
void registerCatalogueMetaTypes()
{
    using namespace StoreService;
    registerPageMetaTypes(); // the page records among them
    qRegisterMetaType<ServicesInterface>("StoreService::ServicesInterface");
    qRegisterMetaType<CategoryApps_Card>("StoreService::CategoryApps_Card");
    qRegisterMetaType<Request_Pulic_Header>("StoreService::Request_Pulic_Header");
    qRegisterMetaType<Big_SliderChart_Card>("StoreService::Big_SliderChart_Card");
    qRegisterMetaType<Middle_SliderChart_Card>("StoreService::Middle_SliderChart_Card");
    qRegisterMetaType<Small_SliderChart_Card>("StoreService::Small_SliderChart_Card");
    qRegisterMetaType<AppBriefInfo>("StoreService::AppBriefInfo");
    qRegisterMetaType<Hot_Recommendation_Big_Card>("StoreService::Hot_Recommendation_Big_Card");
    qRegisterMetaType<Hot_Recommendation_Small_Card>("StoreService::Hot_Recommendation_Small_Card");
    qRegisterMetaType<Ranking_Card>("StoreService::Ranking_Card");
    qRegisterMetaType<Total_Category_Card>("StoreService::Total_Category_Card");
    qRegisterMetaType<Essential_Softwares_Card>("StoreService::Essential_Softwares_Card");
    qRegisterMetaType<PageTitle_Card>("StoreService::PageTitle_Card");
    qRegisterMetaType<LImangerRWord_Card>("StoreService::LImangerRWord_Card");
    qRegisterMetaType<Word_Card>("StoreService::Word_Card");
    qRegisterMetaType<Card_Base>("StoreService::Card_Base");
    qRegisterMetaType<SearchNoResult_Card>("StoreService::SearchNoResult_Card");
    qRegisterMetaType<AppList_Card>("StoreService::AppList_Card");
    qRegisterMetaType<ScreenShot>("StoreService::ScreenShot");
    qRegisterMetaType<BundleApp>("StoreService::BundleApp");
    qRegisterMetaType<ScoreStar>("StoreService::ScoreStar");
    qRegisterMetaType<LocalAppBriefInfo>("StoreService::LocalAppBriefInfo");
    qRegisterMetaType<EduCloudPlatform_Card>("StoreService::EduCloudPlatform_Card");
    qRegisterMetaType<UserReadStatus>("StoreService::UserReadStatus");
    qRegisterMetaType<QList<AppBriefInfo>>("QList<StoreService::AppBriefInfo>");
    qRegisterMetaType<EnjoyWineInfo>("StoreService::EnjoyWineInfo");
}

} // namespace

CServicesInterfaceEx::CServicesInterfaceEx(QObject *parent)
    : WebClientBase(QStringLiteral("catalogue-client"), parent)
    , m_headers(std::make_unique<RequestHeaders>())
    , m_serverAddress(Config::getServerAddress())
    , m_serverUrl(m_serverAddress)
    , m_language(Utils::systemLanguage())
    , m_agreementAddress(QString::fromLatin1(kAgreementServiceAddress))
{
    // Must precede start(), so that no work can run and emit before the types are known.
    registerCatalogueMetaTypes();
    start();
}

CServicesInterfaceEx::~CServicesInterfaceEx()
{
    // Stops the client before its members go, since queued work reaches them through the client
    // pointer.
    shutDown();
    CSingleton<CServicesInterfaceEx>::forget(this);
}

void CServicesInterfaceEx::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
}

void CServicesInterfaceEx::setDeliveryTimeoutMs(int ms)
{
    // Kept apart from the general limit, which send() uses when it is given none of its own.
    m_deliveryTimeoutMs = ms;
}

void CServicesInterfaceEx::setAgreementServiceAddress(const QString &address)
{
    // Through the worker's queue, so it reaches the requests queued after it.
    QMetaObject::invokeMethod(
        this, [this, address] { m_agreementAddress = address; }, Qt::QueuedConnection);
}

QString CServicesInterfaceEx::serverAddress() const
{
    return m_serverAddress;
}

QString CServicesInterfaceEx::language() const
{
    return m_language;
}

qulonglong CServicesInterfaceEx::queue(std::function<void(CServicesInterfaceEx *, qulonglong)> work)
{
    // The work is moved into the queued call, and whatever it captured must stay valid until it
    // runs, which may be well after this function has returned.
    return queueRequest([this, work = std::move(work)](qulonglong id) { work(this, id); });
}

void CServicesInterfaceEx::initRequestHeader(QNetworkRequest &request, const QString &refererPage)
{
    m_headers->apply(request, refererPage, m_serverUrl);
}

void CServicesInterfaceEx::get(const QString &endpoint, const QString &pageAddress,
                               const QList<QPair<QString, QString>> &query, const QString &refererPage, Handler done,
                               int timeoutMs)
{
    QString why;
    const QUrl url = CatalogueAddress::make(m_serverAddress, endpoint, pageAddress, query, &why);
    // A refused address calls the handler at once, before get() returns, and sends nothing.
    // Callers must be ready for `done` to run inside their own call, with ServicesBadReply and an
    // empty body.
    if (!url.isValid()) {
        qCWarning(logMain()) << "Refusing page address:" << LogText::cut(pageAddress) << why;
        done(StoreService::ServicesBadReply, QByteArray());
        return;
    }
    // The handler is moved away only on this path; the refusal above has used it and returned, so
    // it is called from one place or the other.
    send(url, refererPage, timeoutMs, std::move(done));
}

void CServicesInterfaceEx::send(const QUrl &url, const QString &refererPage, int timeoutMs, Handler done)
{
    QNetworkRequest request(url);
    initRequestHeader(request, refererPage);
    // A limit of zero or less means the client's general one: 5000 is used as given, while 0 or -1
    // takes the value m_timeoutMs holds at this moment.
    sendRequest(QByteArrayLiteral("GET"), request, QByteArray(), timeoutMs > 0 ? timeoutMs : m_timeoutMs.load(),
                [done = std::move(done)](const WebReply &reply) {
                    // A failed reply hands over no body, even if one arrived, so handlers need not
                    // guard against parsing an error page.
                    if (reply.failed()) {
                        done(StoreService::ServicesNetworkError, QByteArray());
                        return;
                    }
                    // Success here means only that an answer came. Its envelope may still carry a
                    // refusal, so the handler has to parse the body before it reports an outcome.
                    done(StoreService::ServicesSuccess, reply.body);
                });
}
