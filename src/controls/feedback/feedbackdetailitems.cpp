/*
 * Builds the text rows of a feedback form and decides whether what was typed may be sent. The base
 * constructor makes the layout, editor and caption, while the subclass constructors place them in
 * the layout and create the bubble, so a row is complete only after both have run. A form asks
 * getisValid() and then either reads getVaildValue() or calls showNoVaildAlert(true), which takes
 * its wording from the virtual alertText() at that moment.
 */
#include "controls/feedback/feedbackdetailitems.h"

#include "controls/arrowrectangle.h"
#include "controls/bordercommentedittext.h"
#include "controls/feedback/feedbackhotlable.h"
#include "controls/feedback/formparts.h"

#include <QHBoxLayout>
#include <QLabel>

FeedBackTextItemBase::FeedBackTextItemBase(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , FeedBackWidgetItem(QString())
    , m_layout(new QHBoxLayout(this))
    , m_editor(new BorderCommentEditText(this))
    , m_caption(new FeedBackHotLable(caption, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(24);
    m_editor->setRadius(4);
    // The handler looks at m_alert when the signal arrives, so it can be connected here although
    // the subclass creates the bubble later; until then the call returns at once.
    connect(m_editor, &BorderCommentEditText::sig_valueChanged, this, [this] { showNoVaildAlert(false); });
}

FeedBackTextItemBase::~FeedBackTextItemBase()
{
    // The bubble belongs to the parent, which may outlive the item.
    if (m_alert)
        m_alert->deleteLater();
    m_alert = nullptr;
}

QVariant FeedBackTextItemBase::getVaildValue()
{
    // Without an editor the result is still a valid QVariant, holding an empty string.
    return QVariant(m_editor ? m_editor->getText() : QString());
}

void FeedBackTextItemBase::clearData()
{
    if (m_editor)
        m_editor->clearContent();
}

void FeedBackTextItemBase::showNoVaildAlert(bool show)
{
    if (!m_alert)
        return;
    if (!show) {
        m_alert->hide();
        return;
    }
    // Read anew on each showing, because the fitting text can depend on the content.
    m_alert->setText(alertText());
    showFormAlertUnder(m_alert, m_editor);
}

BorderCommentEditText *FeedBackTextItemBase::editor() const
{
    return m_editor;
}

FeedBackHotLable *FeedBackTextItemBase::caption() const
{
    return m_caption;
}

ArrowRectangle *FeedBackTextItemBase::alert() const
{
    return m_alert;
}

int FeedBackTextItemBase::textLength() const
{
    // -1 keeps a missing editor apart from an empty one, which gives 0. An emoji outside the basic
    // plane counts as 2.
    return m_editor ? int(m_editor->getText().size()) : -1;
}

FeedBackDetailDescWidget::FeedBackDetailDescWidget(QWidget *parent)
    : FeedBackDetailDescWidget(tr("Description"), parent)
{
}

FeedBackDetailDescWidget::FeedBackDetailDescWidget(const QString &caption, QWidget *parent)
    : FeedBackTextItemBase(caption, parent)
{
    // During this constructor the virtual call reaches this class's own alertText(), not that of a
    // class derived from it.
    m_alert = makeFormAlert(this, alertText());
    initUI();
    setMaxTextLength(500);
}

FeedBackDetailDescWidget::~FeedBackDetailDescWidget() = default;

void FeedBackDetailDescWidget::initUI()
{
    setFixedHeight(79);
    m_caption->getLable()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_caption->setBIsNecessary(false);
    m_layout->addWidget(m_caption, 0, Qt::AlignTop);
    m_layout->addWidget(m_editor);
    m_editor->setEmScrollModel(CommentEditText::LimitedHeight);
    m_editor->setOriginHeight(71);
    m_editor->setNMaxTxtEditHeight(71);
}

void FeedBackDetailDescWidget::setMaxTextLength(int length)
{
    // Three places have to agree: the limit getisValid() compares with, the editor's own limit and
    // the number in the placeholder.
    maxTextLength = length;
    m_editor->setMaxLength(length);
    m_editor->setStrPlaceholderText(
        tr("Describe the feedback in detail, and no more than %1 characters").arg(length));
}

int FeedBackDetailDescWidget::getMaxTextLength() const
{
    return maxTextLength;
}

bool FeedBackDetailDescWidget::getisValid()
{
    // Empty text passes because the field is optional. With the limit at 500, 500 units pass and
    // 501 fail.
    return !m_editor || textLength() <= maxTextLength;
}

QString FeedBackDetailDescWidget::alertText() const
{
    return tr("Incorrect content, please re-enter");
}

FeedBackRequiredLineItem::FeedBackRequiredLineItem(const QString &caption, QWidget *parent,
                                                   const QString &emptyAlert, const QString &placeholder,
                                                   int maxLength)
    : FeedBackTextItemBase(caption, parent)
    , m_emptyAlert(emptyAlert)
    , m_maxLength(maxLength)
{
    m_alert = makeFormAlert(this, emptyAlert);
    setFixedHeight(29);
    m_caption->setBIsNecessary(true);
    m_layout->addWidget(m_caption);
    m_layout->addWidget(m_editor);
    m_editor->setBorderContentsMargins(QMargins(8, 0, 8, 0));
    m_editor->setEmScrollModel(CommentEditText::SingleLine);
    m_editor->setStrPlaceholderText(placeholder);
}

FeedBackRequiredLineItem::~FeedBackRequiredLineItem() = default;

bool FeedBackRequiredLineItem::getisValid()
{
    // textLength() would be -1 here and fail the range below, so a missing editor is let through
    // first.
    if (!m_editor)
        return true;
    const int length = textLength();
    return length >= 1 && length <= m_maxLength;
}

int FeedBackRequiredLineItem::maxLength() const
{
    return m_maxLength;
}

void FeedBackRequiredLineItem::setMaxLength(int length)
{
    // Changes only the limit that is checked and named in the bubble; the editor is not told.
    m_maxLength = length;
}

QString FeedBackRequiredLineItem::alertText() const
{
    // Relies on being shown only for a refused text: if it is not empty, it must be too long.
    return m_editor->getText().isEmpty() ? m_emptyAlert : tr("No more than %1 characters please").arg(m_maxLength);
}

FeedBackPhoneCallWidget::FeedBackPhoneCallWidget(QWidget *parent)
    : FeedBackPhoneCallWidget(tr("Contact information"), parent)
{
}

FeedBackPhoneCallWidget::FeedBackPhoneCallWidget(const QString &caption, QWidget *parent)
    : FeedBackRequiredLineItem(caption, parent, tr("Please fill out the contact information"),
                               tr("Phone number/Email/WeChat ID"), kMaxContactLength)
{
}

FeedBackPhoneCallWidget::~FeedBackPhoneCallWidget() = default;
