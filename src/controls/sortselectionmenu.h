#pragma once

#include <rvk/widget/dtoolbutton.h>

#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;

// A tool button that shows a sort icon, the current choice and a down arrow,
// and opens a menu of the choices. Only the user's pick emits currentChanged.
class SortSelectionMenu : public Rvk::Widget::DToolButton
{
    Q_OBJECT
public:
    explicit SortSelectionMenu(QWidget *parent = nullptr);
    ~SortSelectionMenu() override;

    // Replaces the choices; the first becomes current (no signal).
    void setTextList(const QList<QString> &texts);
    // Emits currentChanged for a new index within the choices; anything else
    // does nothing. The menu's check mark is not moved.
    void setCurrentIndex(int index);
    int currentIndex() const;
    // Empty when no choice is current.
    QString currentText() const;
    QMenu *menu() const;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private Q_SLOTS:
    void onMenuTriggered(QAction *action);

private:
    void fitWidth();

    QStringList m_texts;
    int m_currentIndex = -1;
    bool m_hovered = false;
    bool m_pressed = false;
    QMenu *m_menu = nullptr;
    QActionGroup *m_group = nullptr;
};
