#pragma once

#include <QMetaType>
#include <QString>

// One click on, or exposure of, an item of a banner or picture card, as the
// data-collection endpoint receives it: the whole event travels in the
// User-Agent text of a GET.
struct _Card_ClickExpose_Data
{
    quint64 id = 0;     // the card event manager's id; not sent
    int type = -1;      // 60 exposure, 61 click
    QString source_id;  // the item's id
    int is_advert = -1; // the item's advertisement marker, as the store server gave it
    // Filled by the sender just before the request.
    QString device_id;
    QString os;
    QString os_version;
    QString os_build;
    QString channel;
    QString uid;

    // "type/.. device_id/.. os/.. os_version/.. os_build/.. channel/.. uid/..
    // source_id/.. is_advert/..", one space between parts, the texts
    // trimmed; an empty text leaves its part ending in the slash.
    QString toUserAgent() const;
};
typedef _Card_ClickExpose_Data Card_ClickExpose_Data;

Q_DECLARE_METATYPE(Card_ClickExpose_Data)
