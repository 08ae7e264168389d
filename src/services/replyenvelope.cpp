/*
 * Sorts a reply body into one of four forms and reads the common keys of an object. Each failed
 * check returns at once with the remaining members at their defaults, so `object` and `status`
 * carry a reply's data only in the form Object.
 */
#include "services/replyenvelope.h"

#include "common/jsonfields.h"

#include <QJsonDocument>
#include <QJsonParseError>

ReplyEnvelope ReplyEnvelope::read(const QByteArray &body)
{
    ReplyEnvelope envelope;
    const QByteArray trimmed = body.trimmed();
    if (trimmed.isEmpty())
        return envelope;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError) {
        envelope.form = NotJson;
        envelope.parseError = error.errorString();
        return envelope;
    }
    if (!document.isObject()) {
        envelope.form = NotObject;
        envelope.parseError = QStringLiteral("not a JSON object");
        return envelope;
    }
    envelope.form = Object;
    envelope.object = document.object();
    // Kept apart from `status`, whose default -1 could not be told from a -1 that was sent.
    envelope.hasStatus = envelope.object.contains(QLatin1String("status"));
    JsonFields::read(envelope.object, QLatin1String("status"), envelope.status);
    JsonFields::read(envelope.object, QLatin1String("desc"), envelope.desc);
    JsonFields::read(envelope.object, QLatin1String("msg"), envelope.msg);
    return envelope;
}
