/*
 * Drives picture labels through the process-wide loader and picture cache against a local store
 * server, and checks what each label ends up showing. A label asks with setImage and counts as
 * waiting in the loader; the cache's download manager fetches the picture, and the answer comes
 * back to the label through the loader. Loader, cache and answer record live for the whole run, so
 * a label left alive would still be counted in the next test. The server alone is reset before
 * each test.
 */
#include "picturefixture.h"

#include "widgetpictures.h"

#include "controls/basepiclabel.h"
#include "controls/picasynloading.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QtTest>

namespace {

const QSize kSide(96, 96);

// A picture label that paints what it was handed over its whole face.
class ShownLabel : public BasePicLabel
{
public:
    explicit ShownLabel(QWidget *parent = nullptr)
        : BasePicLabel(parent)
    {
        setFixedSize(kSide);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        BasePicLabel::paintEvent(event);
        QPainter painter(this);
        // The opaque fill hides what the base class painted, so a label without a picture is saved
        // as a plain grey square.
        painter.fillRect(rect(), QColor(0xe8, 0xe8, 0xe8));
        if (!m_pixmap.isNull())
            painter.drawPixmap(rect(), m_pixmap);
    }
};

// Puts a stored file through the labels' own static scaling, which gives an expected image that
// can be compared pixel by pixel with a label's picture.
QImage scaledForLabel(const QString &path)
{
    QPixmap pixmap(path);
    BasePicLabel::scalePixmap(pixmap, kSide);
    return pixmap.toImage();
}

} // namespace

// Picture labels through the process's picture loader and cache, whose
// folder lies in a temporary data folder, against the store-server stand-in.
// Each state checked is kept as a picture of the widgets.
class TestPictureLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void twoLabelsOfOnePictureMakeOneRequest();
    void aLabelShowsTheLastPictureItAskedFor();
    void aDestroyedLabelGetsNothing();
    void aResourceIsAnsweredWithoutRequest();
    void aPictureThatNeverComesLeavesWhatTheLabelShows();

private:
    picAsynLoading *loader() { return CSingleton<picAsynLoading>::getInstace(); }

    PictureFixture m_fixture;
    QTemporaryDir m_data;
    ImageManager *m_cache = nullptr;
    std::unique_ptr<CacheRecord> m_answers;
};

void TestPictureLabels::initTestCase()
{
    QVERIFY(m_data.isValid());
    // Has to be set before the cache singleton is first asked for: the check of its picture
    // directory below fails if the folder was settled earlier.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    m_cache = CSingleton<ImageManager>::getInstace();
    QVERIFY(m_cache->pictureDirectory().startsWith(m_data.path()));
    m_cache->downloadManager()->setDispatchIntervalMs(kTestDispatchMs);
    m_cache->downloadManager()->setTimeoutMs(5000);
    // After the loader, so that the loader has heard of an answer once this record has.
    QVERIFY(loader());
    m_answers = std::make_unique<CacheRecord>();
    m_answers->follow(m_cache);
}

void TestPictureLabels::init()
{
    QVERIFY(m_fixture.server().reset());
}

void TestPictureLabels::cleanupTestCase()
{
    // The record follows the cache, so it goes first, while the cache still exists.
    m_answers.reset();
    CSingleton<ImageManager>::destroyInstance();
}

void TestPictureLabels::twoLabelsOfOnePictureMakeOneRequest()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *first = new ShownLabel(&row);
    auto *second = new ShownLabel(&row);
    layout->addWidget(first);
    layout->addWidget(second);
    row.show();
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("labels-waiting"));

    const QString url = m_fixture.address(benchPath(10));
    first->setImage(url, kSide);
    second->setImage(url, kSide);
    // Two labels wait on one address: the loader counts labels, not requests. The request count
    // further down must still be 1.
    QCOMPARE(loader()->waitingCount(), 2);
    QTRY_VERIFY(!first->picture().isNull() && !second->picture().isNull());
    QCOMPARE(loader()->waitingCount(), 0);
    QCOMPARE(first->picture().toImage(), second->picture().toImage());
    QCOMPARE(m_fixture.requestsFor(benchPath(10)), 1);
    WidgetPictures::save(&row, QStringLiteral("labels-one-picture-twice"));
}

void TestPictureLabels::aLabelShowsTheLastPictureItAskedFor()
{
    ShownLabel label;
    label.show();
    const QString first = m_fixture.address(benchPath(20));
    const QString second = m_fixture.address(benchPath(21));
    // The first picture comes last.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::held(QStringLiteral("pictures")).matching(benchPath(20))));
    label.setImage(first, kSide);
    label.setImage(second, kSide);
    QTRY_VERIFY(!m_answers->answersOf(second).isEmpty());
    // Both requests must have reached the server before the release. Had the first not arrived
    // yet, there would be nothing to let go and release() would not return 1.
    QVERIFY(m_fixture.server().waitForRequests(2, QStringLiteral("pictures")));
    QCOMPARE(m_fixture.server().release(), 1);
    QTRY_VERIFY(!m_answers->answersOf(first).isEmpty());
    // The loader hears of an answer before the record does, so by now it has already dealt with
    // the late first picture, and the label must still show the second.
    QCOMPARE(label.picture().toImage(), scaledForLabel(m_answers->answersOf(second).first().path));
    // Guards the comparison above: if both pictures scaled to the same image, it could not tell
    // which one is shown.
    QVERIFY(label.picture().toImage() != scaledForLabel(m_answers->answersOf(first).first().path));
    WidgetPictures::save(&label, QStringLiteral("label-last-request"));
}

void TestPictureLabels::aDestroyedLabelGetsNothing()
{
    const QString url = m_fixture.address(benchPath(30));
    // The 200 ms delay keeps the answer away until the label has been deleted.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::delay(QStringLiteral("pictures"), 200).matching(benchPath(30))));
    auto *label = new ShownLabel;
    label->setImage(url, kSide);
    QCOMPARE(loader()->waitingCount(), 1);
    delete label;
    QCOMPARE(loader()->waitingCount(), 0);
    // The answer comes and reaches nobody.
    QTRY_VERIFY(!m_answers->answersOf(url).isEmpty());
    QCOMPARE(loader()->waitingCount(), 0);
}

void TestPictureLabels::aResourceIsAnsweredWithoutRequest()
{
    ShownLabel label;
    label.show();
    label.setImage(QStringLiteral(":/images/error.svg"), kSide);
    QTRY_VERIFY(!label.picture().isNull());
    // Counts from the reset in init(); the requests of earlier tests must not show up here.
    QVERIFY(m_fixture.server().requests().isEmpty());
    WidgetPictures::save(&label, QStringLiteral("label-resource"));
}

void TestPictureLabels::aPictureThatNeverComesLeavesWhatTheLabelShows()
{
    ShownLabel label;
    label.show();
    QPixmap placeholder(kSide);
    placeholder.fill(QColor(0x3d, 0x7e, 0xd8));
    label.setPixmap(placeholder);
    // Taken before the request, so that the comparison at the end is with the placeholder as the
    // label itself holds it.
    const QImage shown = label.picture().toImage();
    PoolRecord pool;
    pool.follow(m_cache->downloadManager());
    const QString url = m_fixture.address(QStringLiteral("/pictures/special/broken/label.png"));
    label.setImage(url, kSide);
    // Giving up takes several tries, hence a longer wait than the five seconds QTRY_COMPARE
    // allows.
    QTRY_COMPARE_WITH_TIMEOUT(pool.givenUp.size(), 1, 10000);
    QCOMPARE(label.picture().toImage(), shown);
    QCOMPARE(loader()->waitingCount(), 1); // until it asks again or goes
    WidgetPictures::save(&label, QStringLiteral("label-placeholder-kept"));
}

QTEST_MAIN(TestPictureLabels)
#include "tst_picturelabels.moc"
