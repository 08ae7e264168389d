#include "picturefixture.h"

#include "widgetpictures.h"

#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/custompushbutton.h"
#include "controls/imageitem.h"
#include "controls/picasynloading.h"
#include "controls/tiplabels.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>

namespace {

const QSize kPicture(96, 96);
constexpr int kCards = 20;
constexpr int kColumns = 5;

// A picture card as the card pages build it from the kit: the picture, the
// name, two lines of description, the advertisement mark and a button.
QWidget *makeCard(const QString &url, int n, QWidget *parent)
{
    auto *card = new QWidget(parent);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(6);
    auto *picture = new ImageItem(card);
    picture->setFixedSize(kPicture);
    picture->setImage(url, kPicture);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto *name = new ApplicationTextLabel(QStringLiteral("Application number %1 with a long name").arg(n), card);
    layout->addWidget(name);
    auto *description = new AutoWrapedTextLabel(card);
    description->setText(QStringLiteral("A short description of what application %1 does, long enough to take "
                                         "more than the two lines a card gives it.")
                             .arg(n));
    layout->addWidget(description);
    auto *row = new QHBoxLayout;
    row->addWidget(new AdsWatermarkLabel(card));
    row->addStretch(1);
    auto *install = new CustomPushButton(QStringLiteral("Install"), card);
    install->setFixedSize(72, 28);
    row->addWidget(install);
    layout->addLayout(row);
    return card;
}

} // namespace

// What a page of 20 picture cards costs: building its widgets, laying them
// out, asking for the 20 pictures of the store-server stand-in and showing
// them, up to the first paint of the whole page. The first page downloads
// its pictures; later pages find them in the picture cache's folder, as a
// page that is opened again does. Prints the figures (a page from the cache
// is meant to take under 50 ms where no sanitizer slows the build); only a
// page that never fills fails it.
class BenchPictureCards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pageOfTwentyCards();

private:
    struct Phases
    {
        double built = 0; // widgets made, laid out and shown
        double filled = 0; // every card shows its picture
        double painted = 0; // the whole page painted once: the page's figure
    };
    // Builds, lays out and shows the page, waits until every card shows its
    // picture and paints it once; milliseconds from the start, or a painted
    // figure below 0 when the pictures did not come.
    Phases buildPage(std::unique_ptr<QWidget> &page, int firstPicture);

    PictureFixture m_fixture;
    QTemporaryDir m_data;
};

void BenchPictureCards::initTestCase()
{
    QVERIFY(m_data.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    ImageManager *cache = CSingleton<ImageManager>::getInstace();
    cache->downloadManager()->setDispatchIntervalMs(kTestDispatchMs);
    QVERIFY(CSingleton<picAsynLoading>::getInstace());
}

void BenchPictureCards::cleanupTestCase()
{
    CSingleton<ImageManager>::destroyInstance();
}

BenchPictureCards::Phases BenchPictureCards::buildPage(std::unique_ptr<QWidget> &page, int firstPicture)
{
    Phases phases;
    picAsynLoading *loader = CSingleton<picAsynLoading>::getInstace();
    QElapsedTimer clock;
    clock.start();
    page = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(page.get());
    grid->setSpacing(20);
    for (int i = 0; i < kCards; ++i)
        grid->addWidget(makeCard(m_fixture.address(benchPath(firstPicture + i)), i, page.get()), i / kColumns, i % kColumns);
    page->resize(1200, 900);
    page->show();
    grid->activate();
    phases.built = clock.nsecsElapsed() / 1e6;
    if (!runUntil([loader] { return loader->waitingCount() == 0; }, 60000)) {
        phases.painted = -1;
        return phases;
    }
    phases.filled = clock.nsecsElapsed() / 1e6;
    page->grab();
    phases.painted = clock.nsecsElapsed() / 1e6;
    return phases;
}

void BenchPictureCards::pageOfTwentyCards()
{
    std::unique_ptr<QWidget> page;
    const double cold = buildPage(page, 100).painted;
    QVERIFY(cold >= 0);
    WidgetPictures::saveInBothPalettes(page.get(), QStringLiteral("picturecards-page"));
    const auto images = page->findChildren<ImageItem *>();
    QCOMPARE(images.size(), kCards);

    QList<double> warm;
    QList<double> built;
    QList<double> filled;
    for (int run = 0; run < 15; ++run) {
        page.reset();
        const Phases took = buildPage(page, 100);
        QVERIFY(took.painted >= 0);
        warm.append(took.painted);
        built.append(took.built);
        filled.append(took.filled);
    }
    const auto median = [](QList<double> figures) {
        std::sort(figures.begin(), figures.end());
        return figures.at(figures.size() / 2);
    };
    std::sort(warm.begin(), warm.end());
    const double pageFigure = median(warm);
    qInfo("page of %d picture cards: first page with downloads %.1f ms; from the picture cache: median %.1f ms "
          "(built and laid out %.1f, pictures shown %.1f), best %.1f ms, worst %.1f ms",
          kCards, cold, pageFigure, median(built), median(filled), warm.first(), warm.last());
    QCOMPARE(m_fixture.requestsFor(benchPath(100)), 1);
}

QTEST_MAIN(BenchPictureCards)
#include "bench_picturecards.moc"
