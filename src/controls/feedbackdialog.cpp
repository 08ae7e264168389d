/*
 * Holds the record of one application and shows its name. setAppInfo() and clearData() change the
 * record and the label together, so appInfo() matches the line on show.
 */
#include "controls/feedbackdialog.h"

#include "common/csingleton.h"

#include <QLabel>
#include <QVBoxLayout>

FeedBackDialog::FeedBackDialog(QWidget *parent)
    : BaseDialog(parent)
    , m_subjectLabel(new QLabel(this))
{
    setModal(true);
    setAccessibleName(QStringLiteral("FeedBackDialog"));
    setTitle(QObject::tr("Feedback"));
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 0, 20, 20);
    // The name comes from the store: shown, never read as markup.
    m_subjectLabel->setTextFormat(Qt::PlainText);
    m_subjectLabel->setWordWrap(true);
    layout->addWidget(m_subjectLabel);
    layout->addStretch(1);
    addContent(content);
    setMinimumSize(BaseDialog::kLeastSize);
}

FeedBackDialog::~FeedBackDialog()
{
    // The parent's end deletes the dialog as well, so the singleton is told here, on the path that
    // every deletion takes.
    CSingleton<FeedBackDialog>::forget(this);
}

void FeedBackDialog::clearData()
{
    // A default record replaces the old one, so appInfo() does not return the previous application
    // after clearing.
    m_app = StoreService::_AppBriefInfo();
    m_subjectLabel->clear();
}

void FeedBackDialog::setAppInfo(const StoreService::_AppBriefInfo &app)
{
    m_app = app;
    m_subjectLabel->setText(QObject::tr("Feedback on %1").arg(app.name));
}

StoreService::_AppBriefInfo FeedBackDialog::appInfo() const
{
    return m_app;
}
