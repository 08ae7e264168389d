#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_header.h"
#include "common/storeservice_outcome.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariantMap>

// The feedback and update-reminder client's reply readers and bodies: pure
// functions from a reply body to the outcome and the record. A blank body
// (also what a request that was not answered in time leaves) gives 0,
// except for the urge count (-1); each reader warns of a body it cannot
// parse in words of its own, with the parser's error and the body.
namespace FeedbackJson {

using StoreService::ServicesInterface;

// Envelope status 50001 (already urged) counts as success too.
ServicesInterface readUrgeUpdate(const QByteArray &body);
ServicesInterface readUrgeCount(const QByteArray &body, StoreService::_AppUrgeMoreInfoData &info);
// `fedbakReply` is -1 unless "datas" holds it.
ServicesInterface readReadStatus(const QByteArray &body, int &fedbakReply);
ServicesInterface readFeedbackPage(const QByteArray &body, StoreService::_MyFeedbackPageInfo &page);
// The subject tree, and the QR code's address; a reply without that address
// still delivers the subjects, with -1.
ServicesInterface readFeedbackTitles(const QByteArray &body, QList<StoreService::_Fedbak_Title> &titles,
                                     QString &qrCodeUrl);
// The subject tree of a JSON array; elements that are not objects are left out.
QList<StoreService::_Fedbak_Title> readTitleTree(const QJsonArray &array);
// `id` is the new entry's server id, -1 unless "datas" holds it.
ServicesInterface readFeedbackSubmit(const QByteArray &body, int &id);
// A body that cannot be read gives 0 here, not -1.
ServicesInterface readLogKeyAttach(const QByteArray &body);

// The machine's description that goes with a feedback entry when the user
// chooses so: compact JSON text, keys in ascending order. `values` is the
// request's header record, refreshed just before.
QByteArray hardwareInfoText(const StoreService::_Request_Pulic_Header &values, const QString &gpuName,
                            bool isDeveloperMode);
// The caller's keys as a compact JSON object, plus "hardware_info" (a JSON
// string holding `hardwareInfo`) when that is not empty.
QByteArray feedbackBody(const QVariantMap &fields, const QByteArray &hardwareInfo);

} // namespace FeedbackJson
