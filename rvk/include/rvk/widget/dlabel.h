#pragma once

#include <QLabel>

namespace Rvk {
namespace Widget {

// The toolkit's label: a QLabel that takes its colours from the toolkit's
// palette helper (DPaletteHelper).
class DLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    explicit DLabel(const QString &text, QWidget *parent = nullptr);
    ~DLabel() override;
};

} // namespace Widget
} // namespace Rvk
