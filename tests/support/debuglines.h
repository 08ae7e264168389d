#pragma once

#include <QLoggingCategory>
#include <QtGlobal>

// Turns the debug lines of one logging category on while it lives, over the
// harness's rules that turn every debug line off. One at a time.
class DebugLinesOn
{
public:
    explicit DebugLinesOn(const char *category)
    {
        s_category = category;
        s_previous = QLoggingCategory::installFilter(&filter);
    }
    ~DebugLinesOn()
    {
        s_category = nullptr;
        // Applies the earlier filter to every category again.
        QLoggingCategory::installFilter(s_previous);
    }
    DebugLinesOn(const DebugLinesOn &) = delete;
    DebugLinesOn &operator=(const DebugLinesOn &) = delete;

private:
    static void filter(QLoggingCategory *category)
    {
        if (s_previous)
            s_previous(category);
        if (s_category && qstrcmp(category->categoryName(), s_category) == 0)
            category->setEnabled(QtDebugMsg, true);
    }

    inline static const char *s_category = nullptr;
    inline static QLoggingCategory::CategoryFilter s_previous = nullptr;
};
