#pragma once

#include "common/storeservice.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The readers of the list replies. Each fills records the caller passes new:
// it appends to lists and overwrites fields, and never clears a record first.
// True when the envelope is accepted (and the reply has the form it needs).
namespace CatalogueJson {

// The Windows compatibility engine's button: its switch, version and record.
// A blank body is not told apart: it fails with the parse warning.
bool parseEnjoyWineInfo(const QByteArray &body, StoreService::_EnjoyWineInfo &info);

// The search box's completion list and the engine's record and version that
// come with it; the engine's button switch is left alone.
bool parseCompleteSearchWordReplyData(const QByteArray &body, QList<StoreService::_AppBriefInfo> &apps,
                                      StoreService::_EnjoyWineInfo &info);

// The applications of a category: the reply's page numbers, then only the
// first card of "datas". False for a "datas" array that is empty or begins
// with something other than an object (the page numbers stay read).
bool parseCategoryAppsReplyData(const QByteArray &body, StoreService::_CategoryApps_Card &card);

// A paged application list (search, tag and ranking pages) requested for
// the page address `uri`: the title, no-result and list cards of its
// elements; an element whose card address is not where `uri` begins is
// skipped, as is a sort-choice card. False unless "datas" is an array that
// begins with an object.
bool parseAppsListCardReplyData(const QByteArray &body, StoreService::_PageTitle_Card &title,
                                StoreService::_SearchNoResult_Card &noResult, StoreService::_AppList_Card &list,
                                const QString &uri);

// One page of education-cloud resources. A document that is no object reads
// as an empty one, which the envelope check refuses.
bool parseEduCloudPlatformResourcesReplyData(const QByteArray &body,
                                             StoreService::_EduCloudPlatform_Resources_Card &card);

} // namespace CatalogueJson
