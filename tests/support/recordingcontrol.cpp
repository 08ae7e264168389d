/*
 * Stands in for an install control by storing what it is given. Both update methods append to
 * their list first and then run the optional callback, so a callback that reads the records
 * already finds the current one.
 */
#include "recordingcontrol.h"

RecordingControl::RecordingControl(QWidget *parent)
    : AppControlBaseWidget(parent)
{
}

QList<int> RecordingControl::statusCodes() const
{
    QList<int> codes;
    for (const AppControlBaseWidget::AppStatus &status : m_statuses)
        codes.append(status.status);
    return codes;
}

void RecordingControl::clearRecords()
{
    m_statuses.clear();
    m_notifies.clear();
}

// An empty function switches the callback off, as showStatus() tests it before the call.
void RecordingControl::setOnStatus(std::function<void(const AppControlBaseWidget::AppStatus &)> callback)
{
    m_onStatus = std::move(callback);
}

void RecordingControl::setOnNotify(std::function<void(const Notify &)> callback)
{
    m_onNotify = std::move(callback);
}

void RecordingControl::updateAppDataNotify(const StoreService::_AppBriefInfo &info,
                                           AppControlBaseWidget::AppStatus status)
{
    m_notifies.append(Notify{info, status});
    if (m_onNotify)
        m_onNotify(m_notifies.constLast());
}

void RecordingControl::showStatus(const AppControlBaseWidget::AppStatus &status)
{
    m_statuses.append(status);
    // Runs before the signal, so a slot on statusShown sees what the callback did.
    if (m_onStatus)
        m_onStatus(status);
    Q_EMIT statusShown(status.status);
}
