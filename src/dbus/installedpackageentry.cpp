#include "dbus/installedpackageentry.h"

namespace {

// `text` without trailing white space and then without one closing `mark`.
QString withoutClosing(QString text, QChar mark)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (end > 0 && text.at(end - 1) == mark)
        --end;
    text.truncate(end);
    return text;
}

} // namespace

std::optional<InstalledPackageEntry> InstalledPackageEntry::parse(const QString &text, Form form)
{
    const qsizetype open = text.indexOf(QLatin1Char('['));
    // Without a bracketed part the closing brace ends the last field.
    const QString head = open < 0 ? withoutClosing(text, QLatin1Char('}')) : text.left(open);

    // Single blanks separate the fields; an empty field still counts as one.
    const QStringList fields = head.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const int needed = form == Form::PackageList ? 4 : 3;
    if (fields.size() < needed)
        return std::nullopt;

    InstalledPackageEntry entry;
    entry.key = QString(fields.at(0)).remove(QLatin1Char('{'));
    if (entry.key.isEmpty())
        return std::nullopt;
    entry.version = fields.at(1);
    entry.sizeText = fields.at(2);
    bool ok = false;
    entry.size = entry.sizeText.toLongLong(&ok, 10);
    if (!ok)
        entry.size = 0;
    if (fields.size() > 3)
        entry.channel = fields.at(3);

    if (open >= 0) {
        entry.hasDesktopPart = true;
        // Everything up to the closing "]}", blanks before it included, lists desktop files.
        const QString desktopText = withoutClosing(withoutClosing(text.mid(open + 1), QLatin1Char('}')),
                                                   QLatin1Char(']'));
        entry.desktops = desktopText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return entry;
}
