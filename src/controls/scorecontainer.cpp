/*
 * Colours a row of star labels through their palettes. paintStar puts a colour into a star's
 * WindowText role, Qt answers with a palette change event, changeEvent writes the colour into the
 * star's SVG document, and the next paint renders that document. Clicks run the other way: a star
 * emits click, handleStar looks up its index in m_stars, and an editing row emits starClick.
 */
#include "controls/scorecontainer.h"

#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

using Rvk::Widget::DPaletteHelper;

starContainer::starContainer(QWidget *parent)
    : QLabel(parent)
{
}

starContainer::~starContainer() = default;

void starContainer::setIcon(const QString &path)
{
    Utils::initResources();
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    m_iconDoc.setContent(&file);
    file.close();
    // QLabel still paints after the picture, so text left in the label would be drawn over it.
    setText(QString());
}

void starContainer::mouseReleaseEvent(QMouseEvent *event)
{
    // The signal goes out before the base class sees the event, so a slot must not delete the star
    // at once: the call below still uses it.
    if (event->button() == Qt::LeftButton)
        Q_EMIT click(this);
    QLabel::mouseReleaseEvent(event);
}

void starContainer::paintEvent(QPaintEvent *event)
{
    if (!m_iconDoc.isNull()) {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // The renderer is built from the document at each paint, so a colour written by
        // changeEvent shows without a cached picture to refresh.
        QSvgRenderer renderer(m_iconDoc.toByteArray(1));
        painter.save();
        renderer.render(&painter, QRectF(0, 0, width(), height()));
        painter.restore();
    }
    QLabel::paintEvent(event);
}

void starContainer::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || m_iconDoc.isNull())
        return;
    const QColor color = palette().color(QPalette::WindowText);
    QDomElement root = m_iconDoc.documentElement();
    // name() gives #rrggbb without the alpha, so the alpha goes into opacity as a second
    // attribute: the default disable colour becomes fill #000000 and opacity 0.10.
    Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("fill"), color.name());
    Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("opacity"), QString::number(color.alphaF(), 'f', 2));
    update();
}

scoreContainer::scoreContainer(QWidget *parent, bool isEditor, int highlightCount, int totalCount)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_totalCount(totalCount)
    , m_highlightCount(highlightCount)
    , m_isEditor(isEditor)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(m_starSpacing);
    m_layout->setAlignment(Qt::AlignLeft);
    buildStars();
}

scoreContainer::~scoreContainer() = default;

QColor scoreContainer::highlightColor()
{
    return QColor(0xFF, 0xCC, 0x00);
}

// The texts belong to the QObject translation context; a plain tr() would look them up under this
// class instead.
QString scoreContainer::toolTipFor(int count)
{
    switch (count) {
    case 1:
        return QObject::tr("·Application stability: Frequent flash back\n·Functional integrity: Most features have problems\n"
                           "·Running fluency: There are frequent running delays");
    case 2:
        return QObject::tr("·Application stability: Occasionally flash back, but the frequency is not high\n"
                           "·Functional integrity: First-level functions are available, and second-level functions are "
                           "partially available\n·Running fluency: There is an occasional running stall");
    case 3:
        return QObject::tr("·Application stability: Occasionally flash back\n·Functional integrity: Level 1 functions are "
                           "available\n·Running smoothly: Occasionally stutter, but not often");
    case 4:
        return QObject::tr("·Application stability: Occasionally flash back\n·Functional integrity: Functional integrity\n"
                           "·Running smoothness: No stuttering");
    case 5:
        return QObject::tr("·Application stability: There is no flash back\n·Functional integrity: Functional integrity, no "
                           "other function missing\n·Running smoothly: Running extremely smoothly without any delays");
    default:
        return QString();
    }
}

void scoreContainer::setHighlightCount(int count)
{
    // A count without a description must not keep the earlier one.
    setToolTip(toolTipFor(count));
    // The inner qMax keeps the upper limit from falling below the lower one when the total is
    // negative.
    m_highlightCount = qBound(0, count, qMax(0, m_totalCount));
    // Comparing with the unlimited count colours the same stars: with 5 stars, 7 stores 5 and
    // lights all, -2 stores 0 and lights none.
    for (int i = 0; i < m_stars.size(); ++i)
        paintStar(m_stars.at(i), i < count ? highlightColor() : m_disableColor);
}

int scoreContainer::getHighligntCount() const
{
    return m_highlightCount;
}

void scoreContainer::setTotalCount(int count)
{
    if (count == m_totalCount)
        return;
    m_totalCount = count;
    for (starContainer *star : qAsConst(m_stars)) {
        // A star may be the one whose click led here: it goes once its
        // event is over.
        m_layout->removeWidget(star);
        // The old star stays a child until its deferred deletion, so it is hidden to keep it from
        // showing beside the new ones.
        star->hide();
        star->deleteLater();
    }
    m_stars.clear();
    buildStars();
}

int scoreContainer::getTotalCount() const
{
    return m_totalCount;
}

void scoreContainer::setStarSize(int px)
{
    m_starSize = px;
    for (starContainer *star : qAsConst(m_stars))
        star->setFixedSize(px, px);
}

void scoreContainer::setStarSpacing(int px)
{
    m_starSpacing = px;
    m_layout->setSpacing(px);
    m_layout->update();
}

void scoreContainer::setIsEditor(bool on)
{
    m_isEditor = on;
}

void scoreContainer::setDisableColor(const QColor &color)
{
    m_disableColor = color;
    for (starContainer *star : qAsConst(m_stars))
        paintStar(star, m_disableColor);
}

void scoreContainer::handleStar(starContainer *star)
{
    // buildStars appends to the list and the layout in the same order, so the list position is the
    // position in the row.
    if (m_isEditor)
        Q_EMIT starClick(m_stars.indexOf(star));
}

void scoreContainer::buildStars()
{
    for (int i = 0; i < m_totalCount; ++i) {
        auto *star = new starContainer(this);
        connect(star, &starContainer::click, this, &scoreContainer::handleStar);
        m_stars.append(star);
        star->setFixedSize(m_starSize, m_starSize);
        star->setIcon(QStringLiteral(":/images/star.svg"));
        // The icon has to be loaded first: changeEvent skips a star without a document, and a
        // colour set earlier would not reach a picture loaded later.
        paintStar(star, i < m_highlightCount ? highlightColor() : m_disableColor);
        m_layout->addWidget(star);
    }
}

void scoreContainer::paintStar(starContainer *star, const QColor &color)
{
    // Starts from the star's present palette so that only WindowText changes, in the active,
    // inactive and disabled groups alike.
    QPalette colours = DPaletteHelper::instance()->palette(star);
    colours.setBrush(QPalette::All, QPalette::WindowText, color);
    DPaletteHelper::instance()->setPalette(star, colours);
}
