#include "rvk/widget/dcombobox.h"

namespace Rvk {
namespace Widget {

DComboBox::DComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

DComboBox::~DComboBox() = default;

} // namespace Widget
} // namespace Rvk
