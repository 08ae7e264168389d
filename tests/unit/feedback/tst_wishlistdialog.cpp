// The wish-list dialog, offscreen, against the store-server stand-in (its
// wish route and its recording upload target): what Submit checks and sends,
// how each answer ends, and the message that leads to the wish list.
#include "picturefixture.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/arrowrectangle.h"
#include "controls/bordercommentedittext.h"
#include "controls/commandlinkbuttons.h"
#include "controls/custompushbutton.h"
#include "controls/feedback/imageuploadcontrolwidget.h"
#include "controls/feedback/imageuploadwidget.h"
#include "controls/feedback/wishlistdialog.h"
#include "controls/feedback/wishlistimageuploadwidget.h"
#include "controls/inapplinks.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/requestheaders.h"
#include "services/wishlistservice.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dmessagemanager.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Opens the wish-list dialog over a window, fills and submits it with simulated input, and
// compares what it shows with what the local server received. Each test builds its own Opened,
// while the server, the wish service and the record of opened pages live for the whole run and
// init() clears the first and last of them. Answers come back through the event loop, so tests
// wait for a visible effect before they count requests. Staged faults refuse, hold back or spoil
// an answer to reach the other endings.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

using PictureFixture::kTarget;
using PictureFixture::png;
using W = ImageUploadWidget;
const QString kAddWish = QStringLiteral("addWish");

// A main window with the dialog over it, shown.
struct Opened
{
    // Parent of the dialog, so destroying this member deletes the dialog too. The message manager
    // is also asked by this window, which keeps messages of other tests out of the count.
    QWidget window;
    WishListDialog *dialog = nullptr;
    QStringList nextChoice;

    Opened()
    {
        window.resize(900, 640);
        window.show();
        dialog = new WishListDialog(&window);
        // Replaces the file dialog, which would otherwise wait for a user. The list is read at the
        // moment of the click, so choose() has to set nextChoice first.
        dialog->pictureField()->control()->setFileChooser([this](QWidget *) { return nextChoice; });
        dialog->show();
    }

    // Sends real key events, one per character, so what the field does on typing happens too; some
    // tests call setText() instead to put a whole text in at once.
    void type(const QString &text) { QTest::keyClicks(dialog->nameField()->editor()->textEdit(), text); }
    void submit() { QTest::mouseClick(dialog->submitButton(), Qt::LeftButton); }
    void choose(const QStringList &paths)
    {
        nextChoice = paths;
        QWidget *face = dialog->pictureField()->control()->addTile()->overlay();
        QTest::mouseClick(face, Qt::LeftButton, {}, face->rect().center());
    }
    // Asks whether the line would show if the dialog did, so the answer holds for a dialog that is
    // already hidden.
    bool failureShown() const { return dialog->failureText()->isVisibleTo(dialog); }
    QList<Rvk::Widget::DFloatingMessage *> messages() const
    {
        return Rvk::Widget::DMessageManager::instance()->messages(&window);
    }
};

} // namespace

class TestWishListDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void layout();
    void emptyNameSendsNothing();
    void nameAlerts_data();
    void nameAlerts();
    void setAppName_data();
    void setAppName();
    void postHoldsTheThreeKeys_data();
    void postHoldsTheThreeKeys();
    void successOpensTheWishList();
    void failureKeepsTheForm_data();
    void failureKeepsTheForm();
    void submitWaitsForItsAnswer();
    void otherAnswersAreIgnored();
    void uploadingPictureSendsNothing();
    void closeAndCancelOnlyHide();
    void pictures();

private:
    QString file(const QString &name, const QByteArray &bytes);
    QList<StoreServerRequest> wishPosts() { return m_staged.server().requests(kAddWish); }

    StagedServer m_staged;
    QTemporaryDir m_dir;
    QStringList m_opened;
};

void TestWishListDialog::initTestCase()
{
    // Registered by name so that the type can travel as an argument of queued signals.
    qRegisterMetaType<StoreService::ServicesInterface>("StoreService::ServicesInterface");
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(m_dir.isValid());
    QVERIFY(CSingleton<WishListService>::getInstace());
    // Records the address instead of opening a page. The suffix tells web links from in-app pages,
    // so a bare "wishlist" also proves the kind of link.
    InAppLinks::setPageOpener([this](const QString &address, bool webLink) {
        m_opened.append(address + (webLink ? QStringLiteral(" (web)") : QString()));
    });
}

void TestWishListDialog::init()
{
    QVERIFY(m_staged.server().reset());
    RequestHeaders::setTokenLookup([] { return QStringLiteral("t-wish"); });
    m_opened.clear();
}

void TestWishListDialog::cleanupTestCase()
{
    // The opener holds a pointer to this object, so it is taken out before the object goes.
    InAppLinks::setPageOpener({});
    CSingleton<WishListService>::destroyInstance();
}

QString TestWishListDialog::file(const QString &name, const QByteArray &bytes)
{
    return PictureFixture::file(m_dir, name, bytes);
}

void TestWishListDialog::layout()
{
    Opened form;
    WishListDialog *dialog = form.dialog;
    QCOMPARE(dialog->width(), WishListDialog::kWidth);
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    QCOMPARE(dialog->nameField()->getDataKey(), QStringLiteral("appName"));
    QCOMPARE(dialog->descriptionField()->getDataKey(), QStringLiteral("detailDesc"));
    QCOMPARE(dialog->descriptionField()->getMaxTextLength(), 150);
    QCOMPARE(dialog->pictureField()->getDataKey(), QStringLiteral("imgKeys"));
    QCOMPARE(dialog->nameField()->maxLength(), 50);
    QCOMPARE(dialog->nameField()->height(), 29);
    QCOMPARE(dialog->pictureField()->height(), 112);
    QCOMPARE(dialog->submitButton()->size(), QSize(72, 28));
    QVERIFY(dialog->submitButton()->backgroundFollowsActiveColor());
    QVERIFY(!form.failureShown());
    // The close button fills a 48 by 48 square flush with the top right corner.
    QCOMPARE(dialog->closeButton()->geometry(), QRect(dialog->width() - 48, 0, 48, 48));
    // The fixed height holds the whole form.
    QCOMPARE(dialog->height(), dialog->layout()->sizeHint().height());
}

void TestWishListDialog::emptyNameSendsNothing()
{
    Opened form;
    form.submit();
    ArrowRectangle *alert = form.dialog->nameField()->alert();
    QVERIFY(alert->isVisible());
    QCOMPARE(alert->textWidget()->text(), QStringLiteral("Please fill out the app name"));
    // The bubble is a child of the dialog, not of the field, because Qt clips a child widget to
    // its parent and the field is only 29 high.
    QCOMPARE(alert->parentWidget(), form.dialog);
    QVERIFY(!form.dialog->descriptionField()->alert()->isVisible());
    QVERIFY(!form.dialog->pictureField()->alert()->isVisible());
    // A request id of 0 means that nothing was sent.
    QCOMPARE(form.dialog->requestId(), 0u);
    QVERIFY(form.dialog->submitButton()->isEnabled());
    QVERIFY(form.dialog->alertTimer()->isActive());
    // The 3 s are checked as a setting only; the test then fires timeout by name. It is a private
    // signal of QTimer, so it cannot be emitted directly from here.
    QCOMPARE(form.dialog->alertTimer()->interval(), 3000);
    // The timer hides the bubble.
    QVERIFY(QMetaObject::invokeMethod(form.dialog->alertTimer(), "timeout"));
    QVERIFY(!alert->isVisible());
    // Typing hides it at once.
    form.submit();
    QVERIFY(alert->isVisible());
    form.type(QStringLiteral("P"));
    QVERIFY(!alert->isVisible());
    // Nothing reached the server meanwhile: the valid post goes, and it is the first.
    form.submit();
    QVERIFY(form.dialog->requestId() != 0);
    QVERIFY(m_staged.server().waitForRequests(1, kAddWish, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(!form.dialog->isVisible(), 20000);
    // One post in all: the two submits with an empty name would have been counted here as well.
    QCOMPARE(wishPosts().size(), 1);
}

void TestWishListDialog::nameAlerts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("alert");
    // 50 is the last length taken and 51 the first refused. Spaces count as characters, so three
    // of them are a valid name in the form.
    QTest::newRow("50 characters") << QString(50, QLatin1Char('n')) << true << "";
    QTest::newRow("51 characters") << QString(51, QLatin1Char('n')) << false << "No more than 50 characters please";
    QTest::newRow("spaces only are a name") << "   " << true << "";
}

void TestWishListDialog::nameAlerts()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    Opened form;
    form.dialog->nameField()->editor()->setText(name);
    QCOMPARE(form.dialog->nameField()->getisValid(), valid);
    // A name that is too long stays whole: all 51 characters remain in the field and only make it
    // invalid.
    QCOMPARE(form.dialog->appName(), name);
    if (!valid) {
        form.submit();
        QCOMPARE(form.dialog->requestId(), 0u);
        QVERIFY(form.dialog->nameField()->alert()->isVisible());
        // Compares with the row's "alert" column without fetching it first.
        QTEST(form.dialog->nameField()->alert()->textWidget()->text(), "alert");
    }
}

void TestWishListDialog::setAppName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    QTest::newRow("trimmed") << "  Paint Pro  " << "Paint Pro";
    QTest::newRow("blank: ignored") << "   " << "earlier";
    QTest::newRow("empty: ignored") << "" << "earlier";
}

void TestWishListDialog::setAppName()
{
    QFETCH(QString, name);
    Opened form;
    // Gives the field a known text, so that an ignored blank name can be told from one that
    // cleared it.
    form.dialog->setAppName(QStringLiteral("earlier"));
    form.dialog->setAppName(name);
    // Outer spaces go and inner ones stay: "  Paint Pro  " becomes "Paint Pro", while "   " leaves
    // "earlier".
    QTEST(form.dialog->appName(), "field");
    // Every showing starts empty.
    form.dialog->hide();
    form.dialog->show();
    QCOMPARE(form.dialog->appName(), QString());
}

void TestWishListDialog::postHoldsTheThreeKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("pictures");
    // Whether the stand-in takes the wish.
    QTest::addColumn<bool>("taken");
    QTest::newRow("name only") << "Paint Pro" << "" << 0 << true;
    QTest::newRow("spaces only, sent as typed: the server refuses") << "  " << "" << 0 << false;
    QTest::newRow("all three") << "Paint Pro" << "Layers, please." << 2 << true;
}

void TestWishListDialog::postHoldsTheThreeKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(int, pictures);
    QFETCH(bool, taken);
    Opened form;
    form.dialog->nameField()->editor()->setText(name);
    form.dialog->descriptionField()->editor()->setText(description);
    QStringList paths;
    for (int i = 0; i < pictures; ++i)
        paths.append(file(QStringLiteral("keys-%1.png").arg(i), png(i * 90)));
    if (pictures) {
        form.choose(paths);
        // The picture field becomes valid only when its uploads have ended; submitting before that
        // would show an alert and send nothing.
        QTRY_VERIFY_WITH_TIMEOUT(form.dialog->pictureField()->getisValid(), 20000);
    }
    form.submit();
    const auto posts = m_staged.server().waitForRequests(1, kAddWish, 20000);
    QVERIFY(posts);
    const QJsonObject body = QJsonDocument::fromJson(posts->constFirst().body).object();
    // QJsonObject gives its keys sorted, so this compare does not depend on the order they were
    // written in. It also demands all three keys when description and pictures are empty.
    QCOMPARE(body.keys(), (QStringList{QStringLiteral("appName"), QStringLiteral("detailDesc"),
                                       QStringLiteral("imgKeys")}));
    QCOMPARE(body.value(QStringLiteral("appName")).toString(), name);
    QCOMPARE(body.value(QStringLiteral("detailDesc")).toString(), description);
    QVERIFY(body.value(QStringLiteral("imgKeys")).isArray());
    QStringList keys;
    for (const QJsonValue &key : body.value(QStringLiteral("imgKeys")).toArray())
        keys.append(key.toString());
    // Uploads run side by side and may end in any order, so the keys are sorted before the
    // compare. Two pictures give wishlist-1 and wishlist-2.
    keys.sort();
    QStringList expected;
    for (int i = 1; i <= pictures; ++i)
        expected.append(QStringLiteral("wishlist-%1").arg(i));
    QCOMPARE(keys, expected);
    // A wish that is taken hides the dialog; a refused one leaves it open.
    QTRY_VERIFY_WITH_TIMEOUT(form.dialog->isVisible() != taken, 20000);
    // This wait is the one that matters for a refused wish, because the check above already holds
    // before its answer arrives.
    QTRY_COMPARE_WITH_TIMEOUT(form.failureShown(), !taken, 20000);
}

void TestWishListDialog::successOpensTheWishList()
{
    Opened form;
    form.type(QStringLiteral("Paint Pro"));
    form.submit();
    // Read straight after the click, before any wait: the button is disabled by the submit itself
    // and enabled again with the answer.
    QVERIFY(!form.dialog->submitButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!form.dialog->isVisible(), 20000);
    QVERIFY(form.dialog->submitButton()->isEnabled());
    QCOMPARE(form.messages().size(), 1);
    Rvk::Widget::DFloatingMessage *message = form.messages().constFirst();
    QCOMPARE(message->messageType(), Rvk::Widget::DFloatingMessage::TransientType);
    QCOMPARE(message->message(), QStringLiteral("Submitted successfully. You can view it in \"My Wish List\""));
    auto *viewNow = message->findChild<NoBearigCommandLinkButton *>();
    QVERIFY(viewNow);
    QCOMPARE(viewNow->text(), QStringLiteral("View now"));
    QVERIFY(viewNow->isVisible());
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("wish-dialog-submitted")));
    QTest::mouseClick(viewNow, Qt::LeftButton);
    QCOMPARE(m_opened, QStringList{QStringLiteral("wishlist")});
    // Closed by hand, since the transient message need not have gone by itself yet.
    message->close();
}

void TestWishListDialog::failureKeepsTheForm_data()
{
    // No fault row: the stand-in answers as it does.
    QTest::addColumn<bool>("faulty");
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<QString>("token");
    QTest::newRow("HTTP 500: 0") << true << StoreServerFault::httpStatus(kAddWish, 500) << "t-wish";
    QTest::newRow("envelope 500: -1") << true << StoreServerFault::envelopeStatus(kAddWish, 500) << "t-wish";
    // Without a token the server refuses on its own, so no fault is staged for this row.
    QTest::newRow("nobody's: 8") << false << StoreServerFault() << "";
}

void TestWishListDialog::failureKeepsTheForm()
{
    QFETCH(bool, faulty);
    QFETCH(StoreServerFault, fault);
    QFETCH(QString, token);
    if (faulty)
        QVERIFY(m_staged.server().addFault(fault));
    // The lambda keeps its own copy of the token, because the lookup stays installed after this
    // function has returned.
    RequestHeaders::setTokenLookup([token] { return token; });
    Opened form;
    form.type(QStringLiteral("Paint Pro"));
    form.dialog->descriptionField()->editor()->setText(QStringLiteral("Layers"));
    form.submit();
    QTRY_VERIFY_WITH_TIMEOUT(form.failureShown(), 20000);
    QVERIFY(form.dialog->isVisible());
    QVERIFY(form.dialog->submitButton()->isEnabled());
    QCOMPARE(form.dialog->failureText()->text(), QStringLiteral("Submission failed. Please try again."));
    QCOMPARE(form.dialog->appName(), QStringLiteral("Paint Pro"));
    QCOMPARE(form.dialog->descriptionField()->getVaildValue().toString(), QStringLiteral("Layers"));
    // The success message must not appear beside the failure line.
    QCOMPARE(form.messages().size(), 0);
    // Hidden and shown again: empty fields, the failure line still there.
    form.dialog->hide();
    form.dialog->show();
    QVERIFY(form.failureShown());
    QCOMPARE(form.dialog->appName(), QString());
    // The next valid Submit hides it.
    m_staged.server().reset();
    // The reset has dropped the staged fault; with the token back as well, this submit can
    // succeed.
    RequestHeaders::setTokenLookup([] { return QStringLiteral("t-wish"); });
    form.type(QStringLiteral("Paint Pro"));
    form.submit();
    // Checked before any wait, so it is the submit that hides the line and not the answer.
    QVERIFY(!form.failureShown());
    QTRY_VERIFY_WITH_TIMEOUT(!form.dialog->isVisible(), 20000);
}

void TestWishListDialog::submitWaitsForItsAnswer()
{
    // A held request is recorded but not answered until release(), which gives the test a fixed
    // moment between sending and answer.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kAddWish)));
    Opened form;
    form.type(QStringLiteral("Paint Pro"));
    form.submit();
    QVERIFY(m_staged.server().waitForRequests(1, kAddWish, 20000));
    QVERIFY(!form.dialog->submitButton()->isEnabled());
    // A click on a disabled button does nothing; the single post counted at the end confirms it.
    form.submit();
    // The return value is the number of requests let go, here the one wish.
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!form.dialog->isVisible(), 20000);
    QCOMPARE(wishPosts().size(), 1);
}

void TestWishListDialog::otherAnswersAreIgnored()
{
    Opened form;
    Opened other;
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kAddWish)));
    form.type(QStringLiteral("Paint Pro"));
    form.submit();
    QVERIFY(m_staged.server().waitForRequests(1, kAddWish, 20000));
    WishListService *service = CSingleton<WishListService>::getInstace();
    // An answer with a foreign id is sent through the shared service. Had the dialog taken it as
    // its own, this success would have closed it and enabled the button.
    Q_EMIT service->sigReplyAddWishListFinished(form.dialog->requestId() + 100, StoreService::ServicesSuccess);
    QVERIFY(form.dialog->isVisible());
    QVERIFY(!form.dialog->submitButton()->isEnabled());
    // The answer to the first dialog's request is not the other's.
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!form.dialog->isVisible(), 20000);
    // The second dialog sent nothing, so neither the foreign answer nor the real one may close it
    // or show its failure line.
    QVERIFY(other.dialog->isVisible());
    QVERIFY(!other.failureShown());
}

void TestWishListDialog::uploadingPictureSendsNothing()
{
    // Holds the picture's PUT, so the upload is certain to be unfinished when Submit is clicked.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kTarget)));
    const QString path = file(QStringLiteral("held.png"), png(30));
    Opened form;
    form.type(QStringLiteral("Paint Pro"));
    form.choose({path});
    QVERIFY(m_staged.server().waitForRequests(1, kTarget, 20000));
    form.submit();
    QCOMPARE(form.dialog->requestId(), 0u);
    QVERIFY(form.dialog->pictureField()->alert()->isVisible());
    // Only the field that blocks the submit gets a bubble; the name is valid here.
    QVERIFY(!form.dialog->nameField()->alert()->isVisible());
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(form.dialog->pictureField()->getisValid(), 20000);
    // The refused submit is not kept for later: once the picture is done, still no wish has been
    // posted.
    QCOMPARE(wishPosts().size(), 0);
}

void TestWishListDialog::closeAndCancelOnlyHide()
{
    Opened form;
    QTest::mouseClick(form.dialog->cancelButton(), Qt::LeftButton);
    QVERIFY(!form.dialog->isVisible());
    form.dialog->show();
    QTest::mouseClick(form.dialog->closeButton(), Qt::LeftButton);
    QVERIFY(!form.dialog->isVisible());
    QCOMPARE(wishPosts().size(), 0);
}

void TestWishListDialog::pictures()
{
    Opened form;
    QVERIFY(WidgetPictures::saveInBothPalettes(form.dialog, QStringLiteral("wish-dialog-0")));
    // With the name empty, this brings up the alert for the second picture and sends nothing.
    form.submit();
    QVERIFY(WidgetPictures::saveInBothPalettes(form.dialog, QStringLiteral("wish-dialog-alert")));
    // Fails exactly one PUT, so the saved picture shows a failed tile beside good ones.
    QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(kTarget, 403).times(1)));
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths.append(file(QStringLiteral("dialog-%1.png").arg(i), png(i * 70)));
    form.type(QStringLiteral("Paint Pro"));
    form.choose(paths);
    // Five files are chosen but the control keeps three.
    QCOMPARE(form.dialog->pictureField()->control()->pictureCount(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_staged.server().requests(kTarget).size(), 3, 20000);
    // Of the three uploads one was refused, so 3 - 1 = 2 keys are left. Waiting for them makes
    // sure the tiles have settled before the picture is saved.
    QTRY_COMPARE_WITH_TIMEOUT(form.dialog->pictureField()->getVaildValue().toStringList().size(), 2, 20000);
    // Switched on directly, so that the failure line can be shown without a refused submit.
    form.dialog->setSubmitFailedTipVisible(true);
    form.dialog->pictureField()->showNoVaildAlert(!form.dialog->pictureField()->getisValid());
    QVERIFY(WidgetPictures::saveInBothPalettes(form.dialog, QStringLiteral("wish-dialog-5")));
}

// Widgets need a full QApplication, so the main with a GUI is used here.
QTEST_MAIN(TestWishListDialog)
#include "tst_wishlistdialog.moc"
