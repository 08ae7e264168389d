#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Rvk {
namespace Core {

// Where a settings object keeps its values. A backend names the keys it
// keeps, answers reads at once and applies writes later: setOption() and
// sync() only queue the call, so doSetOption() and doSync() run on the
// backend's own thread when its event loop next runs, in the order asked.
// A value that changes in the store is reported by optionChanged().
class DSettingsBackend : public QObject
{
    Q_OBJECT

public:
    explicit DSettingsBackend(QObject *parent = nullptr);
    ~DSettingsBackend() override;

    virtual QStringList keys() const = 0;
    virtual QVariant getOption(const QString &key) const = 0;

    // Queues doSetOption(key, value).
    void setOption(const QString &key, const QVariant &value);
    // Queues doSync().
    void sync();

Q_SIGNALS:
    // The store holds a new value for the option of `key`.
    void optionChanged(const QString &key, const QVariant &value);

protected Q_SLOTS:
    virtual void doSync() = 0;
    virtual void doSetOption(const QString &key, const QVariant &value) = 0;
};

} // namespace Core
} // namespace Rvk
