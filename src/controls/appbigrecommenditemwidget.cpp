/*
 * Builds an application tile of icon, name, introduction and install control, and fills it from
 * the data its base class holds. After construction the bottom line state decides whether the
 * right column has a gap and which of two fixed heights applies, while the text colours follow the
 * palette. Whether the gap is there is read from the column's item count, so the order and number
 * of items set up in initUI() must stay as they are.
 */
#include "controls/appbigrecommenditemwidget.h"

#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "controls/rightcontrolwidget.h"
#include "controls/tilecolours.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 64;
constexpr int kHeightWithoutGap = 125;
constexpr int kHeightWithGap = 143;

QFont pixelFont(const QWidget *widget, int px)
{
    // Works on a copy, so family and weight come from the widget and its own font stays unchanged.
    QFont font = widget->font();
    font.setPixelSize(px);
    return font;
}

} // namespace

AppBigRecommendItemWidget::AppBigRecommendItemWidget(QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignLeft | Qt::AlignTop, StorePageKind, parent)
{
    initUI();
}

AppBigRecommendItemWidget::AppBigRecommendItemWidget(const StoreService::_AppBriefInfo &app, QWidget *parent)
    : AppBigRecommendItemWidget(parent)
{
    // The delegated constructor has finished by now, so the labels and the icon exist before data
    // arrives.
    setAppData(app);
}

AppBigRecommendItemWidget::~AppBigRecommendItemWidget() = default;

void AppBigRecommendItemWidget::initUI()
{
    setAccessibleName(QStringLiteral("AppBigRecommendItemWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_icon = new ImageItem(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    m_icon->setRadius(14);
    m_nameLabel = new ApplicationTextLabel(this);
    m_nameLabel->setFont(pixelFont(this, 14));
    m_nameLabel->setFixedHeight(20);
    m_introLabel = new ApplicationTextLabel(this);
    m_introLabel->setFont(pixelFont(this, 12));
    m_introLabel->setFixedHeight(18);
    m_bottomLine = new AppLineLabel(AppLineLabel::HorizontalLine, this);
    m_bottomLine->setFixedHeight(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, downLineSpcing, 0, 0);
    row->setSpacing(8);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 0, 0, 0);
    iconColumn->addWidget(m_icon);
    // Keeps the icon at the top when the right column is taller.
    iconColumn->addStretch();
    row->addLayout(iconColumn);
    row->addSpacing(16);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_nameLabel);
    content->addSpacing(4);
    content->addWidget(m_introLabel);
    content->addSpacing(16);
    auto *actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->addWidget(rightControlWidget(), 0, Qt::AlignLeft);
    actionRow->addStretch();
    content->addLayout(actionRow);

    // Content, gap and line: setBottomLineState takes the gap out and puts
    // it back at index 1.
    m_rightColumn = new QVBoxLayout;
    m_rightColumn->setContentsMargins(0, 0, 0, 0);
    m_rightColumn->setSpacing(0);
    m_rightColumn->addLayout(content);
    // The layout owns the spacer once it is added; m_gap only points to it.
    m_gap = new QSpacerItem(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_rightColumn->addItem(m_gap);
    m_rightColumn->addWidget(m_bottomLine);
    row->addLayout(m_rightColumn, 1);

    // Comes last because it needs both labels; changeEvent() repeats it for a new palette.
    applyColours();
}

void AppBigRecommendItemWidget::applyColours()
{
    setTileTextColour(m_nameLabel, inkColour(this, 0.85));
    setTileTextColour(m_introLabel, inkColour(this, 0.45));
}

// QWidget::update() is not virtual, so the update() call in
// AppApplicationItem::setBottomLineState() only repaints and does not refill the labels.
void AppBigRecommendItemWidget::update()
{
    const StoreService::_AppBriefInfo app = appData();
    m_introLabel->setText(app.brief_info);
    m_nameLabel->setText(app.name);
    // The empty string clears the text left by a previous app when the tile is given other data.
    rightControlWidget()->setInstallInfoLabelText(app.inAppPayment != 0 ? QObject::tr("In-App Purchase") : QString());
    // Without an icon address the present picture stays.
    if (!app.icon_url.isEmpty())
        m_icon->setImage(app.icon_url, QSize());
    // Qualified, since a plain update() would call this method again without end.
    QWidget::update();
}

void AppBigRecommendItemWidget::setBottomLineState(BottomState state)
{
    const int value = int(state);
    if (value == 0) {
        // Three items mean the gap is present, two that it is gone, so repeating a state changes
        // nothing. From Line, NoLine takes the count to 2 and the height to 125; Line again
        // restores 3 and 143.
        if (m_rightColumn->count() == 3) {
            // takeAt() hands the spacer back to the caller, so it has to be deleted here.
            delete m_rightColumn->takeAt(1);
            m_gap = nullptr;
        }
        // Applied at once, because App3AdapterScrollListWidget reads the entry's height right
        // after setting its state.
        setFixedHeight(kHeightWithoutGap);
    } else if (value == 1 || value == 2) {
        if (m_rightColumn->count() == 2) {
            m_gap = new QSpacerItem(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
            // Index 1 puts the gap back between the content and the line.
            m_rightColumn->insertItem(1, m_gap);
        }
        setFixedHeight(kHeightWithGap);
    }
    AppControlBaseWidget::setBottomLineState(state);
}

ImageItem *AppBigRecommendItemWidget::iconItem() const
{
    return m_icon;
}

ApplicationTextLabel *AppBigRecommendItemWidget::nameLabel() const
{
    return m_nameLabel;
}

ApplicationTextLabel *AppBigRecommendItemWidget::introLabel() const
{
    return m_introLabel;
}

bool AppBigRecommendItemWidget::hasLineGap() const
{
    return m_rightColumn->count() == 3;
}

void AppBigRecommendItemWidget::paintEvent(QPaintEvent *event)
{
    // Goes straight to QWidget, bypassing any painting by the classes in between.
    QWidget::paintEvent(event);
}

void AppBigRecommendItemWidget::changeEvent(QEvent *event)
{
    AppControlBaseWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}
