/*
 * Builds three settings rows, each a check box tied to one settings option. The two daemon-backed
 * rows send a click through PendingCheck, which announces the wanted value without storing it,
 * disables the box and starts a timer. The option's valueChanged with its stored value ends the
 * wait; otherwise the timeout puts the stored value back. The archives row also asks the install
 * policy before switching on and again when "on" is reported. The download record row writes its
 * option directly and can be used only in one region.
 */
#include "controls/daemonsettingrows.h"

#include "common/logging.h"
#include "common/systempaths.h"
#include "controls/custompushbutton.h"
#include "controls/flowlayout.h"
#include "controls/linkwithiconbutton.h"
#include "dbus/utils_daemonlink.h"
#include "display/utils_display.h"
#include "services/account/accountproxy.h"
#include "settings/daemonsetting.h"

#include <rvk/core/dsettingsoption.h>
#include <rvk/widget/dlineedit.h>
#include <rvk/widget/dsettingswidgetfactory.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using Rvk::Core::DSettingsOption;

namespace {

// A static inside the function exists from the first call on, whatever the order in which other
// statics are set up. The reference lets the setter replace it.
DaemonSettingRows::RegionSource &regionSource()
{
    static DaemonSettingRows::RegionSource source;
    return source;
}

int &pendingTimeoutSetting()
{
    static int ms = 0;
    return ms;
}

const QString kChina = QStringLiteral("CN");

QPair<QWidget *, QWidget *> standardItem(DSettingsOption *option, QWidget *row)
{
    return Rvk::Widget::DSettingsWidgetFactory::createStandardItem(QByteArrayLiteral("QObject"), option, row);
}

// Shortens `text` into the container's width less 30 px, with the whole text
// as tool tip only when shortened.
void elideInto(QCheckBox *box, const QWidget *container, const QString &text)
{
    const QString elided = box->fontMetrics().elidedText(text, Qt::ElideRight, container->width() - 30);
    box->setText(elided);
    box->setToolTip(elided == text ? QString() : text);
}

// A container with one left-aligned check box of `text`, which follows the
// container's width shortened.
QCheckBox *checkBoxRow(const QString &text, const QString &name, AppFilterWidget *container)
{
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft);
    auto *box = new QCheckBox(text, container);
    box->setAccessibleName(name);
    layout->addWidget(box);
    // The whole text is captured, as the box itself may hold a shortened one. With the box as
    // context the connection ends when the box does.
    QObject::connect(container, &AppFilterWidget::sigSizeChanged, box,
                     [box, container, text]() { elideInto(box, container, text); });
    return box;
}

// A daemon-backed check box between a click and the option's report.
class PendingCheck : public QObject
{
public:
    // The box is the parent, so this object and its timer go with it and m_box stays valid for
    // their whole life.
    PendingCheck(QCheckBox *box, DSettingsOption *option)
        : QObject(box)
        , m_box(box)
        , m_option(option)
        , m_timer(new QTimer(this))
    {
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &PendingCheck::timedOut);
    }

    // Hands `checked` to the model and waits for the daemon's report.
    void begin(bool checked)
    {
        // With the stored value already as wanted there is nothing to wait for, and the box stays
        // enabled.
        if (checked == m_option->value().toBool())
            return;
        // Emitted by hand, so the option's stored value is not changed by this line. The row's own
        // valueChanged handler hears it too and relies on confirmed() to tell it from an answer.
        Q_EMIT m_option->valueChanged(checked);
        // The pending box keeps its normal text colour.
        QPalette palette = m_box->palette();
        palette.setBrush(QPalette::Disabled, QPalette::WindowText, palette.brush(QPalette::Active, QPalette::WindowText));
        m_box->setPalette(palette);
        m_box->setEnabled(false);
        m_timer->start(DaemonSettingRows::pendingTimeoutMs());
    }

    // The option reported `value`; true when it is the option's own (the
    // daemon has answered).
    bool confirmed(const QVariant &value)
    {
        // With false stored and the box clicked on, the emission in begin() carries true against
        // false and is passed over. The answer is a report of true once true is also stored.
        if (m_option->value() != value)
            return false;
        m_timer->stop();
        return true;
    }

    QTimer *timer() const { return m_timer; }

private:
    void timedOut()
    {
        const bool stored = m_option->value().toBool();
        qCWarning(logMain()) << "No answer for" << m_option->key() << "; showing the stored value" << stored;
        // The box still shows the click, so it is set back. setChecked() emits no clicked, so this
        // starts no new request.
        m_box->setChecked(stored);
        m_box->setEnabled(true);
    }

    QCheckBox *m_box;
    QPointer<DSettingsOption> m_option;
    QTimer *m_timer;
};

} // namespace

void DaemonSettingRows::setRegionSource(RegionSource source)
{
    regionSource() = std::move(source);
}

QString DaemonSettingRows::region()
{
    if (regionSource())
        return regionSource()();
    // Without a region in the cache this is an empty string, which counts as outside kChina.
    return AccountProxy::instance()->getUserInfoCache().value(QStringLiteral("Region")).toString();
}

void DaemonSettingRows::setPendingTimeoutMs(int ms)
{
    pendingTimeoutSetting() = ms;
}

int DaemonSettingRows::pendingTimeoutMs()
{
    // Zero and negative values both mean not set.
    if (pendingTimeoutSetting() > 0)
        return pendingTimeoutSetting();
    return DaemonSetting::instance()->confirmTimeoutMs();
}

QString DaemonSettingRows::createDesktopText()
{
    return QObject::tr("Create desktop icons once installed");
}

QString DaemonSettingRows::downloadRecordText()
{
    return QObject::tr("Through your account, sync download records");
}

QString DaemonSettingRows::keepArchivesText()
{
    return QObject::tr("After downloading the application, do not delete it and save it to");
}

QPair<QWidget *, QWidget *> DaemonSettingRows::createDesktopCheckBoxHandle(QObject *object)
{
    // A null object or one of another type yields a pair of nulls.
    auto *option = qobject_cast<DSettingsOption *>(object);
    if (!option)
        return {nullptr, nullptr};
    auto *container = new AppFilterWidget;
    QCheckBox *box = checkBoxRow(createDesktopText(), QStringLiteral("createDesktopCheckBox"), container);
    box->setChecked(option->value().toBool());
    auto *pending = new PendingCheck(box, option);

    QObject::connect(box, &QCheckBox::clicked, pending, [pending](bool checked) { pending->begin(checked); });
    // Reports not caused by a click are handled too: a value changed elsewhere passes confirmed()
    // and the box follows it.
    QObject::connect(option, &DSettingsOption::valueChanged, box, [box, pending](const QVariant &value) {
        if (!pending->confirmed(value))
            return;
        if (box->isChecked() != value.toBool())
            box->setChecked(value.toBool());
        box->setEnabled(true);
    });
    return standardItem(option, container);
}

QPair<QWidget *, QWidget *> DaemonSettingRows::downloadRecordCheckBoxHandle(QObject *object)
{
    auto *option = qobject_cast<DSettingsOption *>(object);
    if (!option)
        return {nullptr, nullptr};
    auto *container = new AppFilterWidget;
    QCheckBox *box = checkBoxRow(downloadRecordText(), QStringLiteral("downloadRecordCheckBox"), container);
    // Guarded because the region test also runs on account changes, which may come after the
    // option is gone.
    const QPointer<DSettingsOption> guarded(option);
    auto regionTest = [box, guarded]() {
        // Outside the region the box is off and disabled, but the stored value is untouched. A
        // stored "on" therefore shows again once the region is back to CN.
        const bool china = region() == kChina;
        box->setEnabled(china);
        box->setChecked(china && guarded && guarded->value().toBool());
    };
    regionTest();

    // Bound to clicked and not toggled, so that the unchecking done by the region test is not
    // stored as the user's choice.
    QObject::connect(box, &QCheckBox::clicked, option, [option](bool checked) {
        if (checked != option->value().toBool())
            option->setValue(checked);
    });
    QObject::connect(option, &DSettingsOption::valueChanged, box, [box, option](const QVariant &value) {
        if (option->value() != value || box->isChecked() == value.toBool())
            return;
        // A stored "on" reported outside the region must not tick the disabled box.
        box->setChecked(region() == kChina && value.toBool());
    });
    // The account proxy is shared and not part of the row; the box as context ends the connection
    // with the row.
    QObject::connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, box, regionTest);
    return standardItem(option, container);
}

QPair<QWidget *, QWidget *> DaemonSettingRows::keepArchivesCheckBoxHandle(QObject *object)
{
    auto *option = qobject_cast<DSettingsOption *>(object);
    if (!option)
        return {nullptr, nullptr};
    const QString folder = QString::fromLatin1(SystemPaths::kDaemonArchivesDir);
    auto *container = new AppFilterWidget;
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *firstLine = new QHBoxLayout;
    firstLine->setSpacing(8);
    firstLine->setAlignment(Qt::AlignLeft);
    auto *box = new CustomCheckBox(keepArchivesText(), container);
    box->setAccessibleName(QStringLiteral("keepArchivesCheckBox"));
    box->setMinimumWidth(210);
    box->setChecked(option->value().toBool());
    auto *path = new Rvk::Widget::DLineEdit(container);
    path->setClearButtonEnabled(false);
    // The field only displays the folder, as placeholder text, and takes no input.
    path->setEnabled(false);
    path->setPlaceholderText(folder);
    path->setAccessibleDescription(folder);
    path->setToolTip(Utils::getlineFeedString(folder));
    firstLine->addWidget(box);
    firstLine->addWidget(path, 1);
    column->addLayout(firstLine);
    auto *open = new LinkWithIconButton(QIcon::fromTheme(QStringLiteral("icon_openpath")), QObject::tr("Open folder"),
                                        container);
    column->addWidget(open, 0, Qt::AlignRight);
    QObject::connect(open, &QAbstractButton::clicked, open, []() { DaemonSetting::instance()->openPath(); });

    auto *pending = new PendingCheck(box, option);
    // The policy is asked without waiting; the box waits for it disabled.
    QObject::connect(box, &QCheckBox::clicked, pending, [box, option, pending](bool checked) {
        // Switching off needs no policy answer and goes straight to the daemon's wait.
        if (!checked) {
            pending->begin(false);
            return;
        }
        // Blocks a second click while the policy question is open.
        box->setEnabled(false);
        Utils::checkHierarchicalControlAllowInstall(pending, true, [box, option, pending](bool allowed) {
            if (allowed) {
                // Enabled before begin(), which returns early when "on" is already stored and
                // would otherwise leave the box disabled. In the other case begin() disables it
                // again for the wait.
                box->setEnabled(true);
                pending->begin(true);
                return;
            }
            // A refusal is final here: "off" is stored and shown at once, with no wait for a
            // report.
            option->setValue(false);
            box->setChecked(false);
            box->setEnabled(true);
        });
    });
    QObject::connect(option, &DSettingsOption::valueChanged, box, [box, option, pending](const QVariant &value) {
        if (!pending->confirmed(value))
            return;
        box->setEnabled(true);
        if (!value.toBool()) {
            box->setChecked(false);
            return;
        }
        // The policy is asked again for a reported "on", so the box is ticked only when the answer
        // allows it.
        Utils::checkHierarchicalControlAllowInstall(pending, true, [box, option](bool allowed) {
            // The stored value is read again, as it may have gone off while the question was open.
            // Then the box is only unticked, whereas a refusal also stores "off".
            if (allowed && option->value().toBool()) {
                box->setChecked(true);
                return;
            }
            if (!allowed)
                option->setValue(false);
            box->setChecked(false);
        });
    });
    if (box->isChecked()) {
        // A stored "on" under a policy that forbids installing goes off at once, without a notice.
        Utils::checkHierarchicalControlAllowInstall(pending, false, [box, option](bool allowed) {
            // Nothing to undo if the option went off before the answer came.
            if (allowed || !option->value().toBool())
                return;
            option->setValue(false);
            box->setChecked(false);
        });
    }
    QObject::connect(container, &AppFilterWidget::sigSizeChanged, box, [box, container, column]() {
        // The box gets at most half the row without the 8 px gap: a container of 508 px gives 250.
        // The whole text is then set again to be shortened to the new room.
        box->setMaximumWidth((container->width() - column->spacing()) / 2);
        box->setText(keepArchivesText());
    });
    return standardItem(option, container);
}
