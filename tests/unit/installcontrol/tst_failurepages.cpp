/*
 * Puts a RightControlWidget through its three failure statuses and checks what a user sees and
 * what a press on the retry icon reports. ShownArea holds the area in a small window and finds its
 * pages by accessible name and its labels by text. One test runs per data row on a fresh area and
 * covers the first showing of a page. The other walks a single area through many statuses and
 * compares the widgets found at the start with those at the end. The style and the control
 * resources are set up once, before an area is built.
 */
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/applicationtextlabel.h"
#include "controls/clicklabel.h"
#include "controls/controlsresources.h"
#include "controls/custompushbutton.h"
#include "controls/inkcolour.h"
#include "controls/rightcontrolwidget.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Needed by the data columns, QFETCH and QVariant::value, which carry these enums through the
// meta-type system.
Q_DECLARE_METATYPE(ButtonTypes)
Q_DECLARE_METATYPE(PageKind)
Q_DECLARE_METATYPE(CurrentStatus)

namespace {

using Rvk::Gui::DGuiApplicationHelper;

// An action area in a row, shown, as an entry holds it.
struct ShownArea
{
    ShownArea(ButtonTypes type, PageKind kind)
    {
        host.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&host);
        // The host is the parent and deletes the area, which is why the struct keeps only a plain
        // pointer to it.
        area = new RightControlWidget(type, Qt::AlignRight | Qt::AlignVCenter, kind, &host);
        row->addWidget(area);
        host.resize(140, 70);
        host.show();
    }

    // The search is recursive and does not look at visibility, so an empty list means that the
    // page does not exist, not that it is hidden. A list is returned so that a page made twice
    // shows up as a size of 2.
    QList<QWidget *> pagesNamed(const QString &name) const
    {
        QList<QWidget *> pages;
        for (QWidget *child : area->findChildren<QWidget *>()) {
            if (child->accessibleName() == name)
                pages.append(child);
        }
        return pages;
    }

    // Gives the first match, or null when no page made so far has such a label. Hidden pages are
    // searched too.
    ApplicationTextLabel *labelWithText(const QString &text) const
    {
        for (ApplicationTextLabel *label : area->findChildren<ApplicationTextLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    QWidget host;
    RightControlWidget *area = nullptr;
};

// Meant for the three failure statuses only: any other value falls to the default and gets the
// name of the remove page.
QString pageName(CurrentStatus page)
{
    switch (page) {
    case DownloadFailedPage:
        return QStringLiteral("RightControlWidgetChildDownloadErrorWidget");
    case InstallFailedPage:
        return QStringLiteral("RightControlWidgetChildInstallErrorWidget");
    default:
        return QStringLiteral("RightControlWidgetChildRemoveErrorWidget");
    }
}

// Reads the colour from the label's palette, not from painted pixels. The label must not be null.
QColor textColour(const QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// The failure pages of the action area are made when first needed, not with
// the area: shown first (in either palette), asked for first through an
// accessor or a message, and shown again, each looks and answers as a page
// made up front would.
class TestFailurePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void firstFailure_data();
    void firstFailure();
    void laterFailuresReuseThePage();
};

void TestFailurePages::initTestCase()
{
    WidgetKit::useToolkitStyle();
    ControlsResources::init();
    WidgetKit::movePointerAway();
}

// The uninstall rows expect no "Details" label; the download and install rows do. Each tag also
// becomes part of a picture name at the end of the test, so tags have to stay distinct.
void TestFailurePages::firstFailure_data()
{
    QTest::addColumn<CurrentStatus>("page");
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<ButtonTypes>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("details");
    QTest::addColumn<bool>("askedFirst"); // the entry's message or an accessor before the page shows
    QTest::addColumn<bool>("dark"); // the palette in force when it first shows
    QTest::newRow("download failed shown first") << DownloadFailedPage << StorePageKind << InstallButton
                                                 << "Download failed" << true << false << false;
    QTest::newRow("install failed shown first") << InstallFailedPage << StorePageKind << InstallButton
                                                << "Installation failed" << true << false << false;
    QTest::newRow("uninstall failed shown first") << RemoveFailedPage << InstalledAppsPageKind << UninstallButton
                                                  << "Uninstallation failed" << false << false << false;
    QTest::newRow("download failed shown first in the dark") << DownloadFailedPage << StorePageKind << InstallButton
                                                             << "Download failed" << true << false << true;
    QTest::newRow("uninstall failed shown first in the dark")
        << RemoveFailedPage << InstalledAppsPageKind << UninstallButton << "Uninstallation failed" << false << false
        << true;
    QTest::newRow("download failed, message first") << DownloadFailedPage << StorePageKind << InstallButton
                                                    << "Download failed" << true << true << false;
    // Starts from an update button, so the install failure is seen from both button types that can
    // lead to it.
    QTest::newRow("install failed, message first") << InstallFailedPage << StorePageKind << UpdateButton
                                                   << "Installation failed" << true << true << false;
    // There is no message to set for a failed removal here, so in this row the icon accessor alone
    // is what asks for the page first.
    QTest::newRow("uninstall failed, icon asked first") << RemoveFailedPage << InstalledAppsPageKind
                                                        << UninstallButton << "Uninstallation failed" << false
                                                        << true << false;
}

void TestFailurePages::firstFailure()
{
    QFETCH(CurrentStatus, page);
    QFETCH(PageKind, kind);
    QFETCH(ButtonTypes, type);
    QFETCH(QString, text);
    QFETCH(bool, details);
    QFETCH(bool, askedFirst);
    QFETCH(bool, dark);
    ShownArea shown(type, kind);
    RightControlWidget *area = shown.area;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
    // Shows that building the area did not build the page. Without this check the rest would pass
    // for a page made up front as well.
    QVERIFY(shown.pagesNamed(pageName(page)).isEmpty());

    // Stays null in the rows that show the page first, and the later comparison of icons is then
    // skipped.
    ClickLabel *askedIcon = nullptr;
    if (askedFirst) {
        if (page == DownloadFailedPage)
            area->setDownloadErrorMsg(QStringLiteral("Server busy"));
        else if (page == InstallFailedPage)
            area->setInstallErrorMsg(QStringLiteral("dpkg failed"));
        askedIcon = area->retryIcon(page);
        QVERIFY(askedIcon);
        // Asking for the icon may create the page but must not bring it forward: the button page
        // is still the current one.
        QVERIFY(!askedIcon->isVisible());
        QCOMPARE(area->currentStatus(), ButtonPage);
        QVERIFY(area->pushButton()->isVisible());
    }

    // Posted events are delivered at once, so work the status change left in the event queue is
    // done before the colour is read.
    auto showFailure = [&]() {
        area->setCurrentStatus(page);
        QCoreApplication::sendPostedEvents();
        return textColour(shown.labelWithText(text));
    };
    // The page is first shown inside the callback, while the chosen palette is in force. The
    // comparison has to happen there too, because the expected ink depends on that palette. A
    // mismatch is handed out as an invalid QColor, which the check below turns into a failure.
    const QColor firstInk =
        WidgetPictures::inPalette(dark ? DGuiApplicationHelper::DarkType : DGuiApplicationHelper::LightType, [&]() {
            const QColor ink = showFailure();
            return ink == inkColour(area, 0.45) ? ink : QColor();
        });
    QVERIFY2(firstInk.isValid(), "the failure text takes the ink of the palette it first shows in");

    QCOMPARE(area->currentStatus(), page);
    const QList<QWidget *> pages = shown.pagesNamed(pageName(page));
    // Also covers the rows that asked first: showing the page must use the one already made, not
    // add a second.
    QCOMPARE(pages.size(), 1);
    // Retried, so the page may become visible a few turns of the event loop after the status is
    // set.
    QTRY_VERIFY(pages.first()->isVisible());
    QVERIFY(!area->pushButton()->isVisible());
    ClickLabel *retry = area->retryIcon(page);
    if (askedIcon)
        QCOMPARE(retry, askedIcon);
    QVERIFY(retry->isVisible());
    QCOMPARE(retry->size(), QSize(28, 28));
    QVERIFY(!retry->pixmap().isNull());
    ApplicationTextLabel *label = shown.labelWithText(text);
    QVERIFY(label && label->isVisible());
    ApplicationTextLabel *detailsLabel = page == DownloadFailedPage  ? area->downloadErrorDetails()
                                         : page == InstallFailedPage ? area->installErrorDetails()
                                                                     : nullptr;
    // The lookup goes through the whole area, but only one failure page exists at this point, so a
    // match can only come from the page under test.
    QCOMPARE(shown.labelWithText(QStringLiteral("Details")) != nullptr, details);
    if (detailsLabel) {
        QVERIFY(detailsLabel->isVisible());
        // The details label has one fixed colour, unlike the failure text, which takes the ink of
        // the palette.
        QCOMPARE(textColour(detailsLabel), QColor(QStringLiteral("#0080FF")));
    }
    // A message set before the page was shown must still be there afterwards.
    if (askedFirst && page == DownloadFailedPage)
        QCOMPARE(area->downloadErrorDetails()->getToolTipText(), QStringLiteral("Server busy"));
    if (askedFirst && page == InstallFailedPage)
        QCOMPARE(area->installErrorDetails()->getToolTipText(), QStringLiteral("dpkg failed"));

    // The texts follow the palette from then on.
    auto ink = [&]() { return textColour(label) == inkColour(area, 0.45) ? textColour(label) : QColor(); };
    const QColor lightInk = WidgetPictures::inPalette(DGuiApplicationHelper::LightType, ink);
    const QColor darkInk = WidgetPictures::inPalette(DGuiApplicationHelper::DarkType, ink);
    QVERIFY(lightInk.isValid());
    QVERIFY(darkInk.isValid());
    // Both inks could be valid and still be the same colour if the palette had no effect; this
    // rules that out.
    QVERIFY(lightInk != darkInk);

    QSignalSpy retries(area, &RightControlWidget::widgetClicked);
    // A press alone is enough for the signal; no release is sent.
    QTest::mousePress(retry, Qt::LeftButton);
    QCOMPARE(retries.size(), 1);
    QCOMPARE(retries.first().first().value<CurrentStatus>(), page);
    QVERIFY(WidgetPictures::saveInBothPalettes(&shown.host, QStringLiteral("failurepages-") + QTest::currentDataTag()));
}

void TestFailurePages::laterFailuresReuseThePage()
{
    ShownArea shown(InstallButton, StorePageKind);
    RightControlWidget *area = shown.area;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.host));
    // Made before the first status change, so it counts the signals of the whole walk.
    QSignalSpy retries(area, &RightControlWidget::widgetClicked);

    area->setDownloadErrorMsg(QStringLiteral("first"));
    area->setCurrentStatus(DownloadFailedPage);
    ClickLabel *downloadRetry = area->retryIcon(DownloadFailedPage);
    // value(0) gives null for an empty list, so a missing page is reported by the next check and
    // does not break the access.
    QWidget *downloadPage = shown.pagesNamed(pageName(DownloadFailedPage)).value(0);
    QVERIFY(downloadPage);

    // A retry, a new download, and it fails again; then the installation.
    const QList<CurrentStatus> steps{WaitingPage,        RingPage,          DownloadFailedPage, RingPage,
                                     InstallFailedPage, DownloadFailedPage, ButtonPage,         DownloadFailedPage};
    for (CurrentStatus step : steps) {
        // A new message comes before each later failure, so the tooltip checked at the end must
        // have moved from "first" to "again".
        if (step == DownloadFailedPage)
            area->setDownloadErrorMsg(QStringLiteral("again"));
        area->setCurrentStatus(step);
        QCOMPARE(area->currentStatus(), step);
        // The page is visible in the three steps that name it and hidden in the other five.
        QTRY_COMPARE(downloadPage->isVisible(), step == DownloadFailedPage);
    }
    // A status without a page changes nothing.
    area->setCurrentStatus(CurrentStatus(7));
    // The walk ended on this status, so this is what an unknown value must leave in place.
    QCOMPARE(area->currentStatus(), DownloadFailedPage);
    QVERIFY(downloadPage->isVisible());

    // Compares pointers: the same widget is still there, and no second page of that name has been
    // added.
    QCOMPARE(shown.pagesNamed(pageName(DownloadFailedPage)), QList<QWidget *>{downloadPage});
    QCOMPARE(shown.pagesNamed(pageName(InstallFailedPage)).size(), 1);
    // The walk never needed the remove page, so it must not have been made.
    QVERIFY(shown.pagesNamed(pageName(RemoveFailedPage)).isEmpty());
    QCOMPARE(area->retryIcon(DownloadFailedPage), downloadRetry);
    QCOMPARE(area->downloadErrorDetails()->getToolTipText(), QStringLiteral("again"));

    // One signal per click, however often the page came back.
    QTest::mousePress(downloadRetry, Qt::LeftButton);
    area->setCurrentStatus(InstallFailedPage);
    QTest::mousePress(area->retryIcon(InstallFailedPage), Qt::LeftButton);
    // The download page was shown four times, once before the loop and three times in it. A
    // connection made at each showing would give four signals for its one press, where one is
    // expected.
    QCOMPARE(retries.size(), 2);
    QCOMPARE(retries.at(0).first().value<CurrentStatus>(), DownloadFailedPage);
    QCOMPARE(retries.at(1).first().value<CurrentStatus>(), InstallFailedPage);
}

// Makes a main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestFailurePages)
#include "tst_failurepages.moc"
