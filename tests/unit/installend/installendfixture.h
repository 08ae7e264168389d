#pragma once

// What the tests of an install's end share: an AppStream catalogue staged in a
// folder of the test's own, and a probe of the GUI thread's steps.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>

namespace InstallEnd {

// A catalogue of `components` desktop applications "org.example.c<N>",
// each launched by "c<N>.desktop", every seventh compulsory for the test's
// desktop ("TLX"); `extra` goes in as it stands.
inline QByteArray catalogue(int components, const QByteArray &extra = {})
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<components version=\"0.14\" origin=\"test\">\n";
    for (int c = 0; c < components; ++c) {
        const QByteArray n = QByteArray::number(c);
        xml += "<component type=\"desktop-application\"><id>org.example.c" + n + "</id><name>App " + n
               + "</name><summary>Catalogued</summary><pkgname>c" + n + "</pkgname>"
               + "<launchable type=\"desktop-id\">c" + n + ".desktop</launchable>"
               + (c % 7 == 0 ? QByteArray("<compulsory_for_desktop>TLX</compulsory_for_desktop>") : QByteArray())
               + "</component>\n";
    }
    return xml + extra + "</components>\n";
}

// One component launched by `desktopFile`, compulsory for "TLX" or not.
inline QByteArray component(const QByteArray &id, const QByteArray &desktopFile, bool compulsory)
{
    return "<component type=\"desktop-application\"><id>" + id + "</id><name>" + id
           + "</name><summary>Catalogued</summary><launchable type=\"desktop-id\">" + desktopFile + "</launchable>"
           + (compulsory ? QByteArray("<compulsory_for_desktop>TLX</compulsory_for_desktop>") : QByteArray())
           + "</component>\n";
}

// Fires at every turn of the event loop that has nothing else to do: the
// time between two turns is the longest step the thread took in between.
class StepProbe : public QObject
{
public:
    StepProbe()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this]() {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_lastNs = now;
            ++m_turns;
        });
    }

    void start()
    {
        m_longestNs = 0;
        m_turns = 0;
        m_clock.start();
        m_lastNs = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    int m_turns = 0;
};

} // namespace InstallEnd
