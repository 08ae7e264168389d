#include "services/cwareloftfeedbackandreminderinterface.h"

#include "common/csingleton.h"

CWareloftFeedbackAndReminderInterface::CWareloftFeedbackAndReminderInterface(QObject *parent)
    : WebClientBase(QStringLiteral("feedback-client"), parent)
{
    start();
}

CWareloftFeedbackAndReminderInterface::~CWareloftFeedbackAndReminderInterface()
{
    CSingleton<CWareloftFeedbackAndReminderInterface>::forget(this);
}
