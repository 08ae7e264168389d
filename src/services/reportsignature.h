#pragma once

#include "common/storeservice_comment.h"

#include <QByteArray>
#include <QString>

// The signature of a download or install report. The store server checks it
// over the five sent fields and a key both sides know, so its text form is
// fixed: "appid<n>mac<m>state<n>type<n>uri<u><key>", hashed with SHA-256 and
// written as 64 lower-case hexadecimal digits.
namespace ReportSignature {

// The text that is hashed.
QString signedText(const _BI_DownloadInstall_Data &data, const QString &key);
// The signature over `data` with `key`; empty when the key is empty.
QByteArray sign(const _BI_DownloadInstall_Data &data, const QString &key);

// The key in force: the first line of the administrator's key file
// (SystemPaths::kReportSignKeyFile) when it holds one, else the default the
// build was configured with (WARELOFT_REPORT_SIGN_KEY, empty unless set).
// Empty means reports cannot be signed. Any thread.
QString key();
// The default the build was configured with.
QString buildDefaultKey();

} // namespace ReportSignature

// The signature over `data` with ReportSignature::key(); empty without a key.
QByteArray signReport(const _BI_DownloadInstall_Data &data);
