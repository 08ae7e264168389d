#include "controls/expandabletextedit.h"
#include "controls/expandabletextlabel.h"
#include "widgetpictures.h"

#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

namespace {

constexpr int kEditWidth = 308; // 300 pixels of text per row

// A text of "x" whose advance in `metrics` is `share` rows of `rowWidth`
// (rounded down to whole characters).
QString textOfRows(const QFontMetrics &metrics, double share, int rowWidth)
{
    const int x = metrics.horizontalAdvance(QLatin1Char('x'));
    const int count = qMax(1, int(share * rowWidth / x));
    return QString(count, QLatin1Char('x'));
}

QStringList shownParagraphs(const ExpandableTextEdit &edit)
{
    QString text = edit.document()->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

// The collapsed and expanded layouts of the introduction texts, and the
// change-log label, at fixed widths.
class TestExpandableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editLayout_data();
    void editLayout();
    void editStartsEmpty();
    void editSplitsText();

    void label_data();
    void label();
};

void TestExpandableText::editLayout_data()
{
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("blank");
    QTest::addColumn<QList<double>>("rows"); // each paragraph's advance in rows
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("omitted");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("lastElided");

    using Rows = QList<double>;
    QTest::newRow("collapsed one-row then two-row") << false << 0 << 0 << Rows{0.5, 1.5} << 2 << true << 2 << true;
    QTest::newRow("collapsed three one-row") << false << 0 << 0 << Rows{0.5, 0.5, 0.5} << 2 << true << 2 << false;
    QTest::newRow("collapsed two one-row") << false << 0 << 0 << Rows{0.5, 0.5} << 2 << false << 2 << false;
    QTest::newRow("collapsed first of two rows, alone") << false << 0 << 0 << Rows{1.5} << 2 << false << 1 << false;
    QTest::newRow("collapsed first of two rows, more follow") << false << 0 << 0 << Rows{1.5, 0.5} << 2 << true << 1
                                                             << false;
    QTest::newRow("collapsed first of three rows") << false << 0 << 0 << Rows{2.5} << 2 << true << 1 << true;
    QTest::newRow("collapsed blank area pushes to a second row") << false << 0 << 150 << Rows{0.8} << 2 << false << 1
                                                                << false;
    QTest::newRow("collapsed empty paragraphs skipped") << false << 0 << 0 << Rows{0, 0.5, 0, 0.5} << 2 << true << 2
                                                       << false;
    QTest::newRow("expanded max 4, six rows") << true << 4 << 0 << Rows{5.5} << 4 << true << 1 << true;
    QTest::newRow("expanded max 4, fits") << true << 4 << 0 << Rows{1.5, 0.5} << 3 << false << 2 << false;
    QTest::newRow("expanded max 4, stops at the limit") << true << 4 << 0 << Rows{1.5, 1.5, 0.5} << 4 << true << 2
                                                       << false;
    QTest::newRow("expanded max 4, cut in the second") << true << 4 << 0 << Rows{2.5, 2.5} << 4 << true << 2 << true;
    QTest::newRow("expanded no limit") << true << -1 << 0 << Rows{2.5, 0.5, 3.5} << 8 << false << 3 << false;
    QTest::newRow("expanded no limit, blank area takes a row") << true << -1 << 100 << Rows{0.5, 0.8} << 3 << false
                                                              << 2 << false;
}

void TestExpandableText::editLayout()
{
    QFETCH(bool, expanded);
    QFETCH(int, maxRows);
    QFETCH(int, blank);
    QFETCH(QList<double>, rows);
    QFETCH(int, rowCount);
    QFETCH(bool, omitted);
    QFETCH(int, shown);
    QFETCH(bool, lastElided);

    ExpandableTextEdit edit;
    edit.setFixedWidth(kEditWidth);
    const QFontMetrics metrics(edit.font());
    QList<QString> paragraphs;
    for (double share : rows)
        paragraphs.append(share == 0 ? QString() : textOfRows(metrics, share, kEditWidth - 8));
    edit.setMaxRowCount(maxRows);
    edit.setBlankAreaWidth(blank);
    edit.setIsExpanded(expanded);

    QSignalSpy status(&edit, &ExpandableTextEdit::statusChanged);
    edit.setText(paragraphs);
    const int height = rowCount * metrics.height() + ExpandableTextEdit::kBottomSpace;
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first(), (QVariantList{omitted, expanded, height}));
    QCOMPARE(edit.currentRowCount(), rowCount);
    QCOMPARE(edit.checkIsOmitted(), omitted);
    QCOMPARE(edit.height(), height);
    const QStringList lines = shownParagraphs(edit);
    QCOMPARE(lines.size(), shown);
    QCOMPARE(lines.last().endsWith(QChar(0x2026)), lastElided);
    WidgetPictures::saveInBothPalettes(&edit, QStringLiteral("expandabletextedit-") + QTest::currentDataTag());
}

void TestExpandableText::editStartsEmpty()
{
    ExpandableTextEdit edit({QStringLiteral("one"), QStringLiteral("two")});
    QVERIFY(edit.document()->isEmpty());
    QCOMPARE(edit.currentRowCount(), 0);
    QVERIFY(!edit.isExpanded());
}

void TestExpandableText::editSplitsText()
{
    ExpandableTextEdit edit;
    edit.setFixedWidth(kEditWidth);
    edit.setIsExpanded(true);
    edit.setMaxRowCount(-1);
    edit.setText(QStringLiteral("one\r\n\r\ntwo\u2028three\r\nfour"));
    QCOMPARE(shownParagraphs(edit), (QStringList{"one", "two", "three", "four"}));
}

void TestExpandableText::label_data()
{
    QTest::addColumn<QList<QString>>("paragraphs");
    QTest::addColumn<QList<QString>>("shown");
    QTest::addColumn<bool>("expandButton");

    const QString line = QStringLiteral("abcdefghij");
    QTest::newRow("empty") << QList<QString>{} << QList<QString>{} << false;
    QTest::newRow("one line") << QList<QString>{line} << QList<QString>{line} << false;
    QTest::newRow("exactly two lines") << QList<QString>{line, line} << QList<QString>{line, line} << false;
    QTest::newRow("three lines") << QList<QString>{line, line, line}
                                 << QList<QString>{line, QStringLiteral("abcdefghi\u2026")} << true;
    QTest::newRow("line breaks inside a paragraph") << QList<QString>{line + "\n" + line + "\n" + line}
                                                    << QList<QString>{line, QStringLiteral("abcdefghi\u2026")} << true;
}

void TestExpandableText::label()
{
    QFETCH(QList<QString>, paragraphs);
    QFETCH(QList<QString>, shown);
    QFETCH(bool, expandButton);

    ExpandableTextLabel label;
    label.setFixedWidth(400);
    label.setLineHeight(18);
    label.setText(paragraphs);
    QCOMPARE(label.shownLines(), shown);
    QCOMPARE(label.needShowExpandButton(), expandButton);
    QCOMPARE(label.height(), 18 * int(shown.size()));
    WidgetPictures::saveInBothPalettes(&label, QStringLiteral("expandabletextlabel-") + QTest::currentDataTag());
}

QTEST_MAIN(TestExpandableText)
#include "tst_expandabletext.moc"
