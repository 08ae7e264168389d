/*
 * Plays the login side of an account service on D-Bus, with its behaviour set by a test. Incoming
 * calls pass through answerCall() and the TestControl; Authorize also remembers its state token
 * and schedules a callback. The start option and Configure share parseAnswer(): m_answer serves
 * the next Authorize, while m_startAnswer is what reset() brings back. Callbacks leave through
 * callBack(), whether Authorize or a test's "callBack" setting caused them.
 */
#include "accountclient.h"

#include "standincall.h"
#include "testcontrol.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QTimer>

namespace {

// Neither prefix begins the other, as ':' and '-' differ after "authorize", so parseAnswer() may
// test them in either order.
const QString kAuthorizePrefix = QStringLiteral("authorize:");
const QString kAuthorizeStatePrefix = QStringLiteral("authorize-state:");

} // namespace

AccountClient::Form AccountClient::orvaneIdForm()
{
    return {QStringLiteral("com.orvane.orvaneid.Client"), QStringLiteral("/com/orvane/orvaneid/Client"),
            QStringLiteral("com.orvane.orvaneid.Client")};
}

AccountClient::Form AccountClient::homeSyncForm()
{
    return {QStringLiteral("com.orvane.home.sync.Client"), QStringLiteral("/com/orvane/home/sync/Client"),
            QStringLiteral("com.orvane.home.sync.Client")};
}

AccountClient::AccountClient(const QDBusConnection &bus, const Form &form, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_form(form)
    , m_control(new TestControl(bus, form.path, form.interface, this))
{
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() { reset(); });
}

AccountClient::~AccountClient() = default;

bool AccountClient::registerOnBus()
{
    // ExportAllSlots makes the public slots the D-Bus methods, so renaming a slot or changing its
    // parameters changes the bus interface.
    if (!m_bus.registerObject(m_form.path, m_form.interface, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(logStandin()) << "Register account client object failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

// Sets the current answer along with the one for resets; a text that does not parse leaves both as
// they were.
bool AccountClient::setStartAnswer(const QString &text)
{
    const std::optional<Answer> answer = parseAnswer(text);
    if (!answer)
        return false;
    m_startAnswer = *answer;
    m_answer = *answer;
    return true;
}

void AccountClient::Register(const QString &clientId, const QString &service, const QString &path,
                             const QString &interface)
{
    Q_UNUSED(clientId)
    Q_UNUSED(service)
    Q_UNUSED(path)
    Q_UNUSED(interface)
    answerCall(*m_control, *this, []() {});
}

void AccountClient::Authorize(const QString &clientId, const QStringList &scopes, const QString &callback,
                              const QString &state)
{
    Q_UNUSED(clientId)
    Q_UNUSED(scopes)
    Q_UNUSED(callback)
    answerCall(*m_control, *this, [this, &state]() {
        // Kept even when the answer is None, so that a test can send the callback later through
        // Configure("callBack").
        m_lastState = state;
        // For the other kinds the answer and state are copied into the timer's lambda, so a
        // Configure or reset before it fires does not alter this callback.
        if (m_answer.kind == Answer::Kind::None)
            return;
        // After this call's own reply, as a dialog answers later.
        QTimer::singleShot(0, this, [this, answer = m_answer, state]() { callBack(answer, state); });
    });
}

// Returns nullopt for an unknown form, which differs from a valid Answer of kind None.
// "authorize:abc" leaves the state unset, so callBack() falls back to the token from Authorize;
// "authorize-state:abc:" sets an empty state, which is sent as it is.
std::optional<AccountClient::Answer> AccountClient::parseAnswer(const QString &text)
{
    Answer answer;
    if (text == QLatin1String("none"))
        return answer;
    if (text == QLatin1String("cancel")) {
        answer.kind = Answer::Kind::Cancel;
        return answer;
    }
    if (text.startsWith(kAuthorizeStatePrefix)) {
        const QString rest = text.mid(kAuthorizeStatePrefix.size());
        // The first colon ends the code and later ones belong to the state:
        // "authorize-state:abc:x:y" gives code "abc" and state "x:y".
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        answer.kind = Answer::Kind::Authorized;
        answer.code = rest.left(colon);
        answer.state = rest.mid(colon + 1);
        return answer;
    }
    if (text.startsWith(kAuthorizePrefix)) {
        answer.kind = Answer::Kind::Authorized;
        answer.code = text.mid(kAuthorizePrefix.size());
        return answer;
    }
    return std::nullopt;
}

// Returns an empty string when the setting is taken, otherwise the reason for refusing it.
// "answer" stores its value for coming Authorize calls, while "callBack" sends at once and leaves
// m_answer alone.
QString AccountClient::configure(const QString &key, const QVariant &value)
{
    const bool now = key == QLatin1String("callBack");
    if (!now && key != QLatin1String("answer"))
        return QStringLiteral("Unknown setting %1").arg(key);
    const std::optional<Answer> answer = parseAnswer(value.toString());
    if (!answer) {
        return QStringLiteral("%1 takes none, cancel, authorize:<code> or authorize-state:<code>:<state>, not \"%2\"")
            .arg(key, value.toString());
    }
    if (!now) {
        m_answer = *answer;
        return {};
    }
    if (answer->kind == Answer::Kind::None)
        return QStringLiteral("callBack needs cancel, authorize:<code> or authorize-state:<code>:<state>");
    // Before the first Authorize, or after a reset, "authorize:abc" has no token to carry and is
    // refused; "cancel" and "authorize-state:abc:x" need none and pass.
    if (answer->kind == Answer::Kind::Authorized && !answer->state && !m_lastState)
        return QStringLiteral("No Authorize has arrived whose state token authorize:<code> could carry");
    callBack(*answer, m_lastState.value_or(QString()));
    return {};
}

void AccountClient::reset()
{
    m_answer = m_startAnswer;
    // Cleared so that a token from before the reset cannot slip into a later callback.
    m_lastState.reset();
}

void AccountClient::callBack(const Answer &answer, const QString &authorizeState)
{
    const bool authorized = answer.kind == Answer::Kind::Authorized;
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kClientService), QLatin1String(kClientPath),
                                                       QLatin1String(kClientInterface),
                                                       authorized ? QStringLiteral("OnAuthorized")
                                                                  : QStringLiteral("OnCancel"));
    // OnAuthorized takes the code and then the state, in this order; OnCancel goes out without
    // arguments.
    if (authorized)
        call << answer.code << answer.state.value_or(authorizeState);
    // A store client that is not running is not to be started by its login's answer.
    call.setAutoStartService(false);
    // Parented to this object, so a watcher whose reply never came is deleted with it; otherwise
    // the handler disposes of it.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [member = call.member()](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        if (done->isError())
            qCWarning(logStandin()) << member << "was refused:" << done->error().name() << done->error().message();
    });
}
