#pragma once

#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include "common/storeservice.h"
#include "controls/apptypebutton.h"
#include "controls/ringprogressbar.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPalette>
#include <QWidget>

#include <cmath>
#include <functional>

// The pieces the application rows of the lists share: their labels, the
// selection box, the separator line and the text colours that follow the
// theme.
namespace AppRowParts {

inline ApplicationTextLabel *label(QWidget *parent, int pixelSize, bool fullTextWidth)
{
    auto *label = new ApplicationTextLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    if (fullTextWidth) {
        label->setWidthType(ApplicationTextLabel::FullTextWidth);
        label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    } else {
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    label->setMinimumWidth(1);
    return label;
}

inline void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A name at 85 % of the window's ink, the lines under it at 45 %.
inline void colourTexts(const QWidget *row, QWidget *name, std::initializer_list<QWidget *> secondary)
{
    setTextColour(name, inkColour(row, 0.85));
    for (QWidget *widget : secondary)
        setTextColour(widget, inkColour(row, 0.45));
}

inline QCheckBox *selectionBox(QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(QStringLiteral("#BFBFBF")));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(QStringLiteral("#E5E5E5")));
    box->setPalette(palette);
    return box;
}

inline AppLineLabel *bottomLine(QWidget *parent)
{
    auto *line = new AppLineLabel(AppLineLabel::HorizontalLine, parent);
    line->setFixedHeight(1);
    line->setLineWidth(int(std::ceil(Utils::getScreenResolution())));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

// A column that holds `widget` pushed down so that it stands level with the
// action area's progress ring.
inline QVBoxLayout *ringLevelColumn(QWidget *widget, int height)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addSpacing((RingProgressBar::widgetHeight - height) / 2);
    column->addWidget(widget);
    column->addStretch();
    return column;
}

// The name with the platform and package-format badges, 8 px apart.
inline QHBoxLayout *badgedNameRow(QWidget *name, QWidget *platform, QWidget *format)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->setAlignment(Qt::AlignLeft);
    row->addWidget(name);
    row->addWidget(platform);
    row->addWidget(format);
    return row;
}

inline void addToBox(QBoxLayout *box, QWidget *widget)
{
    box->addWidget(widget);
}

inline void addToBox(QBoxLayout *box, QLayout *layout)
{
    box->addLayout(layout);
}

// Two lines of text, the second 4 px under the first, with the action area
// at the row's right edge.
template<typename First, typename Second>
QHBoxLayout *textsBesideActionArea(First *first, Second *second, QWidget *actionArea,
                                   Qt::Alignment textAlignment = {},
                                   Qt::Alignment actionAlignment = Qt::AlignRight)
{
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    if (textAlignment)
        texts->setAlignment(textAlignment);
    addToBox(texts, first);
    texts->addSpacing(4);
    addToBox(texts, second);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(texts, 1);
    row->addWidget(actionArea, 0, actionAlignment);
    return row;
}

// The row's column of texts: `rows` from the top, and at the bottom the gap
// (which lists take away from their last row) above the separator line.
inline QVBoxLayout *columnOverLine(std::initializer_list<QLayout *> rows, QSpacerItem *gap, QWidget *line)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (QLayout *row : rows)
        column->addLayout(row);
    column->addStretch();
    column->addItem(gap);
    column->addWidget(line);
    return column;
}

// A negative mode hides the platform badge; a format below 1 the format badge.
inline void showBadges(AppTypeIdentifier *platform, AppTypeIdentifier *format, const StoreService::_AppBriefInfo &app)
{
    platform->setVisible(app.package_mode >= 0);
    if (app.package_mode >= 0)
        platform->setPackageMode(app.package_mode);
    format->setVisible(app.pkgInstallMode >= 1);
    if (app.pkgInstallMode >= 1)
        format->setPkgInstallMode(app.pkgInstallMode);
}

// A selection rule's verdict: the box enabled, or disabled and cleared.
// `reportEnabled` hears the verdict, then `reportUnselected` when a checked
// box was cleared.
inline void applySelectionRule(QCheckBox *box, bool enabled, const std::function<void(bool)> &reportEnabled,
                               const std::function<void()> &reportUnselected)
{
    const bool wasChecked = box->isChecked();
    box->setEnabled(enabled);
    if (!enabled)
        box->setChecked(false);
    reportEnabled(enabled);
    if (!enabled && wasChecked)
        reportUnselected();
}

// Sets the box unless it is disabled or already so; true when it changed.
inline bool setSelection(QCheckBox *box, bool checked)
{
    if (!box->isEnabled() || box->isChecked() == checked)
        return false;
    box->setChecked(checked);
    return true;
}

} // namespace AppRowParts
