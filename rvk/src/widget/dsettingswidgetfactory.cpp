/*
 * Turns a settings option into the label and editor widget of one form row. Handlers are kept by
 * view type; createItem() picks one by the option's type, and the handler builds the editor and
 * usually ends in createStandardItem() for the label. A pair with a null second member means there
 * is nothing to show. The widgets come back without a parent, so the caller has to place or delete
 * them.
 */
#include <rvk/widget/dsettingswidgetfactory.h>

#include <rvk/core/dsettingsoption.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>

namespace Rvk {
namespace Widget {

namespace {

QPair<QWidget *, QWidget *> createCheckBox(QObject *object)
{
    auto *option = qobject_cast<Core::DSettingsOption *>(object);
    if (!option)
        return {nullptr, nullptr};
    const QByteArray text = option->data(QStringLiteral("text")).toString().toUtf8();
    auto *box = new QCheckBox(QCoreApplication::translate("QObject", text.constData()));
    box->setAccessibleName(option->key());
    box->setChecked(option->value().toBool());
    // clicked fires on user action but not on setChecked(), so a value coming from the option
    // below is not written back to it. Each connection has its receiver as context and ends when
    // either side is destroyed.
    QObject::connect(box, &QCheckBox::clicked, option, [option](bool checked) { option->setValue(checked); });
    QObject::connect(option, &Core::DSettingsOption::valueChanged, box,
                     [box](const QVariant &value) { box->setChecked(value.toBool()); });
    return DSettingsWidgetFactory::createStandardItem(QByteArrayLiteral("QObject"), option, box);
}

} // namespace

DSettingsWidgetFactory::DSettingsWidgetFactory()
{
    registerWidget(QByteArrayLiteral("checkbox"), &createCheckBox);
}

DSettingsWidgetFactory::~DSettingsWidgetFactory() = default;

// Registering a view type again replaces its handler, the built-in "checkbox" included.
void DSettingsWidgetFactory::registerWidget(const QByteArray &viewType, WidgetCreateHandler handler)
{
    m_handlers.insert(viewType, std::move(handler));
}

QPair<QWidget *, QWidget *> DSettingsWidgetFactory::createItem(QObject *object) const
{
    auto *option = qobject_cast<Core::DSettingsOption *>(object);
    if (!option)
        return {nullptr, nullptr};
    // An unregistered view type yields an empty handler, which must be tested before the call, as
    // calling an empty function object throws.
    const WidgetCreateHandler handler = m_handlers.value(option->viewType().toUtf8());
    return handler ? handler(option) : QPair<QWidget *, QWidget *>{nullptr, nullptr};
}

QPair<QWidget *, QWidget *> DSettingsWidgetFactory::createStandardItem(const QByteArray &translateContext,
                                                                       Core::DSettingsOption *option,
                                                                       QWidget *rowWidget)
{
    QLabel *label = nullptr;
    const QString name = option ? option->name() : QString();
    // An option without a name gets no label, and the null first member tells the caller to let
    // the editor fill the row.
    if (!name.isEmpty()) {
        const QByteArray source = name.toUtf8();
        label = new QLabel(QCoreApplication::translate(translateContext.constData(), source.constData()));
        label->setTextFormat(Qt::PlainText);
    }
    return {label, rowWidget};
}

} // namespace Widget
} // namespace Rvk
