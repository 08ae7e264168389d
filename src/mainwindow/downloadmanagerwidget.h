#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

class QMovie;
class QTimer;

// The picture of a new download that fades in and out over the indicator
// in a white disc, once per setIconRuning.
class AppIcon : public QWidget
{
    Q_OBJECT
public:
    explicit AppIcon(QWidget *parent = nullptr);
    ~AppIcon() override;

    // Fades in from transparent the cached picture of `url` (its own size);
    // a white disc alone when the cache has none.
    void start(const QString &url);
    void stop();

    double opacity() const;
    bool hasPicture() const;
    QTimer *fadeTimer() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void slotTimeout();

private:
    void paintIcon(QPainter &painter);
    void initConnections();

    QTimer *m_timer = nullptr;
    int m_period = 500;
    QString m_url;
    QPixmap m_picture;
    QPoint m_center;
    double m_opacity = 0.0;
    bool m_rising = true;
};

// The title bar's download button: a still arrow while nothing runs, the
// animated arrow with a red dot while the download list has work. It
// repaints on the animation's frames only while running, and the animation
// runs only then. The main window drives it. GUI thread only.
class DownloadManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DownloadManagerWidget(QWidget *parent = nullptr);
    ~DownloadManagerWidget() override;

    // Flashes the application's picture over the arrow.
    void setIconRuning(const QString &iconUrl);

    bool isRunning() const;
    QMovie *movie() const;
    AppIcon *appIcon() const;

Q_SIGNALS:
    // Once per left-button release over the widget.
    void clicked();

public Q_SLOTS:
    void stopDownload();
    void startDownload();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void onTimeOut();

private:
    void paintArrow(QPainter *painter);

    QPoint m_center;
    int m_radius = 19;
    int m_size = 38;
    bool m_running = false;
    QMovie *m_movie = nullptr;
    AppIcon *m_icon = nullptr;
};
