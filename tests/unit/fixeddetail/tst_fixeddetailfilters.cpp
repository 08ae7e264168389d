// The fixed-layout detail page's comment filter, tag chips, Reply and reply
// deletes as its user drives them, against the store-server stand-in (the
// detail card served for the test, the stand-in's own comments: 25 for the
// application, 20 of its version, 4 of those with tag 1) and the account
// stand-ins on private buses, on a primary screen 400 pixels high: 3
// comments a page, so that a tag under a filter has a page 2.
#include "fixeddetailworld.h"
#include "queuedspy.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "controls/bordercommentedittext.h"
#include "controls/comments/appcommentlistview.h"
#include "controls/comments/appcommentwidget.h"
#include "controls/comments/commentcombobox.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/commentreplydialog.h"
#include "controls/comments/commenttagswidget.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "controls/custompushbutton.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "page/infowidget.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dlistview.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace FixedDetail;
using namespace RatingsCard;

namespace {

constexpr int kThisVersion = 1;

QStringList rowIds(const Page &shown)
{
    QStringList ids;
    for (const AppCommentWidget *item : shown.page->commentList()->commentList()->items())
        ids.append(item->data().id);
    return ids;
}

CommentTagItemWidget *chipOf(const CommentListWidget *list, int id)
{
    for (CommentTagItemWidget *chip : list->tagsWidget()->chips()) {
        if (chip->tagId() == id)
            return chip;
    }
    return nullptr;
}

bool isDelete(const StoreServerRequest &request)
{
    return request.route == QLatin1String("deleteComment") && request.method == "DELETE";
}

QString queryOf(const StoreServerRequest &request, const char *name)
{
    return request.queryItems().queryItemValue(QString::fromLatin1(name));
}

} // namespace

class TestFixedDetailFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void filterTagsAndPages();
    void replyOpensTheDialog();
    void replyAnswers_data();
    void replyAnswers();
    void replyDelete();

private:
    std::unique_ptr<Page> opened() { return m_world.opened(); }
    StoreServerControl &server() { return m_world.server(); }
    bool settle() { return m_world.settle(); }
    // Page requests after the last clearRequests().
    QList<StoreServerRequest> pages() { return matching(server(), isPage); }
    // Each of them as "page <n> of <size>, filter <f>, tag <t>" (tag "-"
    // when it asks for none).
    QStringList pagesAsked();

    World m_world;
};

void TestFixedDetailFilters::initTestCase()
{
    WidgetKit::useToolkitStyle();
    StoreService::registerMetaTypes();
    m_world.setUp(400);
}

void TestFixedDetailFilters::cleanupTestCase()
{
    m_world.tearDown();
}

void TestFixedDetailFilters::init()
{
    m_world.begin();
}

void TestFixedDetailFilters::cleanup()
{
    m_world.end();
}

QStringList TestFixedDetailFilters::pagesAsked()
{
    QStringList asked;
    for (const StoreServerRequest &request : pages()) {
        const QUrlQuery query = request.queryItems();
        asked.append(QStringLiteral("page %1 of %2, filter %3, tag %4")
                         .arg(pageOf(request), queryOf(request, "max_results"), queryOf(request, "filterType"),
                              query.hasQueryItem(QStringLiteral("tagId")) ? queryOf(request, "tagId")
                                                                            : QStringLiteral("-")));
    }
    return asked;
}

// Another filter, a tag, the next page and the selected tag again, each as
// the user gives it, and what the server is asked and the list shows.
void TestFixedDetailFilters::filterTagsAndPages()
{
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    InfoWidget *page = shown->page;
    CommentListWidget *list = shown->page->commentList();
    QCOMPARE(page->commentPageSize(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown).size(), 3, kWaitMs);
    QVERIFY(settle());
    QVERIFY(server().clearRequests());

    // Pick "Current Version": page 1 of this version's comments.
    CommentComboBox *box = list->filterBox();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    auto *dropList = static_cast<CommentComboBoxWidget *>(box->dropListWidget());
    QTRY_VERIFY(dropList->isVisible());
    Rvk::Widget::DListView *rows = dropList->listView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(rows->model()->index(kThisVersion, 0)).center());
    QCOMPARE(list->filterType(), kThisVersion);
    QTRY_COMPARE_WITH_TIMEOUT(list->currentPage(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown).size(), 3, kWaitMs);
    QVERIFY(settle());
    QCOMPARE(pagesAsked(), QStringList{QStringLiteral("page 1 of 3, filter 1, tag -")});

    // Click tag 1: page 1 of this version's comments with tag 1.
    QVERIFY(server().clearRequests());
    CommentTagItemWidget *chip = chipOf(list, 1);
    QVERIFY(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    QCOMPARE(page->selectedTagId(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(list->currentPage(), 1, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown),
                              (QStringList{QStringLiteral("c10020n01"), QStringLiteral("c10020n06"),
                                           QStringLiteral("c10020n11")}),
                              kWaitMs);
    QVERIFY(settle());
    QCOMPARE(pagesAsked(), QStringList{QStringLiteral("page 1 of 3, filter 1, tag 1")});
    QVERIFY(chipOf(list, 1) && chipOf(list, 1)->selected());
    QVERIFY(list->hasNextPage());

    // Scroll to the end: page 2 keeps the filter and the tag.
    QVERIFY(server().clearRequests());
    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    const auto scrolledToPage = [&](int wanted) {
        if (list->currentPage() == wanted)
            return true;
        bar->setValue(bar->minimum());
        bar->setValue(bar->maximum());
        return list->currentPage() == wanted;
    };
    QTRY_VERIFY_WITH_TIMEOUT(scrolledToPage(2), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown).size(), 4, kWaitMs);
    QVERIFY(settle());
    QCOMPARE(pagesAsked(), QStringList{QStringLiteral("page 2 of 3, filter 1, tag 1")});
    QVERIFY(!list->hasNextPage());

    bar->setValue(0);
    QCoreApplication::sendPostedEvents();
    QVERIFY(WidgetPictures::saveInBothPalettes(list, QStringLiteral("fixeddetail-filters")));

    // The list telling the selected tag again: nothing is asked, the rows stay.
    QVERIFY(server().clearRequests());
    Q_EMIT list->sigCommentTagClicked(1);
    QVERIFY(settle());
    QCOMPARE(pagesAsked(), QStringList());
    QCOMPARE(rowIds(*shown).size(), 4);
    QCOMPARE(page->selectedTagId(), 1);

    // A click on the selected chip clears the choice: page 1 of the filter
    // without a tag.
    QTest::mouseClick(chipOf(list, 1), Qt::LeftButton);
    QCOMPARE(page->selectedTagId(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown).size(), 3, kWaitMs);
    QVERIFY(settle());
    QCOMPARE(pagesAsked(), QStringList{QStringLiteral("page 1 of 3, filter 1, tag -")});
    for (const CommentTagItemWidget *shownChip : list->tagsWidget()->chips())
        QVERIFY(!shownChip->selected());
}

// Reply on a comment opens the reply dialog for that comment, one dialog
// for every click.
void TestFixedDetailFilters::replyOpensTheDialog()
{
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown).size(), 3, kWaitMs);
    const QList<AppCommentWidget *> items = shown->page->commentList()->commentList()->items();
    CommentReplyDialog *dialog = shown->page->replyDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isHidden());

    QTest::mouseClick(items.at(1)->replyControl(), Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->commentId(), items.at(1)->data().id);
    dialog->hide();
    QTest::mouseClick(items.at(0)->replyControl(), Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->commentId(), items.at(0)->data().id);
    QCOMPARE(shown->page->replyDialog(), dialog);
    dialog->hide();
}

void TestFixedDetailFilters::replyAnswers_data()
{
    QTest::addColumn<bool>("gone");
    QTest::newRow("posted: that comment's replies anew") << false;
    QTest::newRow("the comment is gone: own comment and page 1 anew") << true;
}

// What the page asks once the dialog's reply is answered.
void TestFixedDetailFilters::replyAnswers()
{
    QFETCH(bool, gone);
    if (gone)
        QVERIFY(server().addFault(StoreServerFault::envelopeStatus(QStringLiteral("postReply"), 404)));
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown).size(), 3, kWaitMs);
    // With a tag, so that "anew" shows as page 1 without it.
    QTest::mouseClick(chipOf(shown->page->commentList(), 2), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shown->page->commentList()->currentPage(), 1, kWaitMs);
    QVERIFY(settle());
    QVERIFY(server().clearRequests());

    AppCommentWidget *item = shown->page->commentList()->commentList()->items().first();
    const QString commentId = item->data().id;
    QTest::mouseClick(item->replyControl(), Qt::LeftButton);
    CommentReplyDialog *dialog = shown->page->replyDialog();
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClicks(dialog->textInput()->textEdit(), QStringLiteral("Thanks"));
    QTest::mouseClick(dialog->replyButton(), Qt::LeftButton);
    const auto isReplies = [](const StoreServerRequest &r) { return r.route == QLatin1String("replies"); };
    if (gone) {
        QTRY_VERIFY_WITH_TIMEOUT(!pages().isEmpty() && !matching(server(), isOwnComment).isEmpty(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(shown->page->commentList()->currentPage(), 1, kWaitMs);
        QVERIFY(settle());
        QCOMPARE(pages().size(), 1);
        QCOMPARE(pageOf(pages().first()), QStringLiteral("1"));
        QVERIFY(!pages().first().queryItems().hasQueryItem(QStringLiteral("tagId")));
        QCOMPARE(shown->page->selectedTagId(), 0);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!matching(server(), isReplies).isEmpty(), kWaitMs);
        QVERIFY(settle());
        const QList<StoreServerRequest> replies = matching(server(), isReplies);
        QVERIFY(!replies.isEmpty());
        for (const StoreServerRequest &request : replies)
            QCOMPARE(queryOf(request, "commentId"), commentId);
        QCOMPARE(pages().size(), 0);
        QCOMPARE(shown->page->selectedTagId(), 2);
    }
    dialog->hide();
}

// Delete on a reply asks first; "Delete" sends the reply's delete with the
// comment it answers, and that comment's replies are read again.
void TestFixedDetailFilters::replyDelete()
{
    QString replyId;
    QObject here;
    connect(m_world.client(), &CWareloftCommentsInterface::sigPostCommentReplyFinished, &here,
            [&](quint64, StoreService::ServicesInterface ret, const QString &id, const QString &) {
                replyId = ret == StoreService::ServicesSuccess ? id : QStringLiteral("failed");
            });
    m_world.client()->postCommentReply(QStringLiteral("c10020n01"), QStringLiteral("My reply"));
    QTRY_VERIFY_WITH_TIMEOUT(!replyId.isEmpty(), kWaitMs);
    QVERIFY(replyId != QLatin1String("failed"));

    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    QTRY_COMPARE_WITH_TIMEOUT(rowIds(*shown).size(), 3, kWaitMs);
    QVERIFY(settle());
    QVERIFY(server().clearRequests());

    Rvk::Widget::DDialog *dialog = shown->page->deleteDialog();
    QList<QVariantList> removed;
    connect(m_world.client(), &CWareloftCommentsInterface::sigRemoveCommentFinish, &here,
            [&](quint64, StoreService::ServicesInterface ret, const QString &commentId, const QString &reply) {
                removed.append({QVariant::fromValue(ret), commentId, reply});
            });
    // A reply row's Delete, as the list passes it on (the row shows it for
    // the signed-in account's own replies).
    const auto clickDelete = [&]() {
        Q_EMIT shown->page->commentList()->sigDeleteReply(QStringLiteral("c10020n01"), replyId);
    };
    // Cancel first: nothing is deleted.
    clickDelete();
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->message(), QStringLiteral("Are you sure you want to delete this reply?"));
    QTest::mouseClick(dialog->getButton(0), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(settle());
    QCOMPARE(matching(server(), isDelete).size(), 0);

    clickDelete();
    QTRY_VERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->getButton(1), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!removed.isEmpty(), kWaitMs);
    QCOMPARE(removed.first().at(0).value<StoreService::ServicesInterface>(), StoreService::ServicesSuccess);
    QCOMPARE(removed.first().at(1).toString(), QStringLiteral("c10020n01"));
    QCOMPARE(removed.first().at(2).toString(), replyId);
    QVERIFY(QTest::qWaitFor(
        [&]() {
            return !matching(server(), [](const StoreServerRequest &r) {
                        return r.route == QLatin1String("replies");
                    }).isEmpty();
        },
        kWaitMs));
    const QList<StoreServerRequest> deletes = matching(server(), isDelete);
    QCOMPARE(deletes.size(), 1);
    QCOMPARE(deletes.first().path, QStringLiteral("/store-dist-comment/comment/") + replyId);
    // The own comment is no reply: its block was never put to deleting.
    QVERIFY(!shown->page->myComment()->isDeleting());
}

QTEST_MAIN(TestFixedDetailFilters)
#include "tst_fixeddetailfilters.moc"
