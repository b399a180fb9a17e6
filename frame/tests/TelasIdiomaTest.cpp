// A register as a user meets it in each language: the tool bar's captions
// translated, each button with its icon beside the caption, amounts and codes
// right-aligned in the grid, and Qt's own buttons in the same language. With
// KORVA_TELAS set to a folder each window is saved there as a PNG.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatasetModel.h"
#include "forms/C_EntryGrid5.h"
#include "forms/tests/BasesTeste.h"
#include "frame/U_Datamodule_Library.h"
#include "grid/Grid.h"

namespace korva::frame {
namespace {

// A small register built in code: the main table supplies the rows, and the grid shows them
// through DS_MainTable inside the client area.
class RegistroLotes : public TF_EntryGrid5 {
public:
    RegistroLotes() {
        setWindowTitle(QStringLiteral("Cadastro de Lotes"));
        MainTable->SQL().add("SELECT ID, NOME, VALOR FROM KORVA.T_BASE ORDER BY ID");
        Grid = new korva::grid::Grid(areaCliente());
        Grid->setObjectName("DBGrid1");
        Grid->setModel(DS_MainTable);
        for (const char* campo : {"ID", "NOME", "VALOR"}) {
            korva::grid::Column c;
            c.field = campo;
            c.caption = campo;
            c.width = 120;
            // Only the amount has a display format. The test expects its first row as "10,00",
            // with a decimal comma in all three languages.
            if (QLatin1String(campo) == QLatin1String("VALOR")) c.displayFormat = "#,0.00";
            Grid->addColumn(c);
        }
        (new QVBoxLayout(areaCliente()))->addWidget(Grid);
        resize(720, 300);
    }
};

class TelasIdioma : public teste::BasesTeste {};

// The language is set before the window is built, and both are made anew in each round. The window
// is declared after the dispatcher, so it is destroyed first and never outlives it.
TEST_F(TelasIdioma, RegisterToolBarGridAndStandardButtonsFollowTheLanguage) {
    const struct {
        int idioma;
        QString novo, sair, cancelar;
    } casos[] = {
        {1, "&Novo", "&Sair", "Cancelar"}, {2, "&Nuevo", "&Salir", "Cancelar"}, {3, "&New", "E&xit", "Cancel"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.idioma);
        LanguageDispatcher idioma;
        idioma.setActiveLanguage(c.idioma);
        RegistroLotes r;
        r.show();
        QApplication::processEvents();
        // An assertion that stops the test, since the cell checks below read row 0 of the model.
        ASSERT_EQ(r.MainTable->RecordCount(), 2);

        EXPECT_EQ(r.B_Novo->text(), c.novo);
        EXPECT_EQ(r.B_Sair->text(), c.sair);
        for (QToolButton* b : {r.B_Novo, r.B_Altera, r.B_Exclui, r.B_Filtro, r.B_Print, r.B_Sair}) {
            EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
            EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << b->objectName().toStdString();
        }
        const QAbstractItemModel* m = r.Grid->view()->model();
        auto alinhamento = [&](int coluna) {
            // The mask drops the vertical part of the alignment, so that a cell that is also
            // centred vertically still compares equal to plain left or right.
            return m->index(0, coluna).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
        };
        EXPECT_EQ(alinhamento(0), Qt::AlignRight);  // ID
        EXPECT_EQ(alinhamento(1), Qt::AlignLeft);   // NOME
        EXPECT_EQ(alinhamento(2), Qt::AlignRight);  // VALOR
        EXPECT_EQ(m->index(0, 2).data().toString(), "10,00");

        QMessageBox caixa;
        caixa.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
        // Portuguese and Spanish share "Cancelar", so it is the third round, with "Cancel", that
        // shows Qt's own buttons changing language.
        EXPECT_EQ(caixa.button(QMessageBox::Cancel)->text(), c.cancelar);

        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        // The language number goes into the file name, so language 2 gives registro-2.png and the
        // rounds do not overwrite one another.
        if (!pasta.isEmpty()) r.grab().save(QDir(pasta).filePath(QString("registro-%1.png").arg(c.idioma)));
    }
}

}  // namespace
}  // namespace korva::frame
