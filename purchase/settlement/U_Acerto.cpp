/*
 * Shows one order's settlements in a modal grid and passes the current row to a detail window.
 * AbreAcertosOrdem stores the order id before the window runs, because the main query reads it
 * when it opens. The grid moves the dataset's current row, and the detail window reads that same
 * dataset instead of receiving a copy, so the two must stay in step. The column helper is also
 * used by the detail window's own grid.
 */
#include "purchase/settlement/U_Acerto.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "db/DatasetModel.h"
#include "frame/Guarda.h"
#include "grid/Grid.h"
#include "purchase/settlement/RegrasAcerto.h"
#include "purchase/settlement/U_AcertoDetalhe.h"

namespace korva::purchase {

using korva::db::Value;

// The field name doubles as the column name. Widths are minimums: a column asked for at 60 whose
// caption measures 70 pixels gets 70 + 16 = 86, while one asked for at 200 stays at 200. The
// grid's font is measured here, so a font set later does not change the widths.
void AdicionaColunas(korva::grid::Grid* grade, std::initializer_list<ColunaGrade> colunas) {
    for (const ColunaGrade& c : colunas) {
        korva::grid::Column col;
        col.name = QString::fromUtf8(c.campo);
        col.field = QString::fromUtf8(c.campo);
        col.caption = QString::fromUtf8(c.titulo);
        // Never narrower than its caption.
        col.width = std::max(c.largura, grade->fontMetrics().horizontalAdvance(col.caption) + 16);
        col.displayFormat = c.formato;
        grade->addColumn(col);
    }
}

TF_Acerto::TF_Acerto(QWidget* parent) : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_Acerto"));
    setWindowTitle(QStringLiteral("Acerto"));
    setModal(true);
    resize(1000, 480);
    B_Novo->hide();
    Novo1->setVisible(false);
    B_Exclui->hide();
    Exclui1->setVisible(false);
    B_Pesquisa_Principal->hide();

    MainTable->SQL().setText(SqlAcertos().toStdString());
    // The id is read when the query opens, not when this handler is set, so FIdOrdemCompraGado may
    // be filled in after construction but must be filled in before the open.
    MainTable->BeforeOpen = [this](korva::db::Dataset& d) {
        d.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(Value(FIdOrdemCompraGado));
    };
    // The header is shown, not stored: its save only confirms the row.
    UPD_MainTable.ModifySQL().setText(
        "update /*PRG# 3362*/ KORVA_PEC.ACERTO set ID_ACERTO = :OLD_ID_ACERTO where ID_ACERTO = :OLD_ID_ACERTO");
    Q_Parametros.setObjectName(QStringLiteral("Q_Parametros"));
    Q_Parametros.SetDatabaseName("Data_Base");
    Q_Parametros.SQL().setText("SELECT /*PRG# 3362*/ * FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");

    auto* coluna = new QVBoxLayout(areaCliente());
    coluna->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new korva::grid::Grid(areaCliente());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DS_MainTable->setReadOnly(true);
    DBGrid1->setModel(DS_MainTable);
    const QString moeda = QStringLiteral("##,###,##0.00");
    AdicionaColunas(DBGrid1, {{"ID_ACERTO", "Acerto", 60},
                              {"DATA", "Data", 80},
                              {"PROPRIETARIO", "Proprietário", 200},
                              {"DESCRICAO", "Propriedade", 160},
                              {"NOTA_ENTRADA", "Nota Entrada", 80},
                              {"NFP", "NFP", 120},
                              {"VALOR_BRUTO", "Valor Bruto", 100, moeda},
                              {"VALOR_FUNRURAL", "Funrural", 90, moeda},
                              {"VALOR_ADIANTAMENTO", "Adiantamentos", 100, moeda},
                              {"Valor Total", "Valor Total", 100, moeda},
                              {"USUARIO", "Usuário", 80}});
    Grid = DBGrid1;
    coluna->addWidget(DBGrid1);
    // Without this link the dataset would not follow the selection, and B_AlteraClick would open
    // the detail window on another settlement.
    connect(DBGrid1, &korva::grid::Grid::currentRowChanged, DS_MainTable, &korva::db::DatasetModel::setCurrentRow);
    connect(DBGrid1, &korva::grid::Grid::titleClicked, this,
            [this](int c) { korva::frame::Protegido([this, c] { CliqueTitulo(DBGrid1, c); })(); });
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this,
            korva::frame::Protegido([this] { B_AlteraClick(); }));

    // This window is the Qt parent, so it deletes the detail window. The first argument is kept
    // there as a reference through which MainTable is read.
    F_AcertoDetalhe = new TF_AcertoDetalhe(*this, this);
}

TF_Acerto::~TF_Acerto() = default;

// The company comes from the first settlement, hence the move to the first row before the
// parameter is set. An empty list passes a null company, and the query still opens, with no row
// since null equals nothing in SQL.
void TF_Acerto::FormShow() {
    TF_EntryGrid5::FormShow();
    Q_Parametros.Close();
    MainTable->First();
    Q_Parametros.ParamByName("EMPRESA").SetValue(MainTable->IsEmpty() ? Value()
                                                                      : MainTable->FieldByName("Empresa").Value());
    Q_Parametros.Open();
}

void TF_Acerto::MainTableAfterOpen() {
    TF_EntryGrid5::MainTableAfterOpen();
    for (const char* campo : {"VALOR_BRUTO", "ICMS_ORIGEM", "VALOR_ADIANTAMENTO", "VALOR_FUNRURAL", "VALOR_LIQUIDO",
                              "VALOR_DESPESAS", "Valor Total", "VALOR_IRRF", "VALOR_CSLL"})
        MainTable->FieldByName(campo).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    MainTable->FieldByName("ALIQUOTA_FUNRURAL").SetDisplayFormat(QStringLiteral("##,###,##0.0000"));
}

// The detail window reads its fields from the current row, so a closed or empty list must stop
// here.
void TF_Acerto::B_AlteraClick() {
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    F_AcertoDetalhe->AlteraRegistro(*MainTable);
}

// The window lives on the stack and exec blocks until it closes, so the id has to be assigned
// between the two.
void AbreAcertosOrdem(QWidget* dono, double idOrdemCompraGado) {
    TF_Acerto F_Acerto(dono);
    F_Acerto.FIdOrdemCompraGado = idOrdemCompraGado;
    F_Acerto.exec();
}

}  // namespace korva::purchase
