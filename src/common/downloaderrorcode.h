#pragma once

#include <QString>

// The package daemon's result codes as the client knows them. -1 stands for
// a code the client does not know.
enum DownloadErrorCode : int {
    ErrorUnknown = -1,
    ErrorNone = 0,
    ErrorSuccess = 200,
    ErrorDownloadFailed = 500,
    ErrorSourceUpdateFailed = 501,
    ErrorUnmetDependencies = 502,
    ErrorNetworkError = 503,
    ErrorSourceUpdateError = 504,
    ErrorDownloadError = 505,
    ErrorInstallDisabled = 506,
    ErrorInstallForbidden = 507,
    ErrorNetworkUnreachable = 511,
    ErrorNetworkTimeout = 512,
    ErrorDownloadBroken = 513,
    ErrorSourceListFailed = 514,
    ErrorSourceSignatureFailed = 515,
};

// The reading of a failed download's message text.
struct DownloadMessage
{
    DownloadErrorCode code = ErrorUnknown;
    QString output;
    QString error;
};
