#pragma once

#include "common/storeservice_comment.h"
#include "controls/tiplabels.h"

#include <QList>
#include <QMap>
#include <QWidget>

class QHBoxLayout;
class ScrollArea;

// One tag chip of the comment area: "<name> (<count>)". A click is a
// left-button release; a double-click is one click.
class CommentTagItemWidget : public AdsWatermarkLabel
{
    Q_OBJECT
public:
    explicit CommentTagItemWidget(QWidget *parent = nullptr);

    void setData(const StoreService::_CommentTagStat &stat);
    int tagId() const;
    bool selected() const;
    void setSelected(bool selected);

Q_SIGNALS:
    void clicked(int id);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tagId = 0;
    bool m_selected = false;
    double m_borderWidth = 1.0;
    int m_radius = 4;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_inDoubleClick = false;
};

// The strip of tag chips; at most one is selected, and clicking it again
// clears the choice.
class CommentTagsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CommentTagsWidget(QWidget *parent = nullptr);

    // Replaces every chip; the one of `selectedTagId` is shown selected.
    void setData(const QList<StoreService::_CommentTagStat> &tags, int selectedTagId);
    QList<CommentTagItemWidget *> chips() const;

Q_SIGNALS:
    // The tag chosen, or 0 when the choice was cleared.
    void sigTagClicked(int id);

protected:
    void changeEvent(QEvent *event) override;

private:
    void slotTagClicked(int id);
    // The chips' ink follows the strip's window, light or dark.
    void applyChipColours(CommentTagItemWidget *chip) const;

    ScrollArea *m_scrollArea = nullptr;
    QHBoxLayout *m_chipLayout = nullptr;
    QMap<int, CommentTagItemWidget *> m_chips;
};
