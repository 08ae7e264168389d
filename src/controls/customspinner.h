#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class ApplicationTextLabel;

namespace Rvk {
namespace Widget {
class DSpinner;
}
} // namespace Rvk

// The loading view of pages and list ends: the toolkit's spinner with a
// caption ("Loading..." unless told otherwise) beside it, both centred.
class CustomSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit CustomSpinner(QWidget *parent = nullptr);

    void start();
    void stop();
    bool isPlaying() const;

    void setSpinnerSize(const QSize &size);
    QSize getSpinnerSize() const;
    // An empty text hides the caption; the spinner stays centred.
    void setText(const QString &text);
    QString text() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyCaptionColour();

    Rvk::Widget::DSpinner *m_spinner = nullptr;
    ApplicationTextLabel *m_caption = nullptr;
    QString m_text;
    QSize m_spinnerSize = QSize(20, 20);
};
