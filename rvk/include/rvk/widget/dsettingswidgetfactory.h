#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace Rvk {
namespace Core {
class DSettingsOption;
}
namespace Widget {

// Makes the widgets of a settings dialog's rows by the option's view type
// ("type" in the description). The toolkit knows "checkbox": a check box
// with the option's "text" that follows the option and sets it when
// clicked. A program adds its own types with registerWidget().
class DSettingsWidgetFactory
{
public:
    // The row's label widget (may be null) and its widget; the option is
    // passed as a QObject.
    using WidgetCreateHandler = std::function<QPair<QWidget *, QWidget *>(QObject *option)>;

    DSettingsWidgetFactory();
    ~DSettingsWidgetFactory();

    // A later registration of the same type replaces the earlier one.
    void registerWidget(const QByteArray &viewType, WidgetCreateHandler handler);
    // The row of `option`; both null for a type nobody knows.
    QPair<QWidget *, QWidget *> createItem(QObject *option) const;

    // A row of `rowWidget` under a label with the option's "name" (none
    // when it has no name), translated in `translateContext`.
    static QPair<QWidget *, QWidget *> createStandardItem(const QByteArray &translateContext,
                                                         Core::DSettingsOption *option, QWidget *rowWidget);

private:
    QHash<QByteArray, WidgetCreateHandler> m_handlers;
};

} // namespace Widget
} // namespace Rvk
