/*
 * Checks the emoji catalogue while its refresh is answered with an error, so the tests see the
 * built-in seed and nothing newer. The conversion tests with data rows call static functions on
 * small hand-made maps, while the others start a manager through the fixture and read its list,
 * its texts and its settings file. Before each test init() makes a new folder and pool, resets the
 * server and only then adds the fault. The recent list changes some time after a call, so those
 * tests poll for it.
 */
#include "emojifixture.h"

#include "display/utils_display.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTextEdit>
#include <QtTest>

namespace {

// Entry for the hand-made maps of escape() and commentText(); fields not set here keep their
// defaults.
StoreService::EmojiData emoji(const QString &id, const QString &path)
{
    StoreService::EmojiData data;
    data.id = id;
    data.url = QStringLiteral("http://127.0.0.1/") + id;
    data.file_path = path;
    return data;
}

// The path goes in unchanged, so a caller expecting an escaped path has to pass it already
// escaped.
QString tagOf(const QString &path)
{
    return QStringLiteral("<img src='%1' width='24' height='24'/>").arg(path);
}

} // namespace

// The catalogue as a first start without network sees it: the seed, the two
// text forms and the recent list.
class TestEmojiCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void firstStartSeedsTheFolder();
    void escape_data();
    void escape();
    void commentText_data();
    void commentText();
    void unescape_data();
    void unescape();
    void roundTripThroughARichTextEditor();
    void recentList();
    void recentListSurvivesARestart();

private:
    // Shared by the tests; freshFolder() in init() drops the last test's manager, pool and folder.
    EmojiFixture m_fixture;
};

void TestEmojiCatalogue::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

void TestEmojiCatalogue::init()
{
    // The old manager goes before the server is reset, so it cannot leave requests in the new
    // test's list. The fault is added last, after the reset, and makes each start end with a
    // failed refresh.
    QVERIFY(m_fixture.freshFolder());
    QVERIFY(m_fixture.server().reset());
    QVERIFY(m_fixture.server().addFault(StoreServerFault::httpStatus(QStringLiteral("emojiDef"), 503)));
}

void TestEmojiCatalogue::firstStartSeedsTheFolder()
{
    // Null means a time-out. Otherwise the catalogue is loaded and its refresh has ended, so the
    // outcome can be read on the next lines.
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    QCOMPARE(m_fixture.lastOutcome(), EmojiWorker::RefreshOutcome::Failed);
    const QDir folder(m_fixture.folder());
    // isWritable() is false for a file that does not exist, so this checks that it was created as
    // well as its permissions.
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("emojis.db"))).isWritable());
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("emojis.conf"))).isWritable());
    QVERIFY(QFileInfo(folder.filePath(QStringLiteral("images"))).isDir());

    const QList<StoreService::EmojiData> all = manager->getAllEmojiDatas();
    QCOMPARE(all.size(), EmojiFixture::kSeedCount);
    QCOMPARE(all.first().id, QStringLiteral("&#1F001;"));
    QCOMPARE(all.first().toast_en, QStringLiteral("Smile"));
    QCOMPARE(all.first().toast, QStringLiteral("微笑"));
    // The ids are hexadecimal and start at 1F001, so the 103rd is 1F067, since 103 is 67 in base
    // 16.
    QCOMPARE(all.last().id, QStringLiteral("&#1F067;"));
    QCOMPARE(all.last().file_path, QStringLiteral(":/images/103.png"));
    QCOMPARE(all.last().url, QStringLiteral("qrc:///images/103.png"));
    QCOMPARE(manager->escapeEmojiIdText(QStringLiteral("&#1F001;")),
             QStringLiteral("<img src=':/images/01.png' width='24' height='24'/>"));
    QVERIFY(!QPixmap(all.first().file_path).isNull());
    // Nothing was downloaded: the seed's pictures are resources.
    QCOMPARE(m_fixture.server().requests(QStringLiteral("pictures")).size(), 0);
}

void TestEmojiCatalogue::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString one = tagOf(QStringLiteral(":/images/01.png"));
    // This picture's path itself contains the id of another emoji. Its "&" is expected escaped,
    // and the id inside must not become a tag within the tag.
    const QString two = tagOf(QStringLiteral("/e/&amp;#1F001;.png"));
    QTest::newRow("one id") << QStringLiteral("&#1F001;") << one;
    QTest::newRow("text around") << QStringLiteral("a &#1F001; b") << QStringLiteral("a ") + one + QStringLiteral(" b");
    QTest::newRow("three times") << QStringLiteral("&#1F001;&#1F001;x&#1F001;") << one + one + QStringLiteral("x") + one;
    // Ids are matched by case: the catalogue holds "&#1F001;", so the lower-case form stays as
    // text.
    QTest::newRow("lower-case digits") << QStringLiteral("&#1f001;") << QStringLiteral("&#1f001;");
    QTest::newRow("unknown id") << QStringLiteral("&#1F0FF;") << QStringLiteral("&#1F0FF;");
    QTest::newRow("no digits") << QStringLiteral("&#;") << QStringLiteral("&#;");
    QTest::newRow("not hexadecimal") << QStringLiteral("&#G1;") << QStringLiteral("&#G1;");
    // The text becomes two tags in a row. Replacing one id after another over the whole text would
    // also hit the path inserted for the first.
    QTest::newRow("path holding an id") << QStringLiteral("&#1F002;&#1F001;") << two + one;
    QTest::newRow("no emoji") << QStringLiteral("plain <b> text") << QStringLiteral("plain <b> text");
}

void TestEmojiCatalogue::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QMap<QString, StoreService::EmojiData> catalogue{
        {QStringLiteral("&#1F001;"), emoji(QStringLiteral("&#1F001;"), QStringLiteral(":/images/01.png"))},
        {QStringLiteral("&#1F002;"), emoji(QStringLiteral("&#1F002;"), QStringLiteral("/e/&#1F001;.png"))},
    };
    QCOMPARE(EmojiManager::escapeWith(text, catalogue), expected);
}

void TestEmojiCatalogue::commentText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QString one = tagOf(QStringLiteral(":/images/01.png"));
    QTest::newRow("markup as typed") << QStringLiteral("<img src=\"/etc/hostname\"><b>x</b>")
                                     << QStringLiteral("&lt;img src=&quot;/etc/hostname&quot;&gt;&lt;b&gt;x&lt;/b&gt;");
    QTest::newRow("emoji and markup") << QStringLiteral("<i>&#1F001;</i>")
                                      << QStringLiteral("&lt;i&gt;") + one + QStringLiteral("&lt;/i&gt;");
    // A carriage return with its line feed makes one break, not two.
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc") << QStringLiteral("a<br />b<br />c");
    // Unlike escape(), where an unknown id stays as it is, here its "&" is escaped with the rest
    // of the text.
    QTest::newRow("unknown id escaped") << QStringLiteral("&#1F0FF;") << QStringLiteral("&amp;#1F0FF;");
}

void TestEmojiCatalogue::commentText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QMap<QString, StoreService::EmojiData> catalogue{
        {QStringLiteral("&#1F001;"), emoji(QStringLiteral("&#1F001;"), QStringLiteral(":/images/01.png"))}};
    QCOMPARE(EmojiManager::commentTextWith(text, catalogue), expected);
}

void TestEmojiCatalogue::unescape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("editor's tag") << QStringLiteral("a<img src=\":/images/01.png\" width=\"24\" height=\"24\" />b")
                                  << QStringLiteral("a&#1F001;b");
    // The size is not fixed: a tag 20 pixels wide and high is turned back as well as one of 24.
    QTest::newRow("no space before the slash") << QStringLiteral("<img src=\":/images/01.png\" width=\"20\" height=\"20\"/>")
                                               << QStringLiteral("&#1F001;");
    QTest::newRow("twice") << QStringLiteral("<img src=\":/images/01.png\" width=\"24\" height=\"24\" />"
                                             "<img src=\":/images/01.png\" width=\"24\" height=\"24\" />")
                           << QStringLiteral("&#1F001;&#1F001;");
    const QString single = tagOf(QStringLiteral(":/images/01.png"));
    // Tags straight from escapeWith() use single quotes and are not turned back. The way back is
    // meant for a rich text editor's output, which has double quotes.
    QTest::newRow("escape's own single quotes") << single << single;
    const QString reordered = QStringLiteral("<img width=\"24\" src=\":/images/01.png\" height=\"24\" />");
    QTest::newRow("other order") << reordered << reordered;
    const QString unknown = QStringLiteral("<img src=\"/tmp/x.png\" width=\"24\" height=\"24\" />");
    QTest::newRow("unknown path") << unknown << unknown;
    // In a QMultiMap the value inserted last comes first for its key, so 1F003 wins over 1F002.
    QTest::newRow("path of two ids: the last entered")
        << QStringLiteral("<img src=\"/e/shared.png\" width=\"24\" height=\"24\" />") << QStringLiteral("&#1F003;");
    // The tag holds the path with "&amp;" while the map's key has a plain "&", so the path is
    // unescaped before the lookup.
    QTest::newRow("escaped path") << QStringLiteral("<img src=\"/e/a&amp;b.png\" width=\"24\" height=\"24\" />")
                                  << QStringLiteral("&#1F004;");
}

void TestEmojiCatalogue::unescape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QMultiMap<QString, QString> paths;
    paths.insert(QStringLiteral(":/images/01.png"), QStringLiteral("&#1F001;"));
    paths.insert(QStringLiteral("/e/shared.png"), QStringLiteral("&#1F002;"));
    paths.insert(QStringLiteral("/e/shared.png"), QStringLiteral("&#1F003;"));
    paths.insert(QStringLiteral("/e/a&b.png"), QStringLiteral("&#1F004;"));
    QCOMPARE(EmojiManager::unescapeWith(text, paths), expected);
}

void TestEmojiCatalogue::roundTripThroughARichTextEditor()
{
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    const QString text = QStringLiteral("Nice &#1F001; app\n<b>&#1F00B;&#1F00B;</b> &#1F0FF;");
    QTextEdit editor;
    editor.setHtml(manager->escapeCommentText(text));
    // The editor stands each picture as one replacement character: one for 1F001 and two for
    // 1F00B. The unknown 1F0FF stays text and adds none.
    QCOMPARE(editor.toPlainText().count(QChar::ObjectReplacementCharacter), 3);
    // The editor's markup is reduced first and the ids are restored second. The picture tags have
    // to survive the first step, as their paths are what the ids are looked up by.
    const QString back = manager->unescapeEmojiIdText(Utils::escapeHtmlToPlainText(editor.toHtml()));
    // The editor keeps "&" escaped; the plain-text form turns back only "<" and ">".
    QCOMPARE(back, QStringLiteral("Nice &#1F001; app\n<b>&#1F00B;&#1F00B;</b> &amp;#1F0FF;"));
}

void TestEmojiCatalogue::recentList()
{
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    const QList<StoreService::EmojiData> all = manager->getAllEmojiDatas();
    // Eleven picks go in, one more than is kept. The newest comes first, so the list runs from
    // entry 10 down to entry 1 and entry 0 drops out.
    for (int i = 0; i < 11; ++i)
        manager->insertRecentUsedEmojiData(all.at(i));
    QTRY_COMPARE(manager->getRecentUsedEmojis().size(), EmojiWorker::kMaxRecent);
    // The size is already right after the tenth pick, so the first entry is polled too, to be sure
    // the eleventh has been handled.
    QTRY_COMPARE(manager->getRecentUsedEmojis().first().id, all.at(10).id);
    QCOMPARE(manager->getRecentUsedEmojis().last().id, all.at(1).id);

    // Picking one that is listed moves it to the front.
    manager->insertRecentUsedEmojiData(all.at(5));
    QTRY_COMPARE(manager->getRecentUsedEmojis().first().id, all.at(5).id);
    QCOMPARE(manager->getRecentUsedEmojis().size(), EmojiWorker::kMaxRecent);
    const QList<StoreService::EmojiData> recent = manager->getRecentUsedEmojis();
    // Moving to the front must not leave the old place behind, which the unchanged size alone
    // would not show.
    QCOMPARE(std::count_if(recent.cbegin(), recent.cend(),
                           [&](const StoreService::EmojiData &row) { return row.id == all.at(5).id; }),
             1);
}

void TestEmojiCatalogue::recentListSurvivesARestart()
{
    EmojiManager *manager = m_fixture.start();
    QVERIFY(manager);
    const QList<StoreService::EmojiData> all = manager->getAllEmojiDatas();
    manager->insertRecentUsedEmojiData(all.at(2));
    manager->insertRecentUsedEmojiData(all.at(7));
    const QString conf = QDir(m_fixture.folder()).filePath(QStringLiteral("emojis.conf"));
    // Waiting for the file, newest id first, makes sure the picks are stored before the manager is
    // stopped.
    QTRY_COMPARE(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("recent-used")).toStringList(),
                 (QStringList{all.at(7).id, all.at(2).id}));
    // Stopped before the file is edited, so a running manager cannot write its own list over the
    // change.
    m_fixture.stop();

    // An id the catalogue lacks is dropped at the next start.
    {
        // The inner block destroys the QSettings object, which writes the change to disk before
        // the next start reads it.
        QSettings settings(conf, QSettings::IniFormat);
        settings.setValue(QStringLiteral("recent-used"),
                          QStringList{all.at(7).id, QStringLiteral("&#1F0FF;"), all.at(2).id, all.at(7).id});
    }
    manager = m_fixture.start();
    QVERIFY(manager);
    const QList<StoreService::EmojiData> recent = manager->getRecentUsedEmojis();
    // Of the four stored ids the unknown one and the second mention of entry 7 are dropped. The
    // rest keep their order: entry 7, then entry 2.
    QCOMPARE(recent.size(), 2);
    QCOMPARE(recent.at(0).id, all.at(7).id);
    QCOMPARE(recent.at(1).id, all.at(2).id);
}

QTEST_MAIN(TestEmojiCatalogue)
#include "tst_emojicatalogue.moc"
