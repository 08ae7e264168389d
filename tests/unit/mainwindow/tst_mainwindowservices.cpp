#include "windowfixture.h"

#include "app/wareloftappliction.h"
#include "common/csingleton.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/wareloftmainwindow.h"

#include <rvk/widget/diconbutton.h>

#include <QWindow>
#include <QtTest>

// What the window leaves until its first frame is on screen: the download
// list, the status hub with the daemon link it starts, the hardware question
// that the hub answers, and the pictures of the back arrow.
class TestMainwindowServices : public QObject
{
    Q_OBJECT
public:
    explicit TestMainwindowServices(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void servicesFollowFirstFrame();
    void backArrowIsTheStyles();

private:
    QTemporaryDir &m_home;
    StoreServerControl m_server;
    StandinControl *m_daemon = nullptr;
    WareLoftMainwindow *m_window = nullptr;
};

void TestMainwindowServices::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
}

void TestMainwindowServices::cleanupTestCase()
{
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
}

void TestMainwindowServices::servicesFollowFirstFrame()
{
    m_window = new WareLoftMainwindow;
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
    m_window->show();
    // Shown, and not yet exposed: nothing of the services so far.
    QVERIFY(!m_window->downloadListDialog());
    QVERIFY(!CSingleton<DbusSignalReceiverSig>::existingInstance());
    QVERIFY(m_daemon->calls(QStringLiteral("GetCpuAndBoardInfo")).isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(m_window->downloadListDialog(), 10000);
    QVERIFY(m_window->windowHandle()->isExposed());
    QCOMPARE(m_window->downloadListDialog()->parent(), m_window);
    QVERIFY(!m_window->downloadListDialog()->isVisible());
    QVERIFY(CSingleton<DbusSignalReceiverSig>::existingInstance());
    // The question asked at the first show went out once the hub was there
    // to carry the answer.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetCpuAndBoardInfo")));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadSuccess, 10000);
    QCOMPARE(int(m_daemon->calls(QStringLiteral("GetCpuAndBoardInfo")).size()), 1);
}

void TestMainwindowServices::backArrowIsTheStyles()
{
    QVERIFY(m_window);
    const QIcon shown = m_window->backButton()->icon();
    const QIcon arrow = m_window->style()->standardIcon(QStyle::SP_ArrowBack);
    QVERIFY(!shown.isNull());
    for (const int side : {16, 24, 32}) {
        QCOMPARE(shown.actualSize(QSize(side, side)), arrow.actualSize(QSize(side, side)));
        QCOMPARE(shown.pixmap(side, QIcon::Disabled).toImage(), arrow.pixmap(side, QIcon::Disabled).toImage());
        QCOMPARE(shown.pixmap(side).toImage(), arrow.pixmap(side).toImage());
    }
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestMainwindowServices>(argc, argv);
}

#include "tst_mainwindowservices.moc"
