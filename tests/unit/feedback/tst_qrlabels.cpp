// The QR labels of the feedback form and the blue text button, offscreen:
// the card's measures and painting, the server's QR picture through the
// process's picture cache against the store-server stand-in, the hover
// bubble, and the button's looks and clicks.
#include "stagedserver.h"
#include "widgetpictures.h"

#include "cache/httpdownloadmanager.h"
#include "cache/imagemanager.h"
#include "controls/bluehoverbutton.h"
#include "controls/feedback/qrcodelabels.h"
#include "controls/picasynloading.h"

#include <rvk/widget/darrowrectangle.h>
#include <rvk/widget/diconbutton.h>

#include <QEnterEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kQrRoute = QStringLiteral("feedbackQrCode");

// Builds the expected picture with the same scaling the labels use, so that it can be compared
// pixel by pixel. scalePixmap() changes the pixmap in place. A QPixmap needs the running
// application, so this can't become a constant at file level.
QImage builtInScaled(const QSize &side)
{
    QPixmap pixmap(QStringLiteral(":/images/qrcode-big.png"));
    BasePicLabel::scalePixmap(pixmap, side);
    return pixmap.toImage();
}

} // namespace

class TestQrLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void cardMeasures();
    void serverPictureReplacesTheBuiltInOne();
    void blankAddressKeepsTheBuiltInPicture_data();
    void blankAddressKeepsTheBuiltInPicture();
    // Declared after the blank-address test on purpose of order: this one ends with a label still
    // waiting, and that one expects a waiting count of 0.
    void missingPictureKeepsWhatIsShown();
    void pictureStretchedIntoItsSquare();
    void hoverShowsTheBigPicture();
    void customerServiceWindow();
    void buttonLooks_data();
    void buttonLooks();
    void buttonClicks_data();
    void buttonClicks();

private:
    StagedServer m_staged;
    ImageManager *m_cache = nullptr;
};

void TestQrLabels::initTestCase()
{
    QString why;
    // The home directory is staged before the cache is first asked for. The check on the picture
    // directory below makes sure the cache lives there and doesn't write into the user's own
    // pictures.
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    m_cache = CSingleton<ImageManager>::getInstace();
    QVERIFY(m_cache->pictureDirectory().startsWith(m_staged.home()));
    // Short intervals keep the repeated tries for a missing picture within the time the test waits
    // for them.
    m_cache->downloadManager()->setDispatchIntervalMs(20);
    m_cache->downloadManager()->setTimeoutMs(5000);
    QVERIFY(CSingleton<picAsynLoading>::getInstace());
}

void TestQrLabels::init()
{
    // The tests compare exact numbers of requests, so each has to start from an empty record.
    QVERIFY(m_staged.server().reset());
}

void TestQrLabels::cleanupTestCase()
{
    CSingleton<ImageManager>::destroyInstance();
}

void TestQrLabels::cardMeasures()
{
    QRCodeTextLabel card;
    QFont font = card.font();
    // The card's captions are measured here with the card's own font at 14 pixels, so the expected
    // width follows the fonts of the machine. If the wider caption takes 210 pixels, the card must
    // be 210 + 120 = 330 wide.
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &caption : card.captions())
        widest = qMax(widest, metrics.horizontalAdvance(caption));
    QCOMPARE(card.captions(), (QStringList{QStringLiteral("Get support from online assistant"),
                                           QStringLiteral("Scan and view my feedback")}));
    QCOMPARE(card.height(), 100);
    QCOMPARE(card.width(), widest + 120);
    QCOMPARE(card.textWidth(), widest);
    // The two lines are centred as one block in the height of 100. With a line of 17 pixels the
    // first starts at (100 - 34) / 2 = 33 and the second at 50.
    const int line = metrics.height();
    QCOMPARE(card.captionTop(0), (100 - 2 * line) / 2);
    QCOMPARE(card.captionTop(1), (100 - 2 * line) / 2 + line);
    QCOMPARE(card.picture().toImage(), builtInScaled(card.size()));
    card.show();
    QVERIFY(WidgetPictures::saveInBothPalettes(&card, QStringLiteral("qrlabels-card-built-in")));
}

void TestQrLabels::blankAddressKeepsTheBuiltInPicture_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("probe"); // a sample picture no other row asks for
    QTest::newRow("empty") << QString() << 180;
    QTest::newRow("blanks") << QStringLiteral(" \t \n") << 181;
}

void TestQrLabels::blankAddressKeepsTheBuiltInPicture()
{
    QFETCH(QString, address);
    QFETCH(int, probe);
    QRCodeTextLabel card;
    card.show();
    const QImage before = card.picture().toImage();
    card.setImage(address, QSize());
    // No label may be registered as waiting for a blank address, since no answer would come to
    // release it.
    QCOMPARE(CSingleton<picAsynLoading>::getInstace()->waitingCount(), 0);
    // A picture asked for afterwards arrives alone: nothing else was asked.
    QRCodeTextLabel later;
    // Waiting for nothing to happen proves little, so a second request serves as a marker: once
    // its picture has arrived, a request for the blank address would have had its turn too. The
    // number is padded to three digits, so 180 gives "bench-180".
    later.setImage(m_staged.server().baseAddress()
                       + QStringLiteral("/pictures/sample/bench-%1/96x96.png").arg(probe, 3, 10, QLatin1Char('0')),
                   QSize());
    QTRY_VERIFY(later.picture().toImage() != builtInScaled(later.size()));
    QCOMPARE(card.picture().toImage(), before);
    // Counts requests on all routes, so a stray one for the first card would make it 2.
    QCOMPARE(m_staged.server().requests().size(), 1);
}

void TestQrLabels::serverPictureReplacesTheBuiltInOne()
{
    QRCodeTextLabel card;
    card.show();
    const QImage builtIn = card.picture().toImage();
    const QString url = m_staged.server().baseAddress() + QStringLiteral("/feedback/qrcode.png");
    // The default QSize is invalid and names no size, yet the picture must end up at the card's
    // height: 100 pixels at a ratio of 1, 200 at a ratio of 2.
    card.setImage(url, QSize());
    QTRY_VERIFY(card.picture().toImage() != builtIn);
    QCOMPARE(m_staged.server().requests(kQrRoute).size(), 1);
    // Kept at the card's size.
    QCOMPARE(card.picture().height(), qRound(card.height() * card.devicePixelRatioF()));
    QVERIFY(WidgetPictures::saveInBothPalettes(&card, QStringLiteral("qrlabels-card-from-server")));
}

void TestQrLabels::missingPictureKeepsWhatIsShown()
{
    QRCodeTextLabel card;
    card.show();
    const QImage builtIn = card.picture().toImage();
    card.setImage(m_staged.server().baseAddress() + QStringLiteral("/pictures/special/missing/qr.png"), QSize());
    // The pool tries six times; then the label has waited in vain.
    QVERIFY(m_staged.server().waitForRequests(6, QStringLiteral("pictures")));
    // The count of 1 is this card: the failed download does not release it, and its built-in
    // picture stays.
    QTRY_COMPARE(CSingleton<picAsynLoading>::getInstace()->waitingCount(), 1);
    QCOMPARE(card.picture().toImage(), builtIn);
}

void TestQrLabels::pictureStretchedIntoItsSquare()
{
    QRCodeTextLabel card;
    card.show();
    // With its proportions kept, 200 x 40 would shrink to 100 x 20 and leave most of the square
    // bare. The points at y 10, 90 and 95 would then miss the red.
    QPixmap wide(200, 40);
    wide.fill(QColor(200, 0, 0));
    card.setPixmap(wide);
    const QImage face = card.grab().toImage();
    const qreal ratio = face.devicePixelRatio();
    // Turns the card's coordinates into those of the grabbed image, which is in device pixels: at
    // a ratio of 2, (50, 95) is read at (100, 190).
    auto at = [&](int x, int y) { return face.pixelColor(qRound(x * ratio), qRound(y * ratio)); };
    // A wide picture fills the whole square, top to bottom.
    for (const QPoint &point : {QPoint(10, 10), QPoint(50, 50), QPoint(90, 90), QPoint(50, 95)})
        QCOMPARE(at(point.x(), point.y()), QColor(200, 0, 0));
    // Beside the square the card is white.
    QCOMPARE(at(104, 5), QColor(Qt::white));
    QVERIFY(WidgetPictures::saveInBothPalettes(&card, QStringLiteral("qrlabels-card-wide-picture")));
}

void TestQrLabels::hoverShowsTheBigPicture()
{
    QWidget window;
    window.resize(400, 300);
    auto *icon = new QRCodeLabel(&window);
    icon->move(200, 250);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Rvk::Widget::DArrowRectangle *bubble = icon->bubble();
    QVERIFY(bubble);
    // The bubble is a child of the window and not of the 16 x 16 icon, which would clip it.
    QCOMPARE(bubble->parentWidget(), &window);
    QCOMPARE(icon->size(), QSize(16, 16));
    QCOMPARE(icon->bigLabel()->size(), QSize(152, 152));
    QVERIFY(!icon->bigLabel()->pixmap().isNull());
    QVERIFY(!bubble->isVisible());

    // The icon sits at (200, 250), so its local (4, 4) is (204, 254) in the window.
    QEnterEvent enter(QPointF(4, 4), QPointF(204, 254), icon->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(icon, &enter);
    QVERIFY(bubble->isVisible());
    // Above the icon, its arrow's tip at the icon's top.
    QVERIFY2(bubble->geometry().bottom() <= 250, qPrintable(QString::number(bubble->geometry().bottom())));
    // x = 208 is the middle of the icon, 200 + 8, and y = 240 lies ten pixels above it, so the
    // bubble must stand over the icon and reach close to it.
    QVERIFY(bubble->geometry().contains(QPoint(208, 240)));
    QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("qrlabels-hover-bubble")));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(icon, &leave);
    QVERIFY(!bubble->isVisible());

    // The bubble goes with the icon.
    QPointer<Rvk::Widget::DArrowRectangle> watched(bubble);
    // The window would not delete the bubble until its own end, so the icon has to do it. The
    // check follows without an event loop in between, which a deferred deletion would not pass.
    delete icon;
    QVERIFY(watched.isNull());
}

void TestQrLabels::customerServiceWindow()
{
    QRDialog dialog;
    QCOMPARE(dialog.size(), QSize(QRDialog::kWidth, QRDialog::kHeight));
    QCOMPARE(dialog.titlebar()->height(), 0);
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The QR picture lies over the middle of the background, above the
    // layout's children.
    QCOMPARE(dialog.qrPicture()->geometry(), QRect(158, 125, 140, 140));
    QVERIFY(!dialog.qrPicture()->pixmap().isNull());
    // The centre of the picture is (158 + 70, 125 + 70) = (228, 195). childAt() returns the
    // topmost child there, which would be another widget if the picture were not raised above the
    // layout's children.
    QCOMPARE(dialog.childAt(QPoint(228, 195)), dialog.qrPicture());
    QCOMPARE(dialog.closeButton()->size(), QSize(48, 48));
    // x = 48 is one past the button's last column, so mapping it to the window's width means that
    // the button touches the right edge.
    QCOMPARE(dialog.closeButton()->mapTo(&dialog, QPoint(48, 0)).x(), QRDialog::kWidth);
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    // The background is found by its size of 370 x 128.
    const auto background = std::find_if(labels.cbegin(), labels.cend(),
                                          [](const QLabel *label) { return label->size() == QSize(370, 128); });
    QVERIFY(background != labels.cend());
    QVERIFY(!(*background)->pixmap().isNull());
    QVERIFY(WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("qrlabels-customer-service-window")));

    QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

// Hover and press are set apart from the border, as the border flag takes away just the edge
// colour: the two pressed rows share their text and face colours.
void TestQrLabels::buttonLooks_data()
{
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("press");
    QTest::addColumn<bool>("border");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face"); // empty: none
    QTest::addColumn<QString>("edge"); // empty: none

    QTest::newRow("rest with border") << false << false << true << "#0080ff" << "" << "#0080ff";
    QTest::newRow("rest without border") << false << false << false << "#0080ff" << "" << "";
    QTest::newRow("hover") << true << false << true << "#2391ff" << "#e5f2ff" << "#2391ff";
    QTest::newRow("pressed") << true << true << true << "#5caeff" << "#acd5ff" << "#5caeff";
    QTest::newRow("pressed without border") << true << true << false << "#5caeff" << "#acd5ff" << "";
}

void TestQrLabels::buttonLooks()
{
    QFETCH(bool, hover);
    QFETCH(bool, press);
    QFETCH(bool, border);
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(QString, edge);

    BlueHoverButton button;
    button.setText(QStringLiteral("Scan with WeChat"));
    button.setShowBorder(border);
    button.resize(button.sizeHint());
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    // Wherever the pointer was.
    QEvent leave(QEvent::Leave);
    // The leave event gives each row the same start, whether or not the window opened under the
    // pointer.
    QCoreApplication::sendEvent(&button, &leave);
    if (hover) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&button, &enter);
    }
    if (press)
        QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    QCOMPARE(button.isHovered(), hover);
    QCOMPARE(button.isPressed(), press);
    QCOMPARE(button.textColour().name(), text);
    // name() leaves out the alpha, so a fully transparent colour would read like an ordinary one.
    // The alpha is checked first and stands for "none" as an empty string.
    QCOMPARE(button.faceColour().alpha() == 0 ? QString() : button.faceColour().name(), face);
    QCOMPARE(button.borderColour().alpha() == 0 ? QString() : button.borderColour().name(), edge);
    QVERIFY(WidgetPictures::saveInBothPalettes(&button, QStringLiteral("bluehoverbutton-") + QTest::currentDataTag()));
}

void TestQrLabels::buttonClicks_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("releaseAt"); // offset from the centre
    QTest::addColumn<int>("clicks");

    QTest::newRow("left inside") << int(Qt::LeftButton) << QPoint(0, 0) << 1;
    // The release is 500 pixels to the right of the centre, well outside a button sized for one
    // short word. Letting go there takes the click back.
    QTest::newRow("left dragged off") << int(Qt::LeftButton) << QPoint(500, 0) << 0;
    QTest::newRow("right") << int(Qt::RightButton) << QPoint(0, 0) << 0;
}

void TestQrLabels::buttonClicks()
{
    QFETCH(int, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(int, clicks);

    BlueHoverButton blue;
    blue.setText(QStringLiteral("Scan"));
    blue.resize(blue.sizeHint());
    blue.show();
    QSignalSpy clicked(&blue, &BlueHoverButton::clicked);
    const auto which = Qt::MouseButton(button);
    QTest::mousePress(&blue, which, {}, blue.rect().center());
    QTest::mouseRelease(&blue, which, {}, blue.rect().center() + releaseAt);
    QCOMPARE(clicked.size(), clicks);
    // The pressed look has to end with the release in each row, also when no click comes of it.
    QVERIFY(!blue.isPressed());
}

QTEST_MAIN(TestQrLabels)
#include "tst_qrlabels.moc"
