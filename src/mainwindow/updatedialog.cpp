/*
 * Drives the dialog from one value, m_state, which updateLayout turns into texts, picture and
 * visible buttons. The check button sets Checking and starts m_check; the answer arrives in
 * onCheckAnswer, which picks the next state. An offer from outside enters through
 * checkWareLoftInfo and joins the same path in offer(). Code that changes the state has to call
 * updateLayout afterwards, or the window goes on showing the old one.
 */
#include "mainwindow/updatedialog.h"

#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"
#include "mainwindow/clientupdatebuttons.h"
#include "mainwindow/clientupdatecheck.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dsuggestbutton.h>

#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QSize kPictureSize(200, 127);
constexpr int kCloseSize = 48;

QFont regularFont(int px)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(px);
    return font;
}

} // namespace

UpdateDialog::UpdateDialog(ClientUpdateCheck *check, QWidget *parent)
    : DAbstractDialog(parent)
    , m_closeButton(new Rvk::Widget::DWindowCloseButton(this))
    , m_titleLabel(new Rvk::Widget::DLabel(this))
    , m_messageLabel(new Rvk::Widget::DLabel(this))
    , m_updateButton(new AppDownLoadBtn(this))
    , m_checkButton(new Rvk::Widget::DSuggestButton(QObject::tr("Check for Updates"), this))
    , m_picture(new ImageItem(this))
    , m_check(check)
{
    // Qt looks up the argument types of queued calls by name, so the type is also registered under
    // the spelling without its namespace.
    qRegisterMetaType<QMap<QString, StoreService::AppBriefInfo>>("QMap<QString, AppBriefInfo>");
    initUI();
    initConnect();
    updateLayout();
}

UpdateDialog::~UpdateDialog() = default;

QAbstractButton *UpdateDialog::closeButton() const
{
    return m_closeButton;
}

void UpdateDialog::initUI()
{
    setModal(true);
    setAccessibleName(QStringLiteral("UpdateDialog"));
    m_closeButton->setAccessibleName(QStringLiteral("UpdateDialogChildCloseButton"));
    m_closeButton->setIconSize(QSize(kCloseSize, kCloseSize));
    m_closeButton->setFixedSize(kCloseSize, kCloseSize);
    m_closeButton->setFocusPolicy(Qt::NoFocus);

    m_picture->setFixedSize(kPictureSize);
    for (QLabel *label : {m_titleLabel, m_messageLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setTextFormat(Qt::PlainText);
        label->setFont(regularFont(13));
    }
    m_checkButton->setAccessibleName(QStringLiteral("UpdateDialogChildCheckUpdateButton"));
    m_checkButton->setFont(regularFont(14));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(40);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addSpacing(15);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_messageLabel);
    layout->addSpacing(10);
    layout->addWidget(m_checkButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_updateButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    applyColours();
    // The button is in no layout and, as the first child made, lies below its siblings; raised, it
    // can't be covered by them.
    m_closeButton->raise();
}

void UpdateDialog::initConnect()
{
    connect(m_closeButton, &QAbstractButton::clicked, this, &UpdateDialog::onCloseBtnClick);
    connect(m_checkButton, &QAbstractButton::clicked, this, &UpdateDialog::onCheckUpdateBtnClick);
}

// Also run by changeEvent, since the label colours are set explicitly and have to be worked out
// anew for a new palette.
void UpdateDialog::applyColours()
{
    setInkTextColour(m_titleLabel, 0.85);
    setInkTextColour(m_messageLabel, 0.45);
}

void UpdateDialog::updateLayout()
{
    // The locals start with the look of Initial, and each state overrides just what differs. Both
    // buttons start hidden, so a state that needs one has to ask for it.
    const QString checkPicture = QStringLiteral(":/images/defaultPagePic/checkIcon@2x.png");
    QString title = QObject::tr("Check for updates of Ware Loft");
    QString message;
    QString picture = checkPicture;
    QString checkText = QObject::tr("Check for Updates");
    bool showCheck = false;
    bool showUpdate = false;
    switch (m_state) {
    case Initial:
        showCheck = true;
        break;
    // Neither button shows here, so the user can't start a second check while one is running.
    case Checking:
        message = QObject::tr("Checking...");
        break;
    case UpToDate:
        title = QObject::tr("Up to date");
        message = QObject::tr("No updates available");
        break;
    case NewVersion:
        title = QObject::tr("Latest version: %1").arg(m_record.package_version);
        message = QObject::tr("Ware Loft will not be available during the update");
        picture = QStringLiteral(":/images/defaultPagePic/needNewVersion@2x.png");
        showUpdate = true;
        break;
    case CouldNotCheck:
        title = QObject::tr("Unable to check for updates");
        message = QObject::tr("Please try again later");
        checkText = QObject::tr("Try Again");
        showCheck = true;
        break;
    }
    m_titleLabel->setText(title);
    // Elided in the middle to the dialog's width.
    const int room = qMax(0, width() - 2 * kCloseSize);
    // The room leaves the width of the close button free on both sides: a dialog 400 wide has 400
    // - 96 = 304 for the text, one narrower than 96 has 0. The tooltip keeps the whole message.
    m_messageLabel->setText(QFontMetrics(m_messageLabel->font()).elidedText(message, Qt::ElideMiddle, room));
    m_messageLabel->setToolTip(message);
    m_messageLabel->setVisible(!message.isEmpty());
    m_picture->setPixmap(Utils::renderSVG(picture, m_picture->size()));
    m_checkButton->setText(checkText);
    // The fixed size is worked out again with each text, as "Try Again" and "Check for Updates"
    // differ in length; a text 100 wide gives a button of 148 x 30.
    m_checkButton->setFixedSize(QFontMetrics(m_checkButton->font()).horizontalAdvance(checkText) + 48, 30);
    m_checkButton->setVisible(showCheck);
    m_updateButton->setVisible(showUpdate);
}

void UpdateDialog::checkWareLoftInfo(bool isNeed, const StoreService::_AppBriefInfo &latest)
{
    if (!isNeed)
        return;
    offer(latest);
}

void UpdateDialog::offer(const StoreService::_AppBriefInfo &latest)
{
    // Record and state are both set before updateLayout, which puts the record's package_version
    // in the title.
    m_record = latest;
    m_state = NewVersion;
    m_updateButton->setWareLoftData(m_record);
    updateLayout();
}

void UpdateDialog::onCloseBtnClick()
{
    // Closing only hides the dialog. UpToDate has no check button, so without this step a later
    // showing would offer no way to check again. Other states stay, and a running check still
    // delivers its answer to the hidden dialog.
    if (m_state == UpToDate) {
        m_state = Initial;
        updateLayout();
    }
    hide();
}

void UpdateDialog::onCheckUpdateBtnClick()
{
    // The state changes before the check starts, so even an answer given during run() comes after
    // Checking and isn't overwritten by it.
    m_state = Checking;
    updateLayout();
    // The check may outlive a dialog deleted meanwhile.
    QPointer<UpdateDialog> self(this);
    m_check->run([self](ClientUpdateCheck::Outcome outcome, const StoreService::_AppBriefInfo &latest) {
        if (self)
            self->onCheckAnswer(outcome, latest);
    });
}

void UpdateDialog::onCheckAnswer(int outcome, const StoreService::_AppBriefInfo &latest)
{
        switch (outcome) {
        case ClientUpdateCheck::NewVersion:
            // Sent before offer(), so a directly connected listener still finds the previous state
            // and record in the dialog.
            Q_EMIT sigIsNeedUpdate(true);
            offer(latest);
            // offer() has already refreshed the layout; the other outcomes leave the switch and do
            // so below.
            return;
        case ClientUpdateCheck::UpToDate:
            m_state = UpToDate;
            break;
        case ClientUpdateCheck::CouldNotCheck:
            m_state = CouldNotCheck;
            break;
        }
        updateLayout();
}

void UpdateDialog::resizeEvent(QResizeEvent *event)
{
    // Placed by hand at the top right corner, for example at x = 352 in a dialog 400 wide.
    m_closeButton->move(width() - kCloseSize, 0);
    DAbstractDialog::resizeEvent(event);
    // The message is elided to the width, so a new width needs the texts set again.
    updateLayout();
}

void UpdateDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    DAbstractDialog::changeEvent(event);
}
