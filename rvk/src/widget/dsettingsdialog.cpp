/*
 * Builds a scrollable settings form from the groups and options of a DSettings object. The
 * constructor sets up the title bar, scroll area and reset button once, while rebuild() makes a
 * fresh page whenever the settings object is replaced. For each option shown, the widget factory
 * supplies a label and an editor, which go into a grid on the plate of the option's group.
 * Resetting writes to the options and leaves the page alone, relying on the editors to follow
 * their option's value.
 */
#include <rvk/widget/dsettingsdialog.h>

#include <rvk/core/dsettings.h>
#include <rvk/core/dsettingsoption.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dsettingswidgetfactory.h>
#include <rvk/widget/dstyle.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Rvk {
namespace Widget {

namespace {

// The rounded plate of one group's rows, a faint shade of the window's ink
// over the window colour, so it reads in both palettes.
class GroupPlate : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor shade = palette().color(QPalette::WindowText);
        shade.setAlpha(16);
        // The static overload also accepts a style that is not a DStyle, so the plate gets its
        // radius under other application styles too.
        const int radius = DStyle::pixelMetric(style(), DStyle::PM_FrameRadius);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(path, shade);
    }
};

// Looks the text up in the "QObject" context; without a translation the source text comes back.
// The byte array is a named local so that its data outlives the call.
QString translated(const QString &text)
{
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate("QObject", source.constData());
}

QLabel *heading(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(translated(text), parent);
    // Names come from the settings data, so markup in them is shown as written.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

bool isMarkedHidden(const Core::DSettingsOption *option)
{
    return option->data(QStringLiteral("hide")).toBool();
}

} // namespace

DSettingsDialog::DSettingsDialog(QWidget *parent)
    : DAbstractDialog(parent)
    , m_factory(std::make_unique<DSettingsWidgetFactory>())
{
    setAccessibleName(QStringLiteral("DSettingsDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(0);

    auto *titleBar = new QWidget(this);
    titleBar->setFixedHeight(kTitleHeight);
    auto *titleRow = new QHBoxLayout(titleBar);
    // The left margin equals the width of the close button on the right, which keeps the title
    // centred over the dialog and not over the space beside the button.
    titleRow->setContentsMargins(kTitleHeight, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setAlignment(Qt::AlignCenter);
    auto *close = new DDialogCloseButton(titleBar);
    // Without this, the close button could take the keyboard focus ahead of the settings.
    close->setFocusPolicy(Qt::NoFocus);
    close->setFixedSize(kTitleHeight, kTitleHeight);
    connect(close, &QAbstractButton::clicked, this, &QDialog::close);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(close);
    layout->addWidget(titleBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the width of the viewport, so no horizontal scroll bar is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(20, 10, 20, 0);
    m_resetButton = new QPushButton(QObject::tr("Restore Defaults"), this);
    connect(m_resetButton, &QAbstractButton::clicked, this, &DSettingsDialog::reset);
    buttonRow->addStretch();
    buttonRow->addWidget(m_resetButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    // This has to come last, as it uses the title label and the scroll area made above. With no
    // settings yet it installs an empty page.
    rebuild();
}

DSettingsDialog::~DSettingsDialog() = default;

DSettingsWidgetFactory *DSettingsDialog::widgetFactory() const
{
    return m_factory.get();
}

void DSettingsDialog::updateSettings(Core::DSettings *settings)
{
    m_settings = settings;
    rebuild();
}

Core::DSettings *DSettingsDialog::settings() const
{
    return m_settings;
}

void DSettingsDialog::setResetVisible(bool visible)
{
    m_resetButton->setVisible(visible);
}

bool DSettingsDialog::isResetVisible() const
{
    // isVisible() would be false as long as the dialog itself is not shown; isHidden() reports
    // just what was set on the button.
    return !m_resetButton->isHidden();
}

// The page is replaced on each rebuild, so a pointer taken here must not be kept across
// updateSettings().
QWidget *DSettingsDialog::page() const
{
    return m_page;
}

// Makes a new page in the order of the group keys. A key without a dot gives a large heading; a
// dotted key gives a smaller heading and a plate with its options.
void DSettingsDialog::rebuild()
{
    m_page = new QWidget;
    m_page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(20, 0, 20, 10);
    column->setSpacing(10);
    if (m_settings) {
        const QList<QPointer<Core::DSettingsOption>> options = m_settings->options();
        for (const QString &groupKey : m_settings->groupKeys()) {
            const bool topLevel = !groupKey.contains(QLatin1Char('.'));
            const QString name = m_settings->groupName(groupKey);
            if (topLevel) {
                // Only an empty title is filled, so the first top-level group names the dialog and
                // later ones leave it alone.
                if (m_title->text().isEmpty())
                    m_title->setText(translated(name));
                column->addWidget(heading(name, 16, m_page));
                continue;
            }
            auto *plate = new GroupPlate(m_page);
            auto *grid = new QGridLayout(plate);
            grid->setContentsMargins(10, 10, 10, 10);
            grid->setHorizontalSpacing(10);
            grid->setVerticalSpacing(10);
            grid->setColumnStretch(1, 1);
            int row = 0;
            for (const QPointer<Core::DSettingsOption> &option : options) {
                const QString key = option->key();
                // Takes just the direct children of the group. For group "a.b", the key "a.b.c"
                // passes, "a.b.c.d" fails because the rest still has a dot, and "a.bc.d" fails
                // because the prefix is compared with its dot.
                if (!key.startsWith(groupKey + QLatin1Char('.')) || key.mid(groupKey.size() + 1).contains(QLatin1Char('.'))
                    || isMarkedHidden(option))
                    continue;
                const auto [label, widget] = m_factory->createItem(option.data());
                if (!widget) {
                    // Neither widget has a parent yet, so a label without an editor would leak.
                    // Deleting null is harmless.
                    delete label;
                    continue;
                }
                if (label) {
                    grid->addWidget(label, row, 0);
                    grid->addWidget(widget, row, 1);
                } else {
                    // An editor without a label spans both columns.
                    grid->addWidget(widget, row, 0, 1, 2);
                }
                ++row;
            }
            // A group whose options are all hidden or have no editor leaves no trace: its heading
            // is added further down, once a row is known to exist.
            if (row == 0) {
                delete plate;
                continue;
            }
            column->addWidget(heading(name, 14, m_page));
            column->addWidget(plate);
        }
    }
    // The stretch takes up spare height, so a short page stays at the top of the view.
    column->addStretch();
    m_scroll->setWidget(m_page); // deletes the page before
}

void DSettingsDialog::reset()
{
    if (!m_settings)
        return;
    for (const QPointer<Core::DSettingsOption> &option : m_settings->options())
        option->setValue(option->defaultValue());
}

} // namespace Widget
} // namespace Rvk
