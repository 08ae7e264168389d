#pragma once

#include "common/storeservice_comment.h"

#include <QAbstractItemDelegate>
#include <QList>
#include <QListView>
#include <QWidget>

class QLabel;
class QStandardItemModel;

// One cell of the emoji grid: the emoji's picture in a 26 x 26 cell, a faint
// rounded face under the pointer, its name as tool tip (Chinese in China,
// Hong Kong, Macao and Taiwan, English elsewhere), as plain text.
class EmojiItemDelegate : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kCellSide = 26;

    explicit EmojiItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The name an emoji's tool tip shows in `locale`.
    static QString toolTipName(const StoreService::EmojiData &emoji, const QLocale &locale);
};

// A grid of emojis, ten to a row. Each row holds the emoji's record and the
// picture the grid decoded from its file; a click reports the record alone,
// so what leaves the grid owns nothing of it.
class EmojiListView : public QListView
{
    Q_OBJECT
public:
    explicit EmojiListView(QWidget *parent = nullptr);

    // Replaces the grid's emojis; a file that is missing or no picture gives
    // an empty cell that still clicks.
    void setData(const QList<StoreService::EmojiData> &list);
    QStandardItemModel *emojiModel() const;

Q_SIGNALS:
    void sigSelectEmoji(StoreService::EmojiData data);

private:
    void slotSelectEmoji(const QModelIndex &index);

    EmojiItemDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
};

// One section of the emoji picker: a title over its grid. "Recent use"
// shows at most its maximum of the records, which are never capped; the
// section hides itself while it has no record.
class SelectEmojiWidget : public QWidget
{
    Q_OBJECT
public:
    enum Type { AllEmojis = 0, RecentUse = 1 };
    Q_ENUM(Type)

    // Ten cells of 26 pixels with 4 between them.
    static constexpr int kColumns = 10;
    static constexpr int kRowHeight = 30;

    explicit SelectEmojiWidget(QWidget *parent = nullptr);

    // -1: no maximum.
    void setData(const QString &title, const QList<StoreService::EmojiData> &list, int maximum, Type type);
    // Moves or adds the emoji to the front.
    void prependData(const StoreService::EmojiData &data);
    void setMaximiumCount(int count);
    void resetData();

    Type type() const;
    QString title() const;
    QList<StoreService::EmojiData> records() const;
    EmojiListView *listView() const;

Q_SIGNALS:
    void sigSelectEmoji(QList<StoreService::EmojiData> listData, StoreService::EmojiData data);

private:
    void slotSelectEmoji(const StoreService::EmojiData &data);

    QLabel *m_title = nullptr;
    EmojiListView *m_listView = nullptr;
    QList<StoreService::EmojiData> m_records;
    int m_maximum = -1;
    Type m_type = AllEmojis;
};
