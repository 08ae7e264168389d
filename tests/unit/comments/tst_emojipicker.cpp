/*
 * Clicks through the emoji button, its pop-up and the grid, then checks which text an editor hands
 * on for posting. A click on a grid cell becomes the view's signal with an EmojiData record, then
 * the dialog's signal, which the owner connects to an editor; the dialog also puts the record in
 * its recent section, while the manager keeps a recent list of its own. The fixture is set up
 * once, but init() and cleanup() start and stop the manager around each test and data row, so
 * m_manager is usable just in between.
 */
#include "seedemojis.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/commentedittext.h"
#include "controls/comments/commentemojis.h"
#include "controls/comments/emojilistview.h"
#include "controls/comments/insertemojibutton.h"
#include "display/utils_display.h"

#include <QHelpEvent>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

using StoreService::EmojiData;

namespace {

QStringList idsOf(const QList<EmojiData> &list)
{
    QStringList ids;
    for (const EmojiData &emoji : list)
        ids.append(emoji.id);
    return ids;
}

// Reads the records back from the view's model under the default display role, so it lists what
// the grid holds, which can be fewer than the section's records().
QStringList shownIds(const EmojiListView *view)
{
    QStringList ids;
    for (int row = 0; row < view->emojiModel()->rowCount(); ++row)
        ids.append(view->emojiModel()->index(row, 0).data().value<EmojiData>().id);
    return ids;
}

// "&#1F0nn;" of the n-th seed emoji.
QString seedId(int n)
{
    // n counts from 1 and is written in upper-case hexadecimal: 1 gives &#1F001; and 11 gives
    // &#1F00B;.
    return QStringLiteral("&#%1;").arg(QString::number(0x1F000 + n, 16).toUpper());
}

void clickCell(EmojiListView *view, int row)
{
    // Item views put their layout off until the event loop runs; without this call visualRect()
    // could return an outdated or empty cell.
    view->doItemsLayout();
    const QRect cell = view->visualRect(view->emojiModel()->index(row, 0));
    // A failure returns from this helper only: the test is marked as failed, yet its caller goes
    // on.
    QVERIFY2(cell.isValid(), "the cell is laid out");
    // visualRect() is in viewport coordinates, and the viewport is the widget that receives the
    // mouse.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

} // namespace

// The emoji picker over the built-in catalogue (the server's refresh fails):
// the button, its pop-up's two sections, picks, tool tips; and what an
// editor posts once emojis are in it.
class TestEmojiPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void gridHeightFollowsTheCount_data();
    void gridHeightFollowsTheCount();
    void buttonOpensOnALeftRelease_data();
    void buttonOpensOnALeftRelease();
    void firstPickShowsRecentUse();
    void recentUseShowsTheTenLatest();
    void pickedRecordsOwnNoPicture();
    void missingPictureGivesAnEmptyCellThatClicks();
    void toolTipFollowsTheTerritory_data();
    void toolTipFollowsTheTerritory();
    void postTextIsTheTypedText_data();
    void postTextIsTheTypedText();
    void pickedEmojisArePostedAsIds();
    void looks();

private:
    EmojiFixture m_fixture;
    EmojiManager *m_manager = nullptr;
};

void TestEmojiPicker::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

void TestEmojiPicker::init()
{
    m_manager = startSeedEmojis(m_fixture);
    QVERIFY(m_manager);
    // The default locale belongs to the whole process, and the tool tip test changes it without
    // restoring it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestEmojiPicker::cleanup()
{
    stopSeedEmojis(m_fixture);
    m_manager = nullptr;
}

void TestEmojiPicker::gridHeightFollowsTheCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("hidden");
    // -1 sets no maximum. The height is 30 for each row of ten cells plus 4: 11 emojis take two
    // rows, 2 * 30 + 4 = 64, and 103 take eleven, 334. An empty section keeps the 4 but is hidden.
    QTest::newRow("none hides the section") << 0 << -1 << 0 << 4 << true;
    QTest::newRow("one row of one") << 1 << -1 << 1 << 34 << false;
    QTest::newRow("a full row") << 10 << -1 << 10 << 34 << false;
    QTest::newRow("eleven take two rows") << 11 << -1 << 11 << 64 << false;
    QTest::newRow("the whole seed") << 103 << -1 << 103 << 334 << false;
    QTest::newRow("eleven under a maximum of ten") << 11 << 10 << 10 << 34 << false;
}

void TestEmojiPicker::gridHeightFollowsTheCount()
{
    QFETCH(int, count);
    QFETCH(int, maximum);
    QFETCH(int, shown);
    QFETCH(int, height);
    QFETCH(bool, hidden);
    SelectEmojiWidget section;
    section.setData(QStringLiteral("All emojis"), m_manager->getAllEmojiDatas().mid(0, count), maximum,
                    SelectEmojiWidget::AllEmojis);
    QCOMPARE(section.listView()->emojiModel()->rowCount(), shown);
    QCOMPARE(section.listView()->height(), height);
    QCOMPARE(section.isHidden(), hidden);
    // The maximum limits the grid, not the section: in the last row of the table ten cells are
    // shown while records() still holds eleven.
    QCOMPARE(section.records().size(), count);
}

void TestEmojiPicker::buttonOpensOnALeftRelease_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left, released on it") << "left" << "inside" << true;
    QTest::newRow("left, released off it") << "left" << "outside" << false;
    QTest::newRow("right") << "right" << "inside" << false;
}

void TestEmojiPicker::buttonOpensOnALeftRelease()
{
    QFETCH(QString, button);
    QFETCH(QString, release);
    QFETCH(bool, opens);
    QWidget window;
    window.resize(200, 100);
    auto *emojiButton = new InsertEmojiButton(&window);
    emojiButton->move(20, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(emojiButton, &CustomIconButton::clicked);
    const Qt::MouseButton which = WidgetKit::buttonNamed(button);
    QTest::mousePress(emojiButton, which, Qt::NoModifier, emojiButton->rect().center());
    QCOMPARE(emojiButton->isPressed(), which == Qt::LeftButton);
    // Returns at once: the pop-up runs in this loop, not one of its own.
    QTest::mouseRelease(emojiButton, which, Qt::NoModifier, WidgetKit::placeNamed(emojiButton, release));
    QVERIFY(!emojiButton->isPressed());
    QCOMPARE(emojiButton->dialog()->isVisible(), opens);
    // The button opens its pop-up without emitting clicked(), so a listener on that signal learns
    // nothing of it.
    QCOMPARE(clicked.size(), 0);
    if (opens) {
        QCOMPARE(emojiButton->dialog()->size(), QSize(328, 247));
        QCOMPARE(emojiButton->popupPosition(), emojiButton->mapToGlobal(QPoint(4, 29)));
        emojiButton->dialog()->hide();
    }
}

void TestEmojiPicker::firstPickShowsRecentUse()
{
    InsertEmojiButton button;
    SelectEmojiDialog *dialog = button.dialog();
    QVERIFY(dialog->recentSection()->isHidden());
    QCOMPARE(dialog->allSection()->title(), QStringLiteral("All emojis"));
    QCOMPARE(dialog->allSection()->listView()->emojiModel()->rowCount(), EmojiFixture::kSeedCount);
    QCOMPARE(dialog->allSection()->listView()->height(), 334);
    dialog->popup(button.popupPosition());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The fixed pop-up scrolls its content; the grid shows all its rows,
    // ten to a row.
    QVERIFY(dialog->scrollArea()->verticalScrollBar()->maximum() > 0);
    EmojiListView *grid = dialog->allSection()->listView();
    grid->doItemsLayout();
    const auto cell = [grid](int row) { return grid->visualRect(grid->emojiModel()->index(row, 0)); };
    QCOMPARE(cell(9).top(), cell(0).top());
    QCOMPARE(cell(10).top(), cell(0).top() + 30);
    // Cell 102 is the last of 103, in the eleventh row and third column. Its edges lie inside the
    // viewport, so the grid itself never has to scroll and the outer scroll area does.
    QVERIFY2(cell(102).bottom() < grid->viewport()->height(), qPrintable(QString::number(cell(102).bottom())));
    QVERIFY(cell(102).right() < grid->viewport()->width());

    QSignalSpy picked(dialog, &SelectEmojiDialog::sigSelectEmoji);
    clickCell(dialog->allSection()->listView(), 2);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().value<EmojiData>().id, QStringLiteral("&#1F003;"));
    QVERIFY(!dialog->recentSection()->isHidden());
    QCOMPARE(dialog->recentSection()->title(), QStringLiteral("Recent use"));
    QCOMPARE(shownIds(dialog->recentSection()->listView()), QStringList{QStringLiteral("&#1F003;")});
    // The owner hides it.
    QVERIFY(dialog->isVisible());
    // The section has changed by the end of the click, but the manager's list may lag behind it,
    // hence the retry.
    QTRY_COMPARE(idsOf(m_manager->getRecentUsedEmojis()), QStringList{QStringLiteral("&#1F003;")});
    dialog->hide();
}

void TestEmojiPicker::recentUseShowsTheTenLatest()
{
    InsertEmojiButton button;
    SelectEmojiDialog *dialog = button.dialog();
    EmojiListView *all = dialog->allSection()->listView();
    dialog->popup(button.popupPosition());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QStringList latest;
    for (int row = 0; row < 11; ++row) {
        clickCell(all, row);
        // Newest first: after the loop latest runs from seed 11 down to seed 1, so mid(0, 10)
        // drops seed 1, the oldest pick.
        latest.prepend(seedId(row + 1));
    }
    SelectEmojiWidget *recent = dialog->recentSection();
    QCOMPARE(shownIds(recent->listView()), latest.mid(0, 10));
    QCOMPARE(recent->records().size(), 11);
    QCOMPARE(recent->listView()->height(), 34);
    // A pick already shown moves to the front, once.
    clickCell(recent->listView(), 4);
    // Index 4 of latest is seed 7, the fifth newest. After the click the order is 7, 11, 10, 9, 8,
    // 6 and on down to 2.
    QCOMPARE(shownIds(recent->listView()).first(), latest.at(4));
    QCOMPARE(shownIds(recent->listView()).count(latest.at(4)), 1);
    QCOMPARE(recent->records().size(), 11);
    // The catalogue's own list, updated on its thread, ends the same.
    QTRY_COMPARE(idsOf(m_manager->getRecentUsedEmojis()), shownIds(recent->listView()));
    dialog->hide();

    // A pop-up made now starts from the catalogue's list.
    InsertEmojiButton second;
    // The manager's list matched the ten shown ids above, so a new pop-up begins with ten, where
    // the first one still has eleven records.
    QCOMPARE(shownIds(second.dialog()->recentSection()->listView()).size(), 10);
    QCOMPARE(shownIds(second.dialog()->recentSection()->listView()).first(), latest.at(4));
}

void TestEmojiPicker::pickedRecordsOwnNoPicture()
{
    // A record that left the grid stays whole after the grid is refilled.
    EmojiListView view;
    view.resize(300, 100);
    view.setData(m_manager->getAllEmojiDatas().mid(0, 3));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy picked(&view, &EmojiListView::sigSelectEmoji);
    clickCell(&view, 1);
    QCOMPARE(picked.size(), 1);
    const EmojiData record = picked.first().first().value<EmojiData>();
    view.setData(m_manager->getAllEmojiDatas().mid(3, 3));
    QCOMPARE(record.id, QStringLiteral("&#1F002;"));
    QCOMPARE(record.file_path, QStringLiteral(":/images/02.png"));
    // The record carries the path of its picture, not the picture, and the path still loads. The
    // pixmaps sit in the model under the decoration role, where the refilled grid has new ones.
    QVERIFY(!QPixmap(record.file_path).isNull());
    QVERIFY(!view.emojiModel()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
}

void TestEmojiPicker::missingPictureGivesAnEmptyCellThatClicks()
{
    EmojiData gone;
    gone.id = QStringLiteral("&#1F0FF;");
    gone.file_path = QStringLiteral("/nonexistent/picture.png");
    EmojiData notAPicture = gone;
    notAPicture.id = QStringLiteral("&#1F0FE;");
    // This test's own source file: it exists and can be read, but is no picture, unlike the first
    // path, where there is nothing to open.
    notAPicture.file_path = QFINDTESTDATA("tst_emojipicker.cpp");
    EmojiListView view;
    view.resize(300, 100);
    view.setData({gone, notAPicture});
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.emojiModel()->index(0, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(view.emojiModel()->index(1, 0).data(Qt::DecorationRole).isNull());
    QSignalSpy picked(&view, &EmojiListView::sigSelectEmoji);
    clickCell(&view, 1);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.first().first().value<EmojiData>().id, notAPicture.id);
}

void TestEmojiPicker::toolTipFollowsTheTerritory_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("tip");
    QTest::newRow("en_US, the first seed emoji") << QLocale(QLocale::English, QLocale::UnitedStates) << 0
                                                 << QStringLiteral("Smile");
    QTest::newRow("zh_CN, the first seed emoji") << QLocale(QLocale::Chinese, QLocale::China) << 0
                                                 << QStringLiteral("微笑");
    QTest::newRow("zh_TW") << QLocale(QLocale::Chinese, QLocale::Taiwan) << 0 << QStringLiteral("微笑");
    // The territory decides, not the language: English in Hong Kong gets the Chinese name, Chinese
    // in Singapore the English one.
    QTest::newRow("en_HK") << QLocale(QLocale::English, QLocale::HongKong) << 0 << QStringLiteral("微笑");
    QTest::newRow("zh_SG is not China") << QLocale(QLocale::Chinese, QLocale::Singapore) << 0
                                        << QStringLiteral("Smile");
    QTest::newRow("de_DE, the last") << QLocale(QLocale::German, QLocale::Germany) << 102
                                     << QStringLiteral("PigNose");
    // A server's name is shown as it stands, never read as markup.
    QTest::newRow("markup in a name") << QLocale(QLocale::English, QLocale::UnitedStates) << 103
                                      << QStringLiteral("<qt>&lt;b&gt;Bold&lt;/b&gt; &amp;</qt>");
}

void TestEmojiPicker::toolTipFollowsTheTerritory()
{
    QFETCH(QLocale, locale);
    QFETCH(int, row);
    QFETCH(QString, tip);
    QLocale::setDefault(locale);
    QList<EmojiData> list = m_manager->getAllEmojiDatas();
    EmojiData marked = list.first();
    marked.id = QStringLiteral("&#1F100;");
    marked.toast_en = QStringLiteral("<b>Bold</b> &");
    list.append(marked);
    SelectEmojiWidget section;
    // The grid's eleven rows take 334 of the 400, so that the last cells can be reached without
    // scrolling.
    section.resize(328, 400);
    section.setData(QStringLiteral("All emojis"), list, -1, SelectEmojiWidget::AllEmojis);
    section.show();
    QVERIFY(QTest::qWaitForWindowExposed(&section));
    EmojiListView *view = section.listView();
    view->doItemsLayout();
    const QPoint at = view->visualRect(view->emojiModel()->index(row, 0)).center();
    // Sent directly, which spares the wait for the hover delay. The position is in viewport
    // coordinates, as the view expects.
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    // A tip left open would satisfy the isVisible() wait of the next row at once, before its own
    // tip is up.
    QToolTip::hideText();
}

void TestEmojiPicker::postTextIsTheTypedText_data()
{
    // emojiAt gives the places where the first, second and further seed emojis go in, one after
    // another; -1 is the end of the text.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("emojiAt");
    QTest::addColumn<QString>("posted");
    QTest::newRow("markup characters and two emojis")
        << QStringLiteral("Tom & Jerry \"x\" <b>") << QList<int>{-1, -1}
        << QStringLiteral("Tom & Jerry \"x\" <b>&#1F001;&#1F002;");
    QTest::newRow("entities stay as typed") << QStringLiteral("&amp; &lt; &#1F001;") << QList<int>{}
                                            << QStringLiteral("&amp; &lt; &#1F001;");
    // The places refer to the text at that moment: seed 1 goes in at 1, between a and b, then seed
    // 2 at 0, in front of it all.
    QTest::newRow("emojis between words") << QStringLiteral("ab") << QList<int>{1, 0}
                                          << QStringLiteral("&#1F002;a&#1F001;b");
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo\n\nthree") << QList<int>{}
                                 << QStringLiteral("one\ntwo\n\nthree");
    QTest::newRow("spaces kept") << QStringLiteral("  a  b  ") << QList<int>{} << QStringLiteral("  a  b  ");
    QTest::newRow("only an emoji") << QString() << QList<int>{-1} << QStringLiteral("&#1F001;");
}

void TestEmojiPicker::postTextIsTheTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, emojiAt);
    QFETCH(QString, posted);
    CommentEditText edit;
    edit.setMaxLength(500);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // Typed as keys, line breaks as Return.
    const QStringList lines = typed.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // The row with line breaks has four pieces, "one", "two", "" and "three", and so three
        // Returns; the empty piece types nothing and leaves the blank line.
        if (i > 0)
            QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClicks(&edit, lines.at(i));
    }
    const QList<EmojiData> all = m_manager->getAllEmojiDatas();
    for (int i = 0; i < emojiAt.size(); ++i) {
        QTextCursor cursor = edit.textCursor();
        // characterCount() includes the closing paragraph separator, so the last cursor position
        // is one less; in an empty document it is 0.
        cursor.setPosition(emojiAt.at(i) < 0 ? edit.document()->characterCount() - 1 : emojiAt.at(i));
        edit.setTextCursor(cursor);
        CommentEmojis::insertEmoji(&edit, all.at(i));
    }
    QCOMPARE(CommentEmojis::postText(edit.document()), posted);
}

void TestEmojiPicker::pickedEmojisArePostedAsIds()
{
    CommentEditText edit;
    edit.setMaxLength(500);
    InsertEmojiButton button;
    // edit is the context object and is declared before button, so it is destroyed after the
    // dialog that emits to it.
    connect(button.dialog(), &SelectEmojiDialog::sigSelectEmoji, &edit,
            [&edit](const EmojiData &emoji) { CommentEmojis::insertEmoji(&edit, emoji); });
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("Tom & Jerry \"x\" <b>"));
    button.dialog()->popup(button.popupPosition());
    QVERIFY(QTest::qWaitForWindowExposed(button.dialog()));
    clickCell(button.dialog()->allSection()->listView(), 0);
    // The same emoji twice side by side is one fragment of the document.
    clickCell(button.dialog()->allSection()->listView(), 0);
    clickCell(button.dialog()->allSection()->listView(), 1);
    button.dialog()->hide();
    // A picture is one character of the text.
    QCOMPARE(edit.toPlainText().size(), QStringLiteral("Tom & Jerry \"x\" <b>").size() + 3);
    // Each picture character must yield its id, also when two of them share a fragment: writing
    // the id once for a fragment would lose the second &#1F001;.
    QCOMPARE(CommentEmojis::postText(edit.document()), QStringLiteral("Tom & Jerry \"x\" <b>&#1F001;&#1F001;&#1F002;"));
    // What the HTML route gave: entities the server would store as typed.
    QVERIFY(Utils::escapeHtmlToPlainText(edit.toHtml()).contains(QLatin1String("&amp;")));

    // A picture that is no emoji of the catalogue is left out.
    edit.insertHtml(QStringLiteral("<img src=':/images/thumbs_up.svg' width='24' height='24'/>"));
    QCOMPARE(CommentEmojis::postText(edit.document()), QStringLiteral("Tom & Jerry \"x\" <b>&#1F001;&#1F001;&#1F002;"));
}

void TestEmojiPicker::looks()
{
    for (int n = 1; n <= 3; ++n)
        m_manager->insertRecentUsedEmojiData(m_manager->getAllEmojiDatas().at(n));
    // The pop-up takes its recent section from the manager's list when it is built, so all three
    // must have arrived before the button is made.
    QTRY_COMPARE(m_manager->getRecentUsedEmojis().size(), 3);
    InsertEmojiButton button;
    button.dialog()->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(button.dialog()));
    QVERIFY(WidgetPictures::saveInBothPalettes(button.dialog(), QStringLiteral("emojipicker-open")));
    button.dialog()->hide();
}

QTEST_MAIN(TestEmojiPicker)
#include "tst_emojipicker.moc"
