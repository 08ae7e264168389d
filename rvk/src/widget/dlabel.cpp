/*
 * Provides a label that passes its constructor arguments to QLabel and adds nothing else.
 */
#include "rvk/widget/dlabel.h"

namespace Rvk {
namespace Widget {

DLabel::DLabel(QWidget *parent, Qt::WindowFlags flags)
    : QLabel(parent, flags)
{
}

DLabel::DLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

DLabel::~DLabel() = default;

} // namespace Widget
} // namespace Rvk
