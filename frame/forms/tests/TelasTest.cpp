// The base forms as a user sees them: a query window, a register and a record
// editor built as descendants build them, shown and checked for a caption, a
// tool bar whose buttons all show their text side by side, and client
// controls inside the window. With KORVA_TELAS set to a folder, each window
// is also saved there as a PNG to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QLayout>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatasetModel.h"
#include "forms/C_Consult_Form5.h"
#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/tests/BasesTeste.h"
#include "grid/Grid.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

using namespace korva::frame;
using korva::widgets::DatasetFieldBinding;
using korva::widgets::DBEdit;

namespace {

// The grid belongs to pai. Fixed columns are added in code, so the test can later check that NOME,
// at index 1, kept its width of 180.
korva::grid::Grid* gradeDe(QWidget* pai, QAbstractItemModel* modelo) {
    auto* g = new korva::grid::Grid(pai);
    g->setObjectName("DBGrid1");
    g->setModel(modelo);
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {{"ID", "Código", 60}, {"NOME", "Nome", 180}, {"VALOR", "Valor", 90}};
    for (const auto& c : colunas) {
        korva::grid::Column col;
        col.field = c.campo;
        // The captions hold accented letters, hence the UTF-8 conversion.
        col.caption = QString::fromUtf8(c.titulo);
        col.width = c.largura;
        g->addColumn(col);
    }
    return g;
}

class ConsultaDemo : public TF_Consult_Form5 {
public:
    // The dataset is only referenced, so it must outlive the window; the model over it is a child
    // of the window.
    explicit ConsultaDemo(korva::db::Dataset& q) {
        setWindowTitle(QStringLiteral("Consulta de Lotes"));
        auto* l = new QVBoxLayout(areaCliente());
        auto* g = gradeDe(areaCliente(), new korva::db::DatasetModel(&q, this));
        LigaCliqueTitulo(g);
        l->addWidget(g);
        resize(560, 320);
    }
};

class RegistroDemo : public TF_EntryGrid5 {
public:
    RegistroDemo() {
        setWindowTitle(QStringLiteral("Cadastro de Lotes"));
        // Only the SQL is set here. The test reads two rows after the window is shown, so opening
        // is left to the base form.
        MainTable->SQL().add("SELECT ID, NOME, VALOR FROM KORVA.T_BASE");
        auto* l = new QVBoxLayout(areaCliente());
        // Stored in the inherited member, through which the test later reads the column widths.
        Grid = gradeDe(areaCliente(), DS_MainTable);
        l->addWidget(Grid);
        resize(640, 320);
    }
};

class EditorDemo : public TF_DetailGrid5 {
public:
    explicit EditorDemo(korva::db::Dataset& q) {
        setWindowTitle(QStringLiteral("Lote"));
        auto* l = new QFormLayout(areaCliente());
        for (const char* campo : {"ID", "NOME", "VALOR"}) {
            auto* e = new DBEdit(areaCliente());
            // Gives names such as DBEdit_NOME, which identify the control in a failure message.
            e->setObjectName(QStringLiteral("DBEdit_") + campo);
            e->setBinding(new DatasetFieldBinding(q, campo));
            l->addRow(QString::fromLatin1(campo), e);
        }
        resize(420, 200);
    }
};

class Telas : public teste::BasesTeste {
protected:
    // Shows the window and checks what a user would see at once.
    void confere(FormularioBase& janela, const char* arquivo) {
        janela.show();
        // Lets pending layout and show events run, so the geometry read below is final.
        QApplication::processEvents();
        // Adds the file name to each failure, telling which of the three windows was being
        // checked.
        SCOPED_TRACE(arquivo);
        EXPECT_FALSE(janela.windowTitle().isEmpty());
        // The base form's default title is "<Inserir um Título>", so a leading '<' means the
        // caption was not set.
        EXPECT_FALSE(janela.windowTitle().startsWith('<'));
        // Gathers the visible widgets in layout order; hidden buttons are left out so that
        // neighbours can be compared in pairs.
        QList<QWidget*> barra;
        for (int i = 0; i < janela.ToolBar1->layout()->count(); ++i)
            if (QWidget* w = janela.ToolBar1->layout()->itemAt(i)->widget(); w && w->isVisible()) barra << w;
        ASSERT_FALSE(barra.isEmpty());
        for (int i = 0; i < barra.size(); ++i) {
            const QRect r = barra[i]->geometry();
            EXPECT_TRUE(janela.ToolBar1->rect().contains(r)) << barra[i]->objectName().toStdString();
            if (auto* b = qobject_cast<QToolButton*>(barra[i])) {
                EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
                EXPECT_GE(r.width(), b->sizeHint().width()) << b->objectName().toStdString();  // text not cut
            }
            if (i > 0) {
                // right() is the last pixel inside a rectangle: a button at 0 with width 50 ends
                // at 49, and the next may start at 50.
                EXPECT_LE(barra[i - 1]->geometry().right(), r.left()) << barra[i]->objectName().toStdString();
            }
        }
        // Brings the client area's corner into window coordinates before it is compared with the
        // tool bar panel's lower edge.
        const QRect cliente(janela.areaCliente()->mapTo(&janela, QPoint(0, 0)), janela.areaCliente()->size());
        EXPECT_GE(cliente.top(), janela.Panel_ToolBar->geometry().bottom());
        // Direct children only, because a deeper widget's geometry is relative to its own parent
        // and could not be compared with this rectangle.
        for (QWidget* w : janela.areaCliente()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->isVisible()) {
                EXPECT_TRUE(janela.areaCliente()->rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        }
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        if (!pasta.isEmpty()) janela.grab().save(QDir(pasta).filePath(arquivo));
    }
};

TEST_F(Telas, QueryRegisterAndEditorShowTheirToolBarsAndControls) {
    q.SQL().setText("SELECT ID, NOME, VALOR FROM KORVA.T_BASE");
    // Opened before the windows are built, since the query window and the editor both read this
    // same dataset.
    q.Open();
    ConsultaDemo consulta(q);
    confere(consulta, "consulta.png");
    RegistroDemo registro;
    confere(registro, "registro.png");
    EXPECT_EQ(registro.MainTable->RecordCount(), 2);
    // The register's query opens after its grid was laid out: the layout holds.
    EXPECT_EQ(registro.Grid->view()->columnWidth(1), 180);
    EXPECT_EQ(registro.Grid->view()->horizontalHeader()->logicalIndex(0), 0);
    EditorDemo editor(q);
    confere(editor, "editor.png");
}

}  // namespace
