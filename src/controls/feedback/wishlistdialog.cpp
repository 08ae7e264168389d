/*
 * Builds the wish-list form, checks it and sends it. initUI() puts the three fields into m_fields,
 * and clearing, checking and the alert timer loop over that list. A submission maps the fields'
 * data keys to their values, passes the map to WishListService and keeps the request id it
 * returns; the service's reply signal leads to slotPostWishListFinished(), which acts on the reply
 * with that id. Each show event empties the fields, so a name has to be set after show().
 */
#include "controls/feedback/wishlistdialog.h"

#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/bordercommentedittext.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/commentitemparts.h"
#include "controls/custompushbutton.h"
#include "controls/feedback/feedbackresources.h"
#include "controls/feedback/wishlistimageuploadwidget.h"
#include "controls/inapplinks.h"
#include "display/utils_display.h"
#include "services/wishlistservice.h"

#include <rvk/gui/dwindowmanagerhelper.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dmessagemanager.h>
#include <rvk/widget/dpalettehelper.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Black at 85 % opacity: 0.85 * 255 = 216.75, which rounds to an alpha of 217.
const QColor kText(0, 0, 0, qRound(0.85 * 255));

void colourWindowText(QWidget *widget)
{
    // Starts from the helper's palette for this widget and replaces one role, so the other colours
    // stay as they were.
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(widget);
    palette.setColor(QPalette::All, QPalette::WindowText, kText);
    helper->setPalette(widget, palette);
}

QFont regularFont(int pixels)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(pixels);
    return font;
}

} // namespace

WishListAppNameWidget::WishListAppNameWidget(QWidget *parent)
    : FeedBackRequiredLineItem(tr("App Name"), parent, tr("Please fill out the app name"),
                               tr("Please fill out the app name"), kMaxNameLength)
{
}

WishListAppNameWidget::~WishListAppNameWidget() = default;

void WishListAppNameWidget::setMaxTextLength(int length)
{
    setMaxLength(length);
}

void WishListAppNameWidget::setAppName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        m_editor->setText(trimmed);
}

WishListDialog::WishListDialog(QWidget *parent)
    : DBlurEffectWidget(parent)
    , m_closeButton(new Rvk::Widget::DWindowCloseButton(this))
    , m_failIcon(new Rvk::Widget::DLabel(this))
    , m_failText(new ApplicationTextLabel(this))
    , m_submit(new CustomPushButton(tr("Submit"), this))
    , m_cancel(new CustomPushButton(tr("Cancel"), this))
    , m_alertTimer(new QTimer(this))
{
    FeedbackResources::init();
    CommentResources::init();
    setAccessibleName(QStringLiteral("WishListDialog"));
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setFixedWidth(kWidth);
    setBlendMode(BehindWindowBlend);
    setFull(true);
    // The mask is light in either theme: the fields take the ink of a light window.
    QPalette light = palette();
    light.setColor(QPalette::All, QPalette::Window, lightMaskColor());
    setPalette(light);
    initUI();
    initConnections();
    // The signal connected in initConnections() reports later changes; this call gives the mask
    // its first value.
    slotBlurWindowChanged();
    m_alertTimer->setSingleShot(true);
    m_alertTimer->setInterval(kAlertMs);
}

WishListDialog::~WishListDialog()
{
    // Once setVisible() has given the dialog a parent window, the end of that window deletes the
    // dialog too. Calling forget() here covers that way of ending as well.
    CSingleton<WishListDialog>::forget(this);
}

void WishListDialog::openFor(const QString &appName)
{
    WishListDialog *dialog = CSingleton<WishListDialog>::getInstace();
    if (!dialog)
        return;
    // show() on a dialog that is already visible sends no show event, so showEvent() would not
    // empty the fields then.
    dialog->clearData();
    dialog->show();
    dialog->setAppName(appName);
}

void WishListDialog::initUI()
{
    m_closeButton->setIconSize(QSize(48, 48));
    m_closeButton->setFixedSize(48, 48);
    m_closeButton->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 4);
    header->setSpacing(0);
    header->setAlignment(Qt::AlignLeft);
    auto *title = new ApplicationTextLabel(this);
    QFont titleFont = Utils::getBoldFont();
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    title->setText(tr("Wish List"));
    title->setMaximumWidth(QFontMetrics(titleFont).horizontalAdvance(title->text()));
    colourWindowText(title);
    header->addWidget(title);
    layout->addLayout(header);

    // The fields' bubbles float in the dialog, over whatever lies below.
    m_nameField = new WishListAppNameWidget(this);
    // The data keys become the entry names in the map that slotSubmitButtonClicked() sends, so
    // renaming one changes the request.
    m_nameField->setDataKey(QStringLiteral("appName"));
    m_descField = new FeedBackDetailDescWidget(tr("Detailed Description"), this);
    m_descField->setDataKey(QStringLiteral("detailDesc"));
    m_descField->setMaxTextLength(150);
    m_pictureField = new WishListImageUploadWidget(tr("Add picture"), this);
    m_pictureField->setDataKey(QStringLiteral("imgKeys"));
    m_fields = {m_nameField, m_descField, m_pictureField};
    layout->addWidget(m_nameField);
    layout->addWidget(m_descField);
    layout->addWidget(m_pictureField);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    m_failIcon->setFixedSize(24, 24);
    m_failIcon->setPixmap(Utils::renderSVG(QStringLiteral(":/images/warning_icon.svg"), QSize(24, 24)));
    m_failText->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_failText->setFont(regularFont(14));
    m_failText->setText(tr("Submission failed. Please try again."));
    colourWindowText(m_failText);
    bottom->addWidget(m_failIcon);
    bottom->addSpacing(8);
    bottom->addWidget(m_failText);
    auto *buttons = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(20, 0, 0, 0);
    buttonRow->setSpacing(16);
    buttonRow->setAlignment(Qt::AlignRight);
    for (CustomPushButton *button : {m_cancel, m_submit}) {
        button->setFixedSize(72, 28);
        button->setFont(regularFont(14));
        buttonRow->addWidget(button);
    }
    m_submit->setBackgroundFollowActiveColor(true);
    // The stretch of 1 gives this widget the rest of the row, which keeps the buttons at the right
    // edge whether the failure line is shown or hidden.
    bottom->addWidget(buttons, 1, Qt::AlignRight);
    layout->addLayout(bottom);

    // Measured before the failure line is hidden, while it still counts in the layout, so the line
    // can appear later without changing the dialog's height.
    setFixedHeight(layout->sizeHint().height());
    setSubmitFailedTipVisible(false);
}

void WishListDialog::initConnections()
{
    connect(Rvk::Gui::DWindowManagerHelper::instance(), &Rvk::Gui::DWindowManagerHelper::hasCompositeChanged, this,
            &WishListDialog::slotBlurWindowChanged);
    // Closing and cancelling just hide the form: the instance stays for the next opening, and a
    // pending request is not withdrawn.
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(m_cancel, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(m_submit, &QAbstractButton::clicked, this, &WishListDialog::slotSubmitButtonClicked);
    connect(m_alertTimer, &QTimer::timeout, this, [this] {
        for (FeedBackWidgetItem *field : std::as_const(m_fields))
            field->showNoVaildAlert(false);
    });
    if (WishListService *service = CSingleton<WishListService>::getInstace())
        connect(service, &WishListService::sigReplyAddWishListFinished, this,
                &WishListDialog::slotPostWishListFinished);
}

void WishListDialog::clearData()
{
    for (FeedBackWidgetItem *field : std::as_const(m_fields)) {
        field->clearData();
        field->showNoVaildAlert(false);
    }
}

void WishListDialog::setAppName(const QString &name)
{
    m_nameField->setAppName(name);
}

QString WishListDialog::appName() const
{
    return m_nameField->getVaildValue().toString();
}

void WishListDialog::setSubmitFailedTipVisible(bool visible)
{
    m_failIcon->setVisible(visible);
    m_failText->setVisible(visible);
}

void WishListDialog::setVisible(bool visible)
{
    // Made without a parent: it belongs to the window it is opened over.
    if (visible && !parentWidget()) {
        // The dialog itself may be the active window and cannot be its own parent. With no active
        // window it is shown without a parent, and the next showing tries again. The flags are
        // passed along because setParent() with a parent alone would drop Qt::Dialog and embed the
        // form in that window. Changing the parent also hides a widget, so the base call has to
        // come afterwards.
        QWidget *window = QApplication::activeWindow();
        if (window && window != this)
            setParent(window, windowFlags());
    }
    DBlurEffectWidget::setVisible(visible);
}

void WishListDialog::slotBlurWindowChanged()
{
    if (!Utils::isWayland() && !Rvk::Gui::DWindowManagerHelper::instance()->hasBlurWindow()) {
        setMaskColor(LightColor);
    } else {
        setMaskColor(QColor(Qt::white));
        setMaskAlpha(255);
    }
}

void WishListDialog::slotSubmitButtonClicked()
{
    // The loop does not stop at the first invalid field, so all the bubbles that are due appear
    // together. With one of the three fields invalid, the map holds two entries, that field shows
    // its bubble, and the slot returns before anything is sent.
    QVariantMap data;
    bool allValid = true;
    for (FeedBackWidgetItem *field : std::as_const(m_fields)) {
        if (field->getisValid())
            data.insert(field->getDataKey(), field->getVaildValue());
        else
            allValid = false;
        field->showNoVaildAlert(!field->getisValid());
    }
    // Starting a running timer begins its interval anew: a second press 2 s after the first hides
    // the bubbles 5 s after the first press, not 3 s.
    m_alertTimer->start();
    if (!allValid)
        return;
    WishListService *service = CSingleton<WishListService>::getInstace();
    // Without a service the slot leaves before the button is disabled, since no reply would come
    // to enable it again.
    if (!service)
        return;
    setSubmitFailedTipVisible(false);
    // Stays off until slotPostWishListFinished() sees the matching reply, which keeps a second
    // press from sending the same wish twice. Hiding and reopening the form does not enable it.
    m_submit->setEnabled(false);
    m_requestId = service->requestAddWishList(data);
}

void WishListDialog::slotPostWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret)
{
    // A reply with another id belongs to a different request and must leave this form and its
    // button as they are.
    if (replyCount != m_requestId)
        return;
    if (ret == StoreService::ServicesSuccess) {
        hide();
        tellSubmitted();
    } else {
        setSubmitFailedTipVisible(true);
    }
    m_submit->setEnabled(true);
}

void WishListDialog::tellSubmitted()
{
    // The form is hidden by now, so the message goes to the window it was opened over. Without a
    // parent, a success just hides the form.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    if (!window)
        return;
    auto *message = new Rvk::Widget::DFloatingMessage(Rvk::Widget::DFloatingMessage::TransientType);
    message->setIcon(QIcon(QStringLiteral(":/images/ok.svg")));
    message->setMessage(tr("Submitted successfully. You can view it in \"My Wish List\""));
    auto *viewNow = new NoBearigCommandLinkButton(tr("View now"), message);
    viewNow->setAccessibleName(QStringLiteral("WishListDialog_viewNow"));
    if (auto *row = qobject_cast<QBoxLayout *>(message->layout()))
        row->addWidget(viewNow);
    // The button is the connection's context and the lambda captures nothing, so the link does not
    // depend on this dialog and the connection ends with the button.
    connect(viewNow, &QAbstractButton::clicked, viewNow, [] { InAppLinks::openPage(QStringLiteral("wishlist")); });
    Rvk::Widget::DMessageManager::instance()->sendMessage(window, message);
}

void WishListDialog::resizeEvent(QResizeEvent *event)
{
    // The close button is in no layout, so it is placed by hand at the top right: at the fixed
    // width of 541 its left edge is 541 - 48 = 493. raise() keeps it above the fields and the
    // header.
    m_closeButton->move(width() - m_closeButton->width(), 0);
    m_closeButton->raise();
    DBlurEffectWidget::resizeEvent(event);
}

void WishListDialog::showEvent(QShowEvent *event)
{
    clearData();
    DBlurEffectWidget::showEvent(event);
}

WishListAppNameWidget *WishListDialog::nameField() const
{
    return m_nameField;
}

FeedBackDetailDescWidget *WishListDialog::descriptionField() const
{
    return m_descField;
}

WishListImageUploadWidget *WishListDialog::pictureField() const
{
    return m_pictureField;
}

ApplicationTextLabel *WishListDialog::failureText() const
{
    return m_failText;
}

CustomPushButton *WishListDialog::submitButton() const
{
    return m_submit;
}

CustomPushButton *WishListDialog::cancelButton() const
{
    return m_cancel;
}

Rvk::Widget::DWindowCloseButton *WishListDialog::closeButton() const
{
    return m_closeButton;
}

QTimer *WishListDialog::alertTimer() const
{
    return m_alertTimer;
}

qulonglong WishListDialog::requestId() const
{
    return m_requestId;
}
