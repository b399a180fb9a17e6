/*
 * Checks a Qt item model laid over a dataset, first alone, then under a sorting proxy, a grid and
 * a report reader. The fixture opens a query over three rows, and each test changes one side and
 * looks at the other: dataset calls must show up as model signals and cell texts, while edits and
 * row moves made through the model must reach the dataset. Dataset positions count from 1 and
 * model rows from 0, so RecNo 2 is row 1 throughout.
 */
#include <gtest/gtest.h>

#include <QSortFilterProxyModel>
#include <QTableView>

#include "db/DatasetModel.h"
#include "db/tests/DbFixture.h"
#include "grid/Grid.h"
#include "report/DatasetRowSource.h"

using namespace korva::db;
using korva::Money;

namespace {

class ModelFixture : public test::DbFixture {
protected:
    // The order is fixed: the table needs the base fixture's connection, and the query needs its
    // connection, cached updates and SQL text before Open.
    void SetUp() override {
        DbFixture::SetUp();
        db->execute(
            "CREATE TABLE KORVA_FIN.TITULO (ID NUMBER(10), VENCIMENTO DATE, VALOR NUMBER(14,2), OBS VARCHAR2(40))");
        db->execute("INSERT INTO KORVA_FIN.TITULO VALUES (1, TO_DATE('05/01/2024','DD/MM/YYYY'), 1234.5, 'um')");
        // VALOR has two decimals, so -98765.432 is stored as -98765.43. The NULL in OBS serves the
        // tests that expect an empty text.
        db->execute("INSERT INTO KORVA_FIN.TITULO VALUES (2, TO_DATE('20/12/2023','DD/MM/YYYY'), -98765.432, NULL)");
        db->execute("INSERT INTO KORVA_FIN.TITULO VALUES (3, TO_DATE('01/02/2024','DD/MM/YYYY'), 0.5, 'três')");
        q.SetConnection(db.get());
        q.SetCachedUpdates(true);
        q.SQL().setText("SELECT ID, VENCIMENTO, VALOR, OBS FROM KORVA_FIN.TITULO ORDER BY ID");
        // The three statements are nothing but SQL comments. The tests never apply the cached
        // updates, so posted edits live in the dataset's memory and the table keeps its rows.
        q.UpdateObject().InsertSQL().add("/* na memória */");
        q.UpdateObject().ModifySQL().add("/* na memória */");
        q.UpdateObject().DeleteSQL().add("/* na memória */");
        q.Open();
    }

    QString text(int row, const char* field) {
        return model.index(row, model.columnOf(field)).data(Qt::DisplayRole).toString();
    }

    // The model holds a pointer to q, so q must be declared first: members are destroyed in
    // reverse order, and the model goes before the dataset it points to.
    Dataset q;
    DatasetModel model{&q};
};

TEST_F(ModelFixture, DatesShowAsDayMonthYearAndSortAsDates) {
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "VENCIMENTO");
    EXPECT_EQ(text(0, "VENCIMENTO"), "05/01/2024");
    EXPECT_EQ(text(1, "VENCIMENTO"), "20/12/2023");
    // The edit role carries a real date, not its text, and the sort below depends on that.
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).typeId(), QMetaType::QDateTime);

    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    // Sorted as text the order would be 01/02/2024, 05/01/2024, 20/12/2023, exactly the reverse of
    // the order by date.
    sorted.setSortRole(Qt::EditRole);
    sorted.sort(1);
    QStringList order;
    for (int r = 0; r < 3; ++r) order << sorted.index(r, 1).data().toString();
    EXPECT_EQ(order, (QStringList{"20/12/2023", "05/01/2024", "01/02/2024"}));

    // A new format is picked up by the next read of the cell, without reopening the dataset.
    q.FieldByName("VENCIMENTO").SetDisplayFormat("dd/mm/yy");
    EXPECT_EQ(text(0, "VENCIMENTO"), "05/01/24");
}

TEST_F(ModelFixture, AmountsShowWithDecimalCommaAndSortAsNumbers) {
    Field& valor = q.FieldByName("VALOR");
    EXPECT_EQ(text(0, "VALOR"), "1234,5");  // no display format: plain, decimal comma
    EXPECT_EQ(text(2, "VALOR"), "0,5");
    valor.SetDisplayFormat("##,###,##0.00");
    EXPECT_EQ(text(0, "VALOR"), "1.234,50");
    EXPECT_EQ(text(1, "VALOR"), "-98.765,43");
    // The part after the semicolon is for negative values and supplies its own parentheses in
    // place of the minus sign.
    valor.SetDisplayFormat(",0.00;(,0.00)");
    EXPECT_EQ(text(1, "VALOR"), "(98.765,43)");
    // DisplayText takes the dataset's current row, which is still the first one after Open.
    EXPECT_EQ(valor.DisplayText(), "1.234,50");
    EXPECT_EQ(text(1, "OBS"), "");
    EXPECT_EQ(text(2, "OBS"), "três");

    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(Qt::EditRole);
    // By number, descending, the amounts are 1234.5, 0.5 and -98765.43, so column 0 reads 1, 3, 2.
    sorted.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(sorted.index(0, 0).data().toString(), "1");
    EXPECT_EQ(sorted.index(2, 0).data().toString(), "2");
    EXPECT_EQ(model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(ModelFixture, ReportsFieldTypesThroughItsRole) {
    using G = korva::grid::FieldType;
    const int role = DatasetModel::FieldTypeRole;
    // The role answers both on a header and on a cell, so a view can learn a column's type even
    // when there are no rows.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, role).toInt(), static_cast<int>(G::DateTime));
    EXPECT_EQ(model.index(0, 2).data(role).toInt(), static_cast<int>(G::BCD));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, role).toInt(), static_cast<int>(G::String));
}

TEST_F(ModelFixture, FollowsInsertsDeletesEditsAndReopens) {
    // Keeps the signals in the order they arrive. The comparisons below are exact, so one signal
    // more or less, or a different order, fails the test.
    std::vector<std::string> heard;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int a, int) { heard.push_back("inserted " + std::to_string(a)); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int a, int) { heard.push_back("removed " + std::to_string(a)); });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex&) {
        heard.push_back("changed " + std::to_string(a.row()));
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { heard.push_back("reset"); });
    QObject::connect(&model, &DatasetModel::currentRowChanged,
                     [&](int r) { heard.push_back("current " + std::to_string(r)); });

    q.SetRecNo(2);
    EXPECT_EQ(heard.back(), "current 1");
    q.Insert();  // before row 1, shown while being inserted
    EXPECT_EQ(model.rowCount(), 4);
    // The row can be read through the model while it is still being inserted, before Post.
    q.FieldByName("ID").SetValue(9);
    EXPECT_EQ(model.index(1, 0).data().toString(), "9");
    q.Post();
    EXPECT_EQ(heard, (std::vector<std::string>{"current 1", "inserted 1", "current 1", "changed 1", "changed 1",
                                               "changed 1"}));
    heard.clear();
    q.Edit();
    q.FieldByName("OBS").SetValue("editado");
    EXPECT_EQ(model.index(1, 3).data().toString(), "editado");
    // Cancel must bring back the value from before Edit. The new row never got an OBS, so the cell
    // is empty again.
    q.Cancel();
    EXPECT_EQ(model.index(1, 3).data().toString(), "");
    q.Delete();
    EXPECT_EQ(model.rowCount(), 3);
    // The deleted row was the inserted one with ID 9, so the row with ID 2 moves back up to row 1.
    EXPECT_EQ(model.index(1, 0).data().toString(), "2");
    q.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    // The new query has two columns where the old one had four, so views need a full reset; row
    // signals alone could not tell them about the new columns.
    q.SQL().setText("SELECT ID, OBS FROM KORVA_FIN.TITULO WHERE ID > 1");
    q.Open();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"changed 1", "changed 1", "removed 1", "current 1", "reset", "reset",
                                               "current 0"}));
}

TEST_F(ModelFixture, ViewEditsAndMovesReachTheDataset) {
    model.setCurrentRow(2);
    EXPECT_EQ(q.RecNo(), 3);
    // The current row is 2 but the edit is for row 0. The model has to move the dataset there and
    // put it in edit state before it sets the field.
    EXPECT_TRUE(model.setData(model.index(0, 3), QString("pela grade")));
    EXPECT_EQ(q.State(), DatasetState::Edit);
    EXPECT_EQ(q.RecNo(), 1);
    model.setCurrentRow(1);  // moving on posts, as a data grid does
    EXPECT_EQ(q.State(), DatasetState::Browse);
    EXPECT_EQ(q.valueAt(0, 3), Value("pela grade"));
    EXPECT_TRUE(q.UpdatesPending());

    QString error;
    QObject::connect(&model, &DatasetModel::failed, [&](const QString& m) { error = m; });
    // Read-only has to hold in both places: the flag keeps a view from opening an editor, and
    // setData must refuse a direct call.
    q.FieldByName("VALOR").SetReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 2), 5.0));
    // An exception thrown by a dataset hook must not escape through the model into Qt. It is
    // expected as the failed signal with the same message, and the dataset stays on its row.
    q.BeforeScroll = [](Dataset&) { throw DatasetError("não sai daqui"); };
    model.setCurrentRow(0);
    EXPECT_EQ(error, "não sai daqui");
    EXPECT_EQ(q.RecNo(), 2);
}

// The grid shows the model without changes: columns by field name, display
// formats, hidden columns and a footer sum over the rows.
TEST_F(ModelFixture, FitsTheGrid) {
    korva::grid::Grid grid;
    grid.addColumn({.caption = "Vencimento", .field = "VENCIMENTO", .type = korva::grid::FieldType::DateTime});
    // The field has no display format of its own here, so the thousands dot and two decimals come
    // from the column's settings.
    grid.addColumn({.caption = "Valor",
                    .field = "VALOR",
                    .type = korva::grid::FieldType::BCD,
                    .displayFormat = ",0.00",
                    .footer = korva::grid::Summary::Sum,
                    .footerFormat = ",0.00"});
    grid.addColumn({.caption = "Id", .field = "ID", .visible = false});
    grid.setModel(&model);
    const QAbstractItemModel* shown = grid.view()->model();
    EXPECT_EQ(shown->index(0, model.columnOf("VALOR")).data().toString(), "1.234,50");
    EXPECT_EQ(shown->index(0, model.columnOf("VENCIMENTO")).data().toString(), "05/01/2024");
    EXPECT_TRUE(grid.view()->isColumnHidden(model.columnOf("ID")));
    // OBS was never added as a column, and the grid must hide it just as it hides ID, which was
    // added as not visible.
    EXPECT_TRUE(grid.view()->isColumnHidden(model.columnOf("OBS")));
    // The index counts grid columns, so 1 is VALOR. The sum is 1234.50 - 98765.43 + 0.50 =
    // -97530.43.
    EXPECT_EQ(grid.footerText(1), "-97.530,43");
    q.Append();
    q.FieldByName("VALOR").SetValue(30.43);
    q.Post();
    // The footer follows the posted row: -97530.43 + 30.43 = -97500.00.
    EXPECT_EQ(grid.footerText(1), "-97.500,00");

    // The current row is linked in both directions, and each is then tried once: First() moves the
    // grid, and the grid's setCurrentRow moves the dataset.
    QObject::connect(&model, &DatasetModel::currentRowChanged, &grid, &korva::grid::Grid::setCurrentRow);
    QObject::connect(&grid, &korva::grid::Grid::currentRowChanged, &model, &DatasetModel::setCurrentRow);
    q.First();
    EXPECT_EQ(grid.currentRow(), 0);
    grid.setCurrentRow(2);
    EXPECT_EQ(q.RecNo(), 3);
}

TEST_F(ModelFixture, ReportsReadTheDatasetRowByRowAndLeaveItWhereItWas) {
    q.FieldByName("VALOR").SetDisplayFormat(",0.00");
    q.SetRecNo(2);
    int scrolls = 0;
    q.AfterScroll = [&](Dataset&) { ++scrolls; };
    std::vector<DataEvent::Kind> heard;
    q.addListener([&](const DataEvent& e) { heard.push_back(e.kind); });
    {
        // The inner block sets the lifetime of the reader. The checks after it rely on its end to
        // put the dataset back on record 2 and let the listeners hear events again.
        korva::report::DatasetRowSource rows(q);
        ASSERT_EQ(rows.rowCount(), 3);
        QStringList texts;
        for (int r = 0; r < rows.rowCount(); ++r) {
            rows.seek(r);
            // The field is asked for in small letters and must still be found. The text uses the
            // format set on the dataset's field.
            texts << rows.displayText("valor");
        }
        EXPECT_EQ(texts, (QStringList{"1.234,50", "-98.765,43", "0,50"}));
        rows.seek(0);
        EXPECT_EQ(rows.value("VENCIMENTO").toDateTime().date(), QDate(2024, 1, 5));
        // An unknown field name gives an invalid QVariant and not an exception.
        EXPECT_FALSE(rows.value("NADA").isValid());
        EXPECT_TRUE(heard.empty());  // controls stay quiet while the report reads
    }
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_GT(scrolls, 0);  // band hooks reading the dataset see each row
    EXPECT_FALSE(heard.empty());
}

}  // namespace
