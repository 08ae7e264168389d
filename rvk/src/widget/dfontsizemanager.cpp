/*
 * Keeps the fonts of bound widgets at steps relative to one generic pixel size. bind() records a
 * widget's step and weight and installs an event filter; apply() then sets the font from that
 * record. A new generic size is applied to every bound widget, and a font change from elsewhere is
 * caught by the filter and corrected.
 */
#include "rvk/widget/dfontsizemanager.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace Rvk {
namespace Widget {
namespace {

// Steps as offsets from the generic size (T6).
constexpr int kOffsets[DFontSizeManager::NSizeTypes] = {26, 16, 10, 6, 3, 0, -1, -2, -3, -4};

} // namespace

DFontSizeManager *DFontSizeManager::instance()
{
    static DFontSizeManager *manager = new DFontSizeManager;
    return manager;
}

void DFontSizeManager::bind(QWidget *widget, SizeType type, int weight)
{
    if (!widget || type < T1 || type >= NSizeTypes)
        return;
    // Binding again only replaces the step and weight; a second connection would otherwise pile
    // up.
    if (!m_bound.contains(widget)) {
        widget->installEventFilter(this);
        // By the time destroyed() is emitted the QWidget part is gone, so the pointer serves just
        // as a key here and must not be used as a widget.
        connect(widget, &QObject::destroyed, this, [this, widget] { m_bound.remove(widget); });
    }
    // Must come before apply(), which reads the binding back from the map.
    m_bound.insert(widget, Binding{type, weight});
    apply(widget);
}

void DFontSizeManager::unbind(QWidget *widget)
{
    if (!widget || !m_bound.remove(widget))
        return;
    widget->removeEventFilter(this);
    disconnect(widget, &QObject::destroyed, this, nullptr);
}

bool DFontSizeManager::isBound(const QWidget *widget) const
{
    return m_bound.contains(const_cast<QWidget *>(widget));
}

int DFontSizeManager::fontPixelSize(SizeType type) const
{
    if (type < T1 || type >= NSizeTypes)
        return m_genericSize;
    // With a generic size of 14 the first step gives 40 and the last 10. With a generic size of 3
    // the last would be -1 and is raised to 1, as a pixel size must be positive.
    return std::max(1, m_genericSize + kOffsets[type]);
}

int DFontSizeManager::fontGenericPixelSize() const
{
    return m_genericSize;
}

void DFontSizeManager::setFontGenericPixelSize(int size)
{
    if (size < 1 || size == m_genericSize)
        return;
    m_genericSize = size;
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it)
        apply(it.key());
}

QFont DFontSizeManager::get(SizeType type, const QFont &base) const
{
    QFont font = base;
    font.setPixelSize(fontPixelSize(type));
    return font;
}

void DFontSizeManager::apply(QWidget *widget) const
{
    const Binding binding = m_bound.value(widget);
    QFont font = widget->font();
    const int size = fontPixelSize(binding.type);
    // A negative weight means that the widget keeps its own.
    const bool weightFits = binding.weight < 0 || font.weight() == binding.weight;
    if (font.pixelSize() == size && weightFits)
        return; // also ends the font change this call causes
    font.setPixelSize(size);
    if (binding.weight >= 0)
        font.setWeight(QFont::Weight(binding.weight));
    widget->setFont(font);
}

bool DFontSizeManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && m_bound.contains(widget))
            apply(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Widget
} // namespace Rvk
