/*
 * Checks how InstalledPackageEntry::parse() splits one line of text about an installed package
 * into key, version, size, channel and desktop files. Two forms are covered: the package list,
 * with a channel and at least four fields before the brackets, and the answer about one package,
 * where the channel may be absent and three fields are enough. One table holds texts that must be
 * read, with the expected value of each field, the other texts that must be refused as a whole. No
 * daemon or event loop is involved, so the rows are independent of one another and a new case is
 * just a new row.
 */
#include "dbus/installedpackageentry.h"

#include <QtTest>

using Form = InstalledPackageEntry::Form;

// Lets the enum travel in a QVariant, which addColumn and QFETCH need for the form column. It has
// to stand before their first use and outside any namespace.
Q_DECLARE_METATYPE(InstalledPackageEntry::Form)

class TestInstalledPackageEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheEntry_data();
    void readsTheEntry();
    void rejectsTheEntry_data();
    void rejectsTheEntry();
};

// The size is expected twice, as the text that was sent and as a number. hasDesktopPart tells
// empty brackets from missing ones, which the desktops list alone cannot, being empty in both
// cases.
void TestInstalledPackageEntry::readsTheEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("hasDesktopPart");
    QTest::addColumn<QStringList>("desktops");

    const QStringList ab{QStringLiteral("a.desktop"), QStringLiteral("b.desktop")};
    const QStringList a{QStringLiteral("a.desktop")};
    const QString name = QStringLiteral("name:1");
    const QString v = QStringLiteral("1.0");
    const QString s = QStringLiteral("2048");
    const QString main = QStringLiteral("main");

    // The package list, as the daemon writes it.
    QTest::newRow("list, desktop files") << QStringLiteral("{name:1 1.0 2048 main [a.desktop b.desktop]}")
                                         << Form::PackageList << name << v << s << qint64(2048) << main << true << ab;
    QTest::newRow("list, empty desktop part") << QStringLiteral("{name:1 1.0 2048 main []}") << Form::PackageList
                                              << name << v << s << qint64(2048) << main << true << QStringList();
    // Without brackets the entry is still valid: four fields are there, and hasDesktopPart is
    // false.
    QTest::newRow("list, no desktop part") << QStringLiteral("{name:1 1.0 2048 main}") << Form::PackageList << name
                                           << v << s << qint64(2048) << main << false << QStringList();
    // The blank before the brace must neither become part of the channel nor turn missing brackets
    // into a desktop part.
    QTest::newRow("list, no desktop part, blank before the brace")
        << QStringLiteral("{name:1 1.0 2048 main }") << Form::PackageList << name << v << s << qint64(2048) << main
        << false << QStringList();
    QTest::newRow("list, blank before the bracket") << QStringLiteral("{name:1 1.0 2048 main [a.desktop ]}")
                                                    << Form::PackageList << name << v << s << qint64(2048) << main
                                                    << true << a;
    // Blanks alone give no file names, yet the brackets are there, so hasDesktopPart stays true.
    QTest::newRow("list, only blanks in the brackets") << QStringLiteral("{name:1 1.0 2048 main [  ]}")
                                                       << Form::PackageList << name << v << s << qint64(2048) << main
                                                       << true << QStringList();
    // A run of blanks inside the brackets separates like a single one. Before the brackets it does
    // not: see the row with the empty channel.
    QTest::newRow("list, several blanks between desktop files")
        << QStringLiteral("{name:1 1.0 2048 main [a.desktop   b.desktop]}") << Form::PackageList << name << v << s
        << qint64(2048) << main << true << ab;
    // The closing brace is optional, and its absence must not cost the last file name its end.
    QTest::newRow("list, no closing brace") << QStringLiteral("{name:1 1.0 2048 main [a.desktop]")
                                            << Form::PackageList << name << v << s << qint64(2048) << main << true
                                            << a;
    // A file name may hold brackets itself. The part ends at the last closing bracket, not at the
    // one after the 1, or b.desktop would be lost.
    QTest::newRow("list, desktop file with a bracket")
        << QStringLiteral("{name:1 1.0 2048 main [/opt/a[1].desktop b.desktop]}") << Form::PackageList << name << v
        << s << qint64(2048) << main << true
        << QStringList{QStringLiteral("/opt/a[1].desktop"), QStringLiteral("b.desktop")};
    // Two blanks after the size enclose an empty fourth field. The entry therefore still has its
    // four fields and is read with an empty channel; skipping the double blank would leave three
    // and refuse it.
    QTest::newRow("list, empty channel") << QStringLiteral("{name:1 1.0 2048  [a.desktop]}") << Form::PackageList
                                         << name << v << s << qint64(2048) << QString() << true << a;
    // 2147483648 is the first value that a signed 32-bit integer cannot hold.
    QTest::newRow("list, size of 2 GiB") << QStringLiteral("{big:1 2.0 2147483648 main []}") << Form::PackageList
                                         << QStringLiteral("big:1") << QStringLiteral("2.0")
                                         << QStringLiteral("2147483648") << qint64(2147483648) << main << true
                                         << QStringList();
    // 5000000000 does not fit an unsigned 32-bit integer either; cut to 32 bits it would become
    // 705032704.
    QTest::newRow("list, size beyond 4 GiB") << QStringLiteral("{big:1 2.0 5000000000 main [a.desktop]}")
                                             << Form::PackageList << QStringLiteral("big:1") << QStringLiteral("2.0")
                                             << QStringLiteral("5000000000") << qint64(5000000000) << main << true
                                             << a;
    // A size that is no number does not refuse the entry: the text is kept and the number is 0.
    QTest::newRow("list, size not a number") << QStringLiteral("{name:1 1.0 12ab main []}") << Form::PackageList
                                             << name << v << QStringLiteral("12ab") << qint64(0) << main << true
                                             << QStringList();

    // The answer about one package: no channel.
    QTest::newRow("info, desktop files") << QStringLiteral("{a:1 2.0 1024 [x.desktop y.desktop]}")
                                         << Form::PackageInfo << QStringLiteral("a:1") << QStringLiteral("2.0")
                                         << QStringLiteral("1024") << qint64(1024) << QString() << true
                                         << QStringList{QStringLiteral("x.desktop"), QStringLiteral("y.desktop")};
    QTest::newRow("info, empty desktop part") << QStringLiteral("{a:1 2.0 1024 []}") << Form::PackageInfo
                                              << QStringLiteral("a:1") << QStringLiteral("2.0")
                                              << QStringLiteral("1024") << qint64(1024) << QString() << true
                                              << QStringList();
    QTest::newRow("info, no desktop part") << QStringLiteral("{a:1 2.0 1024}") << Form::PackageInfo
                                           << QStringLiteral("a:1") << QStringLiteral("2.0") << QStringLiteral("1024")
                                           << qint64(1024) << QString() << false << QStringList();
    // A fourth field is allowed in this form too and is read as the channel.
    QTest::newRow("info, with a channel") << QStringLiteral("{a:1 2.0 1024 main [x.desktop]}") << Form::PackageInfo
                                          << QStringLiteral("a:1") << QStringLiteral("2.0") << QStringLiteral("1024")
                                          << qint64(1024) << main << true << QStringList{QStringLiteral("x.desktop")};
    // The blank after 2.0 opens a third field that is empty, so the entry is accepted with size 0.
    // Without that blank it is refused; see the rejected row with the version right before the
    // brackets.
    QTest::newRow("info, empty size") << QStringLiteral("{a:1 2.0 [x.desktop]}") << Form::PackageInfo
                                      << QStringLiteral("a:1") << QStringLiteral("2.0") << QString() << qint64(0)
                                      << QString() << true << QStringList{QStringLiteral("x.desktop")};
    QTest::newRow("info, size of 3 GiB") << QStringLiteral("{a:1 2.0 3221225472 []}") << Form::PackageInfo
                                         << QStringLiteral("a:1") << QStringLiteral("2.0")
                                         << QStringLiteral("3221225472") << qint64(3221225472) << QString() << true
                                         << QStringList();
}

void TestInstalledPackageEntry::readsTheEntry()
{
    QFETCH(QString, text);
    QFETCH(Form, form);

    const std::optional<InstalledPackageEntry> entry = InstalledPackageEntry::parse(text, form);
    // A failed check leaves the function, so the lines below never look into an empty optional.
    QVERIFY(entry.has_value());
    QTEST(entry->key, "key");
    QTEST(entry->version, "version");
    QTEST(entry->sizeText, "sizeText");
    QTEST(entry->size, "size");
    QTEST(entry->channel, "channel");
    QTEST(entry->hasDesktopPart, "hasDesktopPart");
    QTEST(entry->desktops, "desktops");
}

// What these rows have in common is a missing field or an empty key; odd content in a field is not
// a reason to refuse.
void TestInstalledPackageEntry::rejectsTheEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Form>("form");

    // The blank before the bracket adds an empty third field, which would do for the answer about
    // one package but not for the list with its four.
    QTest::newRow("list, fewer than four fields") << QStringLiteral("{name:1 1.0 [a.desktop]}") << Form::PackageList;
    QTest::newRow("list, key only") << QStringLiteral("{name:1}") << Form::PackageList;
    QTest::newRow("list, empty") << QString() << Form::PackageList;
    // There are four fields, but the leading blank makes the first one empty, and without a key
    // the entry is useless to a caller.
    QTest::newRow("list, no key") << QStringLiteral("{ 1.0 2048 main []}") << Form::PackageList;
    // Two fields are one too few even for the shorter form.
    QTest::newRow("info, key and version only") << QStringLiteral("{a:1 2.0}") << Form::PackageInfo;
    // With no blank before the bracket there is no third field, not even an empty one.
    QTest::newRow("info, key and version before the brackets") << QStringLiteral("{a:1 2.0[x.desktop]}")
                                                               << Form::PackageInfo;
    QTest::newRow("info, empty") << QString() << Form::PackageInfo;
    // Nothing stands before the brackets, so there is no key, however good the desktop part is.
    QTest::newRow("info, brackets only") << QStringLiteral("[x.desktop]}") << Form::PackageInfo;
}

void TestInstalledPackageEntry::rejectsTheEntry()
{
    QFETCH(QString, text);
    QFETCH(Form, form);
    // Refusal is an empty optional, not an entry with some fields filled, so a caller cannot pick
    // up half-read values.
    QVERIFY(!InstalledPackageEntry::parse(text, form).has_value());
}

QTEST_GUILESS_MAIN(TestInstalledPackageEntry)
#include "tst_installedpackageentry.moc"
