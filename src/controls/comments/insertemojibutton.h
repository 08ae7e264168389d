#pragma once

#include "common/storeservice_comment.h"
#include "controls/customiconbutton.h"

#include <QList>
#include <QMenu>

class QScrollArea;
class QVBoxLayout;
class SelectEmojiWidget;

// The emoji picker's pop-up: "Recent use" over "All emojis", read from the
// catalogue once it has loaded. A pick is reported and becomes the most
// recent emoji; the pop-up stays open for its owner to hide.
class SelectEmojiDialog : public QMenu
{
    Q_OBJECT
public:
    static constexpr int kMaxRecent = 10;

    explicit SelectEmojiDialog(QWidget *parent = nullptr);

    SelectEmojiWidget *recentSection() const;
    SelectEmojiWidget *allSection() const;
    QScrollArea *scrollArea() const;

Q_SIGNALS:
    void sigSelectEmoji(StoreService::EmojiData data);

private:
    void initUI();
    void initData();
    void appendData();
    void slotSelectEmoji(const QList<StoreService::EmojiData> &listData, const StoreService::EmojiData &data);

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    SelectEmojiWidget *m_recent = nullptr;
    QList<SelectEmojiWidget *> m_sections;
};

// The emoji button beside a comment or reply editor. A left release on it
// opens its pop-up just below it, at the icon's left edge, and returns at
// once; it reports no click of its own.
class InsertEmojiButton : public CustomIconButton
{
    Q_OBJECT
public:
    explicit InsertEmojiButton(QWidget *parent = nullptr);

    SelectEmojiDialog *dialog() const;
    // Where the pop-up opens, in global coordinates.
    QPoint popupPosition() const;

protected:
    bool event(QEvent *event) override;

private:
    SelectEmojiDialog *m_dialog = nullptr;
};
