#pragma once

#include <QProgressBar>

namespace Rvk {
namespace Widget {

// The toolkit's progress bar: a thin bar without its percentage text.
class DProgressBar : public QProgressBar
{
public:
    explicit DProgressBar(QWidget *parent = nullptr)
        : QProgressBar(parent)
    {
        setTextVisible(false);
    }
};

} // namespace Widget
} // namespace Rvk
