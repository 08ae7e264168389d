// The feedback form's captions and text fields, offscreen: caption widths,
// what is valid, the bubbles' texts and when they go.
#include "widgetpictures.h"

#include "controls/applicationtextlabel.h"
#include "controls/arrowrectangle.h"
#include "controls/bordercommentedittext.h"
#include "controls/feedback/feedbackdetailitems.h"
#include "controls/feedback/feedbackhotlable.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Only the value: always valid, no bubble.
class PlainItem : public FeedBackWidgetItem
{
public:
    // The test reads this 7 back to see that clearing the item leaves an overridden value alone.
    // Validity, key and alert stay with the base class.
    QVariant getVaildValue() override { return 7; }
};

// The feedback form's two text rows in a window, as a dialog lays them out.
struct Form
{
    // Owns both rows as its children, so the pointers below must not be deleted and are good only
    // as long as the Form lives.
    QWidget window;
    FeedBackDetailDescWidget *description = nullptr;
    FeedBackPhoneCallWidget *contact = nullptr;

    Form()
    {
        window.resize(460, 200);
        auto *layout = new QVBoxLayout(&window);
        description = new FeedBackDetailDescWidget(&window);
        contact = new FeedBackPhoneCallWidget(&window);
        layout->addWidget(description);
        layout->addWidget(contact);
        // Takes up the spare height, so that the rows stay at the top of the 200 pixel window.
        layout->addStretch();
        // A child widget counts as visible only when its window is shown, and the bubble tests
        // rely on isVisible().
        window.show();
        // On failure this returns from the constructor only; the test that built the Form still
        // goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

// Captions are tested on their own, the text rows inside a fresh Form for each run, so no text,
// limit or bubble carries over from one row of a table to the next.
class TestFormItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionWidths_data();
    void captionWidths();
    void markerChangeLaysTextOutAgain();
    void defaultItemIsValidWithoutAlert();

    void contact_data();
    void contact();
    void description_data();
    void description();
    void typingHidesTheBubble_data();
    void typingHidesTheBubble();
    void descriptionPlaceholderFollowsTheLimit();
    void clearEmpties();
    void pictures();
};

// The box is 98 pixels wide and the necessary marker takes 14 of them, which leaves 84 for a long
// text. Short texts use -1, as their width depends on the font of the machine.
void TestFormItems::captionWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("necessary");
    QTest::addColumn<int>("width"); // -1: the text's own advance
    QTest::addColumn<bool>("elided");
    const QString longText = QStringLiteral("A caption far wider than its box");
    QTest::newRow("long, marker") << longText << true << 84 << true;
    QTest::newRow("long, no marker") << longText << false << 98 << true;
    QTest::newRow("short, marker") << QStringLiteral("Reason") << true << -1 << false;
    QTest::newRow("short, no marker") << QStringLiteral("Reason") << false << -1 << false;
    QTest::newRow("empty") << QString() << false << 0 << false;
}

void TestFormItems::captionWidths()
{
    QFETCH(QString, text);
    QFETCH(bool, necessary);
    QFETCH(int, width);
    QFETCH(bool, elided);
    FeedBackHotLable caption(text, nullptr);
    caption.setBIsNecessary(necessary);
    // The cast is unchecked: it holds only while getLable() hands out an ApplicationTextLabel,
    // which is needed here for elidedText().
    auto *label = static_cast<ApplicationTextLabel *>(caption.getLable());
    if (width < 0)
        width = label->fontMetrics().horizontalAdvance(text);
    QCOMPARE(label->width(), width);
    // The caption keeps its size whatever the text, so captions of different lengths line up in a
    // form.
    QCOMPARE(caption.size(), QSize(98, 21));
    QCOMPARE(caption.sizeHint(), QSize(98, 21));
    // The full text stays available even when the label shows a shortened one.
    QCOMPARE(caption.strText(), text);
    QCOMPARE(label->elidedText() != text, elided);
}

// The marker is switched after the text has been laid out: 98 goes to 84 and back to 98, so each
// change has to measure the text anew.
void TestFormItems::markerChangeLaysTextOutAgain()
{
    FeedBackHotLable caption(QStringLiteral("A caption far wider than its box"), nullptr);
    QCOMPARE(caption.getLable()->width(), 98);
    caption.setBIsNecessary(true);
    QCOMPARE(caption.getLable()->width(), 84);
    caption.setBIsNecessary(false);
    QCOMPARE(caption.getLable()->width(), 98);
}

// Asking for the alert and clearing the data must neither make the base item invalid nor lose its
// key.
void TestFormItems::defaultItemIsValidWithoutAlert()
{
    PlainItem item;
    item.setDataKey(QStringLiteral("key"));
    item.showNoVaildAlert(true);
    item.clearData();
    QVERIFY(item.getisValid());
    QCOMPARE(item.getDataKey(), QStringLiteral("key"));
    QCOMPARE(item.getVaildValue().toInt(), 7);
}

// Valid means 1 to 25 UTF-16 units. Spaces are not trimmed, so three of them pass, and an empty
// text has a message of its own.
void TestFormItems::contact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << false << "Please fill out the contact information";
    QTest::newRow("one") << "a" << true << "";
    QTest::newRow("25") << QString(25, u'7') << true << "";
    QTest::newRow("26") << QString(26, u'7') << false << "No more than 25 characters please";
    QTest::newRow("spaces only") << "   " << true << "";
    // Counted in UTF-16 units: 13 emojis are 26.
    QTest::newRow("13 emojis") << QString::fromUtf8("😀").repeated(13) << false << "No more than 25 characters please";
}

void TestFormItems::contact()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, message);
    Form form;
    form.contact->editor()->setText(text);
    QCOMPARE(form.contact->getisValid(), valid);
    // Asked a second time to show that the check doesn't change its own answer.
    QCOMPARE(form.contact->getisValid(), valid);
    QCOMPARE(form.contact->getVaildValue().toString(), text);
    form.contact->showNoVaildAlert(!valid);
    ArrowRectangle *alert = form.contact->alert();
    QCOMPARE(alert->isVisible(), !valid);
    // The bubble belongs to the window, not to its row: Qt clips children to their parent, and the
    // row is far too low to hold it.
    QCOMPARE(alert->parentWidget(), &form.window);
    if (!valid) {
        QCOMPARE(alert->textWidget()->text(), message);
        // The arrow's tip under the editor's left edge.
        const QPoint corner =
            form.contact->editor()->mapTo(&form.window, QPoint(0, form.contact->editor()->height() - 1));
        // Both positions are in window coordinates. `corner` lies on the editor's last pixel line,
        // and the bubble may start there or up to 2 pixels lower: with the corner at 60, tops of
        // 60 to 62 pass.
        QVERIFY2(alert->geometry().top() >= corner.y() && alert->geometry().top() <= corner.y() + 2,
                 qPrintable(QStringLiteral("%1 under %2").arg(alert->geometry().top()).arg(corner.y())));
        // The row's tag is part of the name, so the pictures of the invalid rows don't overwrite
        // each other.
        QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("formitems-contact-") + QTest::currentDataTag()));
    }
}

// An empty description is valid, unlike an empty contact, and the limit itself is still allowed.
void TestFormItems::description_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << 500 << 0 << true;
    QTest::newRow("500 of 500") << 500 << 500 << true;
    QTest::newRow("150 of 150") << 150 << 150 << true;
}

void TestFormItems::description()
{
    QFETCH(int, limit);
    QFETCH(int, length);
    QFETCH(bool, valid);
    Form form;
    // Set before the text, since the editor cuts what it gets to the limit in force.
    form.description->setMaxTextLength(limit);
    form.description->editor()->setText(QString(length, u'd'));
    QCOMPARE(form.description->getisValid(), valid);
    QCOMPARE(form.description->getVaildValue().toString().size(), length);
    // The bubble's text is set on request even though the item is valid at this point; the caller
    // decides when to show it.
    form.description->showNoVaildAlert(true);
    QCOMPARE(form.description->alert()->textWidget()->text(), QStringLiteral("Incorrect content, please re-enter"));
    // The editor cuts a longer text back to the limit.
    form.description->editor()->setText(QString(limit + 1, u'd'));
    // With a limit of 150, the 151 characters are cut to 150, so typing too much can't make the
    // description invalid.
    QVERIFY(form.description->getisValid());
}

void TestFormItems::typingHidesTheBubble_data()
{
    QTest::addColumn<bool>("contact");
    QTest::newRow("contact") << true;
    QTest::newRow("description") << false;
}

void TestFormItems::typingHidesTheBubble()
{
    QFETCH(bool, contact);
    Form form;
    // The two rows are of different classes, so one branch is cast to the common base to give the
    // conditional a single type.
    FeedBackTextItemBase *item = contact ? static_cast<FeedBackTextItemBase *>(form.contact) : form.description;
    item->showNoVaildAlert(true);
    QVERIFY(item->alert()->isVisible());
    item->editor()->textEdit()->setFocus();
    // The key goes to the inner text edit, as from a user. The bubble has to go at the first
    // character, and the character must still arrive in the value.
    QTest::keyClicks(item->editor()->textEdit(), QStringLiteral("x"));
    QVERIFY(!item->alert()->isVisible());
    QCOMPARE(item->getVaildValue().toString(), QStringLiteral("x"));
}

void TestFormItems::descriptionPlaceholderFollowsTheLimit()
{
    Form form;
    QCOMPARE(form.description->editor()->getStrPlaceholderText(),
             QStringLiteral("Describe the feedback in detail, and no more than 500 characters"));
    // One call has to update both the number in the placeholder and the editor's own maximum.
    form.description->setMaxTextLength(150);
    QCOMPARE(form.description->editor()->getStrPlaceholderText(),
             QStringLiteral("Describe the feedback in detail, and no more than 150 characters"));
    QCOMPARE(form.description->editor()->getMaxLength(), 150);
    QCOMPARE(form.contact->editor()->getStrPlaceholderText(), QStringLiteral("Phone number/Email/WeChat ID"));
    QCOMPARE(form.description->height(), 79);
    QCOMPARE(form.contact->height(), 29);
    // Matches the validity rules: the contact must be filled in, the description may stay empty.
    QVERIFY(form.contact->caption()->bIsNecessary());
    QVERIFY(!form.description->caption()->bIsNecessary());
}

void TestFormItems::clearEmpties()
{
    Form form;
    form.contact->editor()->setText(QStringLiteral("me@example.com"));
    form.description->editor()->setText(QStringLiteral("it broke"));
    form.contact->clearData();
    form.description->clearData();
    QCOMPARE(form.contact->getVaildValue().toString(), QString());
    QCOMPARE(form.description->getVaildValue().toString(), QString());
    // Clearing takes the contact back to its empty state, which is invalid again.
    QVERIFY(!form.contact->getisValid());
}

void TestFormItems::pictures()
{
    Form form;
    // The tags are typed as ordinary text. The test checks only that the pictures are saved; how
    // the tags show has to be seen in them.
    form.description->editor()->setText(QStringLiteral("It does not start <b>at all</b>"));
    form.contact->showNoVaildAlert(true);
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("formitems-form")));
}

// Widgets need a full QApplication, so the guiless main of the reply tests would not do here.
QTEST_MAIN(TestFormItems)
#include "tst_formitems.moc"
