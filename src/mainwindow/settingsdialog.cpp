/*
 * Builds the settings dialog in a fixed order: model, dialog, row types, then the model handed to
 * the dialog. A non-null window owns the result.
 */
#include "mainwindow/settingsdialog.h"

#include "controls/daemonsettingrows.h"
#include "settings/daemonsetting.h"

#include <rvk/widget/dsettingsdialog.h>
#include <rvk/widget/dsettingswidgetfactory.h>

Rvk::Widget::DSettingsDialog *createSettingsDialog(QWidget *window)
{
    DaemonSetting::instance()->initDSettings();
    auto *dialog = new Rvk::Widget::DSettingsDialog(window);
    dialog->setFixedSize(780, 547);
    dialog->setModal(true);
    Rvk::Widget::DSettingsWidgetFactory *factory = dialog->widgetFactory();
    // The row types are registered before updateSettings hands over the model, so the factory
    // already knows these names when rows are made from it.
    factory->registerWidget(QByteArrayLiteral("createDesktopCheckBox"), &DaemonSettingRows::createDesktopCheckBoxHandle);
    factory->registerWidget(QByteArrayLiteral("downloadRecordCheckBox"), &DaemonSettingRows::downloadRecordCheckBoxHandle);
    factory->registerWidget(QByteArrayLiteral("keepArchivesCheckBox"), &DaemonSettingRows::keepArchivesCheckBoxHandle);
    dialog->updateSettings(DaemonSetting::instance()->dSettings());
    dialog->setResetVisible(false);
    return dialog;
}
