#pragma once

#include <QPixmap>
#include <QRect>
#include <QWidget>

class QLabel;
class QPropertyAnimation;

// The dark, translucent tiles that float over the pages at the page host's
// right edge. Each places itself from the y and the page-stack geometry the
// host gives: 20 pixels from the host's right edge while the host is 1872
// pixels wide or narrower, else with its right edge 56 pixels right of the
// page stack. A left-button release emits clicked().
class FloatingPageButton : public QWidget
{
    Q_OBJECT

public:
    void setPixmap(const QPixmap &pixmap);
    // The caption, shown as plain text.
    virtual void setText(const QString &text);
    QString text() const;
    // Stores the values and moves the tile (updatePosition()).
    virtual void setArgs(int x, int y, const QRect &stackGeometry, const QSize &stackSize);
    void updatePosition();

Q_SIGNALS:
    void clicked();

protected:
    // Takes the caption label, made without a parent.
    FloatingPageButton(QLabel *caption, QWidget *parent);

    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    QLabel *m_textLabel = nullptr;
    int m_textWidth = 0;
    int m_openWidth = 52; // caption width + 52

private:
    QPixmap m_icon;
    int m_x = 0;
    int m_y = 0;
    QRect m_stackGeometry;
    QSize m_stackSize;
};

// The hover "Top" button of the normal layout: takes the current page back
// to its top. A 36-pixel square that widens to the left while the pointer is
// over it (the animation's default 250 ms, linear) and narrows again when it
// leaves; its caption shows once it is wider than 52 pixels.
class HoverNaviWidget : public FloatingPageButton
{
    Q_OBJECT

public:
    explicit HoverNaviWidget(QWidget *parent = nullptr);

    // Also prepares the widening from (x, y).
    void setArgs(int x, int y, const QRect &stackGeometry, const QSize &stackSize) override;
    // The tile widens from the 36-pixel square at (x, y) to the open width,
    // keeping its right edge.
    void initAnimation(int x, int y);
    QPropertyAnimation *animation() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void runAnimation(bool opening);

    QPropertyAnimation *m_animation = nullptr;
};

// The feedback button: opens the current page's feedback dialog. Upright
// (36 x 52, caption under the icon) for the Chinese locales of mainland
// China, Hong Kong and Taiwan, otherwise caption width + 52 by 36 with the
// caption left of the icon.
class FeedBackWidget : public FloatingPageButton
{
    Q_OBJECT

public:
    explicit FeedBackWidget(QWidget *parent = nullptr);

    void setText(const QString &text) override;

private:
    void updateSizeAndTextPos();
};
