#include "widgetpictures.h"
#include "windowfixture.h"

#include "app/wareloftappliction.h"
#include "cards/basecard.h"
#include "cards/filletedimagelabel.h"
#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/custompushbutton.h"
#include "controls/rightcontrolwidget.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "display/utils_display.h"
#include "mainwindow/wareloftmainwindow.h"
#include "page/indexwidget.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"
#include "services/cardclickexposeuploadmanager.h"
#include "services/cservicesinterfaceex.h"
#include "services/uploadlogservice.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QtTest>

#include <optional>

// The home page in the whole window: at a first start from the store-server
// stand-in, with its pictures and the package daemon stand-in's states; at a
// second start, with the store server gone, from the copy the first start
// kept. The router's first load happens once per process, so the second
// start is this program run again in the same home.
namespace {

// Set in the second start's environment: the home the first start left.
const char kSecondStartHome[] = "WARELOFT_TEST_SECOND_START_HOME";
// What the second start showed, for the first start to compare.
const QString kSecondStartCards = QStringLiteral("second-start-cards.json");
const QString kHome = QStringLiteral("tab/home");

// The card page the window shows for the home tab, or null.
IndexWidget *homePage(WareLoftMainwindow *window) {
  PageControlWidget *host = window->pageHost();
  if (!host)
    return nullptr;
  auto *page = qobject_cast<IndexWidget *>(host->getCurrentPage());
  return page && page->getParam() == kHome ? page : nullptr;
}

// Once the page host shows the home page, or its error view.
bool homeShownOrError(WareLoftMainwindow *window) {
  PageControlWidget *host = window->pageHost();
  if (!host)
    return false;
  return host->currentView() == PageControlWidget::RefreshView ||
         (host->currentView() == PageControlWidget::NormalView &&
          homePage(window));
}

// "<class>: <title>" of a card, or its class alone when it shows no title row.
QString describe(BaseCard *card) {
  QString title;
  for (CardTitle *row : card->findChildren<CardTitle *>()) {
    if (!row->isVisibleTo(card))
      continue;
    for (ApplicationTextLabel *label :
         row->findChildren<ApplicationTextLabel *>()) {
      if (label->accessibleName() ==
              QLatin1String("CardTitleChildTitleLabel") &&
          !label->text().isEmpty())
        title = label->text();
    }
    if (!title.isEmpty())
      break;
  }
  const QString name = QString::fromLatin1(card->metaObject()->className());
  return title.isEmpty() ? name : name + QStringLiteral(": ") + title;
}

// The shown cards among the page's first `count`, described.
QStringList shownCards(IndexWidget *page, qsizetype count) {
  QStringList shown;
  for (BaseCard *card : page->allCards().mid(0, count)) {
    if (card->isVisible())
      shown.append(describe(card));
  }
  return shown;
}

// Whether a banner picture of the page shows what the server sent and no
// longer its placeholder.
bool bannerPictureArrived(IndexWidget *page) {
  QPixmap placeholder;
  if (!Utils::getPixFromPathBuffer(
          QStringLiteral(":/images/Placeholderimages/tribleBanner.png"),
          placeholder))
    return false;
  for (FilletedImageLabel *label : page->findChildren<FilletedImageLabel *>()) {
    const QPixmap picture = label->sourcePixmap();
    if (label->isVisible() && !picture.isNull() &&
        picture.cacheKey() != placeholder.cacheKey())
      return true;
  }
  return false;
}

// The action button's text of the page's shown entry of `package`; empty
// when no such entry is shown.
QString actionText(IndexWidget *page, const QString &package) {
  for (AppControlBaseWidget *entry :
       page->findChildren<AppControlBaseWidget *>()) {
    const QString key = entry->appData().package_name;
    if (entry->isVisible() &&
        (key == package || key.startsWith(package + QLatin1Char(':'))))
      return entry->rightControlWidget()->pushButton()->text();
  }
  return QString();
}

// Three of the daemon stand-in's packages as the page's buttons show them.
QString daemonStates(IndexWidget *page) {
  QStringList states;
  for (const char *package :
       {"org.wayfarer.browser", "net.inkpad.notes", "org.prism.paint"})
    states.append(QString::fromLatin1(package) + QLatin1Char(' ') +
                  actionText(page, QString::fromLatin1(package)));
  return states.join(QStringLiteral(", "));
}

// The browser installed, the notes application installed in an older
// version than the store offers, the paint program not installed.
const QString kDaemonStates =
    QStringLiteral("org.wayfarer.browser Open, net.inkpad.notes Update, "
                   "org.prism.paint Install");

bool hasShownCard(IndexWidget *page, const char *className) {
  for (BaseCard *card : page->visibleCards()) {
    if (card->isVisible() &&
        qstrcmp(card->metaObject()->className(), className) == 0)
      return true;
  }
  return false;
}

WareLoftMainwindow *openWindow() {
  auto *window = new WareLoftMainwindow;
  // The stand-ins may start slowly on a loaded machine.
  window->setHardwareReplyTimeout(60000);
  static_cast<WareloftAppliction *>(qApp)->setMainWindow(window);
  return window;
}

void closeWindow(WareLoftMainwindow *&window) {
  static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
  delete window;
  window = nullptr;
  Utils::setBAppIsFinished(false);
}

} // namespace

class TestMainwindowHome : public QObject {
  Q_OBJECT
public:
  explicit TestMainwindowHome(QTemporaryDir &home) : m_home(home) {}

private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();

  void firstStartShowsHome();
  void furtherPageBringsRanking();
  void secondStartShowsSavedCopy();

private:
  QTemporaryDir &m_home;
  StoreServerControl m_server;
  StandinControl *m_daemon = nullptr;
  WareLoftMainwindow *m_window = nullptr;
  // The home page's first page as kept on disk.
  std::optional<StoreService::Business_Page> m_saved;
  QStringList m_firstPageCards;
};

void TestMainwindowHome::initTestCase() {
  QString why;
  QVERIFY2(
      WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why),
      qPrintable(why));
  // Kept on the daemon stand-in for the second start as well.
  QVERIFY2(WindowFixture::stageDaemonPackages(
               m_daemon, QStringLiteral(WARELOFT_DAEMON_PACKAGES), false, why),
           qPrintable(why));
  CardClickExposeUploadManager::instance()->sender()->setEventEndpoint(
      m_server.baseAddress());
  m_window = openWindow();
  connect(CSingleton<CServicesInterfaceEx>::getInstace(),
          &CServicesInterfaceEx::sigSavePageJsonSuccess, this,
          [this](const QString &url, const QString &,
                 const StoreService::Business_Page &page) {
            if (url == kHome)
              m_saved = page;
          });
}

void TestMainwindowHome::cleanupTestCase() {
  if (m_window)
    closeWindow(m_window);
}

void TestMainwindowHome::firstStartShowsHome() {
  m_window->show();
  QTRY_VERIFY_WITH_TIMEOUT(homeShownOrError(m_window), 60000);
  QCOMPARE(m_window->pageHost()->currentView(), PageControlWidget::NormalView);
  IndexWidget *page = homePage(m_window);
  // The copy is kept before the page hears of its first page.
  QVERIFY(m_saved.has_value());
  const qsizetype firstPage = m_saved->datas.size();
  QVERIFY(firstPage > 0);
  QVERIFY(page->allCards().size() >= firstPage);
  QTRY_COMPARE_WITH_TIMEOUT(
      shownCards(page, firstPage),
      (QStringList{"PageTitleCard: Discover", "BannerBigCard",
                   "SmallRecmmendCard: Editors' picks",
                   "BigRecommendCard: Featured this week",
                   "BannerDoubleCard: Collections"}),
      30000);
  m_firstPageCards = shownCards(page, firstPage);

  QTRY_VERIFY_WITH_TIMEOUT(bannerPictureArrived(page), 30000);
  QTRY_COMPARE_WITH_TIMEOUT(daemonStates(page), kDaemonStates, 30000);

  m_window->resize(1264, 800);
  QTRY_VERIFY_WITH_TIMEOUT(m_window->updatesEnabled(), 10000);
  QVERIFY(WidgetPictures::saveInBothPalettes(
      m_window, QStringLiteral("mainwindow-home")));
}

void TestMainwindowHome::furtherPageBringsRanking() {
  IndexWidget *page = homePage(m_window);
  QVERIFY(page);
  SmoothScrollBar *bar = page->scrollArea()->verticalScrollBar();
  // Each scroll to the end asks for the next page until the ranking has come.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        if (!page->isFetching())
          bar->setValue(bar->maximum());
        return hasShownCard(page, "LeaderboardCard");
      }(),
      60000);
  QCOMPARE(m_window->pageHost()->currentView(), PageControlWidget::NormalView);
}

void TestMainwindowHome::secondStartShowsSavedCopy() {
  QVERIFY(!m_firstPageCards.isEmpty());
  // Nothing of the first start writes into the home while the second runs.
  closeWindow(m_window);
  QVERIFY(WindowFixture::settleCatalogue());
  m_server.stop();

  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kSecondStartHome), m_home.path());
  second.setProcessEnvironment(environment);
  QSignalSpy finished(&second, &QProcess::finished);
  second.start(QCoreApplication::applicationFilePath(), QStringList());
  QVERIFY2(second.waitForStarted(60000), qPrintable(second.errorString()));
  QVERIFY(finished.wait(240000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);

  QFile shown(QDir(m_home.path()).filePath(kSecondStartCards));
  QVERIFY(shown.open(QIODevice::ReadOnly));
  QStringList cards;
  for (const QJsonValue &card :
       QJsonDocument::fromJson(shown.readAll()).array())
    cards.append(card.toString());
  QCOMPARE(cards, m_firstPageCards);
}

// The second start: the home the first start left, its store server gone.
class TestMainwindowHomeSecondStart : public QObject {
  Q_OBJECT
public:
  explicit TestMainwindowHomeSecondStart(QString &home) : m_home(home) {}

private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();

  void savedCopyShows();

private:
  QString &m_home;
  // Holds a loopback port without listening: every connection is refused.
  QTcpSocket m_closedPort;
  WareLoftMainwindow *m_window = nullptr;
};

void TestMainwindowHomeSecondStart::initTestCase() {
  QVERIFY2(m_closedPort.bind(QHostAddress::LocalHost, 0,
                             QAbstractSocket::DontShareAddress),
           qPrintable(m_closedPort.errorString()));
  QString why;
  const QString address =
      QStringLiteral("http://127.0.0.1:%1").arg(m_closedPort.localPort());
  QVERIFY2(WindowFixture::stageAddress(m_home, address, why), qPrintable(why));
  CardClickExposeUploadManager::instance()->sender()->setEventEndpoint(address);
  m_window = openWindow();
}

void TestMainwindowHomeSecondStart::cleanupTestCase() {
  if (m_window)
    closeWindow(m_window);
}

void TestMainwindowHomeSecondStart::savedCopyShows() {
  CServicesInterfaceEx *catalogue =
      CSingleton<CServicesInterfaceEx>::getInstace();
  QObject context;
  QStringList pageAnswers;
  connect(catalogue, &CServicesInterfaceEx::sigReplyNavInfoTabPageData,
          &context,
          [&pageAnswers](qulonglong, StoreService::ServicesInterface result,
                         const QString &url) {
            if (url == kHome)
              pageAnswers.append(result == StoreService::ServicesSuccess
                                     ? QStringLiteral("page")
                                     : QStringLiteral("failed"));
          });
  connect(catalogue, &CServicesInterfaceEx::sigReplyLocalNavInfoTabPageData,
          &context,
          [&pageAnswers](qulonglong, StoreService::ServicesInterface result,
                         const QString &url) {
            if (url == kHome)
              pageAnswers.append(result == StoreService::ServicesSuccess
                                     ? QStringLiteral("copy")
                                     : QStringLiteral("no copy"));
          });

  // What the router showed: an error view would be a page change without a
  // load.
  QStringList shownPages;
  UrlManager *router = UrlManager::instance();
  connect(router, &UrlManager::sig_pageChanged, &context,
          [&shownPages](const QString &url) { shownPages.append(url); });
  connect(router, &UrlManager::sig_pageLoadSuccess, &context,
          [&shownPages] { shownPages.append("loaded"); });

  m_window->show();
  QTRY_VERIFY_WITH_TIMEOUT(homeShownOrError(m_window), 60000);
  QCOMPARE(m_window->pageHost()->currentView(), PageControlWidget::NormalView);
  IndexWidget *page = homePage(m_window);
  QVERIFY(!page->visibleCards().isEmpty());
  QCOMPARE(m_window->loadingState(), StoreService::LoadSuccess);
  QCOMPARE(pageAnswers, (QStringList{"failed", "copy"}));
  QCOMPARE(shownPages, (QStringList{"tab/home", "loaded"}));
  QTRY_VERIFY_WITH_TIMEOUT(bannerPictureArrived(page), 30000);
  QTRY_COMPARE_WITH_TIMEOUT(daemonStates(page), kDaemonStates, 30000);

  // The copy never pages: its end asks for nothing.
  const qulonglong copyRead = page->requestId();
  SmoothScrollBar *bar = page->scrollArea()->verticalScrollBar();
  bar->setValue(bar->maximum());
  page->onShow();
  QVERIFY(WindowFixture::settleCatalogue());
  QCoreApplication::processEvents();
  QVERIFY(!page->isFetching());
  QCOMPARE(page->requestId(), copyRead);
  QCOMPARE(page->accumulatedPage().has_next_page, 0);
  QCOMPARE(pageAnswers, (QStringList{"failed", "copy"}));
  QCOMPARE(shownPages, (QStringList{"tab/home", "loaded"}));
  QCOMPARE(m_window->pageHost()->currentView(), PageControlWidget::NormalView);

  const QStringList cards = shownCards(page, page->allCards().size());
  QFile shown(QDir(m_home).filePath(kSecondStartCards));
  QVERIFY(shown.open(QIODevice::WriteOnly));
  QVERIFY(shown.write(
              QJsonDocument(QJsonArray::fromStringList(cards)).toJson()) > 0);
  shown.close();

  bar->setValue(0);
  m_window->resize(1264, 800);
  QTRY_VERIFY_WITH_TIMEOUT(m_window->updatesEnabled(), 10000);
  QVERIFY(WidgetPictures::saveInBothPalettes(
      m_window, QStringLiteral("mainwindow-home-saved-copy")));
}

int main(int argc, char *argv[]) {
  if (qEnvironmentVariableIsSet(kSecondStartHome)) {
    QString home = qEnvironmentVariable(kSecondStartHome);
    return WindowFixture::runWindowTestIn<TestMainwindowHomeSecondStart>(
        home, argc, argv);
  }
  return WindowFixture::runWindowTest<TestMainwindowHome>(argc, argv);
}

#include "tst_mainwindowhome.moc"
