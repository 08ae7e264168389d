#pragma once

#include <QProgressBar>

// A bar of the rating summary: the style's progress bar whose filled part is
// the window's ink at 0.6 (black on a light window, white on a dark one),
// whatever the accent colour. Its owner sets range, value, size and text.
class CustomProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit CustomProgressBar(QWidget *parent = nullptr);
    ~CustomProgressBar() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
