#pragma once

#include <QLabel>
#include <QPoint>
#include <QString>

class QTimer;

// A one-line label of the fixed-layout detail page whose owner shows a
// shortened text and hands over the whole one: resting on the label for a
// second shows the whole text as a tool tip, in lines, at the point where
// the pointer came in. The text is outside text: it is shown, never read as
// markup.
class InfoToolTipTextLabel : public QLabel
{
    Q_OBJECT
public:
    explicit InfoToolTipTextLabel(QWidget *parent = nullptr);
    ~InfoToolTipTextLabel() override;

    void setCompleteText(const QString &text);
    QString completeText() const;
    // Where the pointer last came in, in global coordinates.
    QPoint enterPosition() const;
    // The single-shot wait (1000 ms) between coming in and the tool tip.
    QTimer *toolTipTimer() const;

    static constexpr int kToolTipDelayMs = 1000;

protected:
    bool event(QEvent *event) override;

private:
    void showToolTip();

    QTimer *m_toolTipTimer = nullptr;
    QPoint m_enterPosition;
    QString m_completeText;
};
