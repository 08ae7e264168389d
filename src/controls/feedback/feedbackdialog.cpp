/*
 * Runs the feedback dialog from the empty form to the delivery of log files. Each showing resets
 * the rows and requests the reasons; a submit asks the rows in m_items for their values and posts
 * them as one map. If the reply asks for logs, a task keyed by the feedback id collects the files,
 * uploads them and attaches the resulting key to the feedback, with a limited number of tries for
 * both network steps. Replies come as signals and are matched by request id, and the tasks in
 * m_logTasks go on after the dialog is hidden.
 */
#include "controls/feedback/feedbackdialog.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/custompushbutton.h"
#include "controls/feedback/feedbackcombox.h"
#include "controls/feedback/feedbackdetailitems.h"
#include "controls/feedback/feedbackresources.h"
#include "controls/feedback/imageuploadcontrolwidget.h"
#include "controls/feedback/qrcodelabels.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "display/utils_display.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/cwareloftuploadfilesmanager.h"

#include <rvk/gui/dwindowmanagerhelper.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dmessagemanager.h>
#include <rvk/widget/dpalettehelper.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

using Rvk::Widget::DPaletteHelper;

namespace {

// 85 percent black: 0.85 * 255 is 216.75, rounded to an alpha of 217.
const QColor kDarkText(0, 0, 0, qRound(0.85 * 255));

void setColour(QWidget *widget, QPalette::ColorGroup group, QPalette::ColorRole role, const QColor &colour)
{
    // Starts from the widget's present palette, so that the other groups and roles keep their
    // colours when it is written back.
    QPalette colours = DPaletteHelper::instance()->palette(widget);
    colours.setColor(group, role, colour);
    DPaletteHelper::instance()->setPalette(widget, colours);
}

void setDark(QWidget *widget)
{
    setColour(widget, QPalette::All, QPalette::WindowText, kDarkText);
}

QFont sized(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

template <typename Singleton>
Singleton *orInstance(Singleton *given)
{
    // A given object wins; the shared instance is fetched only for a link left null.
    return given ? given : CSingleton<Singleton>::getInstace();
}

} // namespace

FeedBackDialog::FeedBackDialog(QWidget *parent)
    : FeedBackDialog(parent, Links())
{
}

FeedBackDialog::FeedBackDialog(QWidget *parent, const Links &links)
    : DBlurEffectWidget(parent)
    , m_closeButton(new Rvk::Widget::DWindowCloseButton(this))
    , m_alertTimer(new QTimer(this))
    , m_client(orInstance(links.client))
    , m_uploads(orInstance(links.uploads))
    , m_hub(orInstance(links.hub))
    , m_sender(links.sender ? links.sender : DbusSignalSender::instence())
{
    // Runs before initUI(), which already loads an icon from a resource path.
    FeedbackResources::init();
    qRegisterMetaType<UploadLogTask>("FeedBackDialog::_UploadLogTask");
    // Queued connections store copies of the signal's arguments, so the argument types have to be
    // registered before the first such signal is sent.
    StoreService::registerMetaTypes();
    setAccessibleName(QStringLiteral("FeedBackDialog"));
    // The order matters: initUI() hands m_uploads to the picture row, so the links must be set by
    // now, and initConnections() needs the widgets that initUI() creates.
    initUI();
    initConnections();
    slotHasBlurWindowChanged();
    m_alertTimer->setSingleShot(true);
    m_alertTimer->setInterval(kAlertMs);
}

FeedBackDialog::~FeedBackDialog()
{
    CSingleton<FeedBackDialog>::forget(this);
}

void FeedBackDialog::initUI()
{
    setMouseTracking(true);
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(fixedWidth);
    setBlendMode(BehindWindowBlend);
    setFull(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(titleMargin, 0, 0, 0);
    titleRow->setSpacing(0);
    auto *title = new ToolTipTextLabel(this);
    title->setText(QObject::tr("Send feedback"));
    title->setFont(sized(Utils::getBoldFont(), 16));
    setDark(title);
    title->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    titleRow->addWidget(title, 1, Qt::AlignLeft | Qt::AlignBottom);
    m_closeButton->setFixedSize(titleHeight, titleHeight);
    m_closeButton->setIconSize(QSize(titleHeight, titleHeight));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    titleRow->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(titleRow);

    // The parent of every row, so that the items' bubbles float in it too.
    m_content = new QWidget(this);
    auto *rows = new QVBoxLayout(m_content);
    rows->setContentsMargins(borderMargin, appLabelTopSpacing, borderMargin, borderMargin);
    rows->setSpacing(0);
    rows->setAlignment(Qt::AlignTop);
    layout->addWidget(m_content);

    m_appLabel = new ToolTipTextLabel(m_content);
    m_appLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_appLabel->setFont(sized(Utils::getRegularFont(), 14));
    m_appLabel->setTextFormat(Qt::PlainText);
    setDark(m_appLabel);
    m_appLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->addWidget(m_appLabel, 0, Qt::AlignLeft);
    rows->addSpacing(appLabelBottomSpacing);

    m_reasonItem = new FeedBackComboxDialogItem(m_content);
    // The data key is the name under which slotSubmit() posts the row's value. Being in m_items is
    // what makes a row take part in clearing, checking and posting, so a new row needs both.
    m_reasonItem->setDataKey(QStringLiteral("content_title_id"));
    m_items.append(m_reasonItem);
    rows->addWidget(m_reasonItem);
    rows->addSpacing(itemSpacing);

    auto *description = new FeedBackDetailDescWidget(m_content);
    description->setDataKey(QStringLiteral("detail_desc"));
    m_items.append(description);
    rows->addWidget(description);
    rows->addSpacing(itemSpacing);

    // The row gets the same upload manager that sends the logs, which is one reason why
    // slotUploadFileFinished() has to sort the reports by request id.
    m_pictureItem = new ImageUploadControlWidgetDiaLogItem(m_content, m_uploads.data());
    m_pictureItem->setDataKey(QStringLiteral("img_file_keys"));
    m_items.append(m_pictureItem);
    rows->addWidget(m_pictureItem);
    rows->addSpacing(itemSpacing);

    auto *contact = new FeedBackPhoneCallWidget(m_content);
    contact->setDataKey(QStringLiteral("contact_info"));
    m_items.append(contact);
    rows->addWidget(contact);
    rows->addSpacing(itemSpacing);

    auto *consentRow = new QHBoxLayout;
    consentRow->setContentsMargins(0, 0, 0, 0);
    consentRow->setSpacing(8);
    m_consentBox = new QCheckBox(m_content);
    m_consentText = new Rvk::Widget::DLabel(m_content);
    m_consentText->setTextFormat(Qt::PlainText);
    m_consentText->setWordWrap(true);
    m_consentText->setFont(sized(Utils::getRegularFont(), 12));
    setDark(m_consentText);
    m_consentText->setText(QObject::tr("Allow us to get your device information and the logs of Ware Loft to "
                                       "locate issues quickly. Your information will only be used for problem "
                                       "analysis."));
    consentRow->addWidget(m_consentBox, 0, Qt::AlignTop);
    consentRow->addWidget(m_consentText, 1);
    rows->addLayout(consentRow);
    rows->addSpacing(itemSpacing);

    m_qrLabel = new QRCodeTextLabel(m_content);
    rows->addWidget(m_qrLabel, 0, Qt::AlignLeft);
    rows->addSpacing(borderMargin);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    m_warningIcon = new Rvk::Widget::DLabel(m_content);
    m_warningIcon->setFixedSize(24, 24);
    m_warningIcon->setPixmap(QIcon(QStringLiteral(":/images/warning_icon.svg")).pixmap(QSize(24, 24)));
    m_warningText = new ToolTipTextLabel(m_content);
    m_warningText->setFixedWidth(126);
    m_warningText->setFont(sized(Utils::getRegularFont(), 14));
    setDark(m_warningText);
    m_warningText->setText(QObject::tr("Submission failed. Please try again."));
    m_cancel = new CustomPushButton(QObject::tr("Cancel"), m_content);
    m_cancel->setFixedSize(72, 28);
    m_cancel->setFont(sized(Utils::getRegularFont(), 14));
    m_cancel->setTextFollowActiveColor(false);
    setColour(m_cancel, QPalette::Active, QPalette::ButtonText, kDarkText);
    m_submit = new CustomPushButton(QObject::tr("Submit"), m_content);
    m_submit->setFixedSize(72, 28);
    m_submit->setFont(sized(Utils::getRegularFont(), 14));
    m_submit->setBackgroundFollowActiveColor(true);
    buttonRow->addWidget(m_warningIcon);
    buttonRow->addSpacing(commitWarningSpacing);
    buttonRow->addWidget(m_warningText);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cancel);
    buttonRow->addSpacing(buttonSpacing);
    buttonRow->addWidget(m_submit);
    rows->addLayout(buttonRow);
    // Done before the size is taken below, because explicitly hidden widgets do not count in a
    // layout's size hint.
    setCommitWarningVisible(false);

    // The dialog has not been shown yet, so the content gets its height from the size hint here
    // instead of from a finished layout.
    m_content->resize(m_content->sizeHint());
    const int contentHeight = m_content->height();
    // The height of everything except the picture row, to which slotImageWidgetHeightChanged()
    // adds the row's new height. For example, content of 500 with a title of 50 and a picture row
    // of 80 gives 470; a row grown to 160 then makes the dialog 630 high.
    m_heightWithoutPictures = contentHeight + titleHeight - m_pictureItem->sizeHint().height();
    setFixedHeight(contentHeight + titleHeight);
}

void FeedBackDialog::initConnections()
{
    connect(Rvk::Gui::DWindowManagerHelper::instance(), &Rvk::Gui::DWindowManagerHelper::hasBlurWindowChanged, this,
            &FeedBackDialog::slotHasBlurWindowChanged);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(m_pictureItem, &ImageUploadControlWidgetDiaLogItem::heightChanged, this,
            &FeedBackDialog::slotImageWidgetHeightChanged);
    connect(m_cancel, &QAbstractButton::clicked, this, &QWidget::hide);
    connect(m_submit, &QAbstractButton::clicked, this, &FeedBackDialog::slotSubmit);
    // One timer serves all the bubbles, so they disappear together, whichever row was refused.
    connect(m_alertTimer, &QTimer::timeout, this, [this]() {
        for (FeedBackWidgetItem *item : std::as_const(m_items))
            item->showNoVaildAlert(false);
    });
    if (m_client) {
        // The client's signals are queued so that a reply sent from within the request call cannot
        // reach its slot before the caller has stored the returned id. The slots compare against
        // that id and would otherwise drop the reply.
        connect(m_client, &CWareloftFeedbackAndReminderInterface::sigFeedBackTitleRequestFinished, this,
                &FeedBackDialog::slotFeedbackTitleContentRequestFinished, Qt::QueuedConnection);
        connect(m_client, &CWareloftFeedbackAndReminderInterface::sigPostMainFeedBackRequestFinished, this,
                &FeedBackDialog::slotPostMainFeedbackRequestFinished, Qt::QueuedConnection);
        connect(m_client, &CWareloftFeedbackAndReminderInterface::sigUpdateFeedBackLogFileFinished, this,
                &FeedBackDialog::slotUpdateFeedbackLogFileFinished, Qt::QueuedConnection);
    }
    if (m_uploads)
        connect(m_uploads, &CWareloftUploadFilesManager::sigUploadFinished, this,
                &FeedBackDialog::slotUploadFileFinished);
    if (m_hub)
        connect(m_hub, &DbusSignalReceiverSig::sigSaveAllHardWareFileFinished, this,
                &FeedBackDialog::slotSaveAllHardwareFileFinished);
}

void FeedBackDialog::slotHasBlurWindowChanged()
{
    // Alpha 255 makes the white mask fully opaque. The constructor calls this once for the initial
    // state; later calls come from the window manager helper's signal.
    if (Utils::isWayland() || Rvk::Gui::DWindowManagerHelper::instance()->hasBlurWindow()) {
        setMaskColor(QColor(Qt::white));
        setMaskAlpha(255);
    } else {
        setMaskColor(LightColor);
    }
}

QStringList FeedBackDialog::logFilePaths()
{
    // The application's own log comes first, then the daemon's files. These are only candidates:
    // collectFiles() drops the paths at which there is no file.
    return {QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/orvane-ware-loft.log"),
            SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonLogFile)),
            SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonDatabaseFile)),
            SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonDiskInfoFile)),
            SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonMemInfoFile))};
}

void FeedBackDialog::showEvent(QShowEvent *event)
{
    // Comes before the new request, so that the answer fills a form that has already been reset.
    clearData();
    setCommitWarningVisible(false);
    // Consent is the user's to give each time.
    m_consentBox->setChecked(false);
    // A submit still waiting keeps its button: a second one would post twice.
    m_submit->setEnabled(!m_submitRunning);
    // Only the latest id is kept. If the dialog is reopened before the first answer is in, that
    // answer no longer matches and cannot fill the form.
    if (m_client)
        m_titleRequestId = m_client->getFeedbackTitleInfo();
    DBlurEffectWidget::showEvent(event);
}

void FeedBackDialog::setAppInfo(const StoreService::_AppBriefInfo &info)
{
    m_appInfo = info;
    const QString text = QObject::tr("Feedback on %1").arg(info.name);
    m_appLabel->setText(text);
    // Caps the label at the width of its full text, measured with the label's current font, so the
    // font has to be set first, as initUI() does.
    m_appLabel->setMaximumWidth(m_appLabel->fontMetrics().horizontalAdvance(text));
}

StoreService::_AppBriefInfo FeedBackDialog::appInfo() const
{
    return m_appInfo;
}

void FeedBackDialog::clearData()
{
    for (FeedBackWidgetItem *item : std::as_const(m_items)) {
        item->clearData();
        // A freshly emptied row has not been refused yet, so its bubble must not stay.
        item->showNoVaildAlert(false);
    }
}

void FeedBackDialog::setCommitWarningVisible(bool visible)
{
    m_warningIcon->setVisible(visible);
    m_warningText->setVisible(visible);
}

bool FeedBackDialog::isCommitWarningVisible() const
{
    // isHidden() tells whether the warning was switched off itself; isVisible() would also be
    // false whenever the dialog is not on screen.
    return !m_warningText->isHidden();
}

void FeedBackDialog::slotImageWidgetHeightChanged(int height)
{
    setFixedHeight(height + m_heightWithoutPictures);
}

void FeedBackDialog::slotFeedbackTitleContentRequestFinished(qulonglong requestcount,
                                                             StoreService::ServicesInterface ret,
                                                             QList<StoreService::Fedbak_Title> feedbackTitles,
                                                             QString feedbackQRCodeUrl)
{
    // The result code is not needed, since the reason row copes with the empty list of a failed
    // request.
    Q_UNUSED(ret)
    if (requestcount != m_titleRequestId)
        return;
    m_reasonItem->setData(feedbackTitles);
    m_qrLabel->setImage(feedbackQRCodeUrl, QSize(0, 0));
}

void FeedBackDialog::slotSubmit()
{
    // The flag stops a second post even if the slot is reached by another way than the disabled
    // button. Without a client nothing can be posted, so the rows are not checked either.
    if (m_submitRunning || !m_client)
        return;
    QVariantMap data;
    data.insert(QStringLiteral("app_id"), m_appInfo.appid);
    data.insert(QStringLiteral("app_name"), m_appInfo.name);
    data.insert(QStringLiteral("app_version"), m_appInfo.package_version);
    bool allValid = true;
    // The loop does not stop at the first refused row, so the user sees all the bubbles at once,
    // and rows that are valid now lose theirs. A refused row puts no key into the map, but then
    // the map is not posted at all.
    for (FeedBackWidgetItem *item : std::as_const(m_items)) {
        const bool valid = item->getisValid();
        if (valid)
            data.insert(item->getDataKey(), item->getVaildValue());
        else
            allValid = false;
        item->showNoVaildAlert(!valid);
    }
    // Stands before the return because refused rows are the very case with bubbles to hide.
    // start() restarts a running timer, so the bubbles stay for the full kAlertMs after the latest
    // press.
    m_alertTimer->start();
    if (!allValid)
        return;
    setCommitWarningVisible(false);
    // Only the reply that matches this request releases the button and the flag; hiding the dialog
    // does not.
    m_submit->setEnabled(false);
    m_submitRunning = true;
    const bool consent = m_consentBox->isChecked();
    m_submitRequestId = m_client->postMainFeedBackRequest(data, consent);
    // Without consent the daemon is not asked for the device's files.
    if (consent && m_sender) {
        // Cleared before the daemon is asked, so that a report arriving during the call is not
        // overwritten. From here on, new log tasks wait until the fresh files are reported.
        m_hardwareFilesSaved = false;
        m_sender->emitSaveHardWareInfo();
    }
}

void FeedBackDialog::slotPostMainFeedbackRequestFinished(qulonglong requestcount, int id, bool isNeedHardWare,
                                                         StoreService::ServicesInterface ret)
{
    // An answer to some other request must neither release the button nor close the dialog.
    if (requestcount != m_submitRequestId)
        return;
    m_submitRunning = false;
    m_submit->setEnabled(true);
    // The dialog stays open with its entries, so the user can submit the same form again.
    if (ret != StoreService::ServicesSuccess) {
        setCommitWarningVisible(true);
        return;
    }
    if (isNeedHardWare) {
        // The feedback itself has been accepted by now, so an unusable id costs only the logs and
        // the success message still follows.
        if (id > 0)
            postLogbyFeedBack(id);
        else
            qCWarning(logMain()) << "Feedback accepted without an id; its logs are not sent:" << id;
    }
    hide();
    // This dialog has just been hidden, so the message goes to the window of its parent, or to a
    // null window if it has none.
    QWidget *window = parentWidget() ? parentWidget()->window() : nullptr;
    Rvk::Widget::DMessageManager::instance()->sendMessage(window, QIcon(QStringLiteral(":/images/ok.svg")),
                                                          QObject::tr("Submitted successfully"));
}

void FeedBackDialog::collectFiles(UploadLogTask &task)
{
    // Makes the call replace an earlier collection instead of adding to it.
    task.files.clear();
    for (const QString &path : logFilePaths()) {
        const QFileInfo info(path);
        // Missing files and directories are skipped without a word. If two of the paths exist, the
        // task gets those two; if none does, the list stays empty and postLogbyFeedBackTask()
        // gives the task up.
        if (info.exists() && info.isFile())
            task.files.append(info.absoluteFilePath());
    }
    // Set even if nothing was found: it means that the task no longer waits for the daemon, not
    // that it has files.
    task.filesCollected = true;
}

void FeedBackDialog::postLogbyFeedBack(int iFeedBackId)
{
    // A feedback that already has a task is not started again, as a new task would reset its
    // counters and lose its request ids.
    if (iFeedBackId <= 0 || m_logTasks.contains(iFeedBackId))
        return;
    UploadLogTask task;
    task.feedbackId = iFeedBackId;
    // The reply to the submit and the daemon's report can come in either order. If the report is
    // already in, the upload starts now; otherwise an uncollected task is stored, and
    // slotSaveAllHardwareFileFinished() resumes it.
    if (!m_hardwareFilesSaved) {
        // Waits for the daemon's hardware files.
        m_logTasks.insert(iFeedBackId, task);
        return;
    }
    collectFiles(task);
    postLogbyFeedBackTask(task);
}

// Starts an upload or repeats a failed one. The task is passed by value, so the map can be changed
// here without touching the caller's copy, and the new state is written back at the end.
void FeedBackDialog::postLogbyFeedBackTask(UploadLogTask task)
{
    // The pool never reports an upload of no files.
    if (task.files.isEmpty()) {
        qCWarning(logMain()) << "No log file to send for feedback" << task.feedbackId;
        m_logTasks.remove(task.feedbackId);
        return;
    }
    // The counter holds the tries already made. With a maximum of 3, counts of 0, 1 and 2 lead to
    // an upload, and the call after the third failure drops the task.
    if (task.uploadCount >= m_uploadMaxCount || !m_uploads) {
        m_logTasks.remove(task.feedbackId);
        return;
    }
    // The new id replaces that of the previous try, so a late report on the old one finds no task.
    task.uploadRequestId = m_uploads->addUploadFileTask(task.files, UploadLogArchive);
    ++task.uploadCount;
    m_logTasks.insert(task.feedbackId, task);
}

void FeedBackDialog::updateLogbyFeedBackTask(UploadLogTask task)
{
    // Attaching has a counter of its own, so uploads that failed earlier do not use up its tries.
    // A repeat sends the stored file key again and does not upload the files anew.
    if (task.updateCount >= m_uploadMaxCount || !m_client) {
        m_logTasks.remove(task.feedbackId);
        return;
    }
    task.updateRequestId = m_client->updateFeedBackLogFile(task.fileKey, task.feedbackId);
    ++task.updateCount;
    m_logTasks.insert(task.feedbackId, task);
}

void FeedBackDialog::slotSaveAllHardwareFileFinished()
{
    m_hardwareFilesSaved = true;
    // Only the tasks still waiting: the others are on their way already.
    const QList<int> ids = m_logTasks.keys();
    // Walks over a copy of the keys, because postLogbyFeedBackTask() inserts and removes entries,
    // which must not happen under a running map iterator.
    for (int id : ids) {
        UploadLogTask task = m_logTasks.value(id);
        if (task.filesCollected)
            continue;
        collectFiles(task);
        postLogbyFeedBackTask(task);
    }
}

void FeedBackDialog::slotUploadFileFinished(UploadFilesTaskStatus status, QString filePath, QString file_key,
                                            qulonglong ireplycount)
{
    Q_UNUSED(filePath)
    for (auto it = m_logTasks.cbegin(); it != m_logTasks.cend(); ++it) {
        // A task that still waits for its files has sent no upload, so its request id means
        // nothing yet and must not match.
        if (it->uploadRequestId != ireplycount || !it->filesCollected)
            continue;
        // Copied out of the map because the helpers below overwrite or remove this very entry. For
        // the same reason the slot returns after the first match instead of moving the iterator
        // on.
        UploadLogTask task = *it;
        if (status == UploadSucceeded) {
            task.fileKey = file_key;
            updateLogbyFeedBackTask(task);
        } else {
            // Tries the same files again; the helper ends this once the limit is reached.
            postLogbyFeedBackTask(task);
        }
        return;
    }
}

void FeedBackDialog::slotUpdateFeedbackLogFileFinished(qulonglong requestcount, QString iFileKey, int iFeedBackId,
                                                       StoreService::ServicesInterface ret)
{
    for (auto it = m_logTasks.cbegin(); it != m_logTasks.cend(); ++it) {
        // Before the first attach request updateCount is 0 and the stored id is not a real one, so
        // such a task is skipped.
        if (it->updateRequestId != requestcount || it->updateCount == 0)
            continue;
        const UploadLogTask task = *it;
        if (ret == StoreService::ServicesSuccess) {
            qCInfo(logMain()) << "Upload log succeeded:" << iFileKey << iFeedBackId;
            // Its logs are attached: nothing more to send for it.
            m_logTasks.remove(task.feedbackId);
        } else {
            qCWarning(logMain()) << "Upload log failed:" << iFileKey << iFeedBackId;
            // Works on the copy taken above and keeps its file key, so only the attaching is
            // repeated.
            updateLogbyFeedBackTask(task);
        }
        return;
    }
}
