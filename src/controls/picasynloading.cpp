#include "controls/picasynloading.h"

#include "cache/imagemanager.h"
#include "controls/basepiclabel.h"

#include <QPixmap>

picAsynLoading::picAsynLoading()
    : picAsynLoading(CSingleton<ImageManager>::getInstace())
{
}

picAsynLoading::picAsynLoading(ImageManager *cache, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
{
    if (cache) {
        connect(cache, &ImageManager::sigDownloadImageFinished, this, &picAsynLoading::slotDownloadImageFinished,
                Qt::QueuedConnection);
    }
}

void picAsynLoading::getImageData(const QString &url, BasePicLabel *label, const QSize &size)
{
    if (m_cache)
        m_cache->downloadImageUrl(url, size);
    // The answer comes queued, so the label is recorded before it can arrive.
    m_waiting.insert(label, Request{url, size});
}

void picAsynLoading::getLocalImageData(const QString &path, BasePicLabel *label, const QSize &size)
{
    if (m_cache)
        m_cache->loadLocalImage(path, size);
    m_waiting.insert(label, Request{path, size});
}

void picAsynLoading::destructPicLab(BasePicLabel *label)
{
    m_waiting.remove(label);
}

int picAsynLoading::waitingCount() const
{
    return int(m_waiting.size());
}

bool picAsynLoading::isWaiting(const BasePicLabel *label) const
{
    return m_waiting.contains(const_cast<BasePicLabel *>(label));
}

void picAsynLoading::slotDownloadImageFinished(QString url, QSize size, QString path, QImage image)
{
    Q_UNUSED(path)
    if (image.isNull())
        return;
    QList<QPointer<BasePicLabel>> answered;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->url == url && it->size == size) {
            answered.append(it.key());
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    // The cache answers every picture of the process (the banners' among
    // them): only one a label waits for is made a pixmap, on this thread.
    if (answered.isEmpty())
        return;
    const QPixmap pixmap = QPixmap::fromImage(image);
    // Forgotten first: a label may ask again from inside updatePicData.
    for (const QPointer<BasePicLabel> &label : qAsConst(answered)) {
        if (label) // one label's answer may delete another
            label->updatePicData(pixmap);
    }
}
