/*
 * Checks the sizes, signals, texts and painted pixels of the message and detail dialogs, and of a
 * few toolkit widgets they rely on. Qt Test runs a function once for each row that its _data
 * partner adds, and every test builds its own objects on the stack, so no dialog state passes
 * between tests. Inner labels and buttons are reached with findChild by type or size, which ties
 * the tests to the dialogs' widget trees. A failed check returns from the test function at once,
 * so code placed after it does not run.
 */
#include "controls/basedialog.h"
#include "controls/detailinfodialog.h"
#include "controls/downloadmessagedialog.h"
#include "widgetpictures.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/ddialog.h>
#include <rvk/widget/dlineedit.h>
#include <rvk/widget/dsuggestbutton.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A content of a fixed least size.
QWidget *block(const QSize &size)
{
    // A plain QWidget without a layout has no size hint of its own, so the minimum size is what
    // the dialog's layout has to respect.
    auto *widget = new QWidget;
    widget->setMinimumSize(size);
    return widget;
}

// Picks the title out by its exact 300 by 35 size and returns the first match, or null when no
// label has that size. detailTitle calls it on a dialog that was not shown, so the label must have
// this size from construction on.
QLabel *titleLabelOf(DetailInfoDialog &dialog)
{
    for (QLabel *label : dialog.findChildren<QLabel *>())
        if (label->size() == QSize(300, 35))
            return label;
    return nullptr;
}

// Needs a dialog that contains a scroll area, because the result of findChild is used directly.
// The cast gives null if the scrolled widget is not a QLabel.
QLabel *contentLabelOf(DetailInfoDialog &dialog)
{
    return qobject_cast<QLabel *>(dialog.findChild<QScrollArea *>()->widget());
}

} // namespace

class TestMessageDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseDialogSize_data();
    void baseDialogSize();
    void baseDialogCloseEmitsClosed();
    void messageButtonHidesSilently();
    void messageTexts();
    void detailTitle_data();
    void detailTitle();
    void detailContent_data();
    void detailContent();
    void dialogCloseButtonFollowsTheHint();
    void roundedFrames();
    void suggestButtonWearsTheAccent();
    void lineEditRingsTheFocus();
};

// Width and height are bounded separately. Content of 50x20 is below the least size both ways and
// gives 380x140, while 600x20 raises the width alone. Content of 500x300 needs its own height plus
// the title bar.
void TestMessageDialogs::baseDialogSize_data()
{
    QTest::addColumn<QSize>("content");
    QTest::addColumn<QSize>("shown");

    QTest::newRow("small content: least size") << QSize(50, 20) << QSize(380, 140);
    QTest::newRow("wide content grows in width only") << QSize(600, 20) << QSize(600, 140);
    QTest::newRow("large content grows to its hint") << QSize(500, 300) << QSize(500, 300 + BaseDialog::kTitleBarHeight);
}

void TestMessageDialogs::baseDialogSize()
{
    QFETCH(QSize, content);
    QFETCH(QSize, shown);

    BaseDialog dialog;
    // The least size already holds after construction, before there is any content or a show.
    QCOMPARE(dialog.size(), QSize(380, 140));
    dialog.addContent(block(content));
    dialog.show();
    QCOMPARE(dialog.size(), shown);
    // Every show, not only the first.
    dialog.hide();
    // 100x100 is smaller than the expected size in each row, so the right size has to be back by
    // the end of the second show.
    dialog.resize(100, 100);
    dialog.show();
    QCOMPARE(dialog.size(), shown);
    WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("basedialog-") + QTest::currentDataTag());
}

void TestMessageDialogs::baseDialogCloseEmitsClosed()
{
    BaseDialog dialog;
    dialog.show();
    // Both spies are created after show(), so they count what the click causes and nothing from
    // opening the dialog.
    QSignalSpy closed(&dialog, &BaseDialog::closed);
    QSignalSpy finished(&dialog, &QDialog::finished);
    // Finds the first button of any kind. This works while the close button comes first in the
    // dialog's tree; a test that wants another button has to search for its exact type.
    auto *closeButton = dialog.findChild<QAbstractButton *>();
    QVERIFY(closeButton);
    QCOMPARE(closeButton->focusPolicy(), Qt::NoFocus);
    closeButton->click();
    QCOMPARE(closed.size(), 1);
    QCOMPARE(finished.size(), 1);
    // 0 is QDialog::Rejected, so closing by the button counts as rejecting the dialog.
    QCOMPARE(finished.first().first().toInt(), 0);
    QVERIFY(!dialog.isVisible());
}

// The button must hide the dialog without going through accept(), reject() or done(), since each
// of those would emit finished().
void TestMessageDialogs::messageButtonHidesSilently()
{
    DownloadMessageDialog dialog;
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.displayPosition(), Rvk::Widget::DAbstractDialog::Center);
    dialog.setMessageText(QStringLiteral("Rate the app after using it"));
    dialog.show();
    QSignalSpy closed(&dialog, &BaseDialog::closed);
    QSignalSpy continued(&dialog, &DownloadMessageDialog::continueDownload);
    QSignalSpy finished(&dialog, &QDialog::finished);
    auto *button = dialog.findChild<Rvk::Widget::DSuggestButton *>();
    QVERIFY(button);
    QVERIFY(button->isDefault());
    QCOMPARE(button->text(), QStringLiteral("OK"));
    button->click();
    QVERIFY(!dialog.isVisible());
    // Counts cannot be negative, so a sum of 0 proves that none of the three signals was emitted.
    QCOMPARE(closed.size() + continued.size() + finished.size(), 0);
    // Reused: shown again with other texts.
    dialog.setBtnText(QStringLiteral("Got it"));
    dialog.show();
    QVERIFY(dialog.isVisible());
    // The pointer was fetched before the text changed, so this also shows that setBtnText relabels
    // the existing button instead of replacing it.
    QCOMPARE(button->text(), QStringLiteral("Got it"));
}

void TestMessageDialogs::messageTexts()
{
    DownloadMessageDialog dialog;
    dialog.setMessageText(QStringLiteral("Rate the app after using it"));
    dialog.show();
    QVERIFY(dialog.findChildren<QLabel *>().size() >= 3);
    bool found = false;
    // Searches by text because the labels' order is not fixed here. The same label must also wrap,
    // or a long message could not break into lines.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        found = found || (label->text() == QStringLiteral("Rate the app after using it") && label->wordWrap());
    QVERIFY(found);
    WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("downloadmessagedialog"));
}

void TestMessageDialogs::detailTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("elided");

    // The empty title stands for never calling setTitle, so this row checks the title set by the
    // constructor.
    QTest::newRow("default") << QString() << false;
    QTest::newRow("short") << QStringLiteral("What is new") << false;
    QTest::newRow("longer than 300 pixels") << QStringLiteral("What is new in this release of the application, "
                                                              "in more words than fit")
                                            << true;
}

void TestMessageDialogs::detailTitle()
{
    QFETCH(QString, title);
    QFETCH(bool, elided);

    DetailInfoDialog dialog({QStringLiteral("Faster start")}, nullptr);
    QLabel *label = titleLabelOf(dialog);
    QVERIFY(label);
    if (title.isEmpty()) {
        QCOMPARE(label->text(), QStringLiteral("New features"));
        QCOMPARE(label->toolTip(), QString());
        return;
    }
    dialog.setTitle(title);
    // The shown text differs from the title exactly when it was cut, and the tooltip then carries
    // the full title. A title that fits gets no tooltip.
    QCOMPARE(label->text() != title, elided);
    QCOMPARE(label->toolTip(), elided ? title : QString());
    if (elided) {
        // 0x2026 is the single ellipsis character, not three dots. The width check includes it, so
        // the cut has to leave room for it within the 300 pixels.
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= 300);
    }
    // The static helper, given the label's font and width, must return what the label shows, also
    // for a title that needs no cut.
    QCOMPARE(DetailInfoDialog::elideText(label->font(), 300, title), label->text());
}

void TestMessageDialogs::detailContent_data()
{
    QTest::addColumn<QList<QString>>("lines");
    QTest::addColumn<bool>("scrolls");

    // Forty numbered lines are meant to be taller than the dialog, whose size stays 520x320
    // whatever the text.
    QList<QString> many;
    for (int i = 1; i <= 40; ++i)
        many.append(QStringLiteral("%1. Something better than before").arg(i));
    QTest::newRow("empty") << QList<QString>{} << false;
    QTest::newRow("two lines") << QList<QString>{"Faster start", "Fewer crashes"} << false;
    QTest::newRow("long text scrolls") << many << true;
}

void TestMessageDialogs::detailContent()
{
    QFETCH(QList<QString>, lines);
    QFETCH(bool, scrolls);

    DetailInfoDialog dialog(lines, nullptr);
    dialog.show();
    QCOMPARE(dialog.size(), QSize(520, 320));
    QVERIFY(dialog.isModal());
    // The lines become one text joined by line feeds, as in "Faster start\nFewer crashes"; an
    // empty list gives an empty text.
    QCOMPARE(contentLabelOf(dialog)->text(), QStringList(lines).join(QLatin1Char('\n')));
    QScrollArea *area = dialog.findChild<QScrollArea *>();
    // A scroll bar's maximum is 0 while the content fits. It is read after show(), when the layout
    // has given the area its size.
    QCOMPARE(area->verticalScrollBar()->maximum() > 0, scrolls);
    auto *close = dialog.findChild<QAbstractButton *>();
    // The left edge is 520 - 48 = 472, so the 48 pixel square sits flush in the top right corner.
    QCOMPARE(close->geometry(), QRect(520 - 48, 0, 48, 48));
    WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("detailinfodialog-") + QTest::currentDataTag());
    close->click();
    QVERIFY(!dialog.isVisible());
}

// The toolkit dialog's own close button, as the configuration dialog turns
// it off.
void TestMessageDialogs::dialogCloseButtonFollowsTheHint()
{
    Rvk::Widget::DDialog dialog;
    QVERIFY(dialog.closeButtonVisible());
    // Qt hides a visible widget when its window flags change, so the flag is switched while the
    // dialog is hidden and show() is called afterwards.
    dialog.setWindowFlag(Qt::WindowCloseButtonHint, false);
    QVERIFY(!dialog.closeButtonVisible());
    dialog.show();
    QVERIFY(!dialog.closeButtonVisible());
    dialog.hide();
    dialog.setWindowFlag(Qt::WindowCloseButtonHint, true);
    dialog.show();
    QVERIFY(dialog.closeButtonVisible());
}

// With the client's rounded window frames the dialogs draw their own
// frame: frameless, translucent outside the rounded corners.
void TestMessageDialogs::roundedFrames()
{
    using Rvk::Gui::DGuiApplicationHelper;
    // The attribute is on only while the two dialogs are constructed. They must keep the choice
    // made then, and switching it off before the first check keeps it from leaking into other
    // tests if a check fails.
    DGuiApplicationHelper::setAttribute(DGuiApplicationHelper::RoundedWindowFrames, true);
    DownloadMessageDialog message;
    DetailInfoDialog detail({QStringLiteral("Faster start")}, nullptr);
    DGuiApplicationHelper::setAttribute(DGuiApplicationHelper::RoundedWindowFrames, false);
    message.setMessageText(QStringLiteral("Rate the app after using it"));
    for (Rvk::Widget::DAbstractDialog *dialog : {static_cast<Rvk::Widget::DAbstractDialog *>(&message),
                                                 static_cast<Rvk::Widget::DAbstractDialog *>(&detail)}) {
        QVERIFY(dialog->drawsOwnFrame());
        QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        dialog->show();
        const QImage face = dialog->grab().toImage();
        // The corner pixel lies outside the rounded outline and must be fully transparent, while
        // the centre must be fully opaque.
        QCOMPARE(face.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(face.pixelColor(face.width() / 2, face.height() / 2).alpha(), 255);
    }
    WidgetPictures::saveInBothPalettes(&message, QStringLiteral("downloadmessagedialog-rounded"));
    WidgetPictures::saveInBothPalettes(&detail, QStringLiteral("detailinfodialog-rounded"));
}

void TestMessageDialogs::suggestButtonWearsTheAccent()
{
    using Rvk::Gui::DGuiApplicationHelper;
    Rvk::Widget::DSuggestButton button(QStringLiteral("OK"));
    button.resize(120, 36);
    const QColor accent = DGuiApplicationHelper::applicationPalette().color(QPalette::Active, QPalette::Highlight);
    // Samples near the left edge at half of the 36 pixel height, away from the corners, so that
    // the pixel shows the button's fill.
    QCOMPARE(button.grab().toImage().pixelColor(6, 18), accent);
    button.setEnabled(false);
    QVERIFY(button.grab().toImage().pixelColor(6, 18) != accent);
    // Enabled again so that the saved pictures show the accent colour.
    button.setEnabled(true);
    WidgetPictures::saveInBothPalettes(&button, QStringLiteral("suggestbutton"));
}

void TestMessageDialogs::lineEditRingsTheFocus()
{
    using Rvk::Gui::DGuiApplicationHelper;
    QWidget window;
    auto *edit = new Rvk::Widget::DLineEdit(&window);
    auto *other = new Rvk::Widget::DLineEdit(&window);
    edit->setGeometry(0, 0, 200, 36);
    other->setGeometry(0, 40, 200, 36);
    edit->setPlaceholderText(QStringLiteral("Type here"));
    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in the active window, so the focus checks have to wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QColor accent = DGuiApplicationHelper::applicationPalette().color(QPalette::Active, QPalette::Highlight);
    // Activation may already have focused the first edit. Moving the focus to the second one makes
    // the unfocused check certain.
    other->setFocus();
    QVERIFY(edit->grab().toImage().pixelColor(1, 18) != accent);
    edit->setFocus();
    // One pixel in from the left edge at half height lies on the ring, clear of the placeholder
    // text.
    QCOMPARE(edit->grab().toImage().pixelColor(1, 18), accent);
    WidgetPictures::saveInBothPalettes(&window, QStringLiteral("lineedit-focused"));
}

QTEST_MAIN(TestMessageDialogs)
#include "tst_messagedialogs.moc"
