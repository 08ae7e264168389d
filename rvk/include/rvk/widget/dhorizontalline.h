#pragma once

#include <QFrame>

namespace Rvk {
namespace Widget {

// The toolkit's thin horizontal divider.
class DHorizontalLine : public QFrame
{
public:
    explicit DHorizontalLine(QWidget *parent = nullptr)
        : QFrame(parent)
    {
        setFrameShape(QFrame::HLine);
        setFrameShadow(QFrame::Plain);
    }
};

} // namespace Widget
} // namespace Rvk
