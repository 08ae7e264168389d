// The feedback form's reason row, offscreen, with the reason lists the
// feedback client brings from the store-server stand-in: pop-up heights,
// choosing, the wait before the list and the bubble.
#include "stagedserver.h"
#include "widgetpictures.h"

#include "controls/arrowrectangle.h"
#include "controls/clicklabel.h"
#include "controls/feedback/feedbackcombox.h"
#include "controls/plaintooltip.h"
#include "controls/ringprogressbar.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/requestheaders.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Lets a fault travel through a data column and QFETCH. The macro specialises a Qt template, so it
// has to stand at global scope and ahead of the first use.
Q_DECLARE_METATYPE(StoreServerFault)

namespace {

const QString kRoute = QStringLiteral("feedbackTitles");

// reason(1, "A") gives id 1, title_name "A" and an empty sub_titles list. Sub-reasons are passed
// in as finished JSON from the same function. The name goes in unescaped, so it must hold no quote
// or backslash.
QByteArray reason(int id, const QByteArray &name, const QList<QByteArray> &subs = {})
{
    QByteArray json = "{\"id\":" + QByteArray::number(id) + ",\"title_name\":\"" + name + "\",\"sub_titles\":[";
    // The comma goes before each item but the first, so an empty list stays valid JSON.
    for (int i = 0; i < subs.size(); ++i)
        json += (i ? "," : "") + subs.at(i);
    return json + "]}";
}

// An empty list still makes a successful answer with status 200. That is a different case from a
// failed request, though the row shows "Others" for both.
QByteArray reasonsBody(const QList<QByteArray> &reasons)
{
    QByteArray list;
    for (int i = 0; i < reasons.size(); ++i)
        list += (i ? "," : "") + reasons.at(i);
    return R"({"status":200,"desc":"success","datas":{"fedbakTitles":[)" + list + R"(],"fedbakQrcodeUrl":""}})";
}

// The reason row in a form window with room for the pop-up, and a field
// to take the focus away.
struct Form
{
    // Owns the item and the field as their parent, so both go with the form at the end of a test.
    QWidget window;
    FeedBackComboxDialogItem *item = nullptr;
    QLineEdit *other = nullptr;

    Form()
    {
        window.resize(420, 480);
        item = new FeedBackComboxDialogItem(&window);
        // Leaves room for the highest pop-up: with a box as high as the item, it starts at 20 + 27
        // + 5 = 52 and, at 385 pixels, ends at 437, above the field at 440.
        item->setGeometry(20, 20, 380, 28);
        other = new QLineEdit(&window);
        other->setGeometry(20, 440, 200, 28);
        window.show();
        window.activateWindow();
        // Focus goes to the widgets of an active window, which focusAwayCloses() depends on. A
        // failing check here leaves just the constructor; the test is marked as failed but its
        // body goes on.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    FeedBackCombox *box() const { return item->box(); }
    FeedBackComboxWidget *popup() const { return item->box()->popup(); }
    // Gives null for an index past the end, as before the list has come; clickRow() checks for
    // that.
    FeedBackComboxContentWidget *row(int i) const { return popup()->rows().value(i); }
    void clickBox() { QTest::mouseClick(box(), Qt::LeftButton, {}, box()->rect().center()); }
    void clickRow(int i)
    {
        FeedBackComboxContentWidget *r = row(i);
        QVERIFY(r);
        // In a list that scrolls, the row may lie outside the visible part, so it is brought into
        // view before it is clicked.
        popup()->scrollArea()->ensureWidgetVisible(r);
        QTest::mouseClick(r, Qt::LeftButton, {}, r->rect().center());
    }
};

} // namespace

class TestReasonSelector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void listFromTheServer_data();
    void listFromTheServer();
    void choosing_data();
    void choosing();
    void focusAwayCloses();
    void newListKeepsTheChoice();
    void longAndMarkedUpNames();
    void resetWaitsAgain();

private:
    // Asks the client for the reasons and hands the answer to the row, as the dialog does.
    void fetchInto(FeedBackComboxDialogItem *item);

    StagedServer m_staged;
};

void TestReasonSelector::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
}

void TestReasonSelector::init()
{
    QVERIFY(m_staged.server().reset());
    RequestHeaders::setTokenLookup([] { return QStringLiteral("token-1"); });
}

// The client lives just for this call. Its answer is taken while qWaitFor() runs the event loop,
// so on return the row already has its list and the caller can click at once.
void TestReasonSelector::fetchInto(FeedBackComboxDialogItem *item)
{
    CWareloftFeedbackAndReminderInterface client;
    client.setTimeoutMs(5000);
    bool arrived = false;
    QObject::connect(&client, &CWareloftFeedbackAndReminderInterface::sigFeedBackTitleRequestFinished, item,
                     [&](qulonglong, StoreService::ServicesInterface, const QList<StoreService::Fedbak_Title> &titles,
                         const QString &) {
                         item->setData(titles);
                         arrived = true;
                     });
    client.getFeedbackTitleInfo();
    // Waits longer than the client's own 5 seconds, so a request that times out can still report.
    // A failed request has to emit the signal too, or the "Others" row for status 500 would end
    // here.
    QVERIFY(QTest::qWaitFor([&] { return arrived; }, 10000));
}

// The expected heights fit 8 pixels, 36 for each row and 14 for each heading: one row gives 44,
// three give 116, and a heading on top 130. Twelve rows would need 440 and are capped at 385.
void TestReasonSelector::listFromTheServer_data()
{
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("failed request: Others") << StoreServerFault::httpStatus(kRoute, 500) << 44 << QStringList{"Others"};
    QTest::newRow("empty list: Others") << StoreServerFault::body(kRoute, reasonsBody({})) << 44 << QStringList{"Others"};
    QTest::newRow("three reasons") << StoreServerFault::body(kRoute, reasonsBody({reason(1, "A"), reason(2, "B"), reason(3, "C")}))
                                   << 116 << QStringList{"A", "B", "C"};
    // "Group" is a heading and can't be chosen, so it adds to the height but is missing from the
    // expected rows.
    QTest::newRow("heading with two, then one")
        << StoreServerFault::body(kRoute, reasonsBody({reason(1, "Group", {reason(11, "First"), reason(12, "Second")}),
                                                       reason(2, "Alone")}))
        << 130 << QStringList{"First", "Second", "Alone"};
    QList<QByteArray> many;
    QStringList manyNames;
    for (int i = 1; i <= 12; ++i) {
        many.append(reason(i, "Reason " + QByteArray::number(i)));
        manyNames.append(QStringLiteral("Reason %1").arg(i));
    }
    QTest::newRow("twelve reasons: capped, scrolls") << StoreServerFault::body(kRoute, reasonsBody(many)) << 385 << manyNames;
    QTest::newRow("the stand-in's subjects") << StoreServerFault() << 216
                                             << QStringList{"Download fails", "Install fails", "Crashes", "Looks wrong", "Other"};
}

void TestReasonSelector::listFromTheServer()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(int, height);
    QFETCH(QStringList, rows);
    if (fault.toJson().contains(QLatin1String("route")))
        QVERIFY(m_staged.server().addFault(fault));
    Form form;

    // Before the list: the wait mark turns where the arrow goes, and a click opens nothing.
    QCOMPARE(form.box()->dataStatus(), FeedBackCombox::NoData);
    form.clickBox();
    QVERIFY(!form.popup()->isVisible());
    QVERIFY(form.box()->waitIndicator()->isVisible());
    QVERIFY(form.box()->waitIndicator()->isRunning());
    QVERIFY(!form.box()->arrowLabel()->isVisible());

    fetchInto(form.item);
    QVERIFY(!form.box()->waitIndicator()->isVisible());
    QVERIFY(form.box()->arrowLabel()->isVisible());
    form.clickBox();
    QVERIFY(form.popup()->isVisible());
    QCOMPARE(form.popup()->height(), height);
    QCOMPARE(form.popup()->width(), form.box()->width());
    QCOMPARE(form.popup()->parentWidget(), &form.window);
    // The pop-up begins 5 pixels below the box's last row of pixels, counted in the window's
    // coordinates because the window is its parent.
    QCOMPARE(form.popup()->y(), form.box()->mapTo(&form.window, QPoint(0, form.box()->height() - 1)).y() + 5);
    QStringList shown;
    for (FeedBackComboxContentWidget *row : form.popup()->rows()) {
        StoreService::Fedbak_Title title;
        row->getTitleInfo(title);
        shown.append(title.title_name);
    }
    QCOMPARE(shown, rows);
    // The scroll bar gets its range once the layout has settled, hence the wait.
    if (height == 385)
        QTRY_VERIFY(form.popup()->scrollArea()->verticalScrollBar()->maximum() > 0);
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("reasons-open-") + QTest::currentDataTag()));
    // A second click closes it.
    form.clickBox();
    QVERIFY(!form.popup()->isVisible());
}

void TestReasonSelector::choosing_data()
{
    // Each step: "row <n>" opens the box and clicks row n.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value"); // -1: nothing chosen
    QTest::addColumn<int>("checkedRow");
    QTest::addColumn<int>("chosenSignals");
    // The box shows the chosen name with a space behind it, and the value is the reason's id, not
    // its row.
    QTest::newRow("one") << QStringList{"row 0"} << "Download fails " << 11 << 0 << 1;
    QTest::newRow("a sub-reason shows its own name") << QStringList{"row 3"} << "Looks wrong " << 22 << 3 << 1;
    QTest::newRow("a second unchecks the first") << QStringList{"row 0", "row 2"} << "Crashes " << 21 << 2 << 2;
    // The second click on a checked row takes the choice back. It emits no signal, so two steps
    // count as one.
    QTest::newRow("the same again unchooses") << QStringList{"row 4", "row 4"} << "Select a reason" << -1 << -1 << 1;
}

void TestReasonSelector::choosing()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(int, value);
    QFETCH(int, checkedRow);
    QFETCH(int, chosenSignals);
    Form form;
    fetchInto(form.item);
    QSignalSpy chosen(form.box(), &FeedBackCombox::sig_valueChanged);
    // The dialog's submit with nothing chosen.
    QVERIFY(!form.item->getisValid());
    form.item->showNoVaildAlert(true);
    QVERIFY(form.item->alert()->isVisible());
    QCOMPARE(form.item->alert()->textWidget()->text(), QStringLiteral("Reason not selected"));
    for (const QString &step : steps) {
        form.clickBox();
        QVERIFY(form.popup()->isVisible());
        // The part after the first space is the row's index: "row 3" gives 3.
        form.clickRow(step.section(u' ', 1).toInt());
        QVERIFY(!form.popup()->isVisible());
    }
    QCOMPARE(form.box()->text(), shown);
    QCOMPARE(chosen.size(), chosenSignals);
    QCOMPARE(form.item->getisValid(), value >= 0);
    if (value >= 0)
        QCOMPARE(form.item->getVaildValue().toInt(), value);
    QCOMPARE(form.box()->valueStatus(), value >= 0 ? FeedBackCombox::ValueShown : FeedBackCombox::NoValue);
    for (int i = 0; i < form.popup()->rows().size(); ++i)
        QCOMPARE(form.row(i)->getCheckedStatus(), i == checkedRow ? 1 : 0);
    // Every row was chosen once, which hid the bubble.
    QVERIFY(!form.item->alert()->isVisible());
    // Unchoosing says nothing: a bubble shown since stays.
    form.item->showNoVaildAlert(true);
    form.clickBox();
    // With a choice made, this clicks the checked row again, which unchooses it and leaves the
    // bubble. With none, checkedRow is -1 and qMax() turns it into row 0: that click is a fresh
    // choice and hides the bubble.
    form.clickRow(qMax(checkedRow, 0));
    QCOMPARE(form.item->alert()->isVisible(), checkedRow >= 0);
}

void TestReasonSelector::focusAwayCloses()
{
    Form form;
    fetchInto(form.item);
    form.clickBox();
    // The click on the box must have taken the focus, since the pop-up closes when the focus
    // leaves.
    QVERIFY(form.box()->hasFocus());
    QVERIFY(form.popup()->isVisible());
    form.other->setFocus();
    QTRY_VERIFY(!form.popup()->isVisible());
}

void TestReasonSelector::newListKeepsTheChoice()
{
    Form form;
    fetchInto(form.item);
    form.clickBox();
    form.clickRow(1);
    // The second answer rebuilds the rows, and none of the new ones is checked. The choice lives
    // on in the box: row 1 keeps its value 12 and its name.
    fetchInto(form.item);
    QVERIFY(form.item->getisValid());
    QCOMPARE(form.item->getVaildValue().toInt(), 12);
    QCOMPARE(form.box()->text(), QStringLiteral("Install fails "));
    for (FeedBackComboxContentWidget *row : form.popup()->rows())
        QCOMPARE(row->getCheckedStatus(), 0);
}

void TestReasonSelector::longAndMarkedUpNames()
{
    const QByteArray longName = "A reason whose name runs on far beyond the width of any row of the box";
    const QByteArray markup = "<b>Bold</b> & <i>loud</i>";
    QVERIFY(m_staged.server().addFault(
        StoreServerFault::body(kRoute, reasonsBody({reason(1, longName), reason(2, markup), reason(3, "Short")}))));
    Form form;
    fetchInto(form.item);
    form.clickBox();
    // The name is shortened to the width of its row, so the row must have been laid out before the
    // texts are compared.
    QTRY_VERIFY(form.row(0)->width() > 100);
    QCOMPARE(form.row(0)->toolTip(), QString::fromUtf8(longName));
    QVERIFY(form.row(0)->text() != QString::fromUtf8(longName));
    // A name that fits needs no tool tip; the long one gets its full text there.
    QCOMPARE(form.row(2)->toolTip(), QString());
    // Names come from the server, so they are shown as plain text and their tags appear as
    // characters, in the row and later in the box.
    QCOMPARE(form.row(1)->textFormat(), Qt::PlainText);
    QCOMPARE(form.row(1)->text(), QString::fromUtf8(markup));
    form.clickRow(1);
    QCOMPARE(form.box()->textFormat(), Qt::PlainText);
    QCOMPARE(form.box()->text(), QString::fromUtf8(markup) + QLatin1Char(' '));
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("reasons-markup-chosen")));
    // A tool tip of markup shows it as it stands.
    QCOMPARE(plainToolTip(QString::fromUtf8(markup)).startsWith(QLatin1String("<qt>")), true);
}

void TestReasonSelector::resetWaitsAgain()
{
    Form form;
    fetchInto(form.item);
    form.clickBox();
    form.clickRow(0);
    form.item->clearData();
    form.item->showNoVaildAlert(false);
    QVERIFY(!form.item->getisValid());
    QCOMPARE(form.box()->text(), QStringLiteral("Select a reason"));
    // After clearData() the form is back where it was before the first answer: no rows, the wait
    // mark running, and a click that opens nothing until a new list is set.
    QCOMPARE(form.popup()->height(), 0);
    QVERIFY(form.popup()->rows().isEmpty());
    QVERIFY(form.box()->waitIndicator()->isRunning());
    form.clickBox();
    QVERIFY(!form.popup()->isVisible());
}

QTEST_MAIN(TestReasonSelector)
#include "tst_reasonselector.moc"
