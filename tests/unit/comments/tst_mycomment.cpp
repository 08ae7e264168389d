/*
 * Drives a "My Comment" block through loading, error, edit and display, and checks what it shows,
 * emits and asks of the server. The two table tests pass their steps to runSteps(): apply() turns
 * an input string into an owner call or key strokes, and describe() sums the block up in one line
 * to compare. Fixture and client are started once for the class, the emoji manager by init() for
 * each test and data row. The remaining tests build a block of their own and look at its parts
 * directly.
 */
#include "ownclient.h"
#include "seedemojis.h"
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/applicationtextlabel.h"
#include "controls/bordercommentedittext.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/commentemojis.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentreplieslistwidget.h"
#include "controls/comments/commentsclient.h"
#include "controls/comments/emojilistview.h"
#include "controls/comments/errorrefreshcommentwidget.h"
#include "controls/comments/insertemojibutton.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "controls/comments/mycommentedittextwidget.h"
#include "controls/custompushbutton.h"
#include "controls/customspinner.h"
#include "controls/imageitem.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/requestheaders.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dlistview.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

using StoreService::_CommentData;

namespace {

// good is 1 for a comment that gets the badge and 0 for one without. An empty id makes the block
// treat the record as no comment.
_CommentData comment(const QString &id, int good, const QString &content = QStringLiteral("Works well."))
{
    _CommentData data;
    data.id = id;
    data.content = content;
    data.publish_time = QStringLiteral("2024-05-06 10:00:00");
    data.is_good_comment = good;
    return data;
}

QString shown(const QWidget *widget)
{
    // isHidden() is the widget's own flag, not whether it can be seen: a child that nobody hid
    // reads "shown" even while its parent is hidden or not yet shown.
    return widget->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown");
}

QString stateName(MyCommentDisplayWidget::State state)
{
    return QString::fromLatin1(QMetaEnum::fromType<MyCommentDisplayWidget::State>().valueToKey(state));
}

// "x*3+SP*2" reads as "xxx  ".
QString expand(const QString &pattern)
{
    QString text;
    for (const QString &part : pattern.split(QLatin1Char('+'))) {
        // The last star counts, and only with something before it: "a*199" is 199 letters, "b"
        // without a star stands once, and a leading star is plain text.
        const int star = part.lastIndexOf(QLatin1Char('*'));
        QString unit = star > 0 ? part.left(star) : part;
        unit = unit == QLatin1String("SP") ? QStringLiteral(" ") : unit == QLatin1String("NL") ? QStringLiteral("\n") : unit;
        text += unit.repeated(star > 0 ? part.mid(star + 1).toInt() : 1);
    }
    return text;
}

} // namespace

// The "My Comment" block: its four states as its owner drives them, the
// editor's limit, alert, Submit and emojis as a user types, Delete, the
// badge, the width it hands on, and the own comment shown as text.
class TestMyComment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void ownerDrivesTheStates_data();
    void ownerDrivesTheStates();
    void editorAsTheUserTypes_data();
    void editorAsTheUserTypes();
    void pickedEmojiGoesInAtTheCursor();
    void deleteEmitsOnceUntilReArmed();
    void badgeBesideTheHeader();
    void contentTakesTheWidthLessTheMargins();
    void ownCommentShowsAsText();
    void repliesReloadOnlyForTheirComment();
    void submitHandsOnThePostText();
    void looks();

private:
    void apply(MyCommentDisplayWidget &block, const QString &input);
    QString describe(const MyCommentDisplayWidget &block) const;

    EmojiFixture m_fixture;
    EmojiManager *m_manager = nullptr;
    OwnCommentsClient m_client;
};

void TestMyComment::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    m_client.start([]() { return QStringLiteral("tester"); });
}

void TestMyComment::cleanupTestCase()
{
    m_client.stop();
}

void TestMyComment::init()
{
    m_manager = startSeedEmojis(m_fixture);
    QVERIFY(m_manager);
}

void TestMyComment::cleanup()
{
    stopSeedEmojis(m_fixture);
}

// Owner calls: "loading", "error", "edit", "clear", "data:<id>:<good>".
// Editor input: "type:<text>", "paste:<text>", "backspace", "clearEditor".
void TestMyComment::apply(MyCommentDisplayWidget &block, const QString &input)
{
    const QString verb = input.section(QLatin1Char(':'), 0, 0);
    // All that follows the first colon, further colons included, so "data:c1:1" leaves "c1:1" to
    // be split again and typed text may hold colons.
    const QString rest = input.section(QLatin1Char(':'), 1);
    CommentEditText *edit = block.editor()->textInput()->textEdit();
    if (verb == QLatin1String("loading")) {
        block.setLoading();
    } else if (verb == QLatin1String("error")) {
        block.setError();
    } else if (verb == QLatin1String("edit")) {
        block.setEdit();
    } else if (verb == QLatin1String("clear")) {
        block.clearData();
    } else if (verb == QLatin1String("data")) {
        // "data::1" gives an empty id with the good mark set; a missing or unreadable mark becomes
        // 0.
        block.setData(comment(rest.section(QLatin1Char(':'), 0, 0), rest.section(QLatin1Char(':'), 1).toInt()));
    } else if (verb == QLatin1String("type")) {
        for (const QChar c : expand(rest)) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(edit, Qt::Key_Return);
            else
                QTest::keyClicks(edit, QString(c));
        }
    } else if (verb == QLatin1String("paste")) {
        QApplication::clipboard()->setText(expand(rest));
        edit->paste();
    } else if (verb == QLatin1String("backspace")) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (verb == QLatin1String("clearEditor")) {
        block.clearEditor();
    } else {
        // QFAIL returns from apply() alone, but marks the test as failed, so a misspelled input
        // cannot pass unnoticed.
        QFAIL(qPrintable(QStringLiteral("unknown input %1").arg(input)));
    }
}

QString TestMyComment::describe(const MyCommentDisplayWidget &block) const
{
    const MyCommentEditTextWidget *editor = block.editor();
    // Outside Edit the line tells which parts are showing; in Edit it gives the editor's values
    // instead. A spinner that shows but has stopped reads "shown", one that plays while hidden
    // reads "hidden", and neither passes for "running".
    if (block.state() != MyCommentDisplayWidget::Edit) {
        return QStringLiteral("%1 display=%2 spinner=%3 error=%4 editor=%5 badge=%6")
            .arg(stateName(block.state()), shown(block.content()->parentWidget()),
                 block.spinner()->isPlaying() && !block.spinner()->isHidden() ? QStringLiteral("running")
                                                                              : shown(block.spinner()),
                 shown(block.errorView()), shown(editor), shown(block.badge()));
    }
    // The length is that of the text as edited, where a picture counts as one character, not that
    // of the posted text, where it becomes an id of eight.
    return QStringLiteral("Edit length=%1 alert=%2 submit=%3")
        .arg(editor->getText().size())
        .arg(shown(editor->lengthAlert()), editor->submitButton()->isEnabled() ? QStringLiteral("on")
                                                                               : QStringLiteral("off"));
}

void TestMyComment::ownerDrivesTheStates_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // The "-" input makes no call, so the first line describes a block as constructed: it starts
    // in Loading. The badge goes with the good mark, 1 or 0, and is hidden while loading.
    QTest::newRow("loading, then the comment, then loading again")
        << QList<Step>{
               {"-", "Loading display=hidden spinner=running error=hidden editor=hidden badge=hidden"},
               {"data:c10018a2:1",
                "Display display=shown spinner=hidden error=hidden editor=hidden badge=shown"},
               {"loading", "Loading display=hidden spinner=running error=hidden editor=hidden badge=hidden"},
               {"error", "Error display=hidden spinner=hidden error=shown editor=hidden badge=hidden"},
               {"data:c10018a2:0",
                "Display display=shown spinner=hidden error=hidden editor=hidden badge=hidden"},
           };
    // An empty id opens the editor even with the good mark set, and clearData() leads there from
    // Loading too.
    QTest::newRow("no comment shows the editor")
        << QList<Step>{{"data::1", "Edit length=0 alert=hidden submit=off"},
                       {"loading", "Loading display=hidden spinner=running error=hidden editor=hidden badge=hidden"},
                       {"clear", "Edit length=0 alert=hidden submit=off"}};
    // The four letters typed stay in the editor while the error and then a comment are shown, and
    // clearData() brings them back; clearEditor() is what empties it.
    QTest::newRow("the editor's text survives the states")
        << QList<Step>{{"edit", "Edit length=0 alert=hidden submit=off"},
                       {"type:Nice", "Edit length=4 alert=hidden submit=on"},
                       {"error", "-"},
                       {"data:c1:1", "-"},
                       {"clear", "Edit length=4 alert=hidden submit=on"},
                       {"clearEditor", "Edit length=0 alert=hidden submit=off"}};
}

void TestMyComment::ownerDrivesTheStates()
{
    QFETCH(QList<Step>, steps);
    QWidget window;
    auto *block = new MyCommentDisplayWidget(&window);
    block->resize(880, 600);
    window.resize(880, 600);
    window.show();
    // The "-" input is caught here because apply() fails on an input it does not know.
    runSteps(steps, [&](const QString &input) { if (input != QLatin1String("-")) apply(*block, input); },
             [&](const QString &) { return describe(*block); });
}

void TestMyComment::editorAsTheUserTypes_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // The alert comes up on reaching 200, not on passing it: the text never gets longer, and the
    // keys c and d are dropped.
    QTest::newRow("typing to the limit shows the alert")
        << QList<Step>{{"edit", "Edit length=0 alert=hidden submit=off"},
                       {"type:a*199", "Edit length=199 alert=hidden submit=on"},
                       {"type:b", "Edit length=200 alert=shown submit=on"},
                       {"type:cd", "Edit length=200 alert=shown submit=on"},
                       {"backspace", "Edit length=199 alert=hidden submit=on"}};
    // 5 typed and 300 pasted would make 305; the result is cut to 200, so a long paste is
    // shortened rather than refused. One backspace is enough to hide the alert again.
    QTest::newRow("a paste is cut to 200")
        << QList<Step>{{"edit", "-"},
                       {"type:hello", "Edit length=5 alert=hidden submit=on"},
                       {"paste:x*300", "Edit length=200 alert=shown submit=on"},
                       {"backspace", "Edit length=199 alert=hidden submit=on"}};
    // Blanks and line breaks count towards the length but not as content: three spaces and two
    // breaks give length 5 with Submit off, and one letter turns it on.
    QTest::newRow("blank text cannot be submitted")
        << QList<Step>{{"edit", "-"},
                       {"type:SP*3", "Edit length=3 alert=hidden submit=off"},
                       {"type:NL+NL", "Edit length=5 alert=hidden submit=off"},
                       {"type:x", "Edit length=6 alert=hidden submit=on"},
                       {"backspace", "Edit length=5 alert=hidden submit=off"}};
}

void TestMyComment::editorAsTheUserTypes()
{
    QFETCH(QList<Step>, steps);
    MyCommentDisplayWidget block;
    block.resize(880, 400);
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    runSteps(steps, [&](const QString &input) { apply(block, input); },
             [&](const QString &) { return describe(block); });
}

void TestMyComment::pickedEmojiGoesInAtTheCursor()
{
    MyCommentDisplayWidget block;
    block.setEdit();
    block.resize(880, 400);
    block.show();
    // hasFocus() further down is true only in the active window, so an exposed one is not enough.
    block.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&block));
    MyCommentEditTextWidget *editor = block.editor();
    CommentEditText *edit = editor->textInput()->textEdit();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(1);
    edit->setTextCursor(cursor);
    SelectEmojiDialog *picker = editor->emojiButton()->dialog();
    QTest::mouseClick(editor->emojiButton(), Qt::LeftButton);
    QVERIFY(picker->isVisible());
    EmojiListView *grid = picker->allSection()->listView();
    grid->doItemsLayout();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->emojiModel()->index(0, 0)).center());
    // The block closes the pop-up on a pick; the dialog does not do that by itself.
    QVERIFY(!picker->isVisible());
    QTRY_VERIFY(edit->hasFocus());
    // One character, a 24 x 24 picture of the emoji's file.
    QCOMPARE(editor->getText().size(), 3);
    // The paragraph holds three fragments, "a", the picture and "b", because the picture has a
    // format of its own; the increment steps to the second.
    QTextBlock::iterator it = edit->document()->begin().begin();
    ++it;
    const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
    QVERIFY(image.isValid());
    QCOMPARE(image.name(), QStringLiteral(":/images/01.png"));
    QCOMPARE(image.width(), 24.0);
    QCOMPARE(image.height(), 24.0);
    QCOMPARE(block.getEditPostText(), QStringLiteral("a&#1F001;b"));
}

void TestMyComment::deleteEmitsOnceUntilReArmed()
{
    MyCommentDisplayWidget block;
    block.setData(comment(QStringLiteral("c10001a1"), 0));
    block.resize(880, 400);
    block.show();
    QSignalSpy asked(&block, &MyCommentDisplayWidget::sigDeleteButtonClicked);
    // The first click disarms the button, so the second emits nothing until the owner calls
    // setIsDeleting(false); without that the owner would be asked twice to delete the same id.
    QTest::mouseClick(block.deleteButton(), Qt::LeftButton);
    QTest::mouseClick(block.deleteButton(), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().toString(), QStringLiteral("c10001a1"));
    block.setIsDeleting(false);
    QTest::mouseClick(block.deleteButton(), Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
}

void TestMyComment::badgeBesideTheHeader()
{
    QWidget window;
    auto *block = new MyCommentDisplayWidget(&window);
    block->setData(comment(QStringLiteral("c10001a1"), 1));
    window.resize(880, 400);
    block->resize(880, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(block->badge()->isVisible());
    QCOMPARE(block->badge()->size(), QSize(114, 90));
    QCOMPARE(block->badge()->x(), 880 - 40 - 114);
    // QRect::bottom() is the last row inside the header, top plus height minus 1. The badge starts
    // 26 above it and so reaches up past the header's lower edge.
    QCOMPARE(block->badge()->y(), block->header()->geometry().bottom() - 18 - 8);
    // The comment set before had the good mark, yet neither Loading nor Edit shows the badge;
    // setData() brings it back.
    block->setLoading();
    QVERIFY(block->badge()->isHidden());
    block->setEdit();
    QVERIFY(block->badge()->isHidden());
    block->setData(comment(QStringLiteral("c10001a1"), 1));
    QVERIFY(block->badge()->isVisible());
}

void TestMyComment::contentTakesTheWidthLessTheMargins()
{
    MyCommentDisplayWidget block;
    block.setData(comment(QStringLiteral("c10001a1"), 0, QStringLiteral("word ").repeated(400)));
    block.resize(880, 900);
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    // 880 less a margin of 40 on either side. The retry allows the layout time to hand the width
    // on.
    QTRY_COMPARE(block.content()->width(), 800);
    // The replies are indented by 40 within that width.
    const auto *replies = block.repliesList()->findChild<Rvk::Widget::DListView *>();
    QVERIFY(replies);
    QCOMPARE(replies->width(), 760);
    // Laid out at that width: the text wraps into many lines.
    QCOMPARE(block.content()->document()->textWidth(), 800.0);
    QVERIFY(block.content()->height() > 3 * block.content()->fontMetrics().height());
}

void TestMyComment::ownCommentShowsAsText()
{
    // A mix of what must stay as typed, markup, quotes and an ampersand, with one emoji id that
    // must turn into a picture, and a line break.
    const QString content = QStringLiteral(
        "<b>Bold</b> & \"q\" <a href='file:///etc/passwd'>link</a> <img src='/etc/hostname'/> &#1F001;\nnext");
    MyCommentDisplayWidget block;
    block.setData(comment(QStringLiteral("c1"), 0, content));
    QTextDocument *document = block.content()->document();
    QString text = document->toPlainText();
    // toPlainText() has U+FFFC in place of a picture. It is removed here and the picture is
    // checked by name below.
    text.remove(QChar::ObjectReplacementCharacter);
    QCOMPARE(text, QStringLiteral("<b>Bold</b> & \"q\" <a href='file:///etc/passwd'>link</a> <img src='/etc/hostname'/> \nnext"));
    // One picture: the emoji's resource; no link.
    QStringList pictures;
    bool anchors = false;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        // Pictures and links are kept in the character formats, not in the text, so each fragment
        // of each block is looked at.
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            anchors = anchors || format.isAnchor();
            if (format.isImageFormat())
                pictures.append(format.toImageFormat().name());
        }
    }
    // Comparing the whole list also shows that the typed img element did not become a second
    // picture.
    QCOMPARE(pictures, QStringList{QStringLiteral(":/images/01.png")});
    QVERIFY(!anchors);
    QVERIFY(!block.content()->openLinks());
}

void TestMyComment::repliesReloadOnlyForTheirComment()
{
    MyCommentDisplayWidget block;
    // Setting a comment with an id asks for its replies, which is the first request; the counts
    // below build on it.
    block.setData(comment(QStringLiteral("c10018a2"), 0));
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("replies")));
    // Another comment's replies changed: nothing is asked; this one's: page 1 again.
    block.refreshCommentRepliesData(QStringLiteral("c10001a1"));
    block.refreshCommentRepliesData(QStringLiteral("c10018a2"));
    const auto asked = m_fixture.server().waitForRequests(2, QStringLiteral("replies"));
    QVERIFY(asked);
    // A request caused by the other comment's refresh, called before the right one, could show up
    // here as a third request or below as a different id.
    QCOMPARE(asked->size(), 2);
    for (const StoreServerRequest &request : *asked)
        QCOMPARE(request.queryItems().queryItemValue(QStringLiteral("commentId")), QStringLiteral("c10018a2"));
    // The expand button follows the list: these replies are more than it shows.
    QTRY_VERIFY(!block.expandButton()->isHidden());
    // No comment: the list is emptied and asks for nothing.
    block.clearData();
    QVERIFY(block.repliesList()->isHidden());
    QVERIFY(block.repliesList()->replyWidgets().isEmpty());
}

void TestMyComment::submitHandsOnThePostText()
{
    MyCommentDisplayWidget block;
    block.setEdit();
    block.show();
    QTest::keyClicks(block.editor()->textInput()->textEdit(), QStringLiteral("Tom & Jerry \"x\" <b>"));
    CommentEmojis::insertEmoji(block.editor()->textInput()->textEdit(), m_manager->getAllEmojiDatas().at(0));
    CommentEmojis::insertEmoji(block.editor()->textInput()->textEdit(), m_manager->getAllEmojiDatas().at(1));
    // Made after typing, so it counts Submit alone. The signal only announces the submission here:
    // the text is read from getEditPostText(), which still returns it after the click.
    QSignalSpy submitted(&block, &MyCommentDisplayWidget::sigSubmitButtonClicked);
    QTest::mouseClick(block.editor()->submitButton(), Qt::LeftButton);
    QCOMPARE(submitted.size(), 1);
    QCOMPARE(block.getEditPostText(), QStringLiteral("Tom & Jerry \"x\" <b>&#1F001;&#1F002;"));
}

void TestMyComment::looks()
{
    QWidget window;
    window.resize(880, 420);
    auto *block = new MyCommentDisplayWidget(&window);
    block->resize(880, 420);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("mycomment-loading")));
    block->setError();
    QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("mycomment-error")));
    block->setEdit();
    // Exactly the limit of 200, so that the alert is in the picture.
    QTest::keyClicks(block->editor()->textInput()->textEdit(), QStringLiteral("x").repeated(200));
    QVERIFY(!block->editor()->lengthAlert()->isHidden());
    QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("mycomment-edit-at-the-limit")));
    // The good mark adds the badge, and the content covers two emojis, a line break and markup
    // that has to appear as text.
    block->setData(comment(QStringLiteral("c10001a1"), 1,
                           QStringLiteral("Works well &#1F001;&#1F002;\n<b>not bold</b> & plain")));
    QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("mycomment-display-good")));
}

QTEST_MAIN(TestMyComment)
#include "tst_mycomment.moc"
