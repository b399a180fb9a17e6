// The planner offscreen: columns and header, item placement, hit tests, and
// what a drag or a double-click reports; the dataset binding's items and the
// row it makes current.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "planner/DatasetPeriodSource.h"
#include "planner/Planner.h"

using korva::planner::Planner;
using korva::planner::PlannerItem;

namespace {

// Each test gets a fresh planner whose columns are days. itemRect and itemAt speak in list indexes
// 0 to 3, while the signals and the selection speak in keys 42 to 45, so index 1 is key 43.
struct PlannerFixture : ::testing::Test {
    void SetUp() override {
        planner.resize(5 * 170 + 30, 500);
        // Both ends belong to the period: 3 to 31 December gives 29 columns, and column 0 is the
        // 3rd.
        planner.setPeriod(QDate(2026, 12, 3), QDate(2026, 12, 31));  // 29 days
        // Column 14 is the 3rd plus 14 days. Item 45 on the 5th falls in column 2, so it is
        // scrolled out to the left.
        planner.setFirstVisibleColumn(14);                           // 17/12 leftmost
        // The third value is the position within the day: 42 and 43 share the 17th at positions 0
        // and 1.
        planner.setItems({{42, QDate(2026, 12, 17), 0, "<p>O.C: Nº 42</p>", Qt::red},
                          {43, QDate(2026, 12, 17), 1, "<p>O.C: Nº 43</p>", Qt::blue},
                          {44, QDate(2026, 12, 19), 0, "<p>O.C: Nº 44</p>", Qt::black},
                          {45, QDate(2026, 12, 5), 0, "<p>fora de vista</p>", Qt::black}});
        planner.show();
    }
    // The mouse events go to the viewport, since the item rectangles are used as points in it.
    QWidget* vp() { return planner.viewport(); }
    Planner planner;
};

TEST_F(PlannerFixture, ColumnsDaysAndPlacement) {
    EXPECT_EQ(planner.columnCount(), 29);
    EXPECT_EQ(planner.columnDate(14), QDate(2026, 12, 17));
    // One day past the end of the period has no column.
    EXPECT_EQ(planner.columnOf(QDate(2027, 1, 1)), -1);
    EXPECT_EQ(Planner::dayName(QDate(2026, 12, 17)), "Quinta");
    EXPECT_EQ(Planner::dayName(QDate(2026, 12, 20)), "Domingo");
    EXPECT_EQ(Planner::dayName(QDate(2026, 12, 19)), "Sábado");

    // Same day: same column, position 1 below position 0; two days later two columns right.
    const QRect a = planner.itemRect(0), b = planner.itemRect(1), c = planner.itemRect(2);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_EQ(a.x(), b.x());
    EXPECT_GT(b.y(), a.bottom());
    EXPECT_EQ(c.x() - a.x(), 2 * planner.columnWidth());
    EXPECT_TRUE(planner.itemRect(3).isEmpty()) << "before the first visible column";
    EXPECT_EQ(planner.itemAt(b.center()), 1);
    // One column to the right at the same height is the 18th, which holds no item.
    EXPECT_EQ(planner.itemAt(QPoint(a.center().x() + planner.columnWidth(), a.center().y())), -1);
    // A date needs no item under the point: the column alone gives the 18th, even close to the top
    // edge.
    EXPECT_EQ(planner.dateAt(QPoint(a.center().x() + planner.columnWidth(), 5)), QDate(2026, 12, 18));
}

// Item 43 is dragged from the 17th three columns to the right. The signal must carry its key, the
// old day and the new day, the 20th.
TEST_F(PlannerFixture, DragReportsKeyAndTargetDayDoubleClickReportsKey) {
    QSignalSpy moved(&planner, &Planner::itemMoved);
    QSignalSpy dbl(&planner, &Planner::itemDoubleClicked);
    const QPoint from = planner.itemRect(1).center();
    const QPoint to = from + QPoint(3 * planner.columnWidth(), 0);
    QTest::mousePress(vp(), Qt::LeftButton, {}, from);
    // The stop over the 18th makes the drag cross another day first. One signal in total, naming
    // the 20th, shows that only the drop is reported.
    QTest::mouseMove(vp(), from + QPoint(planner.columnWidth(), 0));
    QTest::mouseMove(vp(), to);
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, to);
    // ASSERT ends the test here on a wrong count, because moved[0] below would be out of range on
    // an empty spy.
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toLongLong(), 43);
    EXPECT_EQ(moved[0][1].toDate(), QDate(2026, 12, 17));
    EXPECT_EQ(moved[0][2].toDate(), QDate(2026, 12, 20));

    // A click without moving, or a drop on the same day, moves nothing.
    QTest::mouseClick(vp(), Qt::LeftButton, {}, from);
    // Twenty pixels down stays in the column of the 17th, so the count remains at the 1 left by
    // the first drag.
    QTest::mousePress(vp(), Qt::LeftButton, {}, from);
    QTest::mouseMove(vp(), from + QPoint(0, 20));
    QTest::mouseRelease(vp(), Qt::LeftButton, {}, from + QPoint(0, 20));
    EXPECT_EQ(moved.count(), 1);

    QTest::mouseDClick(vp(), Qt::LeftButton, {}, planner.itemRect(2).center());
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl[0][0].toLongLong(), 44);
    // Same column as item 44 but at height 480, far below its card, so the double-click has no key
    // to report.
    QTest::mouseDClick(vp(), Qt::LeftButton, {}, QPoint(planner.itemRect(2).center().x(), 480));
    EXPECT_EQ(dbl.count(), 1) << "empty cell";
}

// The calendar cursor: none at first, the clicked card, kept while its card stays in the period,
// dropped when its card leaves it or is gone.
TEST_F(PlannerFixture, ClickedCardIsTheSelectionUntilItLeavesThePeriod) {
    EXPECT_FALSE(planner.selectedKey().isValid());
    QTest::mouseClick(vp(), Qt::LeftButton, {}, planner.itemRect(1).center());
    EXPECT_EQ(planner.selectedKey().toLongLong(), 43);
    QTest::mouseClick(vp(), Qt::LeftButton, {}, QPoint(planner.itemRect(2).center().x(), 480));
    EXPECT_EQ(planner.selectedKey().toLongLong(), 43) << "an empty cell keeps the card";
    // Item 43 goes from index 1 to index 0 and to another day inside the period. The selection
    // survives because it follows the key, not the index.
    planner.setItems({{43, QDate(2026, 12, 18), 0, "O.C: Nº 43", Qt::blue}});
    EXPECT_EQ(planner.selectedKey().toLongLong(), 43);
    planner.setItems({{43, QDate(2027, 2, 1), 0, "O.C: Nº 43", Qt::blue}});
    EXPECT_FALSE(planner.selectedKey().isValid()) << "out of the period";
    // Item 43 is still in the list, but on 1 February 2027, so selecting it by key must be refused
    // as well.
    planner.setSelectedKey(QVariant::fromValue<qlonglong>(43));
    EXPECT_FALSE(planner.selectedKey().isValid());
    planner.setItems({{44, QDate(2026, 12, 19), 0, "O.C: Nº 44", Qt::black}});
    planner.setSelectedKey(44);
    EXPECT_EQ(planner.selectedKey().toInt(), 44);
    planner.setItems({});
    EXPECT_FALSE(planner.selectedKey().isValid());
}

// Runs the whole binding: rows become items on Open, a drag makes the item's row current, a posted
// edit moves its item, and Close empties the planner.
TEST(DatasetPeriodSource, ItemsFollowTheDatasetAndActionsSelectTheRow) {
    QTemporaryDir dir;
    auto c = korva::db::Connection::openAsOwner(dir.filePath("p.db").toStdString());
    c->execute("CREATE TABLE KORVA.T (ID NUMBER(10), D DATE, POS NUMBER(5), TXT VARCHAR2(200))");
    c->execute("INSERT INTO KORVA.T VALUES (7, TO_DATE('17/12/2026','DD/MM/YYYY'), 0, '<b>sete</b>')");
    c->execute("INSERT INTO KORVA.T VALUES (9, TO_DATE('18/12/2026','DD/MM/YYYY'), 0, 'nove')");
    korva::db::Dataset ds;
    ds.SetConnection(c.get());
    ds.SetCachedUpdates(true);
    // The quoted alias keeps its capital and accent, so KeyField must be spelled the same way.
    // ORDER BY makes items()[0] row 7 and items()[1] row 9, which the index checks rely on.
    ds.SQL().add("SELECT ID \"Número\", D, POS, TXT FROM KORVA.T ORDER BY ID");
    Planner planner;
    planner.resize(900, 400);
    korva::planner::DatasetPeriodSource src(&ds, &planner);
    src.KeyField = "Número";
    src.StartTimeField = "D";
    src.ResourceField = "POS";
    src.NotesField = "TXT";
    // The hook runs per row and can set what no field supplies, here red for row 0 and green for
    // the others.
    src.FieldsToItem = [&](int row, PlannerItem& it) { it.color = row == 0 ? Qt::red : Qt::green; };
    // The period is set before Open and covers the 17th and the 18th, so both rows give an item.
    src.setPeriod(QDate(2026, 12, 15), QDate(2026, 12, 20));
    ds.Open();
    ASSERT_EQ(planner.items().size(), 2);
    EXPECT_EQ(planner.items()[1].key.toLongLong(), 9);
    EXPECT_EQ(planner.items()[1].date, QDate(2026, 12, 18));
    EXPECT_EQ(planner.items()[0].color, QColor(Qt::red));

    // This spies on the binding's own signal, not on the planner's.
    QSignalSpy moved(&src, &korva::planner::DatasetPeriodSource::itemMoved);
    planner.show();
    // itemRect wants an index, so the key is translated first.
    const QPoint from = planner.itemRect(planner.indexOfKey(9)).center();
    QTest::mousePress(planner.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(planner.viewport(), from + QPoint(planner.columnWidth(), 0));
    QTest::mouseRelease(planner.viewport(), Qt::LeftButton, {}, from + QPoint(planner.columnWidth(), 0));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(ds.FieldByName("Número").AsInteger(), 9) << "the moved item's row is current";

    // Back to ID 7, since the drag left the dataset on 9. Post alone must bring the new date to
    // the planner, with no reopening.
    ds.First();
    ds.Edit();
    ds.FieldByName("D").SetValue(korva::db::DateTime::fromParts(2026, 12, 19));
    ds.Post();
    EXPECT_EQ(planner.items()[0].date, QDate(2026, 12, 19));
    ds.Close();
    EXPECT_TRUE(planner.items().isEmpty());
}

}  // namespace

// Text with markup keeps its tags and only has its colour names translated, clSilver to silver.
// Plain text is escaped, and its line ends become br tags.
TEST(PlannerText, DesktopColourNamesAndPlainLines) {
    EXPECT_EQ(Planner::itemHtml("<p style=\"background-color:clSilver\"><font color=\"clGreen\">Liberado</font></p>"),
              "<p style=\"background-color:silver\"><font color=\"green\">Liberado</font></p>");
    EXPECT_EQ(Planner::itemHtml("O.C: Nº 7\r\nPec: A&B"), "O.C: Nº 7<br>Pec: A&amp;B");
}
