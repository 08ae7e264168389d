#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

// Prints the time of the first expose and quits.
class ExposeMark : public QObject
{
public:
    explicit ExposeMark(qint64 start)
        : m_start(start)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_done) {
            m_done = true;
            std::printf("Startup mark: window-exposed %lld\n",
                        static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - m_start));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_start;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1264, 800);
    ExposeMark mark(start);
    window.winId();
    window.windowHandle()->installEventFilter(&mark);
    window.show();
    return QApplication::exec();
}
