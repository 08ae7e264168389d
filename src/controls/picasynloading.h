#pragma once

#include "common/csingleton.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

class BasePicLabel;
class ImageManager;

// Between the picture labels and the picture cache, on the GUI thread: it
// remembers which label waits for which address and size, and hands each
// waiting label its pixmap when the cache answers. A label waits for one
// picture at a time; its latest request wins. A null picture reaches nobody.
//
// One instance through CSingleton<picAsynLoading>::getInstace(), over the
// cache's instance, living until the process ends; tests may make their own
// over a cache of their choosing.
class picAsynLoading : public QObject
{
    Q_OBJECT
public:
    explicit picAsynLoading(ImageManager *cache, QObject *parent = nullptr);

    // The label waits for the picture at `url` (an address of server data).
    void getImageData(const QString &url, BasePicLabel *label, const QSize &size);
    // The label waits for the picture of a local file.
    void getLocalImageData(const QString &path, BasePicLabel *label, const QSize &size);
    // Forgets the label; it is never called again.
    void destructPicLab(BasePicLabel *label);
    // Labels waiting for a picture.
    int waitingCount() const;
    // Whether the label waits for a picture.
    bool isWaiting(const BasePicLabel *label) const;

private Q_SLOTS:
    void slotDownloadImageFinished(QString url, QSize size, QString path, QImage image);

private:
    friend class CSingleton<picAsynLoading>;
    picAsynLoading();

    struct Request
    {
        QString url;
        QSize size;
    };

    QPointer<ImageManager> m_cache; // gone once the cache is deleted at quit
    QHash<BasePicLabel *, Request> m_waiting;
};
