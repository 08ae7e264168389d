// The sign-in prompt of the rating and comment forms, with the login facade
// between private buses.

#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "common/systempaths.h"
#include "controls/controlsresources.h"
#include "controls/loginmessagedialog.h"
#include "services/account/accountproxy.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TestLoginPrompt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void messages();
    void signInHidesAndAsksEachTime();
    void pictures();

private:
    QTemporaryDir m_root;
};

void TestLoginPrompt::initTestCase()
{
    WidgetKit::useToolkitStyle();
    ControlsResources::init();
    // Checked before the path is used: a directory that could not be created has no usable path to
    // stage the system paths under.
    QVERIFY(m_root.isValid());
    SystemPaths::setStagedRoot(m_root.path());
}

void TestLoginPrompt::messages()
{
    LoginMessageDialog dialog;
    QVERIFY(dialog.isModal());
    // A fresh dialog already carries the rating text. Going to the comment text and back shows
    // that each setter replaces what the other left.
    QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Rate the app after sign-in"));
    QCOMPARE(dialog.signInButton()->text(), QStringLiteral("Sign in"));
    dialog.setCommentText();
    QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Sign in first, and then comment after using it"));
    dialog.setRatingText();
    QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Rate the app after sign-in"));
    QVERIFY(dialog.messageLabel()->wordWrap());
}

void TestLoginPrompt::signInHidesAndAsksEachTime()
{
    LoginMessageDialog dialog;
    QSignalSpy asked(AccountProxy::instance(), &AccountProxy::sig_login);
    // The same dialog is used twice. Each click must hide it and emit once more, so the spy holds
    // 1 signal after the first round and 2 after the second; a prompt that asked only once would
    // stay at 1.
    for (int i = 1; i <= 2; ++i) {
        dialog.show();
        QTest::mouseClick(dialog.signInButton(), Qt::LeftButton);
        QVERIFY(dialog.isHidden());
        // Also while the first login is still under way.
        QCOMPARE(asked.size(), i);
    }
}

void TestLoginPrompt::pictures()
{
    LoginMessageDialog dialog;
    // The comment text is the longer of the two messages, so it is the one pictured.
    dialog.setCommentText();
    dialog.show();
    WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("loginmessagedialog"));
}

QTEST_MAIN(TestLoginPrompt)
#include "tst_loginprompt.moc"
