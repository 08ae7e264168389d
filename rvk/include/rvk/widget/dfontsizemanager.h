#pragma once

#include <QFont>
#include <QHash>
#include <QObject>

class QWidget;

namespace Rvk {
namespace Widget {

// The toolkit's font sizes: ten steps from T1 (titles) to T10 (the
// smallest), all following one generic size that the desktop sets. A widget
// bound to a step keeps that step's pixel size, also when the generic size
// changes or its font is set again. GUI thread only.
class DFontSizeManager : public QObject
{
    Q_OBJECT
public:
    enum SizeType { T1, T2, T3, T4, T5, T6, T7, T8, T9, T10, NSizeTypes };
    Q_ENUM(SizeType)

    static DFontSizeManager *instance();

    // Gives the widget the step's pixel size (and `weight` when it is not
    // -1) until it is unbound or destroyed.
    void bind(QWidget *widget, SizeType type, int weight = -1);
    void unbind(QWidget *widget);
    bool isBound(const QWidget *widget) const;

    // The step's pixel size at the generic size in force: T6 is the generic
    // size itself (14 by default).
    int fontPixelSize(SizeType type) const;
    int fontGenericPixelSize() const;
    void setFontGenericPixelSize(int size);
    // `base` at the step's pixel size.
    QFont get(SizeType type, const QFont &base = QFont()) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DFontSizeManager() = default;
    void apply(QWidget *widget) const;

    struct Binding
    {
        SizeType type = T6;
        int weight = -1;
    };
    QHash<QWidget *, Binding> m_bound;
    int m_genericSize = 14;
};

} // namespace Widget
} // namespace Rvk
