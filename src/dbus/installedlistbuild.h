#pragma once

// Interim: one build of the installed lists over the current list function.
#include "common/storeservice.h"
#include "common/utils.h"

#include <QMap>
#include <QString>
#include <QStringList>

class InstalledListBuild
{
public:
    void setOnShelfRecord(const QString &key, const StoreService::_AppBriefInfo &record)
    {
        m_key = key;
        m_record = record;
    }
    QMap<QString, QList<StoreService::_LocalAppBriefInfo>> needToShow(QMap<QString, QStringList> &packageDesktops,
                                                                      bool hideBuiltIn, bool withoutDesktop,
                                                                      bool keepOnShelf)
    {
        return Utils::getNeedtoShowAppPackageNameList(packageDesktops, hideBuiltIn, withoutDesktop, keepOnShelf);
    }

private:
    QString m_key;
    StoreService::_AppBriefInfo m_record;
};
