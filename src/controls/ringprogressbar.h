#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The progress of a download or installation: an arc on a faint circle with
// a status text under it. A download ring is also the pause and resume
// button; it never changes its own state on a click, the package's next
// status does. The ring never moves back below the highest value given
// since its last reset.
class RingProgressBar : public QWidget
{
    Q_OBJECT
public:
    enum ProgressBarType : int {
        DownloadType = 0, // clicks pause and resume
        InstallType = 1,
        UninstallType = 2,
    };

    // Sizes other widgets read to line up with the ring.
    static constexpr int widgetWidth = 64;
    static constexpr int widgetHeight = 46;
    static constexpr int ringSize = 28;
    static constexpr int ringRadius = 12;
    static constexpr int ringPenWidth = 3;
    static constexpr int fontSize = 8;

    // What the centre shows.
    enum class Centre { Percentage, StartIcon, PauseIcon, PressedStartIcon, PressedPauseIcon };

    explicit RingProgressBar(ProgressBarType type = DownloadType, QWidget *parent = nullptr);
    ~RingProgressBar() override;

    void setType(const ProgressBarType &type);
    ProgressBarType type() const;
    // True: running; false: paused.
    void setIsInstall(bool running);
    bool isPaused() const;
    // Shows `value` only when it is at most 100 and above the highest shown.
    void setCurrentValue(int value);
    int value() const;
    // Lets a lower value show again; the shown value stays until the next one.
    void resetRecordValue();

    QString statusText() const;
    Centre centre() const;
    // The value arc: start and span in sixteenths of a degree.
    int arcSpan() const;
    static constexpr int arcStart = 90 * 16;

Q_SIGNALS:
    // A left press on a download ring: true asks to pause, false to resume.
    void clicked(bool isPause);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    static constexpr double m_minimum = 0.0;
    static constexpr double m_maximum = 100.0;

    ProgressBarType m_type;
    bool m_paused = false;
    bool m_hovered = false;
    bool m_pressed = false;
    int m_value = 0;
    int m_recordValue = 0;
    int m_iconSize = 16;
    int m_percentHeight = 10;
};

// The turning arc shown while a package waits. It turns only while it is
// started and shown; a stopped spinner keeps its last angle.
class PreDownLoadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreDownLoadWidget(QWidget *parent = nullptr);
    ~PreDownLoadWidget() override;

    // True starts (or restarts) the turn, 30 ms a step; false stops it.
    void setIsRunning(bool running);
    bool isRunning() const;
    // No repaint of its own.
    void setColor(const QColor &color);
    QColor color() const;
    int startAngle() const;
    // The step timer, for tests that step it.
    QTimer *timer();

public Q_SLOTS:
    void onTimeout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_startAngle = 90;
    QColor m_color;
    bool m_running = false;
};
