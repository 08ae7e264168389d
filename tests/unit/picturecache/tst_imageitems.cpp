/*
 * Checks what ImageItem and UserAvatar show while a picture is awaited, once it has arrived, and
 * when an answer comes too late. A test asks through setImage, the shared picAsynLoading counts
 * the request as waiting, and the answer comes back as the cache's sigDownloadImageFinished, heard
 * through the event loop. The cache, the loader and the record of answers live for the whole run,
 * so waiting counts are compared with the number found at the start and answers are looked up by
 * address. The data folder must be set before either singleton is first fetched.
 */
#include "picturefixture.h"

#include "widgetpictures.h"

#include "controls/imageitem.h"
#include "controls/picasynloading.h"
#include "display/utils_display.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QSize kSide(96, 96);

// An opaque picture of one colour, so that a test can recognise it on a label by a single pixel,
// even after scaling.
QImage filled(const QColor &colour, const QSize &size = kSide)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Builds the picture a waiting label should hold with the kit's own scalePixmap, so that tests can
// compare whole images and not just a pixel.
QPixmap placeholderFor(const QSize &size)
{
    QPixmap placeholder;
    Utils::getPixFromPathBuffer(QStringLiteral(":/images/Placeholderimages/appIcon.png"), placeholder);
    BasePicLabel::scalePixmap(placeholder, size);
    return placeholder;
}

} // namespace

// Picture labels of the kit (the general picture widget and the user
// avatar) through the process's picture loader. Deliveries whose order
// matters are scripted: the labels ask for addresses the stand-in never
// answers, and the test plays the cache's answers; the others come from the
// store-server stand-in.
class TestImageItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void delivery_data();
    void delivery();
    void twoItemsOfOnePictureFromTheServer();
    void theSecondRequestWinsFromTheServer();
    void aBlankAddressIsIgnored();
    void anIconIsDrawnInsteadOfThePicture();
    void radiusChangesOnlyWhenItDiffers();
    void aLeftReleaseClicks();
    void avatarDropsAPictureItNoLongerWaitsFor();
    void avatarRedDot();

private:
    // The first call creates the loader, so it must not come before initTestCase has set
    // XDG_DATA_HOME.
    picAsynLoading *loader() { return CSingleton<picAsynLoading>::getInstace(); }
    // An address of the stand-in that never answers.
    QString silent(const QString &name) const
    {
        // Each name gives an address of its own, p1 for example one that ends in hang?label=p1, so
        // the loader can tell the requests apart although they all go to the same route.
        return m_fixture.address(QStringLiteral("/pictures/special/hang?label=%1").arg(name));
    }
    // Plays the cache's part by emitting its signal from outside, which Qt allows because signals
    // are public. Queued listeners hear it only when events are next processed, so each caller
    // runs processEvents before it looks at a label. The path stays empty: the answer carries just
    // the image.
    void answer(const QString &url, const QSize &size, const QImage &image)
    {
        Q_EMIT m_cache->sigDownloadImageFinished(url, size, QString(), image);
    }

    PictureFixture m_fixture;
    QTemporaryDir m_data;
    // Borrowed from the singleton and freed by destroyInstance, so it must not be deleted here.
    ImageManager *m_cache = nullptr;
    // Gathers answers over the whole run and is not emptied between tests. A test that waits for
    // an answer must therefore ask for an address no other test has used.
    std::unique_ptr<CacheRecord> m_answers;
};

void TestImageItems::initTestCase()
{
    QVERIFY(m_data.isValid());
    // On Unix Qt takes the data location from this variable. It is set before the cache is first
    // created, so that a folder derived from it lies in the temporary folder and not among the
    // user's own files.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    m_cache = CSingleton<ImageManager>::getInstace();
    m_cache->downloadManager()->setDispatchIntervalMs(kTestDispatchMs);
    // One minute keeps the pool from giving up on a silent address while a scripted test is still
    // playing its answers.
    m_cache->downloadManager()->setTimeoutMs(60000);
    QVERIFY(loader());
    m_answers = std::make_unique<CacheRecord>();
    m_answers->follow(m_cache);
}

// Qt Test calls this before each test and each data row, so a fault set by one does not reach the
// next. The cache itself is not reset, which is why the downloading tests use sample pictures 40,
// 41 and 42, each in one test only.
void TestImageItems::init()
{
    QVERIFY(m_fixture.server().reset());
}

// The record goes before the cache it listens to, and the cache goes while the application object
// still exists.
void TestImageItems::cleanupTestCase()
{
    m_answers.reset();
    CSingleton<ImageManager>::destroyInstance();
}

void TestImageItems::delivery_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("shown"); // a, b, c: placeholder, red, green, none
    // Requests the loader still holds when the script ends, beyond those it held before.
    QTest::addColumn<int>("waiting");

    // "ask L U S": label L asks for address U at size S (96 or 48);
    // "answer U S colour": the cache answers U at S with a picture;
    // "null U S": it answers with a null picture; "destroy L".
    QTest::newRow("two labels one picture")
        << QStringList{"ask a p1 96", "ask b p1 96", "answer p1 96 red"}
        << QStringList{"red", "red", "none"} << 0;
    // Address and size together identify a request: c asked for p1 at 48, so the answer at 96
    // leaves it on the placeholder and still waiting.
    QTest::newRow("another size keeps waiting")
        << QStringList{"ask a p1 96", "ask c p1 48", "answer p1 96 red"}
        << QStringList{"red", "none", "placeholder"} << 1;
    QTest::newRow("the second request wins")
        << QStringList{"ask a p1 96", "ask a p2 96", "answer p1 96 red", "answer p2 96 green"}
        << QStringList{"green", "none", "none"} << 0;
    // Label a has moved on to p2, so the red picture of p1 is dropped. The one request left is the
    // one for p2.
    QTest::newRow("the first answer alone is not shown")
        << QStringList{"ask a p1 96", "ask a p2 96", "answer p1 96 red"}
        << QStringList{"placeholder", "none", "none"} << 1;
    // Deleting b has to withdraw its request as well; otherwise the count would not fall to 0 and
    // the loader would have a dead widget to serve.
    QTest::newRow("a destroyed label gets nothing")
        << QStringList{"ask a p1 96", "ask b p1 96", "destroy b", "answer p1 96 red"}
        << QStringList{"red", "none", "none"} << 0;
    // A null picture does not count as a delivery, so the request stays recorded.
    QTest::newRow("a null picture changes nothing")
        << QStringList{"ask a p1 96", "null p1 96"}
        << QStringList{"placeholder", "none", "none"} << 1;
}

// Plays one script against three fresh labels, then checks their pictures, the waiting count, and
// that deleting the labels withdraws whatever is left.
void TestImageItems::delivery()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, shown);
    QFETCH(int, waiting);

    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    // A QPointer turns null when the script destroys its label, so the checks and the final delete
    // meet a null and not a dangling pointer.
    QMap<QString, QPointer<ImageItem>> items;
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        auto *item = new ImageItem(&row);
        item->setFixedSize(name == QLatin1String("c") ? QSize(48, 48) : kSide);
        layout->addWidget(item);
        items.insert(name, item);
    }
    row.show();
    // The loader serves the whole process. Counting from this number keeps requests of other tests
    // out of the result.
    const int before = loader()->waitingCount();
    const QMap<QString, QColor> colours{{"red", QColor(0xe0, 0x30, 0x30)}, {"green", QColor(0x30, 0xb0, 0x50)}};
    for (const QString &line : script) {
        const QStringList w = line.split(QLatin1Char(' '));
        // value() gives an empty string past the end, which "destroy b" with its two words needs.
        // The result is used for answer and null lines only: in "ask a p1 96" word 2 is the
        // address, and the size is read from word 3 below.
        const QSize size(w.value(2).toInt(), w.value(2).toInt());
        if (w.first() == QLatin1String("ask")) {
            items.value(w.at(1))->setImage(silent(w.at(2)), QSize(w.at(3).toInt(), w.at(3).toInt()));
        } else if (w.first() == QLatin1String("destroy")) {
            delete items.value(w.at(1));
        } else {
            // A null line has no word 3, and the conditional leaves w.at(3) unevaluated for it.
            const QImage image = w.first() == QLatin1String("null") ? QImage() : filled(colours.value(w.at(3)), size);
            answer(silent(w.at(1)), size, image);
            QCoreApplication::processEvents(); // the loader hears the cache queued
        }
    }
    const QStringList names{"a", "b", "c"};
    for (int i = 0; i < names.size(); ++i) {
        ImageItem *item = items.value(names.at(i));
        const QString expected = shown.at(i);
        // For "none" the script is searched and not the picture: a label that still exists and has
        // an ask line of its own fails the row.
        if (!item || expected == QLatin1String("none")) {
            if (expected == QLatin1String("none") && item && script.join(QLatin1Char(' ')).contains(QLatin1String("ask ") + names.at(i)))
                QFAIL(qPrintable(names.at(i) + QLatin1String(" shows something")));
            continue;
        }
        const QImage picture = item->picture().toImage();
        if (expected == QLatin1String("placeholder")) {
            QCOMPARE(picture, placeholderFor(item->size()).toImage());
        } else {
            QVERIFY2(!picture.isNull(), qPrintable(names.at(i)));
            // The centre stands for the whole picture, pixel 48, 48 of 96 by 96, so edges changed
            // by scaling do not matter.
            QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), colours.value(expected));
        }
    }
    QCOMPARE(loader()->waitingCount() - before, waiting);
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("imageitems-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    // Requests that stay recorded go with their labels.
    for (ImageItem *item : qAsConst(items))
        delete item;
    QCOMPARE(loader()->waitingCount(), before);
}

void TestImageItems::twoItemsOfOnePictureFromTheServer()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *first = new ImageItem(&row);
    auto *second = new ImageItem(&row);
    for (ImageItem *item : {first, second}) {
        item->setFixedSize(kSide);
        layout->addWidget(item);
    }
    row.show();
    const QString url = m_fixture.address(benchPath(40));
    first->setImage(url, kSide);
    second->setImage(url, kSide);
    QCOMPARE(first->accessibleDescription(), url);
    // No events have been processed since setImage, so a queued answer cannot have arrived and the
    // placeholder must still be there.
    QCOMPARE(first->picture().toImage(), placeholderFor(kSide).toImage());
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("imageitems-placeholders"));
    // Waits for both labels; with only one of them checked, the comparison below could meet a
    // placeholder on the other.
    QTRY_VERIFY(first->picture().toImage() != placeholderFor(kSide).toImage()
                && second->picture().toImage() != placeholderFor(kSide).toImage());
    QCOMPARE(first->picture().toImage(), second->picture().toImage());
    QCOMPARE(m_fixture.requestsFor(benchPath(40)), 1);
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("imageitems-from-server"));
}

void TestImageItems::theSecondRequestWinsFromTheServer()
{
    ImageItem item;
    item.setFixedSize(kSide);
    item.show();
    const QString first = m_fixture.address(benchPath(41));
    const QString second = m_fixture.address(benchPath(42));
    // The first picture comes last.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::held(QStringLiteral("pictures")).matching(benchPath(41))));
    item.setImage(first, kSide);
    item.setImage(second, kSide);
    // The second picture arrives while the first is held back. Both requests must have reached the
    // server before the release, so that exactly one reply is let go and it is the late one.
    QTRY_VERIFY(!m_answers->answersOf(second).isEmpty());
    QVERIFY(m_fixture.server().waitForRequests(2, QStringLiteral("pictures")));
    QCOMPARE(m_fixture.server().release(), 1);
    QTRY_VERIFY(!m_answers->answersOf(first).isEmpty());
    // The expected image is read from the file named in the second answer and scaled with the
    // kit's function. The late first picture must not have replaced it.
    QPixmap expected(m_answers->answersOf(second).first().path);
    BasePicLabel::scalePixmap(expected, kSide);
    QCOMPARE(item.picture().toImage(), expected.toImage());
}

void TestImageItems::aBlankAddressIsIgnored()
{
    ImageItem item;
    item.setFixedSize(kSide);
    const int before = loader()->waitingCount();
    item.setImage(QStringLiteral("   "), kSide);
    // Not even the placeholder is set for an address of spaces. The avatar below has a picture
    // from the start, so it is compared with that picture instead of with null.
    QVERIFY(item.picture().isNull());
    QCOMPARE(item.accessibleDescription(), QString());
    QCOMPARE(loader()->waitingCount(), before);
    UserAvatar avatar;
    const QImage shown = avatar.picture().toImage();
    avatar.setImage(QString(), kSide);
    QCOMPARE(loader()->waitingCount(), before);
    QCOMPARE(avatar.picture().toImage(), shown);
}

void TestImageItems::anIconIsDrawnInsteadOfThePicture()
{
    ImageItem item;
    item.setFixedSize(kSide);
    QCOMPARE(item.radius(), 8);
    QCOMPARE(item.accessibleName(), QStringLiteral("ImageItem"));
    // The red picture is seen first, so the blue centre later can only come from the icon.
    item.setPixmap(QPixmap::fromImage(filled(Qt::red)));
    item.show();
    QCOMPARE(item.grab().toImage().pixelColor(48, 48), QColor(Qt::red));
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    item.setIcon(QIcon(blue));
    item.setIcon(QIcon()); // a null icon keeps the one set
    const QImage drawn = item.grab().toImage();
    QCOMPARE(drawn.pixelColor(48, 48), QColor(Qt::blue));
    // The rounded corner stays clear.
    QVERIFY(drawn.pixelColor(0, 0) != QColor(Qt::blue));
    WidgetPictures::saveInBothPalettes(&item, QStringLiteral("imageitem-icon"));
}

void TestImageItems::radiusChangesOnlyWhenItDiffers()
{
    ImageItem item;
    QSignalSpy changed(&item, &BasePicLabel::radiusChanged);
    // 8 is the radius an ImageItem starts with, so this call must stay silent; 12 then gives one
    // signal that carries the new value.
    item.setRadius(8);
    QCOMPARE(changed.count(), 0);
    item.setRadius(12);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 12);
    QCOMPARE(item.property("radius").toInt(), 12);
}

void TestImageItems::aLeftReleaseClicks()
{
    ImageItem item;
    item.resize(kSide);
    item.show();
    QSignalSpy clicked(&item, &BasePicLabel::clicked);
    // The right button goes first, while the count is still 0, so a click it caused would show.
    QTest::mouseClick(&item, Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(&item, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestImageItems::avatarDropsAPictureItNoLongerWaitsFor()
{
    UserAvatar avatar;
    avatar.setFixedSize(40, 40);
    avatar.show();
    QCOMPARE(avatar.radius(), 99);
    QVERIFY(!avatar.picture().isNull()); // the default avatar
    WidgetPictures::saveInBothPalettes(&avatar, QStringLiteral("avatar-default"));

    // Asked, then given the default again: the late picture is dropped.
    avatar.setImage(silent(QStringLiteral("avatar")), QSize(40, 40));
    QPixmap defaultAvatar;
    QVERIFY(Utils::getPixFromPathBuffer(QStringLiteral(":/images/defaultUserAvatar.jpg"), defaultAvatar));
    // Setting a pixmap by hand ends the wait for the address asked before. Without that, the red
    // answer below would replace the picture just chosen.
    avatar.setPixmap(defaultAvatar);
    // Scaled only after the avatar was given the full-size picture; from here on it is the
    // expected result of the avatar's own scaling.
    BasePicLabel::scalePixmap(defaultAvatar, QSize(40, 40));
    answer(silent(QStringLiteral("avatar")), QSize(40, 40), filled(Qt::red, QSize(40, 40)));
    QCoreApplication::processEvents();
    QCOMPARE(avatar.picture().toImage(), defaultAvatar.toImage());

    // Asked and waited for: it shows.
    avatar.setImage(silent(QStringLiteral("avatar-2")), QSize(40, 40));
    answer(silent(QStringLiteral("avatar-2")), QSize(40, 40), filled(QColor(0x30, 0xb0, 0x50), QSize(40, 40)));
    QCoreApplication::processEvents();
    QCOMPARE(avatar.picture().toImage().pixelColor(20, 20), QColor(0x30, 0xb0, 0x50));
    WidgetPictures::saveInBothPalettes(&avatar, QStringLiteral("avatar-delivered"));
}

void TestImageItems::avatarRedDot()
{
    QWidget bar;
    bar.resize(80, 60);
    auto *avatar = new UserAvatar(&bar);
    avatar->setGeometry(20, 10, 40, 40);
    bar.show();
    // isHidden tells the dot's own state, while isVisible also needs its ancestors to be shown, so
    // the bar is shown before the dot is tested.
    QVERIFY(avatar->redDot()->isHidden());
    avatar->setIsNeedtips(true);
    QVERIFY(avatar->isNeedtips());
    QVERIFY(avatar->redDot()->isVisible());
    // These figures belong to the 40 by 40 avatar set above; with another size they may differ.
    QCOMPARE(avatar->redDot()->pos(), QPoint(33, -2));
    QCOMPARE(avatar->redDot()->size(), QSize(10, 10));
    WidgetPictures::saveInBothPalettes(&bar, QStringLiteral("avatar-red-dot"));
    avatar->setIsNeedtips(false);
    QVERIFY(avatar->redDot()->isHidden());
}

// Widgets and pixmaps need a full application object, so the guiless main would not do here.
QTEST_MAIN(TestImageItems)
#include "tst_imageitems.moc"
