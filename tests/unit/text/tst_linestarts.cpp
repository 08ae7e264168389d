/*
 * Checks the offsets that getShowLinesWithStarts reports for the lines of a fitted text, counted
 * in UTF-16 units. A row gives the width in characters, which the test turns into pixels with the
 * metrics it also uses for fitting, so the expected cuts do not hang on one font's sizes. The
 * lines are then compared with getCurrentShowList and read back from the text at their offsets.
 */
#include "display/utils_display.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QtTest>

// Where each line of a fitted text begins: the lines are those of the
// expanded fitting, and a line break between two lines is in neither.
class TestLineStarts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void starts_data();
    void starts();
};

void TestLineStarts::starts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width"); // in characters of "x"
    QTest::addColumn<QList<qsizetype>>("starts");

    QTest::newRow("empty") << QString() << 20 << QList<qsizetype>();
    QTest::newRow("one line") << QStringLiteral("abc") << 20 << QList<qsizetype>{0};
    // The breaks stand at 2, 5 and 6. The third line is empty and starts at 6, where the last
    // break is.
    QTest::newRow("line feeds") << QStringLiteral("ab\ncd\n\nef") << 20 << QList<qsizetype>{0, 3, 6, 7};
    QTest::newRow("carriage return and line feed leave an empty line")
        << QStringLiteral("ab\r\ncd") << 20 << QList<qsizetype>{0, 3, 4};
    QTest::newRow("a break at the end leaves an empty last line") << QStringLiteral("ab\n") << 20
                                                                  << QList<qsizetype>{0, 3};
    // Four "x" would fill the width exactly, which is already too wide, so each full line holds
    // three.
    QTest::newRow("cut at the width") << QStringLiteral("xxxxxxxxxx") << 4 << QList<qsizetype>{0, 3, 6, 9};
    QTest::newRow("cut at the width, then a break") << QStringLiteral("xxxxxx\nxx") << 4
                                                    << QList<qsizetype>{0, 3, 7};
    // An emoji of two units is never cut in two.
    QTest::newRow("emoji") << QStringLiteral("x\U0001F600\nx") << 20 << QList<qsizetype>{0, 4};
}

void TestLineStarts::starts()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QList<qsizetype>, starts);
    QFont font;
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const int pixels = metrics.horizontalAdvance(QString(width, QLatin1Char('x')));
    QList<QString> lines;
    QList<qsizetype> found;
    Utils::getShowLinesWithStarts(text, metrics, pixels, lines, found);
    QCOMPARE(found, starts);
    QList<QString> fitted;
    Utils::getCurrentShowList(text, true, metrics, pixels, fitted, false, 0, 0);
    QCOMPARE(lines, fitted);
    // An offset that is off by one, or a line that took in a break, fails here.
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(text.mid(found.at(i), lines.at(i).size()), lines.at(i));
}

// Fonts and their metrics need a running GUI application, so the guiless main would not do.
QTEST_MAIN(TestLineStarts)
#include "tst_linestarts.moc"
