#pragma once

#include <rvk/widget/diconbutton.h>

#include <QList>
#include <QWidget>

class QHBoxLayout;

// One page dot: 10 x 10, or 16 x 16 while selected; a dot that is not
// selected brightens while hovered.
class ThumbnailButton : public Rvk::Widget::DIconButton
{
    Q_OBJECT
public:
    explicit ThumbnailButton(QWidget *parent = nullptr);
    ~ThumbnailButton() override;

    void setSelected(bool selected);
    // "selected" or "default".
    QString getBtnState() const;

protected:
    bool event(QEvent *event) override;

private:
    QString m_state;
};

// The row of page dots under the big banner, on a faint pill. A click on a
// dot reports the new page with the one chosen before; setCurrentIndex
// follows the carousel without a signal.
class ThumbnailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ThumbnailWidget(QWidget *parent = nullptr);
    ~ThumbnailWidget() override;

    // Replaces the dots with `count` new ones, the first selected, and fits
    // the row to them; a count of 1 or less leaves no dot and hides the row
    // (a later count above 1 shows it again).
    void setThumbnailCount(int count);
    // Selects the dot at `index` only; the current index changes only when
    // that dot exists. No signal.
    void setCurrentIndex(int index);

Q_SIGNALS:
    void sig_thumbnailIndexChanged(int current, int previous);

public Q_SLOTS:
    void slot_thumbanilClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void removeButtons();

    QList<ThumbnailButton *> m_buttons;
    int m_currentIndex = 0;
    int m_previousIndex = 0;
    QWidget *m_buttonWidget = nullptr;
    QHBoxLayout *m_buttonLayout = nullptr;
    bool m_hiddenForCount = false;
};
