#pragma once

#include <QTextEdit>

namespace Rvk {
namespace Widget {

// The toolkit's multi-line text input: a QTextEdit on a rounded panel of the
// palette's Button colour, ringed in the accent (Highlight) colour while it
// has the keyboard focus. The colours come from DPaletteHelper, so the panel
// follows the light and dark palettes and the brushes an owner sets.
class DTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit DTextEdit(QWidget *parent = nullptr);
    explicit DTextEdit(const QString &text, QWidget *parent = nullptr);
    ~DTextEdit() override;

    static constexpr int radius = 8;
    static constexpr int focusRingWidth = 2;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setUp();
    void paintPanel();
};

} // namespace Widget
} // namespace Rvk
