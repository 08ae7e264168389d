/*
 * A tool button that looks flat until hovered and repaints as the pointer enters or leaves.
 */
#include "rvk/widget/dtoolbutton.h"

namespace Rvk {
namespace Widget {

DToolButton::DToolButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setAttribute(Qt::WA_Hover, true);
}

DToolButton::~DToolButton() = default;

} // namespace Widget
} // namespace Rvk
