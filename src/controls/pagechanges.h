#pragma once

#include <QObject>
#include <QString>

// The page router's page changes, for widgets of the kit that must drop a
// pending tip when another page shows. The router lies above the kit: it
// forwards its changes here (announce); widgets follow pageChanged.
// GUI thread only.
class PageChanges : public QObject
{
    Q_OBJECT
public:
    // Created on the first call, never deleted.
    static PageChanges *instance();

    void announce(const QString &address);

Q_SIGNALS:
    void pageChanged(const QString &address);

private:
    PageChanges() = default;
};
