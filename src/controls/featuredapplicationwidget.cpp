/*
 * Lays out a modal list of applications to install and gives each entry the launch parameters of
 * the link. The constructor filters the parameters first, then initUi builds the title area and an
 * empty scroll area, initConnect wires the close button, and initData fills the list and sets the
 * final heights. That order is fixed, as the later steps use widgets made by the earlier ones. The
 * text colours are worked out from the palette, so changeEvent runs applyColours again when it
 * changes.
 */
#include "controls/featuredapplicationwidget.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"
#include "common/weblinks.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dpalettehelper.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// By command-line convention nothing after this is read as an option, so an address behind it
// cannot act as a switch.
const QString kEndOfOptions = QStringLiteral("--");
const QString kFullScreen = QStringLiteral("--start-fullscreen");
const QString kAppPrefix = QStringLiteral("--app=");

// The last entry has no line under it and is counted 15 pixels lower than the others.
constexpr int kRowHeight = 85;
constexpr int kLastRowHeight = 70;
// 76 for the title area, 24 for the gap under it and 24 below the rows.
constexpr int kChromeHeight = 124; // title area, gaps and the list's margin
constexpr int kScrollingRows = 240;
constexpr int kScrollingHeight = 340;

QLabel *titleLine(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFixedSize(380, 24);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(font);
    return label;
}

} // namespace

FeaturedApplicationWidget::FeaturedApplicationWidget(const QList<StoreService::_AppBriefInfo> &apps,
                                                     const QList<QString> &openParameters, QWidget *parent)
    : DAbstractDialog(parent)
    , m_apps(apps)
    , m_openParameters(acceptedOpenParameters(openParameters))
{
    setWindowFlags(windowFlags() | Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setFixedWidth(kWidth);
    setMaximumHeight(kMaximumHeight);
    initUi();
    initConnect();
    initData();
}

FeaturedApplicationWidget::~FeaturedApplicationWidget() = default;

// An empty list stays empty without a warning; a list in none of the three forms is logged and
// becomes empty. A lone address A comes back as {"--", A}, while {"--", A} and
// {"--start-fullscreen", "--app=" + A} come back unchanged. An extra parameter or another order is
// refused.
QStringList FeaturedApplicationWidget::acceptedOpenParameters(const QStringList &parameters)
{
    if (parameters.isEmpty())
        return {};
    if (parameters.size() == 1 && WebLinks::isAbsoluteWebAddress(parameters.first()))
        return {kEndOfOptions, parameters.first()};
    if (parameters.size() == 2 && parameters.first() == kEndOfOptions
        && WebLinks::isAbsoluteWebAddress(parameters.last()))
        return parameters;
    // mid drops the six characters of "--app=", so the check sees the bare address.
    if (parameters.size() == 2 && parameters.first() == kFullScreen && parameters.last().startsWith(kAppPrefix)
        && WebLinks::isAbsoluteWebAddress(parameters.last().mid(kAppPrefix.size())))
        return parameters;
    qCWarning(logMain()) << "Refused launch parameters of a link:" << LogText::cut(parameters.join(QLatin1Char(' ')));
    return {};
}

QStringList FeaturedApplicationWidget::openParameters() const
{
    return m_openParameters;
}

QWidget *FeaturedApplicationWidget::listWidget() const
{
    return m_listWidget;
}

QScrollArea *FeaturedApplicationWidget::scrollArea() const
{
    return m_scrollArea;
}

void FeaturedApplicationWidget::initUi()
{
    initTitleWidget();
}

void FeaturedApplicationWidget::initTitleWidget()
{
    m_body = new QWidget(this);
    m_body->move(0, 0);
    // This height and the 243 of the scroll area are provisional; initData replaces both.
    m_body->setFixedSize(kWidth, 380);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    auto *titleArea = new QWidget(m_body);
    titleArea->setFixedSize(kWidth, 76);
    auto *titleLayout = new QVBoxLayout(titleArea);
    titleLayout->setContentsMargins(24, 0, 0, 0);
    titleLayout->setSpacing(0);
    QFont bold = Utils::getBoldFont();
    bold.setPixelSize(16);
    QFont regular = Utils::getRegularFont();
    regular.setPixelSize(14);
    titleLayout->addSpacing(24);
    m_title = titleLine(QStringLiteral("当前内容，需要在以下应用打开"), bold, titleArea);
    titleLayout->addWidget(m_title);
    titleLayout->addSpacing(4);
    m_subtitle = titleLine(QStringLiteral("请您下载安装"), regular, titleArea);
    titleLayout->addWidget(m_subtitle);
    titleRow->addWidget(titleArea);

    // The close button lies over the title area's right end.
    m_closeButton = new Rvk::Widget::DDialogCloseButton(this);
    m_closeButton->setAccessibleName(QStringLiteral("FeaturedApplicationCloseButton"));
    m_closeButton->setFixedSize(48, 48);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    bodyLayout->addLayout(titleRow);
    bodyLayout->addSpacing(24);

    m_scrollArea = new QScrollArea(m_body);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setLineWidth(0);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    // Made without a parent, as setWidget below hands it over to the scroll area, which then owns
    // it.
    m_listWidget = new QWidget;
    m_listWidget->setFixedWidth(436);
    m_listLayout = new QVBoxLayout(m_listWidget);
    m_listLayout->setContentsMargins(24, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scrollArea->setWidget(m_listWidget);
    m_scrollArea->setFixedHeight(243);
    bodyLayout->addWidget(m_scrollArea);
    bodyLayout->addStretch();
    // Placed by hand at x = 456 - 48 = 408, and raised because m_body covers the same corner and
    // would take the clicks if it lay on top.
    m_closeButton->move(kWidth - 48, 0);
    m_closeButton->raise();
    applyColours();
}

void FeaturedApplicationWidget::initConnect()
{
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::close);
}

void FeaturedApplicationWidget::initData()
{
    int rows = 0;
    for (int index = 0; index < m_apps.size(); ++index) {
        const bool last = index == m_apps.size() - 1;
        auto *entry = new AppSmallRecommendWidget(m_apps.at(index));
        entry->setBottomLineState(last ? AppApplicationItem::NoLine : AppApplicationItem::Line);
        entry->setOpenParaList(m_openParameters);
        m_listLayout->addWidget(entry);
        rows += last ? kLastRowHeight : kRowHeight;
    }
    m_listLayout->addStretch();
    m_listWidget->setFixedHeight(rows + 24);
    // Two applications give 85 + 70 = 155 and a window of 155 + 124 = 279. Three give 240, which
    // reaches kScrollingRows, so from there on the height stays at 340 = 76 + 24 + 240 and further
    // rows are scrolled to.
    const int height = rows >= kScrollingRows ? kScrollingHeight : rows + kChromeHeight;
    m_body->setFixedHeight(height);
    setFixedHeight(height);
    m_scrollArea->setFixedHeight(kScrollingRows);
}

void FeaturedApplicationWidget::applyColours()
{
    for (QLabel *label : {m_title, m_subtitle}) {
        // Starts from the label's current palette, so only the two text colours change.
        QPalette palette = Rvk::Widget::DPaletteHelper::instance()->palette(label);
        const QColor ink = inkColour(this, 0.85);
        palette.setColor(QPalette::WindowText, ink);
        palette.setColor(QPalette::Text, ink);
        Rvk::Widget::DPaletteHelper::instance()->setPalette(label, palette);
    }
}

void FeaturedApplicationWidget::changeEvent(QEvent *event)
{
    DAbstractDialog::changeEvent(event);
    // m_title is null until initTitleWidget has run, and applyColours uses both labels.
    if (event->type() == QEvent::PaletteChange && m_title)
        applyColours();
}
