#pragma once

#include <QToolButton>

namespace Rvk {
namespace Widget {

// The toolkit's tool button: a QToolButton whose rounded face (the
// toolkit style's) shows only while it is hovered or pressed.
class DToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit DToolButton(QWidget *parent = nullptr);
    ~DToolButton() override;
};

} // namespace Widget
} // namespace Rvk
