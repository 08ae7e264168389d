#pragma once

#include "services/webclientbase.h"

// The web client of feedback and update reminders. Reached through
// CSingleton<CWareloftFeedbackAndReminderInterface>::getInstace() (no parent), which starts its
// worker thread; deleted by the application at quit.
class CWareloftFeedbackAndReminderInterface : public WebClientBase
{
    Q_OBJECT
public:
    explicit CWareloftFeedbackAndReminderInterface(QObject *parent = nullptr);
    ~CWareloftFeedbackAndReminderInterface() override;
};
