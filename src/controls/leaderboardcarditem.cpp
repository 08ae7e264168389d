/*
 * Builds a ranking row from a rank badge, an icon, two texts and the install control. The row
 * keeps the rank in its own m_num and hands it to the badge, which picks a picture by it and
 * paints the number on top. initUI() runs before setAppData(), and update() then fills the widgets
 * from appData().
 */
#include "controls/leaderboardcarditem.h"

#include "controls/applicationtextlabel.h"
#include "controls/approwparts.h"
#include "controls/imageitem.h"
#include "controls/rightcontrolwidget.h"
#include "controls/ringprogressbar.h"
#include "display/utils_display.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initRankingResources()
{
    Q_INIT_RESOURCE(rankings);
}

namespace {

constexpr int kHeight = 81;

} // namespace

LeaderboardNumIcon::LeaderboardNumIcon(int num, QWidget *parent)
    : QLabel(parent)
    , m_num(num)
{
    // A function-local static, so the pictures are registered once, when the first badge is built
    // and before it can draw. The comma expression only supplies a value to initialise with.
    static const bool ready = (initRankingResources(), true);
    Q_UNUSED(ready)
    setFixedSize(widgetSize, widgetSize);
    setAlignment(Qt::AlignCenter);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    QPalette palette = this->palette();
    // All three groups are set so that the number stays white on its picture when the window is
    // inactive or the badge disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, Qt::white);
    setPalette(palette);
}

LeaderboardNumIcon::~LeaderboardNumIcon() = default;

void LeaderboardNumIcon::setNum(int num)
{
    m_num = num;
    // The constructor sets no text, so a badge shows its number only after this call; a row makes
    // it from update().
    setText(QString::number(num));
    update();
}

QString LeaderboardNumIcon::backgroundPath() const
{
    switch (m_num) {
    case 1:
        return QStringLiteral(":/images/first.png");
    case 2:
        return QStringLiteral(":/images/second.png");
    case 3:
        return QStringLiteral(":/images/third.png");
    // Every other number shares one picture: rank 4 gets the same as rank 50, and so does 0.
    default:
        return QStringLiteral(":/images/Other rankings.png");
    }
}

void LeaderboardNumIcon::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel opens its own, as a widget can have only
        // one active painter at a time. The order also puts the number over the picture.
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), Utils::renderSVG(backgroundPath(), QSize(widgetSize, widgetSize)));
    }
    QLabel::paintEvent(event);
}

LeaderboardCardItem::LeaderboardCardItem(int num, StoreService::_AppBriefInfo app, QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignRight | Qt::AlignVCenter, StorePageKind, parent)
    , m_num(num)
{
    initUI();
    setAppData(app);
}

LeaderboardCardItem::~LeaderboardCardItem() = default;

void LeaderboardCardItem::initUI()
{
    setFixedHeight(kHeight);
    auto *mainRow = new QHBoxLayout(this);
    mainRow->setContentsMargins(0, upLineSpcing, 0, 0);
    mainRow->setSpacing(0);

    m_badge = new LeaderboardNumIcon(m_num, this);
    mainRow->addLayout(AppRowParts::ringLevelColumn(m_badge, LeaderboardNumIcon::widgetSize));
    mainRow->addSpacing(8);
    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    mainRow->addLayout(AppRowParts::ringLevelColumn(m_icon, 40));
    mainRow->addSpacing(20);

    m_nameLabel = AppRowParts::label(this, 14, true);
    m_introLabel = AppRowParts::label(this, 12, true);
    QHBoxLayout *firstRow = AppRowParts::textsBesideActionArea(m_nameLabel, m_introLabel, rightControlWidget());

    m_bottomLine = AppRowParts::bottomLine(this);
    m_gap = new QSpacerItem(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
    mainRow->addLayout(AppRowParts::columnOverLine({firstRow}, m_gap, m_bottomLine), 1);
    AppRowParts::colourTexts(this, m_nameLabel, {m_introLabel});
    // Gives the badge its number straight away, before setAppData() has brought the record.
    update();
}

bool LeaderboardCardItem::event(QEvent *event)
{
    if (m_nameLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        AppRowParts::colourTexts(this, m_nameLabel, {m_introLabel});
    return AppControlBaseWidget::event(event);
}

void LeaderboardCardItem::setNum(int num)
{
    // The row must remember the rank too, because update() hands m_num to the badge again and
    // would bring back the old number.
    m_num = num;
    m_badge->setNum(num);
}

void LeaderboardCardItem::update()
{
    // The badge is the first part initUI() makes; without it there is nothing to fill.
    if (!m_badge)
        return;
    const StoreService::_AppBriefInfo app = appData();
    m_badge->setNum(m_num);
    m_icon->setImage(app.icon_url, QSize());
    m_nameLabel->setText(app.name);
    m_introLabel->setText(app.brief_info);
    rightControlWidget()->setInstallInfoLabelText(app.inAppPayment != 0 ? tr("In-App Purchase") : QString());
    // The qualified call asks Qt for a repaint; a plain update() would call this method again
    // without end.
    QWidget::update();
}

void LeaderboardCardItem::setBottomLineState(BottomState state)
{
    AppControlBaseWidget::setBottomLineState(state);
    const int value = int(state);
    if (value == 0) {
        // State 0 drops the gap and takes the same amount off the row, so 81 becomes 81 -
        // downLineSpcing. States 1 and 2 restore both, and other values leave the row's size
        // alone.
        m_gap->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        setFixedHeight(kHeight - downLineSpcing);
    } else if (value == 1 || value == 2) {
        m_gap->changeSize(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
        setFixedHeight(kHeight);
    } else {
        return;
    }
    // The layout has to be told, since changeSize() alone leaves its cached sizes in place.
    layout()->invalidate();
}
