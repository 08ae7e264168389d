#pragma once

#include <rvk/widget/dlabel.h>

#include <QColor>

// A centred label that reports a left press, on an optional rounded
// background. Plain text.
class ClickLabel : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);
    ~ClickLabel() override;

    // No repaint of their own.
    void setBackgroundColor(const QColor &color);
    void setRadius(int radius);

public Q_SLOTS:
    // Shows the text; the height becomes the font's + 2, replacing any
    // height fixed before.
    void setText(const QString &text);
    void setFixedSize(const QSize &size);
    void setFixedHeight(int height);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_radius = 8;
    QColor m_background;
};

// A bare label that reports every left release it receives. Plain text.
class ControlLabel : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    explicit ControlLabel(QWidget *parent = nullptr);
    ~ControlLabel() override;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
