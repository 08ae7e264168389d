#pragma once

#include <QLineEdit>

namespace Rvk {
namespace Widget {

// The toolkit's line edit: a rounded plate a shade off the window colour,
// with a ring in the accent colour (the palette's Highlight) while it has
// the focus.
class DLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DLineEdit(QWidget *parent = nullptr);
    ~DLineEdit() override;

    // The edit itself; the toolkit's callers reach the line edit this way.
    QLineEdit *lineEdit();

    QSize sizeHint() const override;

    static constexpr int kRadius = 8;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Widget
} // namespace Rvk
