/*
 * Puts off the style lookup for a standard icon until its pixels or sizes are needed.
 * standardIcon() wraps an engine that holds just the enum value; painting, pixmap and size
 * requests all pass through icon(), which asks the application style and keeps the answer for
 * later calls.
 */
#include "controls/lazystyleicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>

namespace {

class StyleIconEngine : public QIconEngine
{
public:
    explicit StyleIconEngine(QStyle::StandardPixmap which)
        : m_which(which)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

    bool isNull() override
    {
        // Answers without touching the style, since asking the real icon would bring the lookup
        // forward to a mere null test.
        return false;
    }

    QString key() const override
    {
        return QStringLiteral("LazyStyleIcon");
    }

    QIconEngine *clone() const override
    {
        auto *copy = new StyleIconEngine(m_which);
        // A copy made after loading shares the loaded icon; one made before looks it up on its own
        // first use.
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon &icon()
    {
        // A null answer from the style is not remembered as final: the next request asks again.
        if (m_icon.isNull())
            m_icon = QApplication::style()->standardIcon(m_which);
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    QIcon m_icon;
};

} // namespace

QIcon LazyStyleIcon::standardIcon(QStyle::StandardPixmap which)
{
    return QIcon(new StyleIconEngine(which));
}
