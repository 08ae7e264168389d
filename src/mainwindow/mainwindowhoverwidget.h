#pragma once

#include <QPixmap>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The start-up cover: the application icon on the window's colour, over the
// page host until the first data have arrived; then it fades out and the
// main window drops it. GUI thread only.
class MainWindowHoverWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindowHoverWidget(QWidget *parent = nullptr);
    ~MainWindowHoverWidget() override;

    // Fades the cover out over 500 ms, then emits sigAnimationFinished.
    // Later calls while it fades do nothing.
    void startFadeAnimation();
    // Null until the fade starts; tests step it.
    QPropertyAnimation *animation() const;

Q_SIGNALS:
    void sigAnimationFinished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPropertyAnimation *m_animation = nullptr;
    QPixmap m_icon;
};
