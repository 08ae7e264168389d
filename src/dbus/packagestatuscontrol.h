#pragma once

#include "common/appstatus.h"
#include "common/storeservice.h"

// What the status hub needs of an install control: a button, row or tile
// that shows one package. The hub holds registered controls without owning
// them and calls them only on the GUI thread, never with its lock held, so
// a control may call any hub operation from these functions.
class PackageStatusControl
{
public:
    // Shows `status`; codes the control does not know change nothing.
    virtual void setStatus(AppStatus status) = 0;
    // A refreshed record and status of the control's package.
    virtual void updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppStatus status) = 0;
    // The application record the control shows.
    virtual StoreService::_AppBriefInfo appData() const = 0;

protected:
    ~PackageStatusControl() = default;
};

// The download list as the hub asks about it. Its rows come and go with
// the hub's signals; the hub only asks which packages have one.
class DownloadRowIndex
{
public:
    virtual bool hasDownloadRow(const QString &key) const = 0;
    // The record of the package's row, or a record that carries only `key`.
    virtual StoreService::_AppBriefInfo downloadRowRecord(const QString &key) const = 0;

protected:
    ~DownloadRowIndex() = default;
};
