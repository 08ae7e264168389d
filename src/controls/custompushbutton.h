#pragma once

#include <QCheckBox>
#include <QPushButton>

// A push button that shortens its text to its width less 8 pixels a side,
// with the whole text as tool tip while shortened. Its face is the accent
// (background follows the active colour), or a plain face with accent text
// (text follows the active colour, the default), or neither. It looks
// pressed only while pressed with the pointer on it.
class CustomPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CustomPushButton(QWidget *parent = nullptr);
    CustomPushButton(const QString &text, QWidget *parent);
    ~CustomPushButton() override;

    static constexpr int textLeftRightMargin = 8;

    void setText(const QString &text);
    // The whole text; elidedText() the one shown.
    QString text() const;
    QString elidedText() const;

    // Each switches the other off when it is switched on.
    void setBackgroundFollowActiveColor(bool on);
    void setTextFollowActiveColor(bool on);
    bool backgroundFollowsActiveColor() const;
    bool textFollowsActiveColor() const;
    // Draws the menu indicator.
    void setMenuEnabled(bool on);
    // Pressed with the pointer on the button.
    bool looksPressed() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
    QString m_elidedText;
    int m_elidedRoom = -1; // the width and font the text was shortened for
    QFont m_elidedFont;
    QString m_shownToolTip;
    bool m_backgroundFollowsActive = false;
    bool m_textFollowsActive = true;
    bool m_menuEnabled = false;
    bool m_pressed = false;
    bool m_inside = false;
};

// A check box that shortens its text to the style's contents rectangle,
// with the whole text, in lines, as tool tip while shortened.
class CustomCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QString elidedText READ elidedText)
public:
    explicit CustomCheckBox(QWidget *parent = nullptr);
    CustomCheckBox(const QString &text, QWidget *parent);
    ~CustomCheckBox() override;

    void setText(const QString &text);
    QString text() const;
    QString elidedText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
    QString m_elidedText;
};
