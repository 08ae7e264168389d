#pragma once

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dtoolbutton.h>

// A tool button of two parts: the main part clicks, the arrow part opens
// the button's menu. Its text, in the accent colour, is shortened to the
// room the arrow leaves, with the whole text as tool tip while shortened.
class CustomToolButton : public Rvk::Widget::DToolButton
{
    Q_OBJECT
public:
    explicit CustomToolButton(QWidget *parent = nullptr);
    ~CustomToolButton() override;

    void setText(const QString &text);
    QString text() const;
    QString elidedText() const;
    // The arrow part, as the style places it.
    QRect menuArrowRect() const;
    bool mainPartActive() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
    QString m_elidedText;
    bool m_mainActive = false;
};

// The title bar's menu button; its notification mark is the toolkit's.
class CustomWindowOptionButton : public Rvk::Widget::DWindowOptionButton
{
    Q_OBJECT
public:
    explicit CustomWindowOptionButton(QWidget *parent = nullptr);
    ~CustomWindowOptionButton() override;

    void setNewNotification(bool on);
};
