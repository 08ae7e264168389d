#pragma once

namespace Rvk {
namespace Widget {
class DSettingsDialog;
}
} // namespace Rvk
class QWidget;

// The settings dialog over the settings model: loads the model, registers
// the client's own rows in the dialog's factory and shows the model without
// a reset button. A modal child of `window`, 780 x 547.
Rvk::Widget::DSettingsDialog *createSettingsDialog(QWidget *window);
