#pragma once

#include <QWidget>

class QTimer;

// The spinner of the loading view: an arc that turns while it runs.
class CustomSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit CustomSpinner(QWidget *parent = nullptr);

    void start();
    void stop();
    bool isPlaying() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_angle = 0;
};
