/*
 * Tests the application object in one process, against a temporary root and Qt's test-mode
 * folders. main() reads the build stamp, creates the application and passes the stamp to the test
 * object. initTestCase() redirects the paths once, and init() gives each test function and data
 * row an empty picture folder and the light palette. Rows from the _data functions then drive
 * static helpers, the About dialog, the main window and the picture purge. The order of the slots
 * matters, because the last one destroys services that the whole process shares.
 */
#include "app/wareloftappliction.h"
#include "cache/picturecachepurge.h"
#include "common/csingleton.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "config/config.h"
#include "dbus/daemonidentity.h"
#include "mainwindow/wareloftmainwindow.h"
#include "process/localappdatamanagerobj.h"
#include "process/localappupdatemanager.h"
#include "process/mainprocess.h"
#include "services/cappscoreservicesinterface.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/downloadrecordservice.h"
#include "services/uploadlogservicemanager.h"
#include "services/wishlistservice.h"
#include "standincontrol.h"

#include <rvk/core/dconfig.h>
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/daboutdialog.h>
#include <rvk/widget/rvkbuildversion.h>

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdint>

using Rvk::Gui::DGuiApplicationHelper;

namespace {

// The content is irrelevant, the tests only look at whether the file exists. A failing QVERIFY
// returns from this helper alone: the calling test is marked as failed but carries on.
void writeFile(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("picture");
}

// Widget pictures for a person to look at, in the build folder.
void savePicture(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(WARELOFT_PICTURE_DIR));
    QVERIFY(widget->grab().save(QStringLiteral(WARELOFT_PICTURE_DIR "/") + name + QStringLiteral(".png")));
}

void setPalette(DGuiApplicationHelper::ColorType type)
{
    DGuiApplicationHelper::instance()->setPaletteType(type);
}

} // namespace

// The application object: its identity, the About dialog, the picture
// purge with an injected clock and, last, the teardown at quit.
class TestApplication : public QObject
{
    Q_OBJECT
public:
    explicit TestApplication(std::int32_t stampAtStart)
        : m_stampAtStart(stampAtStart)
    {
    }

private Q_SLOTS:
    // Qt Test calls initTestCase() once and init() before each test function and each data row.
    // The other tests run in the order they are declared here, so a new test belongs above
    // teardownInOrder().
    void initTestCase();
    void init();

    void buildStampSetBeforeMain();
    void identity();
    void agreementLanguage_data();
    void agreementLanguage();
    void aboutLicense_data();
    void aboutLicense();
    void aboutDialogSize_data();
    void aboutDialogSize();
    void mainWindowPictures_data();
    void mainWindowPictures();

    void cachedSince_data();
    void cachedSince();
    void purge_data();
    void purge();

    // Last: the teardown ends the services for the rest of the run.
    void teardownInOrder();

private:
    // The cast is unchecked and relies on main() having created the application as a
    // WareloftAppliction.
    WareloftAppliction *app() const { return static_cast<WareloftAppliction *>(qApp); }

    // The build stamp as main() read it before the application object existed.
    std::int32_t m_stampAtStart;
    QTemporaryDir m_root;
    // Emptied and recreated by init(), so nothing a test leaves here reaches the next row.
    QString m_pictures;
};

void TestApplication::initTestCase()
{
    QVERIFY(m_root.isValid());
    SystemPaths::setStagedRoot(m_root.path());
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    Rvk::Core::DConfig::setDataDirectory(m_root.filePath(QStringLiteral("dconfig-data")));
    m_pictures = Config::getImageResourceDownloadPath();
    // init() deletes this folder recursively, so it has to lie below the data location that main()
    // switched to test mode. If the check fails, Qt Test skips the test functions and a user's
    // real pictures stay untouched.
    QVERIFY(m_pictures.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
}

void TestApplication::init()
{
    // The purge rows reuse names such as picture.png, and QFile::link() fails when its name is
    // already taken, so leftovers would disturb later rows.
    QDir(m_pictures).removeRecursively();
    QVERIFY(QDir().mkpath(m_pictures));
    // The palette belongs to a process-wide helper, and the dark rows would otherwise carry over
    // into the tests after them.
    setPalette(DGuiApplicationHelper::LightType);
}

void TestApplication::buildStampSetBeforeMain()
{
    // The copy taken at the start is compared, not the current value, so a stamp set only while
    // the application is being built would still fail here.
    QCOMPARE(m_stampAtStart, std::int32_t(0x06002E00));
}

void TestApplication::identity()
{
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("orvane"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("orvane-ware-loft"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("9.0.2"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Ware Loft"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("orvane-ware-loft"));
    QCOMPARE(app()->productName(), QStringLiteral("Ware Loft"));
    // Only the end of the address is checked; what stands before the path is left open.
    QVERIFY(app()->applicationAcknowledgementPage().endsWith(QLatin1String("/acknowledgments/orvane-wareloft/")));
}

void TestApplication::agreementLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    // These locales have an agreement of their own, so the input, the expected result and the row
    // name are the same string.
    for (const char *own : {"zh_CN", "zh_HK", "zh_TW", "bo_CN", "ug_CN"})
        QTest::newRow(own) << QString::fromLatin1(own) << QString::fromLatin1(own);
    QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("en_US");
    QTest::newRow("British English") << QStringLiteral("en_GB") << QStringLiteral("en_US");
    // Chinese as a language is not enough: zh_SG falls back to en_US while zh_CN, zh_HK and zh_TW
    // keep their own text.
    QTest::newRow("Chinese of Singapore") << QStringLiteral("zh_SG") << QStringLiteral("en_US");
}

void TestApplication::agreementLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(WareloftAppliction::agreementLanguage(QLocale(locale)), language);
}

void TestApplication::aboutLicense_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Professional") << 1 << true;
    QTest::newRow("Home") << 2 << true;
    // The one edition without a licence text. An unknown edition, 0 below, is treated like the
    // others and shows it.
    QTest::newRow("Community") << 3 << false;
    QTest::newRow("Military") << 4 << true;
    QTest::newRow("Education") << 10 << true;
    QTest::newRow("unknown") << 0 << true;
}

void TestApplication::aboutLicense()
{
    QFETCH(int, edition);
    QFETCH(bool, shown);
    const QString license = WareloftAppliction::aboutLicense(edition, QStringLiteral("zh_CN"));
    // Empty exactly when nothing is to be shown: for edition 3, isEmpty() has to be true and
    // !shown is true.
    QCOMPARE(license.isEmpty(), !shown);
    if (shown) {
        // The closing quote is part of the match, so the language code must end the link's address
        // with nothing after it.
        QVERIFY(license.contains(QLatin1String("/agreement/duvAverAgreement?language=zh_CN'")));
        QVERIFY(license.contains(QLatin1String("/agreement/zelshopprivacyprotection?language=zh_CN'")));
        QVERIFY(license.contains(QLatin1String("ZEL WARE Loft Software License and Service Agreement")));
    }
}

void TestApplication::aboutDialogSize_data()
{
    QTest::addColumn<int>("toolkit");
    QTest::addColumn<bool>("fixedByProgram");
    QTest::addColumn<DGuiApplicationHelper::ColorType>("palette");
    // 0x050603FF is the number directly below 0x05060400, so these two rows pin the switch
    // exactly: the program fixes the size up to the first value and leaves it to the toolkit from
    // the second on.
    QTest::newRow("5.6.3 build 255") << 0x050603FF << true << DGuiApplicationHelper::LightType;
    QTest::newRow("5.6.4") << 0x05060400 << false << DGuiApplicationHelper::LightType;
    QTest::newRow("this toolkit, dark") << Rvk::Widget::kRvkHeaderVersion << false << DGuiApplicationHelper::DarkType;
}

void TestApplication::aboutDialogSize()
{
    QFETCH(int, toolkit);
    QFETCH(bool, fixedByProgram);
    QFETCH(DGuiApplicationHelper::ColorType, palette);
    setPalette(palette);
    // The picture shows the links whatever edition this machine runs.
    app()->setApplicationLicense(WareloftAppliction::aboutLicense(1, QStringLiteral("en_US")));
    // Pretends to run on the row's toolkit version. This has to come before the About action,
    // which is where the size under test is settled.
    Rvk::Widget::DApplication::setRuntimeVersion(toolkit);
    // The dialog of an earlier row was sized under another version, so each row starts without
    // one. Deleting null does nothing if there is none yet.
    delete app()->aboutDialog();

    app()->handleAboutAction();
    Rvk::Widget::DAboutDialog *dialog = app()->aboutDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->productName(), QStringLiteral("Ware Loft"));
    QVERIFY(dialog->license().contains(QLatin1String("zelshopprivacyprotection")));
    if (fixedByProgram) {
        // Fixed by the program means the constant width, no room to resize sideways, and a height
        // equal to what the layout asks for.
        QCOMPARE(dialog->width(), WareloftAppliction::kAboutDialogWidth);
        QCOMPARE(dialog->minimumWidth(), dialog->maximumWidth());
        QCOMPARE(dialog->height(), dialog->layout()->sizeHint().height());
    } else {
        // The toolkit's own size is not spelled out; it is enough that the width is not the
        // program's and can still change.
        QVERIFY(dialog->width() != WareloftAppliction::kAboutDialogWidth);
        QVERIFY(dialog->minimumWidth() != dialog->maximumWidth());
    }
    // The row name becomes a file name: "this toolkit, dark" turns into "this-toolkit,-dark" and
    // then "this-toolkit-dark", saved as about-this-toolkit-dark.png.
    savePicture(dialog, QStringLiteral("about-%1").arg(QString::fromLatin1(QTest::currentDataTag())
                                                          .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                          .remove(QLatin1Char(','))));
    dialog->close();
    // The version is set for the whole process, so the real one is put back before the main window
    // tests.
    Rvk::Widget::DApplication::setRuntimeVersion(Rvk::Widget::kRvkHeaderVersion);
}

void TestApplication::mainWindowPictures_data()
{
    QTest::addColumn<DGuiApplicationHelper::ColorType>("palette");
    QTest::newRow("light") << DGuiApplicationHelper::LightType;
    QTest::newRow("dark") << DGuiApplicationHelper::DarkType;
}

void TestApplication::mainWindowPictures()
{
    QFETCH(DGuiApplicationHelper::ColorType, palette);
    setPalette(palette);
    WareLoftMainwindow window;
    window.show();
    // Grabbing waits until the window is really on screen, so the picture shows its final layout
    // and colours.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage picture = window.grab().toImage();
    // The window takes the palette's window colour.
    const QColor corner = picture.pixelColor(2, picture.height() - 2);
    // The sample sits just inside the bottom left corner: in a picture 600 pixels high it is
    // column 2 of row 598, the last row being 599. It is only sorted into light or dark, so the
    // exact shade may change.
    QCOMPARE(DGuiApplicationHelper::toColorType(corner), palette);
    savePicture(&window, QStringLiteral("mainwindow-") + QString::fromLatin1(QTest::currentDataTag()));
}

void TestApplication::cachedSince_data()
{
    QTest::addColumn<QDateTime>("birth");
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<QDateTime>("since");
    const QDateTime born(QDate(2024, 3, 1), QTime(10, 0));
    const QDateTime changed(QDate(2024, 4, 1), QTime(10, 0));
    // The two times lie a month apart, so the result shows which one was used. The birth time
    // wins, the modification time stands in for a missing one, and with neither the result is an
    // invalid date.
    QTest::newRow("birth time known") << born << changed << born;
    QTest::newRow("birth time unknown") << QDateTime() << changed << changed;
    QTest::newRow("neither known") << QDateTime() << QDateTime() << QDateTime();
}

void TestApplication::cachedSince()
{
    QFETCH(QDateTime, birth);
    QFETCH(QDateTime, modified);
    QFETCH(QDateTime, since);
    QCOMPARE(PictureCachePurge::cachedSince(birth, modified), since);
}

void TestApplication::purge_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("ageDays");
    QTest::addColumn<bool>("removed");
    // 29 and 30 days sit on either side of the age limit; the 30th day already counts as too old.
    QTest::newRow("29 days stays") << QStringLiteral("picture.png") << 29 << false;
    QTest::newRow("30 days removed") << QStringLiteral("picture.png") << 30 << true;
    QTest::newRow("a year removed") << QStringLiteral("picture.png") << 365 << true;
    // At age 0 the limit cannot be the reason, so this row shows that links go whatever their age.
    QTest::newRow("fresh link removed") << QStringLiteral("link.png") << 0 << true;
    // At 40 days this file and the hidden one below are past the limit, yet both stay: the purge
    // neither enters sub-folders nor touches hidden files.
    QTest::newRow("old file in a sub-folder stays") << QStringLiteral("folder/picture.png") << 40 << false;
    QTest::newRow("old hidden file stays") << QStringLiteral(".hidden.png") << 40 << false;
}

void TestApplication::purge()
{
    QFETCH(QString, entry);
    QFETCH(int, ageDays);
    QFETCH(bool, removed);
    // Lies outside the picture folder, to prove later that removing a link leaves the file it
    // points to alone.
    const QString target = m_root.filePath(QStringLiteral("target.png"));
    writeFile(target);
    const QString path = QDir(m_pictures).filePath(entry);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (entry == QLatin1String("link.png"))
        QVERIFY(QFile::link(target, path));
    else
        writeFile(path);
    // A plain file whose fate depends on age alone. It stays when only the fresh link goes, and it
    // goes in the 40-day rows, which proves that the purge ran there and passed over the other
    // entry on purpose.
    const QString bystander = QDir(m_pictures).filePath(QStringLiteral("bystander.png"));
    writeFile(bystander);

    // The clock runs from when the file came into the cache, whichever time
    // the file system keeps for that.
    const QDateTime since = PictureCachePurge::cachedSince(QFileInfo(path));
    QVERIFY(since.isValid());
    // A file's birth time cannot be set, so the clock is moved instead: with ageDays 30 the
    // application believes it is 30 days after the file arrived.
    app()->setClock([since, ageDays]() { return since.addDays(ageDays); });
    app()->clearImageCache();

    // exists() follows links and is false for one whose target is gone. Without isSymLink() such a
    // leftover link would pass as removed.
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
    QVERIFY(QFileInfo::exists(target));
    QCOMPARE(QFileInfo::exists(bystander), ageDays < PictureCachePurge::kMaxAgeDays);
}

void TestApplication::teardownInOrder()
{
    StandinControl daemon(kWareloftDaemonServiceName);
    QVERIFY2(daemon.reset(), qPrintable(daemon.lastError()));

    // The handlers below write into this list by reference, so the services have to be destroyed
    // while this function is still running.
    QStringList order;
    // Direct: the web clients live on their worker threads, deleted from here.
    auto record = [this, &order](QObject *service, const QString &name) {
        QVERIFY(service);
        // destroyed is emitted from the QObject destructor, when the service's own class part is
        // already gone, so the name is captured beforehand and not asked of the object.
        connect(service, &QObject::destroyed, this, [&order, name]() { order.append(name); }, Qt::DirectConnection);
    };
    // The sequence of these calls does not influence the result, since a name is added only when
    // its service is destroyed.
    record(CSingleton<CServicesInterfaceEx>::getInstace(), QStringLiteral("catalogue"));
    record(CSingleton<CAppScoreServicesInterface>::getInstace(), QStringLiteral("scores"));
    record(CSingleton<CWareloftCommentsInterface>::getInstace(), QStringLiteral("comments"));
    record(CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace(), QStringLiteral("feedback"));
    record(CSingleton<CWareloftUploadFilesManager>::getInstace(), QStringLiteral("uploads"));
    record(CSingleton<DownloadRecordService>::getInstace(), QStringLiteral("records"));
    record(CSingleton<WishListService>::getInstace(), QStringLiteral("wishlist"));
    record(CSingleton<LocalAppDataManagerObj>::getInstace(), QStringLiteral("installed"));
    record(LocalAppUpdateManager::instance(), QStringLiteral("updates"));
    record(CSingleton<MainProcess>::getInstace(), QStringLiteral("MainProcess"));

    // The report queue is emptied after the upload pool goes and before the
    // record client does.
    UploadLogServiceManager *reports = UploadLogServiceManager::instance();
    reports->addNeedUploadTask(StoreService::_AppBriefInfo(), UploadLogServiceManager::InstallReport, true, ErrorNone);
    QList<int> queuedAt;
    // Both pointers are cast to QObject because a braced list needs one common element type. Each
    // handler notes the queue length at the moment its service goes.
    for (QObject *service : {static_cast<QObject *>(CSingleton<CWareloftUploadFilesManager>::getInstace()),
                             static_cast<QObject *>(CSingleton<DownloadRecordService>::getInstace())}) {
        connect(service, &QObject::destroyed, this,
                [&queuedAt, reports]() { queuedAt.append(int(reports->queuedTasks().size())); },
                Qt::DirectConnection);
    }
    const QString oldPicture = QDir(m_pictures).filePath(QStringLiteral("old.png"));
    writeFile(oldPicture);
    const QDateTime since = PictureCachePurge::cachedSince(QFileInfo(oldPicture));
    // The same 30 days as in the purge rows, so the picture is due for removal when the teardown
    // runs.
    app()->setClock([since]() { return since.addDays(30); });

    // Called directly because the application's own event loop is never run here, and so never
    // ends.
    app()->slotAboutToQuit();
    // Comparing the whole list catches a service that is missing or out of turn.
    QCOMPARE(order, (QStringList{QStringLiteral("catalogue"), QStringLiteral("scores"), QStringLiteral("comments"),
                                 QStringLiteral("feedback"), QStringLiteral("uploads"), QStringLiteral("records"),
                                 QStringLiteral("wishlist"), QStringLiteral("installed"), QStringLiteral("updates"),
                                 QStringLiteral("MainProcess")}));
    // The one report queued above is still there when the upload pool goes, hence 1, and is gone
    // when the record client goes, hence 0.
    QCOMPARE(queuedAt, (QList<int>{1, 0}));
    QVERIFY(!QFileInfo::exists(oldPicture));

    // No getter hands a deleted service out again; the report queue stays.
    QVERIFY(!CSingleton<CServicesInterfaceEx>::getInstace());
    QVERIFY(!CSingleton<CWareloftUploadFilesManager>::getInstace());
    QVERIFY(!CSingleton<MainProcess>::getInstace());
    QVERIFY(!LocalAppUpdateManager::instance());
    QCOMPARE(UploadLogServiceManager::instance(), reports);
}

int main(int argc, char *argv[])
{
    // Read first, before anything of the program has run.
    const std::int32_t stampAtStart = Rvk::Widget::RvkBuildVersion::value;
    // Has to precede everything that asks for a standard folder, since the check in initTestCase()
    // and the deleting in init() both depend on it.
    QStandardPaths::setTestModeEnabled(true);
    // As the start-up sets it: the toolkit's dialogs draw their own frame.
    DGuiApplicationHelper::setAttribute(DGuiApplicationHelper::RoundedWindowFrames, true);
    WareloftAppliction app(argc, argv);
    // Declared after the application, so it is destroyed first and its temporary root is removed
    // while the application still exists.
    TestApplication test(stampAtStart);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
