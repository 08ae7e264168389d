#pragma once

#include <rvk/widget/dabstractdialog.h>

#include <QPointer>

#include <memory>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Rvk {
namespace Core {
class DSettings;
}
namespace Widget {

class DSettingsWidgetFactory;

// The settings dialog: a title row with a close button above a scrolling
// page that shows, for each group of a settings object, its name as a
// heading and the rows its options make through the widget factory, in
// file order; options marked "hide" are left out. A reset button under the
// page puts every option back to its default.
class DSettingsDialog : public DAbstractDialog
{
    Q_OBJECT
public:
    explicit DSettingsDialog(QWidget *parent = nullptr);
    ~DSettingsDialog() override;

    DSettingsWidgetFactory *widgetFactory() const;
    // Lays out `settings` anew (it stays the caller's); null empties the page.
    void updateSettings(Core::DSettings *settings);
    // The settings on show.
    Core::DSettings *settings() const;
    void setResetVisible(bool visible);
    bool isResetVisible() const;
    // The page's rows, for the program's own look-ups.
    QWidget *page() const;

    static constexpr int kTitleHeight = 50;

private:
    void rebuild();
    void reset();

    std::unique_ptr<DSettingsWidgetFactory> m_factory;
    QPointer<Core::DSettings> m_settings;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_page = nullptr;
    QAbstractButton *m_resetButton = nullptr;
};

} // namespace Widget
} // namespace Rvk
