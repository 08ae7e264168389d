#pragma once

#include <QString>
#include <QVariant>

// One field of the feedback and wish-list forms, as their dialogs see it:
// whether its content may be sent, its value under the key the server
// expects, its validation bubble and its reset. The dialog sets the key
// right after it makes the item; it reads the value of a valid item only.
class FeedBackWidgetItem
{
public:
    explicit FeedBackWidgetItem(const QString &dataKey = QString()) { setDataKey(dataKey); }
    virtual ~FeedBackWidgetItem() = default;

    // No side effects: a dialog may ask more than once per submit.
    virtual bool getisValid() { return true; }
    virtual void showNoVaildAlert(bool show) { Q_UNUSED(show) }
    virtual void setDataKey(const QString &key) { m_dataKey = key; }
    virtual QString getDataKey() { return m_dataKey; }
    virtual QVariant getVaildValue() = 0;
    // Empties the content; the dialog hides the bubble itself.
    virtual void clearData() {}

private:
    QString m_dataKey;
};
