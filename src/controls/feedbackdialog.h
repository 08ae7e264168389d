#pragma once

#include "common/storeservice.h"
#include "controls/basedialog.h"

class QLabel;

// The feedback dialog, as far as the main window uses it: the application
// the feedback is about, shown as "Feedback on <name>". Its form and the
// sending are not here yet. One instance, CSingleton<FeedBackDialog>; its
// user sets the parent on first use (the main window) and the instance ends
// with it. GUI thread only.
class FeedBackDialog : public BaseDialog
{
    Q_OBJECT
public:
    explicit FeedBackDialog(QWidget *parent = nullptr);
    ~FeedBackDialog() override;

    // Empties the form and hides the alert.
    void clearData();
    // The record is kept for the feedback (its appid, name and version).
    void setAppInfo(const StoreService::_AppBriefInfo &app);
    StoreService::_AppBriefInfo appInfo() const;

    QLabel *subjectLabel() const { return m_subjectLabel; }

private:
    QLabel *m_subjectLabel = nullptr;
    StoreService::_AppBriefInfo m_app;
};
