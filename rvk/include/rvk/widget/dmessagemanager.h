#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace Rvk {
namespace Widget {

// A short message floating at the bottom of a window: an icon and a plain
// text on a rounded face. A transient one goes by itself after its duration;
// a resident one stays until it is closed.
class DFloatingMessage : public QWidget
{
    Q_OBJECT
public:
    enum MessageType { TransientType, ResidentType };
    Q_ENUM(MessageType)

    explicit DFloatingMessage(MessageType type = TransientType, QWidget *parent = nullptr);

    MessageType messageType() const;
    void setIcon(const QIcon &icon);
    // Shown as it stands, never as markup.
    void setMessage(const QString &message);
    QString message() const;
    // How long a transient message stays, in ms (4000 by default).
    void setDuration(int ms);
    int duration() const;
    // The timer that ends a transient message once shown; tests end it
    // themselves.
    QTimer *timer() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MessageType m_type;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QTimer *m_timer = nullptr;
};

// Shows floating messages in a window, stacked from its bottom up. GUI
// thread only.
class DMessageManager : public QObject
{
    Q_OBJECT
public:
    static DMessageManager *instance();

    // A transient message of `message` with `icon` in `parent` (nothing
    // without a parent).
    void sendMessage(QWidget *parent, const QIcon &icon, const QString &message);
    // Shows `message` in `parent`, which takes it.
    void sendMessage(QWidget *parent, DFloatingMessage *message);
    // The messages `parent` shows now, oldest first.
    QList<DFloatingMessage *> messages(const QWidget *parent) const;

private:
    DMessageManager() = default;
    void layOut(QWidget *parent) const;
};

} // namespace Widget
} // namespace Rvk
