#pragma once

#include <QWidget>

class QVariantAnimation;

namespace Rvk {
namespace Widget {

// The toolkit's busy indicator: an arc in the accent colour that turns
// around a faint ring while the spinner runs. It animates only between
// start() and stop(), so an idle spinner keeps no timer going.
class DSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit DSpinner(QWidget *parent = nullptr);
    ~DSpinner() override;

    void start();
    void stop();
    bool isPlaying() const;

    // The turn, for tests that step it instead of waiting.
    QVariantAnimation *animation() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVariantAnimation *m_turn = nullptr;
    bool m_playing = false;
};

} // namespace Widget
} // namespace Rvk
