#pragma once

#include <QString>
#include <QWidget>

// A text button in the kit's blue: plain blue text, a pale blue face while
// the pointer is on it and a deeper one while pressed, with an optional
// blue border. A left release on the button is a click.
class BlueHoverButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHorizontalMargin = 12;

    explicit BlueHoverButton(QWidget *parent = nullptr);
    ~BlueHoverButton() override;

    // Shown as plain text.
    void setText(const QString &text);
    QString text() const;
    void setShowBorder(bool show);
    bool showsBorder() const;

    bool isHovered() const { return m_hover; }
    bool isPressed() const { return m_pressed; }
    // The colours of the look in force: text, face (transparent: none) and border.
    QColor textColour() const;
    QColor faceColour() const;
    QColor borderColour() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_showBorder = true;
    bool m_hover = false;
    bool m_pressed = false;
};
