#include "mainwindow/wareloftmainwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kRadius = 12;
constexpr int kNavigationWidth = 200;
constexpr int kMargin = 10;

// The content area: a navigation column and a rounded page panel, in the
// application's palette with its accent colour.
class MainwindowContent : public QWidget
{
public:
    explicit MainwindowContent(QWidget *parent)
        : QWidget(parent)
    {
        setAccessibleName(QStringLiteral("WareLoftMainwindowChildContent"));
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette pal = palette();

        const QRectF page = QRectF(rect()).adjusted(kNavigationWidth, kMargin, -kMargin, -kMargin);
        QPainterPath panel;
        panel.addRoundedRect(page, kRadius, kRadius);
        painter.fillPath(panel, pal.color(QPalette::Base));

        QFont title = font();
        title.setPixelSize(20);
        title.setWeight(QFont::DemiBold);
        painter.setFont(title);
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(QRectF(24, 18, kNavigationWidth - 24, 32), Qt::AlignLeft | Qt::AlignVCenter,
                         QGuiApplication::applicationDisplayName());

        // The selected navigation entry, in the accent colour.
        QPainterPath selected;
        selected.addRoundedRect(QRectF(kMargin, 70, kNavigationWidth - 2 * kMargin, 36), 8, 8);
        painter.fillPath(selected, pal.color(QPalette::Highlight));
        QFont entry = font();
        entry.setPixelSize(14);
        painter.setFont(entry);
        painter.setPen(pal.color(QPalette::HighlightedText));
        painter.drawText(QRectF(kMargin + 14, 70, kNavigationWidth, 36), Qt::AlignLeft | Qt::AlignVCenter,
                         QCoreApplication::translate("WareLoftMainwindow", "Home"));

        painter.setPen(pal.color(QPalette::PlaceholderText));
        painter.drawText(page, Qt::AlignCenter, QCoreApplication::translate("WareLoftMainwindow", "Loading…"));
    }
};

} // namespace

WareLoftMainwindow::WareLoftMainwindow(QWidget *parent)
    : QMainWindow(parent)
{
    initUI();
}

WareLoftMainwindow::~WareLoftMainwindow() = default;

void WareLoftMainwindow::initUI()
{
    setObjectName(QStringLiteral("WareLoftMainwindow"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setMinimumSize(960, 640);
    resize(1200, 760);
    setCentralWidget(new MainwindowContent(this));
}

void WareLoftMainwindow::slot_appNotify(QObject *receiver, QEvent *event)
{
    Q_UNUSED(receiver)
    Q_UNUSED(event)
}
