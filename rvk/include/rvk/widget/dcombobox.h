#pragma once

#include <QComboBox>

namespace Rvk {
namespace Widget {

// The toolkit's combo box: a QComboBox drawn by the toolkit's style.
class DComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DComboBox(QWidget *parent = nullptr);
    ~DComboBox() override;
};

} // namespace Widget
} // namespace Rvk
