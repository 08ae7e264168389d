#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/customprogressbar.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QImage>
#include <QProgressBar>
#include <QtTest>

using Rvk::Gui::DGuiApplicationHelper;

namespace {

QImage paintedAt(QProgressBar &bar, int value, const QSize &size)
{
    bar.setRange(0, 100);
    bar.setTextVisible(false);
    bar.setFixedSize(size);
    bar.setValue(value);
    return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// `over` under the ink at 0.6.
QColor underInk(const QColor &over, const QColor &ink)
{
    const auto mix = [](int below, int above) { return qRound(0.4 * below + 0.6 * above); };
    return QColor(mix(over.red(), ink.red()), mix(over.green(), ink.green()), mix(over.blue(), ink.blue()));
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString text(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}

} // namespace

// The bar of one star value: its filled part is the window's ink at 0.6
// over the style's groove, whatever the accent; an empty bar is the groove.
class TestCustomProgressBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void ends_data();
    void ends();
};

void TestCustomProgressBar::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestCustomProgressBar::cleanup()
{
    DGuiApplicationHelper::instance()->setPaletteType(DGuiApplicationHelper::LightType);
}

void TestCustomProgressBar::ends_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("precise");
    const int light = DGuiApplicationHelper::LightType;
    const int dark = DGuiApplicationHelper::DarkType;
    QTest::newRow("light, the card's 90 x 2") << light << QSize(90, 2) << false;
    QTest::newRow("light, 120 x 10") << light << QSize(120, 10) << true;
    QTest::newRow("dark, the card's 90 x 2") << dark << QSize(90, 2) << false;
    QTest::newRow("dark, 120 x 10") << dark << QSize(120, 10) << true;
}

void TestCustomProgressBar::ends()
{
    QFETCH(int, palette);
    QFETCH(QSize, size);
    QFETCH(bool, precise);
    DGuiApplicationHelper::instance()->setPaletteType(DGuiApplicationHelper::ColorType(palette));
    QCoreApplication::sendPostedEvents();
    const bool dark = palette == DGuiApplicationHelper::DarkType;
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);

    CustomProgressBar bar;
    QProgressBar plain;
    const QImage empty = paintedAt(bar, 0, size);
    const QImage groove = paintedAt(plain, 0, size);
    const QImage full = paintedAt(bar, 100, size);
    const QImage accent = paintedAt(plain, 100, size);
    const QString name = QStringLiteral("customprogressbar-%1x%2-%3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    QVERIFY(!WidgetPictures::save(&bar, name + QStringLiteral("-full")).isEmpty());

    // At its minimum: nothing but what the style paints for any empty bar.
    QCOMPARE(empty, groove);
    // At its maximum: the ink at 0.6 over the groove from one end to the
    // other (the style's outline aside), never the accent. The card's thin
    // bar is mostly outline: there the ink shows as a clear step towards it.
    const int y = size.height() / 2;
    for (int x = 3; x < size.width() - 3; ++x) {
        const QColor painted = full.pixelColor(x, y);
        const QColor below = groove.pixelColor(x, y);
        const QString where = QStringLiteral("(%1, %2): %3 over %4").arg(x).arg(y).arg(text(painted), text(below));
        if (precise) {
            QVERIFY2(near(painted, underInk(below, ink), 10), qPrintable(where));
        } else {
            const qreal towardsInk = qreal(painted.red() - below.red()) / (ink.red() - below.red());
            QVERIFY2(towardsInk >= 0.15, qPrintable(where));
        }
    }
    QVERIFY(full != accent);
}

QTEST_MAIN(TestCustomProgressBar)
#include "tst_customprogressbar.moc"
