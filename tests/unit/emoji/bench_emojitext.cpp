/*
 * Times EmojiManager's two static text conversions on one fixed comment and one catalogue, both
 * built in initTestCase() and only read afterwards. No manager, folder or server takes part, so
 * the figures cover string work alone. The check for 20 picture tags makes sure the ids really
 * match before anything is timed.
 */
#include "cache/emojimanager.h"

#include <QtTest>

// What turning a comment's emoji ids into picture tags costs: a 200-character
// comment with 20 emojis, as the comment item shows it.
class BenchEmojiText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void escapeAComment();
    void commentTextOfAComment();

private:
    QMap<QString, StoreService::EmojiData> m_catalogue;
    QString m_comment;
};

void BenchEmojiText::initTestCase()
{
    for (int n = 1; n <= 103; ++n) {
        StoreService::EmojiData row;
        row.id = QStringLiteral("&#%1;").arg(0x1F000 + n, 0, 16).toUpper();
        row.file_path = QStringLiteral(":/images/%1.png").arg(n, 2, 10, QLatin1Char('0'));
        m_catalogue.insert(row.id, row);
    }
    // Steps of 5 spread the ids from 1F001 to 1F060, inside the catalogue's range of 1F001 to
    // 1F067, so each one is found.
    for (int i = 0; i < 20; ++i)
        m_comment += QStringLiteral("abc ") + QStringLiteral("&#%1;").arg(0x1F001 + i * 5, 0, 16).toUpper();
    while (m_comment.size() < 200)
        m_comment += QLatin1Char('x');
    QCOMPARE(EmojiManager::escapeWith(m_comment, m_catalogue).count(QLatin1String("<img")), 20);
}

void BenchEmojiText::escapeAComment()
{
    QString result;
    QBENCHMARK {
        result = EmojiManager::escapeWith(m_comment, m_catalogue);
    }
    QVERIFY(!result.isEmpty());
}

void BenchEmojiText::commentTextOfAComment()
{
    QString result;
    QBENCHMARK {
        result = EmojiManager::commentTextWith(m_comment, m_catalogue);
    }
    QVERIFY(!result.isEmpty());
}

QTEST_GUILESS_MAIN(BenchEmojiText)
#include "bench_emojitext.moc"
