#pragma once

#include "common/storeservice_page.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The error view of the page host: a picture, one message line and a
// "Refresh" button.
class ErrorRefeshWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorRefeshWidget(QWidget *parent = nullptr);

    // "Please check your internet connection" for LoadError, "Loading
    // failed" for every other state.
    void setInfoType(StoreService::LoadingState state);
    StoreService::LoadingState infoType() const;
    QString infoText() const;

Q_SIGNALS:
    void refreshclicked();

private:
    QLabel *m_pictureLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPushButton *m_refreshButton = nullptr;
    StoreService::LoadingState m_state = StoreService::LoadError;
};
