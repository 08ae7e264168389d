#pragma once

#include "common/downloaderrorcode.h"
#include "common/storeservice.h"

#include <QString>

// Static helpers of the whole client; they keep no state of their own
// beyond the process-wide flags declared here.
class Utils
{
public:
    Utils() = delete;

    // Package operation results.
    static DownloadErrorCode getErrorCode(const int &rawCode);
    static QString getDownLoadErrorMessage(const DownloadErrorCode &code);
    static void parseDownloadMessage(const QString &message, DownloadMessage &out);
    static void parseInstallMessage(const QString &message, StoreService::_AppBriefInfo &out);

    // Debian version order; only the sign of the result counts.
    static int compareVersion(QString first, QString second);

    // A mandatory update of the client itself is pending.
    static void setWareLoftNeedForceUpgrade(bool needed);
    static bool getWareLoftNeedForceUpgrade();
    // True when an install or update of the package must not start because
    // the client has to be updated first (asks for the forced-update dialog).
    static bool checkClientIsNeedToUpgrade(const QString &packageKey);

    static bool bWareLoftNeedForceUpgrade;

private:
    static int DoCmpVersion(const char *a, const char *aEnd, const char *b, const char *bEnd);
    static int CmpFragment(const char *a, const char *aEnd, const char *b, const char *bEnd);
    static int order(char c);
};
