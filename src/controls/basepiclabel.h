#pragma once

#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

// The base of every label that shows a picture from the store server: it asks
// the picture loader (picAsynLoading) for a picture by address and size and
// keeps the picture it is handed, scaled to its own size. It draws nothing
// itself; subclasses paint the kept picture. Its destructor withdraws it from
// the loader, so a picture arriving later never reaches a destroyed label.
class BasePicLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit BasePicLabel(QWidget *parent = nullptr);
    ~BasePicLabel() override;

    // Asks for the picture; returns at once. A later request replaces this one.
    virtual void setImage(const QString &url, const QSize &size);
    // A null pixmap is ignored; otherwise it is kept, scaled to the label's
    // size, and the label repaints.
    virtual void setPixmap(const QPixmap &pixmap);

    // The kept picture, as scaled.
    QPixmap picture() const;

    // The corner radius subclasses clip to; an equal value changes nothing.
    void setRadius(int radius);
    int radius() const;

    // Scales in place to fit `size` times the screen's device pixel ratio,
    // keeping the aspect, smoothly; a side below 1 leaves it unchanged.
    static void scalePixmap(QPixmap &pixmap, const QSize &size);

public Q_SLOTS:
    // How the loader delivers a picture: hands it to setPixmap.
    virtual void updatePicData(const QPixmap &pixmap);

Q_SIGNALS:
    // A left release on the label.
    void clicked();
    void radiusChanged(int radius);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

    QPixmap m_pixmap;

private:
    int m_radius = 0;
};
