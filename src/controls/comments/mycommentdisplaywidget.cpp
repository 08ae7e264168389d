/*
 * Stacks a comment view, an error view, an editor and a spinner in one layout, and showState makes
 * exactly one of them visible. setData picks the comment view or the editor by the comment's id,
 * filling text, date and replies before the switch. The badge lies outside the layout, so
 * placeBadge positions it by hand after a state change, a resize or a show. A click on Delete
 * locks further clicks until the owner calls setIsDeleting(false). Text colours are derived from
 * this widget's ink and renewed when the palette changes.
 */
#include "controls/comments/mycommentdisplaywidget.h"

#include "common/utils.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/commentemojis.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentreplieslistwidget.h"
#include "controls/comments/errorrefreshcommentwidget.h"
#include "controls/comments/mycommentedittextwidget.h"
#include "controls/customspinner.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dpalettehelper.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

using Rvk::Widget::DPaletteHelper;

namespace {

constexpr QSize kBadgeSize(114, 90);

// Labels draw with WindowText and text views with Text, so both roles are set, for the disabled
// and inactive groups too. The rest of the widget's palette is kept.
void setTextInk(QWidget *widget, const QColor &ink)
{
    QPalette colours = DPaletteHelper::instance()->palette(widget);
    colours.setColor(QPalette::All, QPalette::WindowText, ink);
    colours.setColor(QPalette::All, QPalette::Text, ink);
    DPaletteHelper::instance()->setPalette(widget, colours);
}

} // namespace

MyCommentDisplayWidget::MyCommentDisplayWidget(QWidget *parent)
    : QWidget(parent)
    , m_header(new CardTitle(this))
    , m_display(new QWidget(this))
{
    CommentResources::init();
    // Children of m_display appear and vanish with it. The error view, editor and spinner belong
    // to this widget instead, since they show while m_display is hidden.
    m_content = new AppCommentContent(m_display);
    m_date = new Rvk::Widget::DLabel(m_display);
    m_delete = new GrayCommandLinkButton(QObject::tr("Delete"), m_display);
    m_expand = new AppCommentExpandButton(m_display);
    // The replies list takes the expand button in its constructor, so the button must exist first.
    m_replies = new CommentRepliesListWidget(m_expand, m_display);
    m_error = new ErrorRefreshCommentWidget(0, QObject::tr("Loading failed, click to"), this);
    m_editor = new MyCommentEditTextWidget(0, this);
    m_spinner = new CustomSpinner(this);
    m_badge = new ImageItem(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    layout->setSpacing(24);
    layout->addWidget(m_header);
    layout->addWidget(m_display);
    layout->addWidget(m_error);
    layout->addWidget(m_editor);
    layout->addWidget(m_spinner);
    // A block taller than its parts keeps them, and the badge, at its top.
    layout->addStretch(1);

    // Read once, at construction: a later change of this setting does not restyle an existing
    // header.
    if (Utils::getBIsYoungster())
        m_header->setData(QStringLiteral(":/images/EducationCenter/titleicons/mycomments.svg"),
                          QObject::tr("My Comment"), 24, QColor(QStringLiteral("#08B2FF")), -1, false, true);
    else // no colour of its own: the window's ink, so it reads on a dark window too
        m_header->setData(QString(), QObject::tr("My Comment"), 20, QColor(), -1, false, true);
    m_header->catAllButtonShow(false);

    auto *displayLayout = new QVBoxLayout(m_display);
    displayLayout->setContentsMargins(0, 0, 0, 0);
    displayLayout->setSpacing(0);
    displayLayout->addWidget(m_content);
    displayLayout->addSpacing(8);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->setAlignment(Qt::AlignLeft);
    row->addWidget(m_date, 0, Qt::AlignLeft);
    row->addWidget(m_delete, 0, Qt::AlignLeft);
    row->addStretch(1);
    row->addWidget(m_expand, 0, Qt::AlignRight);
    displayLayout->addLayout(row);
    m_replies->setContentsMargins(0, 12, 0, 0);
    displayLayout->addWidget(m_replies);

    QFont contentFont = m_content->font();
    contentFont.setPixelSize(14);
    m_content->setFont(contentFont);
    // A transparent Base lets the block's background show behind the text. It outlasts later
    // colour changes because setTextInk starts from the current palette.
    QPalette base = DPaletteHelper::instance()->palette(m_content);
    base.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
    DPaletteHelper::instance()->setPalette(m_content, base);
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFixedHeight(18);
    QFont dateFont = m_content->font();
    dateFont.setPixelSize(12);
    m_date->setFont(dateFont);
    applyColours();

    m_spinner->setText(QString());
    m_spinner->setFixedHeight(30);
    m_spinner->setSpinnerSize(QSize(30, 30));
    m_badge->setFixedSize(kBadgeSize);
    m_badge->setImage(QStringLiteral(":/images/good_commet_icon.png"), kBadgeSize);
    m_badge->hide();
    // Stays hidden until the replies list reports through expandButtonVisibleChanged that it is
    // wanted.
    m_expand->hide();
    m_replies->hide();

    connect(m_delete, &QAbstractButton::clicked, this, &MyCommentDisplayWidget::slotDeleteButtonClicked);
    connect(m_replies, &CommentRepliesListWidget::expandButtonVisibleChanged, m_expand, &QWidget::setVisible);
    connect(m_replies, &CommentRepliesListWidget::sigDeleteReply, this, &MyCommentDisplayWidget::sigDeleteReply);
    connect(m_error, &ErrorRefreshCommentWidget::refreshClicked, this, &MyCommentDisplayWidget::sigRefreshClicked);
    connect(m_editor, &MyCommentEditTextWidget::sigSubmitButtonClicked, this,
            &MyCommentDisplayWidget::sigSubmitButtonClicked);

    // Comes last because showState touches the parts made above.
    setLoading();
}

void MyCommentDisplayWidget::showState(State state)
{
    m_state = state;
    m_display->setVisible(state == Display);
    m_error->setVisible(state == Error);
    m_editor->setVisible(state == Edit);
    m_spinner->setVisible(state == Loading);
    if (state == Loading)
        m_spinner->start();
    else
        m_spinner->stop();
    // Clearing the flag is what makes placeBadge hide the badge. The stored comment keeps its id
    // and text but loses the flag, so after setLoading() or setError() only a new setData() brings
    // the badge back.
    if (state != Display)
        m_comment.is_good_comment = 0;
    placeBadge();
}

void MyCommentDisplayWidget::setLoading()
{
    showState(Loading);
}

void MyCommentDisplayWidget::setError()
{
    showState(Error);
}

void MyCommentDisplayWidget::setEdit()
{
    showState(Edit);
}

void MyCommentDisplayWidget::setData(const StoreService::_CommentData &comment)
{
    m_comment = comment;
    // The editor's text is left alone here; clearEditor() empties it. m_deleting also stays as it
    // is.
    if (m_comment.id.isEmpty()) {
        m_replies->setData(QString());
        m_replies->hide();
        setEdit();
        return;
    }
    // setHtml would read markup in the user's own text, so the raw content goes through
    // commentHtml first. The height depends on the text as well as the width, hence the new
    // calculation.
    m_content->setHtml(CommentEmojis::commentHtml(m_comment.content));
    m_content->calculateHeight();
    m_date->setText(m_comment.publish_time);
    m_replies->show();
    m_replies->setData(m_comment.id);
    showState(Display);
}

void MyCommentDisplayWidget::clearData()
{
    // An empty record has an empty id, so this ends in the Edit state.
    setData(StoreService::_CommentData());
}

void MyCommentDisplayWidget::clearEditor()
{
    m_editor->clearContent();
}

void MyCommentDisplayWidget::setIsDeleting(bool deleting)
{
    m_deleting = deleting;
}

QString MyCommentDisplayWidget::getEditRichText() const
{
    return m_editor->getRichText();
}

QString MyCommentDisplayWidget::getEditText() const
{
    return m_editor->getText();
}

QString MyCommentDisplayWidget::getEditPostText() const
{
    return m_editor->getPostText();
}

void MyCommentDisplayWidget::refreshCommentRepliesData(const QString &commentId)
{
    // An answer that arrives for a comment no longer held here is ignored.
    if (commentId == m_comment.id)
        m_replies->setData(m_comment.id);
}

void MyCommentDisplayWidget::slotDeleteButtonClicked()
{
    if (m_deleting)
        return;
    // Set before the signal, so that an owner which calls setIsDeleting(false) from its slot has
    // the last word.
    m_deleting = true;
    Q_EMIT sigDeleteButtonClicked(m_comment.id);
}

void MyCommentDisplayWidget::placeBadge()
{
    const bool shown = m_comment.is_good_comment != 0;
    // isHidden() tells what was asked for the badge itself, even while the whole block is not on
    // screen; isVisible() would be false then. Equal values mean the badge is in the wrong state.
    if (shown == m_badge->isHidden())
        m_badge->setVisible(shown);
    if (!shown)
        return;
    // At a width of 800 with a right margin of 40, the 114-pixel badge starts at 646. Its top is
    // 26 pixels above the header's bottom edge, from the 18-pixel date and a gap of 8. It overlaps
    // its siblings there, so it must be raised.
    const int x = width() - layout()->contentsMargins().right() - m_badge->width();
    const int y = m_header->geometry().bottom() - m_date->height() - 8;
    m_badge->move(x, y);
    m_badge->raise();
}

void MyCommentDisplayWidget::resizeEvent(QResizeEvent *event)
{
    // Both margins come off: 800 leaves 720 for the text and the replies. Each needs its width
    // before its height is calculated.
    const int width = event->size().width() - 2 * kSideMargin;
    m_content->setWidth(width);
    m_content->calculateHeight();
    m_replies->setWidth(width);
    m_replies->calculateHeight();
    placeBadge();
    QWidget::resizeEvent(event);
}

void MyCommentDisplayWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The header has its place once the block is laid out for showing.
    placeBadge();
}

void MyCommentDisplayWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The flag keeps a palette change raised by applyColours() from calling it again.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        && !m_applyingColours)
        applyColours();
}

void MyCommentDisplayWidget::applyColours()
{
    // The window's ink, so that the text stays readable in the dark palette.
    m_applyingColours = true;
    // Both inks come from this widget, not from the two children being recoloured, so repeated
    // changes do not build on each other.
    setTextInk(m_content, inkColour(this, 0.85));
    setTextInk(m_date, inkColour(this, 0.45));
    m_applyingColours = false;
}

MyCommentDisplayWidget::State MyCommentDisplayWidget::state() const
{
    return m_state;
}

StoreService::_CommentData MyCommentDisplayWidget::comment() const
{
    return m_comment;
}

bool MyCommentDisplayWidget::isDeleting() const
{
    return m_deleting;
}

// This and the getters below hand out parts that stay owned by the widget tree; callers must not
// delete them.
CardTitle *MyCommentDisplayWidget::header() const
{
    return m_header;
}

AppCommentContent *MyCommentDisplayWidget::content() const
{
    return m_content;
}

Rvk::Widget::DLabel *MyCommentDisplayWidget::dateLabel() const
{
    return m_date;
}

GrayCommandLinkButton *MyCommentDisplayWidget::deleteButton() const
{
    return m_delete;
}

AppCommentExpandButton *MyCommentDisplayWidget::expandButton() const
{
    return m_expand;
}

CommentRepliesListWidget *MyCommentDisplayWidget::repliesList() const
{
    return m_replies;
}

ErrorRefreshCommentWidget *MyCommentDisplayWidget::errorView() const
{
    return m_error;
}

MyCommentEditTextWidget *MyCommentDisplayWidget::editor() const
{
    return m_editor;
}

CustomSpinner *MyCommentDisplayWidget::spinner() const
{
    return m_spinner;
}

// Visibility set from outside lasts only until placeBadge() next runs.
ImageItem *MyCommentDisplayWidget::badge() const
{
    return m_badge;
}
