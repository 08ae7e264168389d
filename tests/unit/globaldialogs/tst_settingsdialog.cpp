#include "controls/daemonsettingrows.h"
#include "controls/linkwithiconbutton.h"
#include "dconfig/dconfigwatcher.h"
#include "mainwindow/settingsdialog.h"
#include "services/account/accountproxy.h"
#include "settings/customdaemonsettingsbackend.h"
#include "settings/daemonsetting.h"
#include "standincontrol.h"
#include "widgetpictures.h"

#include <rvk/core/dconfig.h>
#include <rvk/core/dsettings.h>
#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dsettingsdialog.h>
#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kDaemon = QStringLiteral("com.home.wareloft.daemon");
const QString kPolicy = QStringLiteral("com.orvane.daemon.ACL");
// Daemon writes are recorded under this method, with the node name and the value as arguments.
const QString kSetNode = QStringLiteral("SetConfigByNodeName");
// Model keys. For daemon settings the last part is also the node name: this key is written as
// "createDesktop".
const QString kCreateDesktop = QStringLiteral("setting.download.createDesktop");
const QString kKeepArchives = QStringLiteral("setting.download.keepArchives");
const QString kDownloadRecord = QStringLiteral("setting.download.downloadRecord");
const QString kFilterInstalled = QStringLiteral("setting.download.filterInstalledApps");

} // namespace

class TestSettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void dialogShowsEveryVisibleOption();
    void standardCheckBoxChangesTheModel();
    void daemonRowWaitsForTheDaemon_data();
    void daemonRowWaitsForTheDaemon();
    void unconfirmedRowIsEnabledWithTheStoredValue();
    void syncRowFollowsTheRegion();
    void syncRowChangesTheModel();
    void archivesRefusedByThePolicy();
    void storedArchivesGoOffUnderThePolicy();
    void longTextIsShortened_data();
    void longTextIsShortened();
    void linkSizeHint();
    void pictures();

private:
    // The singleton owns the model; a new dialog does not bring a new one, so values last from
    // test to test unless they are reset.
    Rvk::Core::DSettings *model() const { return DaemonSetting::instance()->dSettings(); }
    QCheckBox *box(const QString &name) const;
    // The stand-in has stored both daemon nodes and the dialog shows them.
    void waitForStart();

    QTemporaryDir m_data;
    std::unique_ptr<StandinControl> m_daemon;
    std::unique_ptr<StandinControl> m_policy;
    std::unique_ptr<QWidget> m_window;
    Rvk::Widget::DSettingsDialog *m_dialog = nullptr; // child of the window
    // Read through the region source at the moment a row asks, so assigning it is enough to change
    // the region.
    QString m_region = QStringLiteral("CN");
};

void TestSettingsDialog::initTestCase()
{
    QApplication::setStyle(new Rvk::Widget::DStyle);
    // The dialogs draw their own rounded frames, as in the client.
    Rvk::Gui::DGuiApplicationHelper::setAttribute(Rvk::Gui::DGuiApplicationHelper::RoundedWindowFrames, true);
    QVERIFY(m_data.isValid());
    Rvk::Core::DConfig::setMetaDirectory(QStringLiteral(WARELOFT_DCONFIG_META_DIR));
    // Set before the watcher is first requested; stored values go to the temporary directory and
    // not to the user's own configuration.
    Rvk::Core::DConfig::setDataDirectory(m_data.filePath(QStringLiteral("dconfig")));
    QVERIFY(DConfigWatcher::instance());
    m_daemon = std::make_unique<StandinControl>(kDaemon, QDBusConnection::systemBus());
    m_policy = std::make_unique<StandinControl>(kPolicy, QDBusConnection::systemBus());
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    QVERIFY2(m_policy->reset(), qPrintable(m_policy->lastError()));
    // The source holds this, so cleanupTestCase() has to replace it before the object goes.
    DaemonSettingRows::setRegionSource([this]() { return m_region; });
}

void TestSettingsDialog::init()
{
    QVERIFY(m_daemon->reset());
    QVERIFY(m_policy->reset());
    QVERIFY(m_daemon->setStepInterval(2));
    m_region = QStringLiteral("CN");
    // standardCheckBoxChangesTheModel() starts from an unchecked box, so the stored value is put
    // back to off.
    DConfigWatcher::instance()->setValue(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                         QStringLiteral("filterInstalledApps"), false);
    // Undoes the short timeout of unconfirmedRowIsEnabledWithTheStoredValue(), which would
    // otherwise remain in the singleton.
    DaemonSetting::instance()->setConfirmTimeoutMs(CustomDaemonSettingsBackend::kDefaultConfirmTimeoutMs);
    m_window = std::make_unique<QWidget>();
    m_dialog = createSettingsDialog(m_window.get());
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    waitForStart();
}

void TestSettingsDialog::cleanup()
{
    // Deletes the dialog too, as a child of the window; the pointer is cleared next so that it
    // does not dangle.
    m_window.reset();
    m_dialog = nullptr;
    // The row timeout is static and would outlast the dialog that a test set it for.
    DaemonSettingRows::setPendingTimeoutMs(0);
}

void TestSettingsDialog::cleanupTestCase()
{
    DaemonSettingRows::setRegionSource({});
    // The settings go first, while the watcher is still alive.
    delete DaemonSetting::instance();
    delete DConfigWatcher::instance();
    // No event loop runs any more at this point, so objects marked with deleteLater() are deleted
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Looks for the accessible name because the visible text may be shortened to fit. Gives null when
// no box has the name.
QCheckBox *TestSettingsDialog::box(const QString &name) const
{
    for (QCheckBox *candidate : m_dialog->findChildren<QCheckBox *>()) {
        if (candidate->accessibleName() == name)
            return candidate;
    }
    return nullptr;
}

void TestSettingsDialog::waitForStart()
{
    // The daemon's answers to the model's first reads: desktop icons on, archives off.
    QTRY_COMPARE(model()->value(kCreateDesktop), QVariant(true));
    QVERIFY(box(QStringLiteral("createDesktopCheckBox")));
    // The model changes first and the box follows, so both are polled.
    QTRY_VERIFY(box(QStringLiteral("createDesktopCheckBox"))->isChecked());
    // Drops the calls made during the start, so that a test sees only those it causes itself.
    QVERIFY(m_daemon->clearCalls());
}

void TestSettingsDialog::dialogShowsEveryVisibleOption()
{
    QCOMPARE(m_dialog->size(), QSize(780, 547));
    QVERIFY(m_dialog->isModal());
    QVERIFY(!m_dialog->isResetVisible());
    QCOMPARE(m_dialog->parentWidget(), m_window.get());
    // Compared in order, so a moved row fails as well as a missing one. Standard boxes are named
    // by their full key, the custom rows by a name of their own.
    const QStringList names{kFilterInstalled, QStringLiteral("createDesktopCheckBox"),
                            QStringLiteral("downloadRecordCheckBox"), QStringLiteral("keepArchivesCheckBox"),
                            QStringLiteral("setting.update.updateAppsNotNotify")};
    QStringList shown;
    for (QCheckBox *candidate : m_dialog->page()->findChildren<QCheckBox *>())
        shown.append(candidate->accessibleName());
    QCOMPARE(shown, names);
    QCOMPARE(box(kFilterInstalled)->text(), QStringLiteral("Do not show installed applications"));
    QVERIFY(m_dialog->findChild<LinkWithIconButton *>());
}

void TestSettingsDialog::standardCheckBoxChangesTheModel()
{
    QCheckBox *filter = box(kFilterInstalled);
    QVERIFY(!filter->isChecked());
    filter->click();
    QCOMPARE(model()->value(kFilterInstalled), QVariant(true));
    // The model has the value right after the click, but the configuration store may get it later,
    // so it is read until it matches.
    QTRY_COMPARE(DConfigWatcher::instance()->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                          QStringLiteral("filterInstalledApps")),
                 QVariant(true));
    // A change of the model shows in the box.
    model()->setOption(kFilterInstalled, false);
    QVERIFY(!filter->isChecked());
}

// Each row flips the value the dialog starts with: desktop icons go from on to off, archives from
// off to on. The daemon takes values as text, and on is written as "2" for archives, not "1".
void TestSettingsDialog::daemonRowWaitsForTheDaemon_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("after");
    QTest::newRow("desktop icons off") << "createDesktopCheckBox" << kCreateDesktop << "createDesktop" << "0" << false;
    QTest::newRow("archives on") << "keepArchivesCheckBox" << kKeepArchives << "keepArchives" << "2" << true;
}

void TestSettingsDialog::daemonRowWaitsForTheDaemon()
{
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(QString, node);
    QFETCH(QString, written);
    QFETCH(bool, after);
    QCheckBox *row = box(name);
    QVERIFY(row->isEnabled());
    // Confirms the starting state; otherwise the click would lead away from the expected value.
    QCOMPARE(row->isChecked(), !after);
    // A slow daemon keeps the row pending long enough to be seen.
    QVERIFY(m_daemon->scriptDelay(kSetNode, 200));
    row->click();
    QTRY_VERIFY(!row->isEnabled());
    // The box already shows the wanted value while it waits for confirmation.
    QCOMPARE(row->isChecked(), after);
    QVERIFY(m_daemon->waitForCall(kSetNode));
    QCOMPARE(m_daemon->calls(kSetNode).first().args, (QVariantList{node, written}));
    // The daemon's report confirms the value and frees the row.
    QTRY_VERIFY(row->isEnabled());
    QCOMPARE(row->isChecked(), after);
    QCOMPARE(model()->value(key), QVariant(after));
    // The row's text keeps its colour while pending.
    QCOMPARE(row->palette().color(QPalette::Disabled, QPalette::WindowText),
             row->palette().color(QPalette::Active, QPalette::WindowText));
}

void TestSettingsDialog::unconfirmedRowIsEnabledWithTheStoredValue()
{
    // The model and the row each have their own timeout, so both are shortened to keep the test
    // quick.
    DaemonSetting::instance()->setConfirmTimeoutMs(150);
    DaemonSettingRows::setPendingTimeoutMs(150);
    // The daemon takes the write and never reports the node.
    QVERIFY(m_daemon->scriptReply(kSetNode, {}));
    QCheckBox *row = box(QStringLiteral("createDesktopCheckBox"));
    row->click();
    QVERIFY(!row->isEnabled());
    QVERIFY(!row->isChecked());
    QVERIFY(m_daemon->waitForCall(kSetNode));
    // With no report, the row stops waiting and returns to the stored value: checked again,
    // although the write itself was accepted.
    QTRY_VERIFY(row->isEnabled());
    QVERIFY(row->isChecked());
    QCOMPARE(model()->value(kCreateDesktop), QVariant(true));
}

void TestSettingsDialog::syncRowFollowsTheRegion()
{
    QCheckBox *row = box(QStringLiteral("downloadRecordCheckBox"));
    QVERIFY(row->isEnabled());
    QVERIFY(row->isChecked());
    // Changing the region does nothing by itself. The account signal makes the row ask for it
    // again, so the assignment has to come first.
    m_region = QStringLiteral("HK");
    Q_EMIT AccountProxy::instance()->sig_stateChanged(StoreService::LoginState(3));
    QVERIFY(!row->isEnabled());
    QVERIFY(!row->isChecked());
    // The stored value stays.
    QCOMPARE(model()->value(kDownloadRecord), QVariant(true));
    m_region = QStringLiteral("CN");
    // The same login state is sent as before, so only the region can account for the change back.
    Q_EMIT AccountProxy::instance()->sig_stateChanged(StoreService::LoginState(3));
    QVERIFY(row->isEnabled());
    QVERIFY(row->isChecked());
}

void TestSettingsDialog::syncRowChangesTheModel()
{
    QCheckBox *row = box(QStringLiteral("downloadRecordCheckBox"));
    row->click();
    QCOMPARE(model()->value(kDownloadRecord), QVariant(false));
    QTRY_COMPARE(DConfigWatcher::instance()->getValueSync(kDConfigWareLoftAppId, kDConfigWareLoftName, QString(),
                                                          QStringLiteral("downloadRecord")),
                 QVariant(false));
    // This row does not wait for the daemon, so it is still enabled straight after the click.
    QVERIFY(row->isEnabled());
    row->click();
    QCOMPARE(model()->value(kDownloadRecord), QVariant(true));
}

void TestSettingsDialog::archivesRefusedByThePolicy()
{
    // The policy is in place before the click, so the request to keep archives is refused and the
    // row returns to off.
    QVERIFY(m_policy->configure(QStringLiteral("mode"), 1));
    QVERIFY(m_policy->configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
    QCheckBox *row = box(QStringLiteral("keepArchivesCheckBox"));
    row->click();
    QTRY_VERIFY(row->isEnabled());
    QVERIFY(!row->isChecked());
    QCOMPARE(model()->value(kKeepArchives), QVariant(false));
    // Sending nothing and sending a final "0" are both accepted; what matters is that archives do
    // not end up on. value(1) gives an invalid variant instead of failing if there is no second
    // argument.
    QVERIFY(m_daemon->calls(kSetNode).isEmpty() || m_daemon->calls(kSetNode).last().args.value(1) == QVariant("0"));
}

void TestSettingsDialog::storedArchivesGoOffUnderThePolicy()
{
    // Stored while the policy still allows it, and the daemon must have received it before the
    // policy changes.
    model()->setOption(kKeepArchives, true);
    QVERIFY(m_daemon->waitForCall(kSetNode));
    QVERIFY(m_policy->configure(QStringLiteral("mode"), 1));
    QVERIFY(m_policy->configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
    // Drops the write of "on", so a later call can only come from the new dialog or the model.
    QVERIFY(m_daemon->clearCalls());
    // A dialog made now reads the stored "on" from the daemon.
    m_window = std::make_unique<QWidget>();
    // Replacing the window deleted the earlier dialog with it, so the pointer must be renewed
    // before box() uses it.
    m_dialog = createSettingsDialog(m_window.get());
    QTRY_COMPARE(model()->value(kKeepArchives), QVariant(false));
    QCheckBox *row = box(QStringLiteral("keepArchivesCheckBox"));
    QVERIFY(!row->isChecked());
    QVERIFY(row->isEnabled());
    // Showing "off" is not enough: the stored value in the daemon has to be switched off too.
    QTRY_VERIFY(!m_daemon->calls(kSetNode).isEmpty());
    QCOMPARE(m_daemon->calls(kSetNode).last().args, (QVariantList{QStringLiteral("keepArchives"), QStringLiteral("0")}));
}

void TestSettingsDialog::longTextIsShortened_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("narrow") << 120 << true;
    QTest::newRow("wide") << 700 << false;
}

void TestSettingsDialog::longTextIsShortened()
{
    QFETCH(int, width);
    QFETCH(bool, shortened);
    QCheckBox *row = box(QStringLiteral("createDesktopCheckBox"));
    QWidget *container = row->parentWidget();
    // The width is fixed on the container, and the row shortens its text to the space it gets; the
    // layout may need a moment, hence the polling below.
    container->setFixedWidth(width);
    const QString full = DaemonSettingRows::createDesktopText();
    QTRY_COMPARE(row->text() != full, shortened);
    // A shortened text ends in the single ellipsis character, not in three dots.
    QCOMPARE(row->text().endsWith(QChar(0x2026)), shortened);
    // The full text moves to the tool tip when it is cut, at width 120; at 700 the tip stays
    // empty.
    QCOMPARE(row->toolTip(), shortened ? full : QString());
}

void TestSettingsDialog::linkSizeHint()
{
    LinkWithIconButton plain(QStringLiteral("Open folder"));
    const QFontMetrics metrics(plain.font());
    // The hint is worked out from the font in use, so it holds on systems with other fonts: the
    // text's size plus 4 in each direction.
    QCOMPARE(plain.sizeHint(), QSize(metrics.horizontalAdvance(QStringLiteral("Open folder")) + 4, metrics.height() + 4));
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    LinkWithIconButton withIcon(QIcon(pixmap), QStringLiteral("Open folder"));
    // The icon adds 21 to the width: the 16 of the pixmap and 5 more.
    QCOMPARE(withIcon.sizeHint().width(), plain.sizeHint().width() + 21);
}

void TestSettingsDialog::pictures()
{
    // The dialog from init() is used as it stands, with the daemon's first answers already shown.
    QVERIFY(WidgetPictures::saveInBothPalettes(m_dialog, QStringLiteral("settings-dialog")));
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
