#pragma once

#include "controls/basedialog.h"

class QLabel;
class QPushButton;

// A message with one button ("OK" unless set), on the titled frame. Made
// once by its page and reused: texts are set before each show, the button
// hides it.
class DownloadMessageDialog : public BaseDialog
{
    Q_OBJECT
public:
    explicit DownloadMessageDialog(QWidget *parent = nullptr);
    ~DownloadMessageDialog() override;

    void setMessageText(QString text);
    void setBtnText(QString text);

Q_SIGNALS:
    // No sender: kept for the pages that connect to it.
    void continueDownload();

private:
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_button = nullptr;
};
