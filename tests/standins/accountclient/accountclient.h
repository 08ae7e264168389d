#pragma once

#include "standinform.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class TestControl;

// The stand-in account client, under "com.orvane.orvaneid.Client" or
// "com.orvane.home.sync.Client": it takes the store client's "Register" and "Authorize",
// records them and, as a test asks, answers the way its dialog would, by calling the
// store client's bus service back from this connection, the owner of the name.
class AccountClient : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    using Form = StandinForm;
    static Form orvaneIdForm();
    static Form homeSyncForm();

    // Where the callbacks go: the store client's own bus service.
    static constexpr const char *kClientService = "com.home.wareloft.client";
    static constexpr const char *kClientPath = "/com/home/wareloft/client";
    static constexpr const char *kClientInterface = "com.home.wareloft.client";

    AccountClient(const QDBusConnection &bus, const Form &form, QObject *parent = nullptr);
    ~AccountClient() override;

    // Registers the service object and the test control; the caller then claims the name.
    bool registerOnBus();
    // How every "Authorize" is answered from the start and after a reset, in the forms of
    // Configure("answer"); false for a text of no such form.
    bool setStartAnswer(const QString &text);

public Q_SLOTS:
    void Register(const QString &clientId, const QString &service, const QString &path, const QString &interface);
    void Authorize(const QString &clientId, const QStringList &scopes, const QString &callback, const QString &state);

private:
    // What the dialog does: nothing, "OnAuthorized" with a code (and the state token
    // Authorize carried unless one is given), or "OnCancel".
    struct Answer
    {
        enum class Kind { None, Authorized, Cancel };
        Kind kind = Kind::None;
        QString code;
        std::optional<QString> state;
    };
    static std::optional<Answer> parseAnswer(const QString &text);

    QString configure(const QString &key, const QVariant &value);
    void reset();
    // Sends the answer without waiting for the store client's reply.
    void callBack(const Answer &answer, const QString &authorizeState);

    QDBusConnection m_bus;
    Form m_form;
    TestControl *m_control;
    Answer m_startAnswer;
    Answer m_answer;
    std::optional<QString> m_lastState; // of the latest Authorize
};
