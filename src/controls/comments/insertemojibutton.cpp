/*
 * Opens an emoji pop-up from a button and reports the emoji picked in it. The pop-up builds its
 * frame, then two sections, and fills both from the shared catalogue. A pick in either section
 * comes to the same slot, which tells the owner first and then updates the visible recent list and
 * the catalogue's own, so both stay in step.
 */
#include "controls/comments/insertemojibutton.h"

#include "cache/emojimanager.h"
#include "controls/comments/commentemojis.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/emojilistview.h"

#include <rvk/widget/dpalettehelper.h>

#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

using Rvk::Widget::DPaletteHelper;
using StoreService::EmojiData;

// ---- the pop-up ----

SelectEmojiDialog::SelectEmojiDialog(QWidget *parent)
    : QMenu(parent)
{
    // The order matters: initData() puts its sections into the content layout that initUI()
    // creates.
    initUI();
    initData();
}

void SelectEmojiDialog::initUI()
{
    setFixedSize(328, 247);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 0, 6);
    layout->setSpacing(0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setFocusProxy(this);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = DPaletteHelper::instance()->palette(m_scrollArea);
    colours.setBrush(QPalette::All, QPalette::Window, Qt::transparent);
    DPaletteHelper::instance()->setPalette(m_scrollArea, colours);
    m_content = new QWidget(m_scrollArea);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(6);
    m_contentLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scrollArea->setWidget(m_content);
    layout->addWidget(m_scrollArea);
}

void SelectEmojiDialog::initData()
{
    m_recent = new SelectEmojiWidget(m_content);
    connect(m_recent, &SelectEmojiWidget::sigSelectEmoji, this, &SelectEmojiDialog::slotSelectEmoji);
    m_contentLayout->addWidget(m_recent);
    // The order in m_sections is fixed: recent at 0, all at 1. appendData() and allSection() reach
    // the second one by that index.
    m_sections.append(m_recent);
    auto *all = new SelectEmojiWidget(m_content);
    connect(all, &SelectEmojiWidget::sigSelectEmoji, this, &SelectEmojiDialog::slotSelectEmoji);
    m_contentLayout->addWidget(all);
    m_sections.append(all);

    // A catalogue that is still loading on its own thread fills the pop-up
    // again once it has loaded.
    EmojiManager *manager = CommentEmojis::get();
    if (!manager->isLoaded())
        connect(manager, &EmojiManager::loaded, this, &SelectEmojiDialog::appendData, Qt::SingleShotConnection);
    // Also runs when the catalogue is not loaded yet and shows what it has so far. Filling
    // replaces the sections' records, so the second run adds no duplicates.
    appendData();
}

void SelectEmojiDialog::appendData()
{
    EmojiManager *manager = CommentEmojis::get();
    m_recent->setData(QObject::tr("Recent use"), manager->getRecentUsedEmojis(), kMaxRecent,
                      SelectEmojiWidget::RecentUse);
    m_sections.at(1)->setData(QObject::tr("All emojis"), manager->getAllEmojiDatas(), -1,
                              SelectEmojiWidget::AllEmojis);
}

SelectEmojiWidget *SelectEmojiDialog::recentSection() const
{
    return m_recent;
}

SelectEmojiWidget *SelectEmojiDialog::allSection() const
{
    return m_sections.at(1);
}

QScrollArea *SelectEmojiDialog::scrollArea() const
{
    return m_scrollArea;
}

void SelectEmojiDialog::slotSelectEmoji(const QList<EmojiData> &listData, const EmojiData &data)
{
    Q_UNUSED(listData)
    Q_EMIT sigSelectEmoji(data);
    // This rebuilds the recent grid, perhaps the very one whose click is being delivered. That
    // works because the signals pass the record by value, so `data` outlives the model item it
    // came from.
    m_recent->prependData(data);
    CommentEmojis::get()->insertRecentUsedEmojiData(data);
}

// ---- the button ----

InsertEmojiButton::InsertEmojiButton(QWidget *parent)
    : CustomIconButton(parent)
{
    CommentResources::init();
    setIcon(QStringLiteral(":/images/emoji.svg"));
    m_dialog = new SelectEmojiDialog(this);
}

SelectEmojiDialog *InsertEmojiButton::dialog() const
{
    return m_dialog;
}

// Half the room beside the icon gives its left edge, as the icon is centred: a button 30 wide with
// a 20-pixel icon gives x = 5. The y is one pixel below the button.
QPoint InsertEmojiButton::popupPosition() const
{
    return mapToGlobal(QPoint((width() - iconSize().width()) / 2, height() + 1));
}

bool InsertEmojiButton::event(QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return CustomIconButton::event(event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Decided from the event before the base handles it. A press dragged off the button and
    // released outside opens nothing.
    const bool open = mouse->button() == Qt::LeftButton && rect().contains(mouse->position().toPoint());
    {
        // The base ends the press; the release opens the pop-up instead of clicking.
        const QSignalBlocker quiet(this);
        CustomIconButton::event(event);
    }
    // Not exec: no event loop runs inside the button's release.
    if (open)
        m_dialog->popup(popupPosition());
    return true;
}
