/*
 * Stacks a header, a filter row, the comment list and three status widgets in one column and
 * decides which of them show. A page enters through addData, which passes it to the list and then
 * chooses between list and empty text, while setLoading and setError switch the spinner and the
 * error line. The children's signals are passed on unchanged, so a new filter or tag has no effect
 * here until the owner clears the list and delivers page 1. Page numbers and rows are kept by the
 * list, and this widget asks it for them.
 */
#include "controls/comments/commentlistwidget.h"

#include "common/utils.h"
#include "controls/cardtitle.h"
#include "controls/comments/appcommentlistview.h"
#include "controls/comments/commentcombobox.h"
#include "controls/comments/commenttagswidget.h"
#include "controls/comments/errorrefreshcommentwidget.h"
#include "controls/customspinner.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <rvk/widget/dlabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

CommentListWidget::CommentListWidget(QWidget *parent)
    : QWidget(parent)
    , m_header(new CardTitle(this))
    , m_filterRow(new QWidget(this))
    , m_filter(new CommentComboBox(m_filterRow))
    , m_tags(new CommentTagsWidget(m_filterRow))
    , m_list(new AppCommentListView(this))
    , m_spinner(new CustomSpinner(this))
    , m_error(new ErrorRefreshCommentWidget(0, tr("Loading failed, click to"), this))
    , m_empty(new Rvk::Widget::DLabel(tr("No comments available"), this))
{
    buildLook();

    connect(m_filter, &CommentComboBox::sigFilterTypeChanged, this, &CommentListWidget::sigFilterTypeChanged);
    connect(m_tags, &CommentTagsWidget::sigTagClicked, this, &CommentListWidget::sigCommentTagClicked);
    connect(m_list, &AppCommentListView::sigReplyClicked, this, &CommentListWidget::sigReplyClicked);
    connect(m_list, &AppCommentListView::sigDeleteReply, this, &CommentListWidget::sigDeleteReply);
    connect(m_error, &ErrorRefreshCommentWidget::refreshClicked, this, &CommentListWidget::sig_refreshErrorBtn);

    // The area starts out waiting: the spinner runs and the error line and empty text are hidden
    // until the first page or failure.
    setLoading(true);
}

CommentListWidget::~CommentListWidget() = default;

void CommentListWidget::buildLook()
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_header);
    layout->addSpacing(20);
    layout->addWidget(m_filterRow);
    layout->addSpacing(16);
    // Hidden widgets take no room in the column, so the error line, empty text and spinner each
    // move up to just below whatever shows. While a further page loads, the spinner sits under the
    // comments already there.
    layout->addWidget(m_list);
    layout->addWidget(m_error);
    layout->addWidget(m_empty);
    layout->addWidget(m_spinner);

    // An invalid colour: the window's ink, light or dark.
    if (Utils::getBIsYoungster()) {
        m_header->setData(QStringLiteral(":/images/EducationCenter/titleicons/allcomments.svg"), tr("All Comments"),
                          24, QColor(QStringLiteral("#00CE5D")), -1, false, true);
    } else {
        m_header->setData(QString(), tr("All Comments"), 20, QColor(), -1, false, true);
    }
    m_header->catAllButtonShow(false);

    auto *row = new QHBoxLayout(m_filterRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->setAlignment(Qt::AlignLeft);
    row->addWidget(m_filter, 0, Qt::AlignTop);
    row->addWidget(m_tags, 0, Qt::AlignTop);
    // Measured once, here: the row takes the taller of the two and does not follow a later change
    // of either height.
    m_filterRow->setFixedHeight(std::max(m_filter->height(), m_tags->height()));
    // The open list reaches over the comments and beyond the area, so it
    // lives two levels up; lacking that, in the window, never as a window
    // of its own.
    QWidget *parent = parentWidget();
    // Chosen at construction, so moving the area to another parent later does not move the list.
    // With no parent at all, window() is this widget itself.
    QWidget *host = parent && parent->parentWidget() ? parent->parentWidget() : window();
    if (QWidget *list = m_filter->dropListWidget()) {
        // The host is now the list's Qt parent, so the list is placed in the host's coordinates
        // and no longer clipped to the filter row.
        list->setParent(host);
        list->hide();
    }

    // Ignoring the list's width hint keeps a wide row from stretching the area; the width comes
    // from the column alone.
    m_list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    // Fixed, so that the column keeps to the top: an expanding spinner
    // would hand the area's spare height to the header.
    m_spinner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner->setFixedHeight(30);
    m_spinner->setSpinnerSize(QSize(30, 30));
    m_spinner->setText(QString());

    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    m_empty->setFont(font);
    m_empty->setTextFormat(Qt::PlainText);
    applyColours();
}

void CommentListWidget::applyColours()
{
    // From this widget's palette: the label's own is not yet renewed when
    // this widget hears of a new one.
    QPalette colours = m_empty->palette();
    colours.setColor(QPalette::WindowText, inkColour(this, 0.85));
    m_empty->setPalette(colours);
}

void CommentListWidget::changeEvent(QEvent *event)
{
    // The empty text's ink follows the window, light or dark.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void CommentListWidget::addData(const StoreService::_AppCommentDatas &data, int tagId)
{
    m_error->hide();
    m_filter->show();
    // Total and tags are taken from page 1 and left alone by later pages, so loading more does not
    // rebuild the chips. A total below 1 is passed on as -1.
    if (data.current_page == 1) {
        m_header->setCountLabelNumber(data.total < 1 ? -1 : data.total);
        m_tags->setData(data.commentTagStat, tagId);
    }
    m_list->addData(data);
    // Asked of the whole list and not of this page: an empty page 3 after two full ones must not
    // bring up "No comments available".
    const bool empty = m_list->isEmpty();
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    setLoading(false);
}

void CommentListWidget::clearData()
{
    // Touches the list alone. The header's number, the tags and what is visible stay as they were
    // until page 1 is added.
    m_list->clear();
    // A page without rows moves only the page state: back to before page 1.
    m_list->addData(StoreService::_AppCommentDatas());
}

void CommentListWidget::refreshCommentRepliesData(const QString &commentId)
{
    m_list->refreshCommentRepliesData(commentId);
}

void CommentListWidget::setLoading(bool loading)
{
    // Loading leaves the list as it is, so rows on view stay there. Ending it merely stops the
    // spinner: whether the list, the empty text or the error line shows is settled by addData or
    // setError.
    if (loading) {
        m_error->hide();
        // Nothing is known of the comments until the page is there.
        m_empty->hide();
        m_spinner->show();
        m_spinner->start();
    } else {
        m_spinner->hide();
        m_spinner->stop();
    }
}

void CommentListWidget::setError()
{
    m_error->show();
    m_spinner->hide();
    m_spinner->stop();
    // The list stays hidden through a retry, since setLoading does not show it; the next addData
    // brings it back if it has rows.
    m_list->hide();
    m_empty->hide();
}

int CommentListWidget::hasNextPage() const
{
    return m_list->hasNextPage();
}

int CommentListWidget::currentPage() const
{
    return m_list->currentPage();
}

int CommentListWidget::filterType() const
{
    // Read from the box at the moment of asking, so it matches what the user last chose there.
    return m_filter->filterType();
}

CardTitle *CommentListWidget::header() const
{
    // This and the accessors below hand out children that stay owned by the area's widget tree;
    // callers must not delete them.
    return m_header;
}

CommentComboBox *CommentListWidget::filterBox() const
{
    return m_filter;
}

CommentTagsWidget *CommentListWidget::tagsWidget() const
{
    return m_tags;
}

AppCommentListView *CommentListWidget::commentList() const
{
    return m_list;
}

CustomSpinner *CommentListWidget::spinner() const
{
    return m_spinner;
}

ErrorRefreshCommentWidget *CommentListWidget::errorLine() const
{
    return m_error;
}

QLabel *CommentListWidget::emptyLabel() const
{
    return m_empty;
}
