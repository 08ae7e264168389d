#pragma once

#include "common/storeservice_page.h"

#include <QWidget>

class CustomPushButton;
class ImageItem;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// The load-failure view of the page host: a picture, one line that says
// what went wrong and a "Refresh" button, centred a little above the middle.
class ErrorRefeshWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorRefeshWidget(QWidget *parent = nullptr);

    // "Please check your internet connection" for LoadError, "Loading
    // failed" for every other state.
    void setInfoType(StoreService::LoadingState state);
    void setInfoText(const QString &text);
    StoreService::LoadingState infoType() const;
    QString infoText() const;

Q_SIGNALS:
    void refreshclicked();

private:
    ImageItem *m_picture = nullptr;
    Rvk::Widget::DLabel *m_infoLabel = nullptr;
    CustomPushButton *m_refreshButton = nullptr;
    StoreService::LoadingState m_state = StoreService::LoadError;
};
