/*
 * Drives a bordered comment edit through scripted input and compares what it then holds and
 * reports. script_data lists rows of steps, each an input with the fields expected after it;
 * script hands them to runSteps together with apply, which turns an input into key events, pastes
 * or setter calls, and state, which reads the widget back in the same notation. expand and runs
 * translate between that notation and plain text. init builds a fresh window for each row and
 * cleanup drops it, while the key counter outlives both and is reset in init. The other tests
 * cover huge pastes, border pixels, size hints, saved pictures and the focus ring of a second kind
 * of text edit.
 */
#include "controls/bordercommentedittext.h"
#include "controls/commentedittext.h"
#include "scriptsteps.h"
#include "widgetpictures.h"

#include <rvk/widget/dpalettehelper.h>
#include <rvk/widget/dtextedit.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 code units

// "a*3+NL+b" reads as "aaa\nb"; NL, CR, CRLF and EMOJI stand for themselves.
QString expand(const QString &spec)
{
    // The unit may be longer than one character and is repeated as a whole, so "one+CRLF+two"
    // gives "one\r\ntwo". An empty spec splits into one empty part and gives an empty text.
    QString text;
    for (const QString &part : spec.split(QLatin1Char('+'))) {
        // The last star separates the count, and it must not be the first character: a part that
        // starts with its only star is taken literally, once. A count that is no number reads as 0
        // and drops the part.
        const int star = part.lastIndexOf(QLatin1Char('*'));
        QString unit = star > 0 ? part.left(star) : part;
        const int times = star > 0 ? part.mid(star + 1).toInt() : 1;
        if (unit == QLatin1String("NL"))
            unit = QStringLiteral("\n");
        else if (unit == QLatin1String("CR"))
            unit = QStringLiteral("\r");
        else if (unit == QLatin1String("CRLF"))
            unit = QStringLiteral("\r\n");
        else if (unit == QLatin1String("EMOJI"))
            unit = kEmoji;
        else if (unit == QLatin1String("SP"))
            unit = QStringLiteral(" ");
        text += unit.repeated(times);
    }
    return text;
}

// The reverse of expand, by runs of one character: "a*3+NL+b".
QString runs(const QString &text)
{
    // A visible mark for the empty text, so that an expected field reads text='' and not a bare
    // "text=".
    if (text.isEmpty())
        return QStringLiteral("''");
    QStringList parts;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is taken as one unit of width 2, so an emoji is counted once and never
        // shown as two halves. A high surrogate at the very end has no partner and stays a unit of
        // its own.
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString unit = text.mid(i, width);
        int count = 0;
        // Ends at the end of the text too: mid() past the end returns an empty string, which can't
        // equal the non-empty unit.
        while (text.mid(i, width) == unit) {
            ++count;
            i += width;
        }
        // A space has to be written as SP because state splits the expected string at spaces. A
        // carriage return gets no name and would show raw, which no expected row matches.
        QString name = unit == QLatin1String("\n") ? QStringLiteral("NL")
                       : unit == QLatin1String(" ") ? QStringLiteral("SP")
                       : unit == kEmoji             ? QStringLiteral("EMOJI")
                                                    : unit;
        parts << (count > 1 ? name + QLatin1Char('*') + QString::number(count) : name);
    }
    return parts.join(QLatin1Char('+'));
}

// Counts the key presses that get past the edit to its window.
class KeyCounter : public QObject
{
public:
    // Public so that init and the "return" input can set it back to 0 and state can read it.
    int presses = 0;

protected:
    // Works by propagation: a key press that the edit ignores is offered to its parents in turn
    // and so reaches the window this filter sits on, while an accepted one stops before. The base
    // call returns false, so counting doesn't swallow the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Holds one window per test function or data row, with the frame under test, a plain line edit to
// park the focus in, and the spies that state reads.
class TestCommentInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void script_data();
    void script();
    void hugePasteIsCutInOneEdit_data();
    void hugePasteIsCutInOneEdit();
    void borderStaysInsideContentsRect();
    void frameSizeHintAddsMarginsAndBorder();
    void pictures();
    void textEditRingFollowsFocus();

private:
    // Carries out one step's input, a verb with an optional argument after the first space. An
    // unknown verb fails the test, so a typing slip in a row can't pass as a step that does
    // nothing.
    void apply(const QString &input);
    // The fields that `expected` names, in its order.
    QString state(const QString &expected) const;
    // The frame is only the border; typing, cursor and undo go to the edit inside it, while
    // limits, modes and setText go through the frame.
    CommentEditText *edit() const { return m_frame->textEdit(); }

    // Owns the frame and the line edit as child widgets, so the two raw pointers below are valid
    // from init until cleanup.
    std::unique_ptr<QWidget> m_host;
    BorderCommentEditText *m_frame = nullptr;
    QLineEdit *m_other = nullptr;
    // A plain member that lives as long as the test object, so its count would carry over from row
    // to row without the reset in init.
    KeyCounter m_keys;
    // Records the length states; script clears it before each input, which makes the states field
    // cover one step.
    std::unique_ptr<QSignalSpy> m_states;
};

void TestCommentInput::init()
{
    m_host = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_host.get());
    m_frame = new BorderCommentEditText(m_host.get());
    m_frame->setFixedWidth(300);
    // With a fixed policy the layout gives the frame the height it asks for, and the stretch at
    // the end takes the rest. Otherwise the height fields would measure the window's spare room.
    m_frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Holds the focus while the edit is tested unfocused, which the placeholder=full rows depend
    // on. Typing still works then, because the key events are sent to the edit directly.
    m_other = new QLineEdit(m_host.get());
    layout->addWidget(m_frame);
    layout->addWidget(m_other);
    layout->addStretch();
    m_host->resize(320, 400);
    m_host->installEventFilter(&m_keys);
    m_keys.presses = 0;
    // Made once the frame exists and before the window shows; whatever arrives during showing is
    // cleared by the tests that count states.
    m_states = std::make_unique<QSignalSpy>(m_frame, &BorderCommentEditText::textLengthState);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    // The window would give the edit the focus as its first field.
    m_other->setFocus();
}

void TestCommentInput::cleanup()
{
    // The spy goes first, while the frame it is connected to still exists; resetting the host then
    // deletes the frame and the line edit.
    m_states.reset();
    m_host.reset();
}

void TestCommentInput::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the text by runs, its length, the cursor, the edit's height,
    // the length states reported by that step (W within, O over the limit),
    // the placeholder shown (full, elided or none) and the key presses that
    // reached the window; a row checks the fields it names.
    QTest::newRow("typing within the limit")
        << QList<Step>{{"limit 5", "text='' len=0 cursor=0 states=- placeholder=full"},
                       {"type abc", "text=a+b+c len=3 cursor=3 states=W,W,W placeholder=full"}};
    // The limit in force without a "limit" step is 200. Exactly 200 still reports W; the 201st
    // character reports a single O, with no further report for the cut that follows.
    QTest::newRow("the 201st character at the end is cut")
        << QList<Step>{{"set a*200", "text=a*200 len=200 cursor=200 states=W placeholder=full"},
                       {"type b", "text=a*200 len=200 cursor=200 states=O placeholder=full"}};
    // The cut is made where the new text went in, at 100, and not at the end: otherwise the b
    // would stay and the last c would be lost. The cursor returns to 100.
    QTest::newRow("the 201st character in the middle is cut there, the earlier text stays")
        << QList<Step>{{"set a*100+c*100", "text=a*100+c*100 len=200 cursor=200 states=W placeholder=full"},
                       {"at 100", "text=a*100+c*100 len=200 cursor=100 states=- placeholder=full"},
                       {"type b", "text=a*100+c*100 len=200 cursor=100 states=O placeholder=full"}};
    // 199 + 2 makes 201, one over. Removing just one code unit would give 200 but leave half a
    // surrogate pair, so both go and the length falls back to 199.
    QTest::newRow("an emoji past the limit goes whole")
        << QList<Step>{{"set a*199", "text=a*199 len=199 cursor=199 states=W placeholder=full"},
                       {"emoji", "text=a*199 len=199 cursor=199 states=O placeholder=full"}};
    QTest::newRow("an emoji typed in the middle past the limit goes whole")
        << QList<Step>{{"set a*199", "text=a*199 len=199 cursor=199 states=W placeholder=full"},
                       {"at 10", "text=a*199 len=199 cursor=10 states=- placeholder=full"},
                       {"emoji", "text=a*199 len=199 cursor=10 states=O placeholder=full"}};
    // The counterpart to the rows above: 198 + 2 is exactly 200, so the emoji stays and the state
    // is W. Lengths count UTF-16 code units, not visible characters.
    QTest::newRow("an emoji that fits counts two")
        << QList<Step>{{"set a*198", "text=a*198 len=198 cursor=198 states=W placeholder=full"},
                       {"emoji", "text=a*198+EMOJI len=200 cursor=200 states=W placeholder=full"}};
    QTest::newRow("500 characters pasted into an empty edit keep their first 200")
        << QList<Step>{{"paste b*500", "text=b*200 len=200 cursor=200 states=O placeholder=full"}};
    // 150 characters leave room for 50, so the first 50 of the 100 pasted go in at 50 and the
    // cursor ends behind them at 100.
    QTest::newRow("a paste in the middle keeps the text around it")
        << QList<Step>{{"set a*150", "text=a*150 len=150 cursor=150 states=W placeholder=full"},
                       {"at 50", "text=a*150 len=150 cursor=50 states=- placeholder=full"},
                       {"paste b*100", "text=a*50+b*50+a*100 len=200 cursor=100 states=O placeholder=full"}};
    // The selection is replaced first, which frees its room: 200 - 10 leaves 190, so 10 of the 30
    // pasted fit and the cursor ends at 10 + 10 = 20.
    QTest::newRow("a paste over a selection keeps the text around it")
        << QList<Step>{{"set a*200", "text=a*200 len=200 cursor=200 states=W placeholder=full"},
                       {"select 10 20", "text=a*200 len=200 cursor=20 states=- placeholder=full"},
                       {"paste b*30", "text=a*10+b*10+a*180 len=200 cursor=20 states=O placeholder=full"}};
    // The committed text has room for 10 of its 20 characters. The edit is then full, so the emoji
    // goes whole and nothing moves, but O is still reported.
    QTest::newRow("an input method's text past the limit is cut where it went in")
        << QList<Step>{{"set a*190", "text=a*190 len=190 states=W"},
                       {"at 10", "text=a*190 cursor=10 states=-"},
                       {"ime b*20", "text=a*10+b*10+a*180 len=200 cursor=20 states=O"},
                       {"ime EMOJI", "text=a*10+b*10+a*180 len=200 cursor=20 states=O"}};
    // The paste and its shortening have to be one undo step: a single undo goes from 200
    // characters back to 3, without passing through a longer text. Redo reports W, as the restored
    // 200 characters are within the limit.
    QTest::newRow("undo and redo step over a shortened paste whole")
        << QList<Step>{{"set abc", "text=a+b+c states=W"},
                       {"paste d*300", "text=a+b+c+d*197 len=200 cursor=200 states=O"},
                       {"undo", "text=a+b+c len=3 states=W"},
                       {"redo", "text=a+b+c+d*197 len=200 states=W"}};
    // Setting the limit alone neither cuts nor reports. The next key makes 11 characters against a
    // limit of 5, and since the older text is too long as well, the cut runs from the end and
    // leaves the first 5.
    QTest::newRow("a lower limit cuts the text at its end at the next change")
        << QList<Step>{{"set a*10", "text=a*10 len=10 cursor=10 states=W placeholder=full"},
                       {"limit 5", "text=a*10 len=10 cursor=10 states=- placeholder=full"},
                       {"type b", "text=a*5 len=5 cursor=5 states=O placeholder=full"}};
    // Zero stands for no limit, not for an edit that takes nothing; 301 characters still report W.
    QTest::newRow("limit 0 lets any length through")
        << QList<Step>{{"limit 0", "text='' len=0 cursor=0 states=- placeholder=full"},
                       {"set x*300", "text=x*300 len=300 cursor=300 states=W placeholder=full"},
                       {"type y", "text=x*300+y len=301 cursor=301 states=W placeholder=full"}};
    QTest::newRow("setText of 300 characters shows the first 200")
        << QList<Step>{{"set a*100+b*200", "text=a*100+b*100 len=200 cursor=200 states=O placeholder=full"}};
    // CRLF becomes one space, not two: 3 + 1 + 3 + 1 + 5 = 13 characters. Return changes nothing
    // and reports no state, yet keys=0 shows that it doesn't reach the window either.
    QTest::newRow("one line: pasted line feeds become spaces, Return is swallowed")
        << QList<Step>{{"mode single", "text='' len=0 cursor=0 states=- placeholder=full"},
                       {"paste one+CRLF+two+NL+three", "text=o+n+e+SP+t+w+o+SP+t+h+r+e*2 len=13 cursor=13 states=W placeholder=full"},
                       {"return", "text=o+n+e+SP+t+w+o+SP+t+h+r+e*2 len=13 cursor=13 states=- placeholder=full keys=0"}};
    // The carriage return disappears without a space while the line feed turns into one, so the
    // five characters set come out as "ab c", four long.
    QTest::newRow("one line: setText removes line feeds, a lone CR goes")
        << QList<Step>{{"mode single", "text='' len=0 cursor=0 states=- placeholder=full"},
                       {"set a+CR+b+NL+c", "text=a+b+SP+c len=4 cursor=4 states=W placeholder=full"}};
    QTest::newRow("one line: a long placeholder is elided to the width")
        << QList<Step>{{"mode single", "text='' len=0 cursor=0 states=- placeholder=full"},
                       {"placeholder w*200", "text='' len=0 cursor=0 states=- placeholder=elided"}};
    QTest::newRow("Return makes a new line in the other modes")
        << QList<Step>{{"type a", "text=a len=1 cursor=1 states=W placeholder=full"},
                       {"return", "text=a+NL len=2 cursor=2 states=W placeholder=full keys=0"}};
    // The mode and the maximum alone leave the height at 56. Raising the origin to 71 makes it
    // equal to the maximum, so from then on the height has no room to move, whether the text has
    // one line, six lines or one long wrapped run.
    QTest::newRow("limited height stays at 71 for short and long texts")
        << QList<Step>{{"mode limited", "text='' len=0 cursor=0 height=56 states=- placeholder=full"},
                       {"maxheight 71", "text='' len=0 cursor=0 height=56 states=- placeholder=full"},
                       {"origin 71", "text='' len=0 cursor=0 height=71 states=- placeholder=full"},
                       {"type ab", "text=a+b len=2 cursor=2 height=71 states=W,W placeholder=full"},
                       {"set x+NL+x+NL+x+NL+x+NL+x+NL+x", "text=x+NL+x+NL+x+NL+x+NL+x+NL+x len=11 cursor=11 height=71 states=W placeholder=full"},
                       {"set w*200", "text=w*200 len=200 height=71 states=W"}};
    // Lines add 21 each: three give 71, four 92 and six 71 + 3 * 21 = 134. Two lines would come to
    // 50 by that step, below the origin height of 56, which therefore holds for one and two lines
    // and again after clearing.
    QTest::newRow("auto height grows line by line and shrinks back to the origin")
        << QList<Step>{{"type a", "text=a len=1 cursor=1 height=56 states=W placeholder=full"},
                       {"return", "text=a+NL len=2 cursor=2 height=56 states=W placeholder=full keys=0"},
                       {"return", "text=a+NL*2 len=3 cursor=3 height=71 states=W placeholder=full keys=0"},
                       {"return", "text=a+NL*3 len=4 cursor=4 height=92 states=W placeholder=full keys=0"},
                       {"backspace", "text=a+NL*2 len=3 cursor=3 height=71 states=W placeholder=full"},
                       {"backspace", "text=a+NL len=2 cursor=2 height=56 states=W placeholder=full"},
                       {"set x+NL*5", "text=x+NL*5 len=6 cursor=6 height=134 states=W placeholder=full"},
                       {"clear", "text='' len=0 cursor=0 height=56 states=W placeholder=full"}};
    // The clipboard offers both HTML and plain text here, and the nine plain characters arrive.
    // The picture changes no text, so no state is reported.
    QTest::newRow("rich text pastes as plain text, a picture pastes nothing")
        << QList<Step>{{"pastehtml", "text=b+o+l+d+SP+w+o+r+d len=9 cursor=9 states=W placeholder=full"},
                       {"pasteimage", "text=b+o+l+d+SP+w+o+r+d len=9 cursor=9 states=- placeholder=full"}};
    // The placeholder depends on the focus and not on the text: it is gone in the focused edit
    // even when that is empty, and comes back on blur.
    QTest::newRow("no placeholder while the edit has the focus")
        << QList<Step>{{"focus", "text='' len=0 cursor=0 states=- placeholder=none"},
                       {"type a", "text=a len=1 cursor=1 states=W placeholder=none"},
                       {"backspace", "text='' len=0 cursor=0 states=W placeholder=none"},
                       {"blur", "text='' len=0 cursor=0 states=- placeholder=full"}};
}

void TestCommentInput::script()
{
    QFETCH(QList<Step>, steps);
    runSteps(
        steps,
        [this](const QString &input) {
            // Cleared before the input, not after the check, so the states field holds what this
            // step alone emitted: "type abc" gives W,W,W whatever earlier steps reported.
            m_states->clear();
            apply(input);
        },
        [this](const QString &expected) { return state(expected); });
}

void TestCommentInput::apply(const QString &input)
{
    // Only the first space separates, so "select 10 20" keeps "10 20" as its argument. Inputs such
    // as "undo" have no space and get an empty argument.
    const int space = input.indexOf(QLatin1Char(' '));
    const QString verb = space < 0 ? input : input.left(space);
    const QString argument = space < 0 ? QString() : input.mid(space + 1);
    CommentEditText *text = edit();
    if (verb == QLatin1String("limit")) {
        m_frame->setMaxLength(argument.toInt());
    } else if (verb == QLatin1String("mode")) {
        // Words other than single and limited select the automatic height.
        m_frame->setEmScrollModel(argument == QLatin1String("single")    ? CommentEditText::SingleLine
                                  : argument == QLatin1String("limited") ? CommentEditText::LimitedHeight
                                                                         : CommentEditText::AutoHeight);
    } else if (verb == QLatin1String("origin")) {
        m_frame->setOriginHeight(argument.toInt());
    } else if (verb == QLatin1String("maxheight")) {
        m_frame->setNMaxTxtEditHeight(argument.toInt());
    } else if (verb == QLatin1String("placeholder")) {
        m_frame->setStrPlaceholderText(expand(argument));
    } else if (verb == QLatin1String("set")) {
        m_frame->setText(expand(argument));
    } else if (verb == QLatin1String("type")) {
        // The argument is typed as it stands, without expand, and each character is a key press of
        // its own, hence one state per character.
        QTest::keyClicks(text, argument);
    } else if (verb == QLatin1String("emoji")) {
        // One key event carrying both code units, as an input method sends it.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, kEmoji);
        // sendEvent delivers at once and takes no ownership, so an event on the stack is right
        // here; a posted one would have to be on the heap.
        QCoreApplication::sendEvent(text, &press);
    } else if (verb == QLatin1String("ime")) {
        QInputMethodEvent commit;
        commit.setCommitString(expand(argument));
        QCoreApplication::sendEvent(text, &commit);
    } else if (verb == QLatin1String("return")) {
        // Reset here so that the keys field counts this Return alone; earlier typing may have
        // reached the window as well.
        m_keys.presses = 0;
        QTest::keyClick(text, Qt::Key_Return);
    } else if (verb == QLatin1String("backspace")) {
        QTest::keyClick(text, Qt::Key_Backspace);
    } else if (verb == QLatin1String("at")) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(argument.toInt());
        text->setTextCursor(cursor);
    } else if (verb == QLatin1String("select")) {
        const QStringList ends = argument.split(QLatin1Char(' '));
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(ends.value(0).toInt());
        // The first setPosition moves anchor and cursor together and this one leaves the anchor
        // behind, so "select 10 20" selects ten characters with the cursor at 20. The cursor is a
        // copy, so the edit sees nothing until setTextCursor.
        cursor.setPosition(ends.value(1).toInt(), QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    } else if (verb == QLatin1String("paste") || verb == QLatin1String("pastehtml") || verb == QLatin1String("pasteimage")) {
        auto *mime = new QMimeData;
        if (verb == QLatin1String("paste")) {
            mime->setText(expand(argument));
        } else if (verb == QLatin1String("pastehtml")) {
            mime->setHtml(QStringLiteral("<b>bold</b> <i>word</i>"));
            // Both forms are offered, as a browser does, so the edit has a choice to make and the
            // row can tell which one it took.
            mime->setText(QStringLiteral("bold word"));
        } else {
            QImage picture(8, 8, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            mime->setImageData(picture);
        }
        // The clipboard takes ownership of the data, which must therefore be on the heap and not
        // be deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
        text->paste();
    } else if (verb == QLatin1String("undo")) {
        text->undo();
    } else if (verb == QLatin1String("redo")) {
        text->redo();
    } else if (verb == QLatin1String("clear")) {
        m_frame->clearContent();
    } else if (verb == QLatin1String("focus")) {
        // A widget has the focus only while its window is active, so activation is waited for
        // first. The focus is then given to the frame and expected at the edit inside, which also
        // checks that the frame passes it on.
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        m_frame->setFocus();
        QTRY_VERIFY(text->hasFocus());
    } else if (verb == QLatin1String("blur")) {
        m_other->setFocus();
        QTRY_VERIFY(!text->hasFocus());
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// Builds the answer from the names in the expected string, so a row checks just what it lists: for
// "text=a len=1" the result has those two fields in that order and can be compared as a whole.
QString TestCommentInput::state(const QString &expected) const
{
    const CommentEditText *text = edit();
    QStringList states;
    for (const QList<QVariant> &emitted : *m_states)
        states << (emitted.at(0).value<CommentEditText::LengthState>() == CommentEditText::OverLimit ? QStringLiteral("O")
                                                                                                      : QStringLiteral("W"));
    // Reads the property, not what is painted, so an unfocused edit that holds text still counts
    // as "full". "elided" stands for any non-empty text that differs from the one set on the
    // frame.
    const QString placeholderShown = text->placeholderText();
    const QString placeholder = placeholderShown.isEmpty()                            ? QStringLiteral("none")
                                : placeholderShown == text->getStrPlaceholderText() ? QStringLiteral("full")
                                                                         : QStringLiteral("elided");
    const QString plain = text->toPlainText();
    const QHash<QString, QString> fields{
        {QStringLiteral("text"), runs(plain)},
        {QStringLiteral("len"), QString::number(plain.size())},
        {QStringLiteral("cursor"), QString::number(text->textCursor().position())},
        {QStringLiteral("height"), QString::number(text->height())},
        {QStringLiteral("states"), states.isEmpty() ? QStringLiteral("-") : states.join(QLatin1Char(','))},
        {QStringLiteral("placeholder"), placeholder},
        {QStringLiteral("keys"), QString::number(m_keys.presses)},
    };
    QStringList shown;
    for (const QString &field : expected.split(QLatin1Char(' '))) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        // A field name missing from the table yields "?", which shows a misspelt name as a
        // mismatch instead of passing over it.
        shown << name + QLatin1Char('=') + fields.value(name, QStringLiteral("?"));
    }
    return shown.join(QLatin1Char(' '));
}

void TestCommentInput::hugePasteIsCutInOneEdit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("after");

    QTest::newRow("into an empty edit") << QString() << 0 << QStringLiteral("p*200");
    // 40 of the 200 characters are taken, so 160 of the pasted ones fit between the two halves.
    QTest::newRow("into the middle of a text") << QStringLiteral("a*20+c*20") << 20 << QStringLiteral("a*20+p*160+c*20");
}

void TestCommentInput::hugePasteIsCutInOneEdit()
{
    QFETCH(QString, before);
    QFETCH(int, at);
    QFETCH(QString, after);

    if (!before.isEmpty())
        m_frame->setText(expand(before));
    QTextCursor cursor = edit()->textCursor();
    cursor.setPosition(at);
    edit()->setTextCursor(cursor);
    // setText above has reported a state of its own, which must not count. The spy on the document
    // is created after it for the same reason.
    m_states->clear();
    QSignalSpy edits(edit()->document(), &QTextDocument::contentsChange);

    auto *mime = new QMimeData;
    mime->setText(QString(100000, QLatin1Char('p')));
    QGuiApplication::clipboard()->setMimeData(mime);
    edit()->paste();

    // One edit: what fits goes in, nothing is removed character by character.
    QCOMPARE(edits.count(), 1);
    // One report for the whole paste, not one for each of the 100000 characters.
    QCOMPARE(m_states->count(), 1);
    QCOMPARE(m_states->at(0).at(0).value<CommentEditText::LengthState>(), CommentEditText::OverLimit);
    // Compared as runs, so a failure prints something like "p*200" instead of hundreds of letters.
    QCOMPARE(runs(edit()->toPlainText()), runs(expand(after)));
    // The cursor ends behind what went in: 20 + 200 - 40 = 180 in the middle of the text, and 0 +
    // 200 - 0 = 200 in the empty edit.
    QCOMPARE(edit()->textCursor().position(), at + 200 - int(expand(before).size()));
}

void TestCommentInput::borderStaysInsideContentsRect()
{
    m_frame->setContentsMargins(5, 5, 5, 5);
    m_frame->setBorderWidth(1);
    m_frame->setRadius(8);
    QImage picture(m_frame->size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    // Empty render flags leave out the window background and the child widgets, which the default
    // flags would draw. Only the frame's own painting lands on the white picture, so a pixel that
    // isn't white belongs to the border.
    m_frame->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());

    const QRect area = m_frame->contentsRect();
    // The sides are sampled at their middles, away from the rounded corners.
    const int midX = area.center().x();
    const int midY = area.center().y();
    // The stroke covers the contents rectangle's outermost pixels...
    QVERIFY(qGray(picture.pixel(midX, area.top())) < 255);
    // QRect's bottom() and right() are the last pixels inside the rectangle, not one past it, so
    // these samples lie on the border itself.
    QVERIFY(qGray(picture.pixel(midX, area.bottom())) < 255);
    QVERIFY(qGray(picture.pixel(area.left(), midY)) < 255);
    QVERIFY(qGray(picture.pixel(area.right(), midY)) < 255);
    // ...and nothing outside them.
    for (int x = 0; x < picture.width(); ++x) {
        // Goes through the whole picture, so even one stray pixel in the 5 pixel margins fails the
        // test.
        for (int y = 0; y < picture.height(); ++y) {
            if (!area.contains(x, y))
                QCOMPARE(picture.pixel(x, y), QColor(Qt::white).rgb());
        }
    }
    // The corners are rounded: the contents rectangle's corner pixel stays clear.
    QCOMPARE(picture.pixel(area.topLeft()), QColor(Qt::white).rgb());
}

void TestCommentInput::frameSizeHintAddsMarginsAndBorder()
{
    BorderCommentEditText frame;
    frame.setContentsMargins(1, 2, 3, 4);
    frame.setBorderWidth(2);
    const QSize inner = frame.layout()->sizeHint();
    // The margins add 1 + 3 = 4 to the width and 2 + 4 = 6 to the height; the border of 2 counts
    // on both sides and adds 4 to each. Four different margins would reveal a mix-up of sides.
    QCOMPARE(frame.sizeHint(), QSize(inner.width() + 4 + 4, inner.height() + 6 + 4));
}

void TestCommentInput::pictures()
{
    QVERIFY(WidgetPictures::saveInBothPalettes(m_frame, QStringLiteral("commentinput-empty")));
    m_frame->setText(QStringLiteral("A comment of a few words, long enough to wrap onto a second and a third line of the edit."));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_frame, QStringLiteral("commentinput-grown")));
    // Cut to the default 200 characters, so the picture shows the edit at its limit.
    m_frame->setText(expand(QStringLiteral("x*300")));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_frame, QStringLiteral("commentinput-full")));

    // The text has to go first, as the next picture is meant to show the placeholder, elided to
    // the single line.
    m_frame->clearContent();
    m_frame->setEmScrollModel(CommentEditText::SingleLine);
    m_frame->setBorderContentsMargins(QMargins(8, 0, 8, 0));
    m_frame->setRadius(4);
    m_frame->setStrPlaceholderText(QStringLiteral("A placeholder far too long for a single line of this narrow edit"));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_frame, QStringLiteral("commentinput-singleline-placeholder")));
    m_frame->setText(QStringLiteral("one\ntwo\r\nthree"));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_frame, QStringLiteral("commentinput-singleline")));
}

void TestCommentInput::textEditRingFollowsFocus()
{
    auto *output = new Rvk::Widget::DTextEdit(m_host.get());
    output->setPlaceholderText(QStringLiteral("Installation Output..."));
    // Placed by hand because it isn't in the host's layout. It also needs its own show(), as a
    // child created after its parent became visible starts hidden.
    output->setGeometry(0, 200, 300, 120);
    output->show();
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));

    // Takes a new picture at each call and reads the leftmost pixel at half height, where the ring
    // runs clear of the corners.
    const auto edgeColour = [output]() {
        const QImage picture = output->grab().toImage();
        return QColor(picture.pixel(0, picture.height() / 2));
    };
    const QColor accent = Rvk::Widget::DPaletteHelper::instance()->palette(output).color(QPalette::Highlight);
    const QColor panel = Rvk::Widget::DPaletteHelper::instance()->palette(output).color(QPalette::Button);

    QVERIFY(WidgetPictures::saveInBothPalettes(output, QStringLiteral("dtextedit-idle")));
    QVERIFY(edgeColour() != accent);
    output->setFocus();
    // Waits for the focus before the colour is compared, as the ring is expected only once the
    // edit has it.
    QTRY_VERIFY(output->hasFocus());
    QCOMPARE(edgeColour(), accent);
    output->setPlainText(QStringLiteral("Setting up a package...\nAnswer the question below."));
    QVERIFY(WidgetPictures::saveInBothPalettes(output, QStringLiteral("dtextedit-focused")));
    m_other->setFocus();
    QTRY_VERIFY(!output->hasFocus());
    // The middle of the panel wears the palette's Button colour.
    const QImage picture = output->grab().toImage();
    // Ten pixels in from the bottom right corner is clear of both the ring and the two short lines
    // of text at the top.
    QCOMPARE(QColor(picture.pixel(picture.width() - 10, picture.height() - 10)), panel);
    QVERIFY(edgeColour() != accent);
}

// Supplies a main with the QApplication that widgets, focus and clipboard need. The moc file has
// to be included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCommentInput)
#include "tst_commentinput.moc"
