#pragma once

#include <QWidget>

// A rounded panel: a faint face of the window's ink over the whole widget,
// so that it reads in the light palette and the dark one alike.
class BackgroundWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BackgroundWidget(QWidget *parent = nullptr);
    ~BackgroundWidget() override;

    static constexpr int kRadius = 8;
    static constexpr qreal kInkAlpha = 0.02;

protected:
    void paintEvent(QPaintEvent *event) override;
};
