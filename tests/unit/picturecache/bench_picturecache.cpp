#include "picturefixture.h"

#include "controls/basepiclabel.h"
#include "controls/picasynloading.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QtTest>

#include <algorithm>

namespace {

const QSize kSide(96, 96);
constexpr int kPictures = 200; // as many as the stand-in draws

} // namespace

// What a picture costs: a cache hit from asking to the answer on the asking
// thread, and 200 distinct pictures from the store-server stand-in through the
// pool into labels. Prints the figures (a hit is meant to take under 1 ms
// where no sanitizer slows the build); only a wrong answer fails it.
class BenchPictureCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cacheHit();
    void cacheHitFigures();
    void twoHundredPicturesIntoLabels();

private:
    QString freshFolder(const QString &name);

    PictureFixture m_fixture;
    int m_runs = 0;
};

void BenchPictureCache::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

QString BenchPictureCache::freshFolder(const QString &name)
{
    // The benchmark runs a function more than once: each run starts empty.
    return m_fixture.folder(QStringLiteral("%1-%2").arg(name).arg(++m_runs));
}

// A cache whose one picture is stored already, and a way to ask for it and
// wait for the answer.
struct WarmCache
{
    explicit WarmCache(const QString &folder, const QString &url)
        : cache(folder, PictureFixture::makePool(folder).release())
        , url(url)
    {
        QObject::connect(&cache, &ImageManager::sigDownloadImageFinished, &context, [this] { ++answers; },
                         Qt::QueuedConnection);
    }
    bool hit()
    {
        const int before = answers;
        cache.downloadImageUrl(url, kSide);
        return runUntil([this, before] { return answers > before; }, 10000);
    }

    ImageManager cache;
    QObject context;
    QString url;
    int answers = 0;
};

void BenchPictureCache::cacheHit()
{
    WarmCache warm(freshFolder(QStringLiteral("hit")), m_fixture.address(benchPath(0)));
    QVERIFY(warm.hit()); // downloads it
    QBENCHMARK {
        QVERIFY(warm.hit());
    }
}

void BenchPictureCache::cacheHitFigures()
{
    QVERIFY(m_fixture.server().clearRequests());
    WarmCache warm(freshFolder(QStringLiteral("figures")), m_fixture.address(benchPath(0)));
    QVERIFY(warm.hit());
    QList<qint64> times;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(warm.hit());
        times.append(clock.nsecsElapsed());
    }
    std::sort(times.begin(), times.end());
    const double median = times.at(times.size() / 2) / 1000.0;
    qInfo("cache hit of a 96x96 picture: median %.0f us, 90th percentile %.0f us, worst %.0f us", median,
          times.at(times.size() * 9 / 10) / 1000.0, times.last() / 1000.0);
    QCOMPARE(m_fixture.requestsFor(benchPath(0)), 1);
}

void BenchPictureCache::twoHundredPicturesIntoLabels()
{
    QVERIFY(m_fixture.server().clearRequests());
    const QString folder = freshFolder(QStringLiteral("cold"));
    ImageManager cache(folder, PictureFixture::makePool(folder).release());
    picAsynLoading loader(&cache);
    QList<BasePicLabel *> labels;
    QWidget page;
    for (int i = 0; i < kPictures; ++i) {
        auto *label = new BasePicLabel(&page);
        label->setFixedSize(kSide);
        labels.append(label);
    }
    const auto allShown = [&labels] {
        return std::all_of(labels.cbegin(), labels.cend(), [](const BasePicLabel *label) { return !label->picture().isNull(); });
    };

    QElapsedTimer clock;
    QBENCHMARK_ONCE {
        clock.start();
        for (int i = 0; i < labels.size(); ++i)
            loader.getImageData(m_fixture.address(benchPath(i)), labels.at(i), kSide);
        QVERIFY(runUntil(allShown, 60000));
    }
    const double total = clock.nsecsElapsed() / 1e6;
    qInfo("%lld distinct pictures through the pool into labels: %.0f ms, %.2f ms a picture",
          qlonglong(labels.size()), total, total / labels.size());
    QCOMPARE(loader.waitingCount(), 0);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("pictures")).size(), labels.size());
}

QTEST_MAIN(BenchPictureCache)
#include "bench_picturecache.moc"
