/*
 * Finds out when a package was installed and keeps two navigation texts behind a mutex. A package
 * key is a name with an optional ":" and mode number; installTimeOf() uses the mode to choose
 * between the birth time of a dpkg list file and the JSON list printed by qn-cli. That list costs
 * a process run, so it is passed as a function and fetched only for the mode that needs it. A
 * lookup that finds nothing returns an empty text or an invalid date.
 */
#include "common/logging.h"
#include "common/logtext.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "common/packagefacts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace {

// The navigation's texts; written by one thread, read by others.
struct NavigationTexts
{
    QMutex mutex;
    QString tabId;
    QString templateId;
};

NavigationTexts &navigationTexts()
{
    // Built on first use; C++ guards this initialisation, so several threads may make the first
    // call at once.
    static NavigationTexts texts;
    return texts;
}

using PackageFacts::QuillonList;

} // namespace

QuillonList PackageFacts::readQuillonList()
{
    QuillonList list;
    const ToolRunner::Result result =
        ToolRunner::run(Utils::ExternalTool::QnCli, {QStringLiteral("--json"), QStringLiteral("list")});
    if (!result.succeeded()) {
        qCWarning(logMain()).noquote() << "qn-cli list error:"
                                       << (result.timedOut ? QStringLiteral("timed out")
                                                           : LogText::cut(result.standardError));
        return list;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.standardOutput, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        qCWarning(logMain()).noquote() << "Parse qn-cli list output error:" << parseError.errorString()
                                       << LogText::cut(result.standardOutput);
        return list;
    }
    // Set only after the output has parsed as an array; quillonInstallTimeIn() looks at no item
    // without it.
    list.ok = true;
    list.items = document.array();
    return list;
}

namespace {

// The install time the list gives for the containerised package `packageKey`.
QDateTime quillonInstallTimeIn(const QuillonList &list, const QString &packageKey)
{
    if (!list.ok)
        return {};
    // The list's ids are compared with the bare name, so the mode suffix has to go first.
    const QString name = Utils::ensurePackageName(packageKey);
    for (const QJsonValue &value : list.items) {
        const QJsonObject app = value.toObject();
        // The kind must match as well as the id, so an entry of another kind with the same id is
        // passed over.
        if (!value.isObject() || app.value(QLatin1String("kind")).toString() != QLatin1String("app")
            || app.value(QLatin1String("id")).toString() != name)
            continue;
        const qint64 seconds = app.value(QLatin1String("install_time")).toInteger(0);
        const QDateTime installed = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
        if (!installed.isValid()) {
            qCWarning(logMain()).noquote() << "Invalid install time format for package:" << packageKey;
            return {};
        }
        return installed;
    }
    return {};
}

} // namespace

QDateTime PackageFacts::installTimeOf(const QString &packageKey,
                                      const std::function<const QuillonList &()> &quillonList)
{
    // Mode 1 also covers keys without a suffix. Modes other than 1 and 2, including the 0 of an
    // unreadable suffix, have no source here and give an invalid date.
    switch (Utils::getPkgModeByPackageName(packageKey)) {
    case 1: {
        const QString listFile = Utils::dpkgListFileOf(Utils::ensurePackageName(packageKey));
        if (listFile.isEmpty())
            return {};
        // The creation time of the list file is taken as the install time. A file system that
        // records none gives an invalid date.
        const QDateTime born = QFileInfo(listFile).birthTime();
        return born.isValid() ? born : QDateTime();
    }
    case 2:
        return quillonInstallTimeIn(quillonList(), packageKey);
    default:
        return {};
    }
}

QString Utils::tabId()
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    // The copy is made while the lock is held, so a concurrent setTabId() cannot change the text
    // under the caller.
    return texts.tabId;
}

void Utils::setTabId(const QString &address)
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    texts.tabId = address;
}

QString Utils::templateId()
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    return texts.templateId;
}

void Utils::setTemplateId(const QString &id)
{
    NavigationTexts &texts = navigationTexts();
    const QMutexLocker locker(&texts.mutex);
    texts.templateId = id;
}

QString Utils::dpkgListFileOf(const QString &packageName)
{
    if (packageName.isEmpty())
        return {};
    const QDir dir(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDpkgInfoDir)));
    if (!dir.exists())
        return {};
    // Exactly the package's own list, with or without its architecture;
    // "foo.bar.list" belongs to another package.
    const QRegularExpression pattern(
        QStringLiteral("^%1(:[^.:/]+)?\\.list$").arg(QRegularExpression::escape(packageName)),
        QRegularExpression::CaseInsensitiveOption);
    // Sorting by name makes the choice repeatable when several files match: of "foo:amd64.list"
    // and "foo:i386.list" the first is returned.
    const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &file : files) {
        if (pattern.match(file).hasMatch())
            return dir.filePath(file);
    }
    return {};
}

QDateTime Utils::getPackageInstallTime(const QString &packageKey)
{
    // Lives in this frame because the lambda hands out a reference to it; it must outlast
    // installTimeOf(). Once filled, it also spares a second run of the tool.
    std::optional<QuillonList> quillon;
    return PackageFacts::installTimeOf(packageKey, [&quillon]() -> const QuillonList & {
        if (!quillon)
            quillon = PackageFacts::readQuillonList();
        return *quillon;
    });
}

QString Utils::ensurePackageName(const QString &packageKey)
{
    // Cuts at the first colon, whereas getPkgModeByPackageName() reads after the last:
    // "foo:amd64:2" has the name "foo" and the mode 2.
    const int colon = packageKey.indexOf(QLatin1Char(':'));
    return colon < 0 ? packageKey : packageKey.left(colon);
}

int Utils::getPkgModeByPackageName(const QString &packageKey)
{
    const int colon = packageKey.lastIndexOf(QLatin1Char(':'));
    // A bare name counts as mode 1. "foo:2" gives 2, while "foo:" and "foo:x" do not convert and
    // give 0.
    if (colon < 0)
        return 1;
    bool ok = false;
    const int mode = packageKey.mid(colon + 1).toInt(&ok, 10);
    return ok ? mode : 0;
}
