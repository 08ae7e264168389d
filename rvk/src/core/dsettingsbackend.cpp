/*
 * Defers writes and syncs to the event loop of the backend's thread, so callers return at once and
 * the work runs later in posting order.
 */
#include "rvk/core/dsettingsbackend.h"

namespace Rvk {
namespace Core {

DSettingsBackend::DSettingsBackend(QObject *parent)
    : QObject(parent)
{
}

DSettingsBackend::~DSettingsBackend() = default;

void DSettingsBackend::setOption(const QString &key, const QVariant &value)
{
    // Captured by copy, as the caller's references may be gone by then.
    QMetaObject::invokeMethod(this, [this, key, value]() { doSetOption(key, value); }, Qt::QueuedConnection);
}

void DSettingsBackend::sync()
{
    QMetaObject::invokeMethod(this, [this]() { doSync(); }, Qt::QueuedConnection);
}

} // namespace Core
} // namespace Rvk
