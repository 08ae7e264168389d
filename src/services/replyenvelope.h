#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The envelope of every store server reply: a JSON object with "status"
// (an integer; 200 is success), "desc" or "msg" (a text) and "datas" (the
// payload). Read once here; each client decides what a form and a status
// come to, and logs in its own words.
struct ReplyEnvelope
{
    enum Form {
        Blank,     // nothing but white space
        NotJson,   // no JSON document; parseError tells why
        NotObject, // a JSON document of another kind
        Object,
    };

    // Trims the body, parses it and reads the envelope's keys.
    static ReplyEnvelope read(const QByteArray &body);

    Form form = Blank;
    QString parseError;
    QJsonObject object;     // the whole reply, when it is an object
    int status = -1;        // -1 when absent; 0 when not a whole number
    bool hasStatus = false;
    QString desc;
    QString msg;

    bool isObject() const { return form == Object; }
    // An object whose "status" is 200.
    bool succeeded() const { return form == Object && status == 200; }
    bool hasDatas() const { return object.contains(QLatin1String("datas")); }
    QJsonValue datas() const { return object.value(QLatin1String("datas")); }
};
