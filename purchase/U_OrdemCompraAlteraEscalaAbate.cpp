/*
 * Runs the window that lists the slaughter lots of one day for one company and production line,
 * and lets the user add, delete and reorder them. The current row of Q_Empresa supplies company
 * and line and cxDataAbate supplies the day; B_LocalizaClick binds these to the queries, reloads
 * the list and totals and sets the buttons. FormShow must come first, since it takes line and date
 * from the purchase order in registro_ and the lot detail in lotes_, then locks both. Inserts and
 * deletes pass through MainTable and the statements in UPD_MainTable, while a move runs a database
 * procedure and reopens the list.
 */
#include "purchase/U_OrdemCompraAlteraEscalaAbate.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "frame/Guarda.h"
#include "grid/Grid.h"
#include "purchase/RegrasEscala.h"
#include "purchase/U_OrdemCompra.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::Value;

namespace {

// The lots of the day, the company and the line (any line for 0).
const char* const kDiaEmpresaLinha =
    " WHERE TRUNC(L.DATA) = TRUNC(:DATA_ABATE) AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND (:ID_LINHA_PRODUCAO = 0 OR O.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)";

// Heads of the order's received items in the lot's pens, for the species that `condicao` picks.
std::string cabecas(const char* condicao, const char* nome) {
    // Builds a correlated subquery that relies on the aliases L (lot) of the enclosing query. The
    // join back to the order keeps out pen rows whose receipt belongs to another order. SUM gives
    // NULL, not 0, when no row matches, so callers that add or total the result wrap it in NVL.
    // The text starts with seven blanks, which consultaLotes counts on.
    return std::string(
               "       (SELECT SUM(LC.QUANTIDADE) FROM KORVA_PEC.LOTE_ABATE_CURRAL LC\n"
               "          JOIN KORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = "
               "LC.ID_ITEM_RECEBIMENTO_GADO\n"
               "          JOIN KORVA_PEC.RECEBIMENTO_GADO R ON R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO\n"
               "          JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n"
               "         WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND R.ID_ORDEM_COMPRA_GADO = "
               "L.ID_ORDEM_COMPRA_GADO AND ") +
           condicao + ") " + nome;
}

// Builds the list's query: the inner SELECT gives one row per lot with its head counts by kind,
// the outer one adds the day's totals. The day, company and line filter is kDiaEmpresaLinha, the
// same text Q_Total and Q_Sequencia use, so the list, the labels and the next sequence number
// cover the same lots.
std::string consultaLotes() {
    // SUM with an empty OVER () repeats the total on every row, so a total can be read from
    // whichever row is current. Lots planned at 30 and 20 heads both carry
    // QUANTIDADE_PREVISTA_TOTAL 50. QUANTIDADE_PREVISTA itself is the heads in the pens, or the
    // order's item quantities while the lot has none: pens of 12 and 8 give 20, no pens and an
    // order for 30 give 30. The substr(7) drops the leading blanks so the subquery can sit inside
    // NVL.
    std::string s =
        "SELECT /*PRG# 3359*/ X.*,\n"
        "       SUM(NVL(X.QUANTIDADE_BOI, 0) + NVL(X.QUANTIDADE_VACA, 0) + NVL(X.QUANTIDADE_TOURO, 0)) OVER () "
        "QUANTIDADE_TOTAL,\n"
        "       SUM(NVL(X.QUANTIDADE_TOURO, 0)) OVER () QUANTIDADE_TOURO_TOTAL,\n"
        "       SUM(NVL(X.QUANTIDADE_OVINOS, 0)) OVER () QUANTIDADE_OVINOS_TOTAL,\n"
        "       SUM(NVL(X.QUANTIDADE_BOI, 0)) OVER () QUANTIDADE_BOI_TOTAL,\n"
        "       SUM(NVL(X.QUANTIDADE_VACA, 0)) OVER () QUANTIDADE_VACA_TOTAL,\n"
        "       SUM(NVL(X.QUANTIDADE_PREVISTA, 0)) OVER () QUANTIDADE_PREVISTA_TOTAL\n"
        "  FROM (\n"
        "SELECT L.DATA, L.ID_ORDEM_COMPRA_GADO, L.ID_LOTE_ABATE, L.SEQUENCIA, L.NUMERO_LOTE, L.SITUACAO "
        "SITUACAO_LOTE,\n"
        "       L.DATA_INICIO, L.DATA_FIM, L.RASTREADO,\n"
        "       SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.CURRAIS(L.ID_LOTE_ABATE), 1, 40) CURRAL,\n"
        "       SUBSTR(NVL(KORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE(L.ID_LOTE_ABATE),\n"
        "                  NVL(KORVA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL(O.ID_ORDEM_COMPRA_GADO), PR.DESCRICAO)), 1, "
        "200) PROCEDENCIA,\n"
        "       CASE WHEN O.ID_ENTIDADE_PROPRIETARIO IS NULL THEN ASS.NOME\n"
        "            ELSE NVL(KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE(L.ID_LOTE_ABATE),\n"
        "                     NVL(KORVA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA(O.ID_ORDEM_COMPRA_GADO), PRO.NOME)) END "
        "PECUARISTA,\n"
        "       SUBSTR(KORVA_PEC.PKG_ESPECIE_GADO.ESPECIE_GADO(O.ID_ORDEM_COMPRA_GADO, NULL, L.ID_LOTE_ABATE), 1, 200) "
        "ESPECIE,\n" +
        cabecas("1 = 1", "QUANTIDADE") + ",\n" + "       NVL(" + cabecas("1 = 1", "").substr(7) +
        ",\n"
        "           (SELECT SUM(IT.QUANTIDADE) FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO IT\n"
        "             WHERE IT.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)) QUANTIDADE_PREVISTA,\n"
        "       SUBSTR(L.OBSERVACOES, 1, 200) OBSERVACOES,\n" +
        cabecas("E.DESCRICAO LIKE 'TOURO'", "QUANTIDADE_TOURO") + ",\n" +
        cabecas("E.DESCRICAO LIKE 'OVINOS'", "QUANTIDADE_OVINOS") + ",\n" +
        cabecas("E.SEXO = 'M' AND E.DESCRICAO NOT LIKE 'TOURO' AND E.DESCRICAO NOT LIKE 'OVINOS'", "QUANTIDADE_BOI") +
        ",\n" + cabecas("E.SEXO = 'F'", "QUANTIDADE_VACA") +
        ",\n"
        "       NVL(SUBSTR(O.OBSERVACAO_RECEBIMENTO, 1, 250),\n"
        "           SUBSTR(KORVA_PEC.PKG_LOTE_ABATE.OBSERVACAO_CURRAIS(L.ID_LOTE_ABATE), 1, 70)) "
        "OBSERVACAO_RECEBIMENTO,\n"
        "       DECODE(L.RASTREADO, 0, 'Não', 1, 'Sim') LOTE_RASTREAO,\n"
        "       PR.DESCRICAO PROPRIEDADE_RURAL\n"
        "  FROM KORVA_PEC.LOTE_ABATE L\n"
        "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = O.ID_ENTIDADE_ACESSOR\n"
        "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE PRO ON PRO.ID_ENTIDADE = O.ID_ENTIDADE_PROPRIETARIO\n" +
        kDiaEmpresaLinha +
        "\n) X\n"
        " ORDER BY X.SEQUENCIA, X.NUMERO_LOTE";
    return s;
}

}  // namespace

// The window falls back to the register as parent when no owner is given, and to the member
// semDetalhe_ when no lot detail is given. lotes_ is therefore never null and the methods call it
// without a check; registro_ has no such fallback and must be a live register, since FormShow
// reads its MainTable.
TF_OrdemCompraAlteraEscalaAbate::TF_OrdemCompraAlteraEscalaAbate(TF_OrdemCompra* registro, LotesDetalhe* lotes,
                                                                 QWidget* owner)
    : TF_EntryGrid5(owner ? owner : registro), registro_(registro), lotes_(lotes ? lotes : &semDetalhe_) {
    setObjectName("F_OrdemCompraAlteraEscalaAbate");
    setModal(true);
    resize(1000, 560);
    B_Altera->hide();
    B_Print->hide();
    B_Pesquisa_Principal->hide();

    auto* area = areaCliente();
    auto* coluna = new QVBoxLayout(area);
    coluna->setContentsMargins(0, 0, 0, 0);
    auto* topo = new korva::widgets::Panel(area);
    topo->setObjectName("Panel1");
    auto* t = new QHBoxLayout(topo);
    t->setContentsMargins(8, 6, 8, 6);
    DBLookupComboBox1 = new korva::widgets::ComboBoxBase(topo);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    DBLookupComboBox1->setMinimumWidth(260);
    cxDataAbate = new korva::widgets::CxDateEdit(topo);
    cxDataAbate->setObjectName("cxDataAbate");
    cxDataAbate->setMaximumWidth(110);
    t->addWidget(new korva::widgets::Label(QStringLiteral("Linha Produção"), topo));
    t->addWidget(DBLookupComboBox1);
    t->addSpacing(16);
    t->addWidget(new korva::widgets::Label(QStringLiteral("Data do Abate"), topo));
    t->addWidget(cxDataAbate);
    t->addStretch(1);
    coluna->addWidget(topo);

    auto* meio = new QHBoxLayout;
    DBGrid1 = new korva::grid::Grid(area);
    DBGrid1->setObjectName("DBGrid1");
    // The grid only displays. Lots are changed through the buttons, which work on MainTable or
    // call the database, so no cell edit can bypass the checks made there.
    DS_MainTable->setReadOnly(true);
    DBGrid1->setModel(DS_MainTable);
    struct Col {
        const char* campo;
        const char* titulo;
        int largura;
    };
    // Field names double as column names. The order of this list matters to the cell painter
    // below, which picks columns by position and not by name.
    for (const Col& c : {Col{"SEQUENCIA", "Sequência", 75}, Col{"NUMERO_LOTE", "Lote", 60}, Col{"CURRAL", "Curral", 90},
                         Col{"ID_ORDEM_COMPRA_GADO", "O. Compra", 80}, Col{"PECUARISTA", "Pecuarista", 200},
                         Col{"OBSERVACAO_RECEBIMENTO", "Observação", 150}, Col{"ESPECIE", "Espécie", 120},
                         Col{"QUANTIDADE_PREVISTA", "Qtd. Prevista", 90}, Col{"QUANTIDADE", "Quantidade", 90}}) {
        korva::grid::Column col;
        col.name = QString::fromLatin1(c.campo);
        col.field = QString::fromLatin1(c.campo);
        col.caption = QString::fromUtf8(c.titulo);
        col.width = c.largura;
        if (std::string_view(c.campo) == "QUANTIDADE") col.displayFormat = QStringLiteral("##,###,##0");
        DBGrid1->addColumn(col);
    }
    // Applies to the first two columns, sequence and lot number: both are bold, and the sequence
    // is also red. Reordering the column list would move this emphasis to other fields.
    DBGrid1->setCellPainter([](int, int column, QStyleOptionViewItem& o) {
        if (column > 1) return;
        o.font.setBold(true);
        if (column == 0) o.palette.setColor(QPalette::Text, Qt::red);
    });
    Grid = DBGrid1;
    meio->addWidget(DBGrid1, 1);
    auto* direita = new QVBoxLayout;
    SpeedButton3 = new korva::widgets::SpeedButton(area);
    SpeedButton3->setObjectName("SpeedButton3");
    SpeedButton3->setArrowType(Qt::UpArrow);
    SpeedButton3->setToolTip(QStringLiteral("Adianta Ordem de Abate do Lote Selecinado"));
    SpeedButton1 = new korva::widgets::SpeedButton(area);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setArrowType(Qt::DownArrow);
    SpeedButton1->setToolTip(QStringLiteral("Retarda a Sequência de Abate do Lote Selecionado"));
    for (QToolButton* b : {SpeedButton3, SpeedButton1}) b->setMinimumSize(32, 48);
    direita->addStretch(1);
    direita->addWidget(SpeedButton3);
    direita->addWidget(SpeedButton1);
    direita->addStretch(1);
    meio->addLayout(direita);
    coluna->addLayout(meio, 1);

    auto* base = new korva::widgets::Panel(area);
    base->setObjectName("Panel3");
    auto* b = new QHBoxLayout(base);
    b->setContentsMargins(8, 4, 8, 4);
    auto rotulo = [&](const char* nome) {
        auto* l = new korva::widgets::Label(QString(), base);
        l->setObjectName(QString::fromLatin1(nome));
        l->setMinimumWidth(130);
        b->addWidget(l);
        b->addSpacing(18);
        return l;
    };
    lblTotalBoi = rotulo("lblTotalBoi");
    lblTotalVaca = rotulo("lblTotalVaca");
    lblTotalGeral = rotulo("lblTotalGeral");
    lblTotalPrevisto = rotulo("lblTotalPrevisto");
    b->addStretch(1);
    coluna->addWidget(base);

    // The text is set before the parameters further down, because ParamByName addresses the names
    // that occur in it.
    MainTable->SQL().setText(consultaLotes());
    // Only these four columns of a new lot are stored. The other values that MainTableAfterInsert
    // puts in the row, PECUARISTA and RASTREADO, exist in the dataset alone until the list is read
    // again. No update statement is given here, as the sequence is changed by the procedures
    // moveLote calls.
    UPD_MainTable.InsertSQL().setText(
        "insert into /*PRG# 3359*/ KORVA_PEC.LOTE_ABATE\n"
        "  (ID_LOTE_ABATE, SEQUENCIA, DATA, ID_ORDEM_COMPRA_GADO)\n"
        "values\n"
        "  (:ID_LOTE_ABATE, :SEQUENCIA, :DATA, :ID_ORDEM_COMPRA_GADO)");
    UPD_MainTable.DeleteSQL().setText(
        "delete from /*PRG# 3359*/ KORVA_PEC.LOTE_ABATE\n"
        " where ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE");
    // With a null day the comparison in the WHERE clause is never true in Oracle, so the query
    // returns no lots until B_LocalizaClick binds a real date. Zero for the line means any line;
    // zero for the company has no such meaning and is compared as it stands.
    MainTable->ParamByName("DATA_ABATE").SetValue(Value());
    MainTable->ParamByName("CODIGO_EMPRESA").SetValue(0);
    MainTable->ParamByName("ID_LINHA_PRODUCAO").SetValue(0);
    // Fills the keys and defaults as soon as Insert creates the row, so they are in place before
    // Grava posts it.
    MainTable->AfterInsert = [this](Dataset&) { MainTableAfterInsert(); };

    // Active lines of process type M in the companies the user has permission for. Lines of the
    // session's own company get campo_ordem 1 and come first, which makes the first record a
    // sensible fallback when the order's line is not found.
    Q_Empresa =
        NovaConsultaEscala(this, "Q_Empresa",
                           "select /*PRG# 3359*/ l.id_linha_producao, l.codigo_empresa, l.descricao,\n"
                           "       case when l.codigo_empresa = KORVA.PKG_KORVA.Get_Empresa then 1 else 2 end "
                           "campo_ordem\n"
                           "  from korva_pcp.linha_producao l\n"
                           "  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa\n"
                           " where l.Ativa = 1 and l.tipo_processo = 'M' and KORVA.PERMISSAO_EMPRESA(l.codigo_empresa) "
                           "= 1\n"
                           " order by campo_ordem, l.descricao");
    // TOTAL_BOI counts all male heads, including the TOURO ones that the list query keeps apart
    // from QUANTIDADE_BOI, so the two figures can differ. Only heads already allocated to pens
    // count, because of the inner join to LOTE_ABATE_CURRAL.
    Q_Total = NovaConsultaEscala(
        this, "Q_Total",
        std::string("SELECT /*PRG# 3359*/ NVL(SUM(CASE WHEN E.SEXO = 'M' THEN LC.QUANTIDADE END), 0) "
                    "TOTAL_BOI,\n"
                    "       NVL(SUM(CASE WHEN E.SEXO = 'F' THEN LC.QUANTIDADE END), 0) TOTAL_VACA,\n"
                    "       NVL(SUM(LC.QUANTIDADE), 0) TOTAL_GERAL\n"
                    "  FROM KORVA_PEC.LOTE_ABATE L\n"
                    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
                    "L.ID_ORDEM_COMPRA_GADO\n"
                    "  JOIN KORVA_PEC.LOTE_ABATE_CURRAL LC ON LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
                    "  JOIN KORVA_PEC.ITEM_RECEBIMENTO_GADO I ON I.ID_ITEM_RECEBIMENTO_GADO = "
                    "LC.ID_ITEM_RECEBIMENTO_GADO\n"
                    "  JOIN KORVA_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = I.ID_ESPECIE_GADO\n") +
            kDiaEmpresaLinha);
    Q_Sequencia = NovaConsultaEscala(this, "Q_Sequencia",
                                     std::string("SELECT /*PRG# 3359*/ NVL(MAX(L.SEQUENCIA), 0) SEQUENCIA\n"
                                                 "  FROM KORVA_PEC.LOTE_ABATE L\n"
                                                 "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = "
                                                 "L.ID_ORDEM_COMPRA_GADO\n") +
                                         kDiaEmpresaLinha);
    // Asks whether the export's schema exists in this database; B_LocalizaClick queries Q_ZEDI
    // only when this finds a row.
    Q_Usuario =
        NovaConsultaEscala(this, "Q_Usuario", "SELECT /*PRG# 3359*/ USERNAME FROM All_users WHERE USERNAME = 'ZEDI'");
    Q_ZEDI =
        NovaConsultaEscala(this, "Q_ZEDI",
                           "SELECT /*PRG# 3359*/ DATA_ABATE, CODIGO_EMPRESA FROM ZEDI.HISTORICO_EXPORTACAO_ESCALA\n"
                           " WHERE TRUNC(DATA_ABATE) = TRUNC(:DATA_ABATE) AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_Parametros = NovaConsultaEscala(this, "Q_Parametros",
                                      "SELECT /*PRG# 3359*/ P.* FROM KORVA_PEC.PARAMETROS P WHERE P.CODIGO_EMPRESA = "
                                      ":CODIGO_EMPRESA");
    // Counts the weighed carcasses of the whole company on that day. There is no line parameter,
    // so weighings on another line count too.
    Q_CarcacaPesagem =
        NovaConsultaEscala(this, "Q_CarcacaPesagem",
                           "SELECT /*PRG# 3359*/ COUNT(1) abatidos\n"
                           "  FROM korva_pec.carcaca_pesagem cp\n"
                           "  JOIN korva_pec.lote_abate l ON l.id_lote_abate = cp.id_lote_abate\n"
                           "  JOIN korva_pec.ordem_compra_gado o ON o.id_ordem_compra_gado = "
                           "l.id_ordem_compra_gado\n"
                           " WHERE TRUNC(l.data) = TRUNC(:DATA_ABATE) AND o.codigo_empresa = :CODIGO_EMPRESA");

    using korva::frame::Protegido;
    connect(B_Localiza, &QToolButton::clicked, this, Protegido([this] { B_LocalizaClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, Protegido([this] { SpeedButton1Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, Protegido([this] { SpeedButton3Click(); }));
    // QComboBox emits activated only for a choice made by the user, so setCurrentIndex in FormShow
    // does not start a search. Q_Empresa has to move to the chosen line before the search, because
    // empresa() and linha() read its current row.
    connect(DBLookupComboBox1, qOverload<int>(&QComboBox::activated), this, Protegido([this](int i) {
                if (i >= 0)
                    Q_Empresa->Locate("ID_LINHA_PRODUCAO", {Value(DBLookupComboBox1->itemData(i).toLongLong())});
                B_LocalizaClick();
            }));
    connect(cxDataAbate, &QLineEdit::editingFinished, this, Protegido([this] { B_LocalizaClick(); }));
    // The two connections keep grid and model on the same row in both directions: a click selects
    // the lot that the buttons act on, and a Locate after a reload moves the highlight back to it.
    connect(DBGrid1, &korva::grid::Grid::currentRowChanged, DS_MainTable, &korva::db::DatasetModel::setCurrentRow);
    connect(DS_MainTable, &korva::db::DatasetModel::currentRowChanged, DBGrid1, &korva::grid::Grid::setCurrentRow);
    connect(DBGrid1, &korva::grid::Grid::titleClicked, this, Protegido([this](int c) { CliqueTitulo(DBGrid1, c); }));

    Q_Empresa->Open();
    Traduz();
}

void TF_OrdemCompraAlteraEscalaAbate::Traduz() {
    TF_EntryGrid5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_OrdemCompraAlteraEscalaAbate", "Altera Escala de Abate"));
}

// Company of the line selected in Q_Empresa, or 0 when that query is closed or has no rows. It
// follows the cursor of Q_Empresa, not the combo box, so whoever changes the combo must also move
// the cursor.
qint64 TF_OrdemCompraAlteraEscalaAbate::empresa() const {
    return Q_Empresa->Active() && !Q_Empresa->IsEmpty() ? Q_Empresa->FieldByName("codigo_empresa").AsInteger() : 0;
}

// Same source as empresa(), so company and line always come from one record. The 0 returned
// without a record reads as any line in the queries' filter.
qint64 TF_OrdemCompraAlteraEscalaAbate::linha() const {
    return Q_Empresa->Active() && !Q_Empresa->IsEmpty() ? Q_Empresa->FieldByName("id_linha_producao").AsInteger() : 0;
}

// An empty edit gives an invalid QDate, which every caller passes through ValorData before binding
// it.
QDate TF_OrdemCompraAlteraEscalaAbate::data() const { return cxDataAbate->isEmpty() ? QDate() : cxDataAbate->date(); }

// Prepares the window for the order current in the register. The steps depend on each other: line
// and date must both be set before the search at the end, which reads them.
void TF_OrdemCompraAlteraEscalaAbate::FormShow() {
    TF_EntryGrid5::FormShow();
    Q_Empresa->Close();
    Q_Empresa->Open();
    DBLookupComboBox1->clear();
    // Items are added in record order, so the item index is always the record number minus one:
    // record 3 becomes index 2. The loop leaves the cursor at the end, hence the Locate or First
    // that follows.
    for (Q_Empresa->First(); !Q_Empresa->Eof(); Q_Empresa->Next())
        DBLookupComboBox1->addItem(
            Q_Empresa->FieldByName("descricao").DisplayText(),
            QVariant::fromValue<qlonglong>(Q_Empresa->FieldByName("id_linha_producao").AsInteger()));
    const auto& linhaOrdem = registro_->MainTable->FieldByName("ID_LINHA_PRODUCAO");
    if (!Q_Empresa->Locate("ID_LINHA_PRODUCAO", {linhaOrdem.Value()})) Q_Empresa->First();
    DBLookupComboBox1->setCurrentIndex(Q_Empresa->IsEmpty() ? -1 : Q_Empresa->RecNo() - 1);
    PosicionaDataEscala();
    // Line and date are fixed by the order here, so the user cannot change either while the window
    // shows it.
    DBLookupComboBox1->setEnabled(false);
    cxDataAbate->setEnabled(false);
    B_LocalizaClick();
}

// Chooses the day to show: the current lot's date from the detail if it is valid, otherwise the
// order's slaughter date with the time of day dropped. With neither, the edit receives an invalid
// date.
void TF_OrdemCompraAlteraEscalaAbate::PosicionaDataEscala() {
    QDate d = lotes_->DataLoteAtual();
    if (!d.isValid()) {
        const auto& abate = registro_->MainTable->FieldByName("Data Abate");
        if (!abate.IsNull()) {
            const auto dt = abate.AsDateTime();
            d = QDate(dt.year(), dt.month(), dt.day());
        }
    }
    cxDataAbate->setDate(d);
}

// Reloads everything for the current company, line and day, then settles the buttons. Called by
// the search button, by a change of line or date, by FormShow and after a lot is added or deleted.
void TF_OrdemCompraAlteraEscalaAbate::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    // Closes the query before binding, so the next Open runs with the new values. comLinha is
    // false for Q_ZEDI, whose text has no line parameter.
    auto poe = [this](Dataset& q, bool comLinha) {
        q.Close();
        q.ParamByName("DATA_ABATE").SetValue(ValorData(data()));
        q.ParamByName("CODIGO_EMPRESA").SetValue(static_cast<long long>(empresa()));
        if (comLinha) q.ParamByName("ID_LINHA_PRODUCAO").SetValue(static_cast<long long>(linha()));
    };
    // The closing rule is the shown company's, whichever line was listed first.
    Q_Parametros->Close();
    // Opened before MainTable because MainTableAfterOpen calls AtivaBotoes, which reads the
    // closing parameter from this query.
    Q_Parametros->ParamByName("CODIGO_EMPRESA").SetValue(static_cast<long long>(empresa()));
    Q_Parametros->Open();
    poe(*MainTable, true);
    MainTable->Open();
    poe(*Q_Total, true);
    Q_Total->Open();
    // Q_Total is an aggregate without GROUP BY and returns one row even on a day without lots, so
    // it needs no empty check. MainTable has no row on such a day, which is why the planned total
    // falls back to 0.
    lblTotalBoi->setText(QStringLiteral("Bois: %1").arg(Q_Total->FieldByName("TOTAL_BOI").AsInteger()));
    lblTotalVaca->setText(QStringLiteral("Vacas: %1").arg(Q_Total->FieldByName("TOTAL_VACA").AsInteger()));
    lblTotalGeral->setText(QStringLiteral("Total de Gado: %1").arg(Q_Total->FieldByName("TOTAL_GERAL").AsInteger()));
    lblTotalPrevisto->setText(
        QStringLiteral("Total Previsto: %1")
            .arg(MainTable->IsEmpty() ? 0 : MainTable->FieldByName("QUANTIDADE_PREVISTA_TOTAL").AsInteger()));

    Q_Usuario->Close();
    Q_Usuario->Open();
    // Without the export's schema there is nothing to lock, and the buttons stay as AtivaBotoes
    // left them.
    if (Q_Usuario->IsEmpty()) return;
    try {
        poe(*Q_ZEDI, false);
        Q_ZEDI->Open();
        const bool exportado = !Q_ZEDI->IsEmpty();
        // Once the day's schedule has been exported for the company, lots can be neither added,
        // deleted nor moved. Both outcomes are set explicitly, so going from an exported day to
        // another one enables the buttons again.
        for (QToolButton* b : {B_Novo, B_Exclui}) b->setEnabled(!exportado);
        for (QAction* a : {Novo1, Altera1, Exclui1}) a->setEnabled(!exportado);
        if (exportado) {
            SpeedButton1->setEnabled(false);
            SpeedButton3->setEnabled(false);
        } else {
            // Decides the arrows by the closing parameter and the carcasses already weighed. A
            // company without a parameter row counts as 0.
            const bool pode = MovimentaEscalaPermitido(
                false,
                static_cast<int>(
                    Q_Parametros->IsEmpty() ? 0 : Q_Parametros->FieldByName("FECHAMENTO_ESCALA_ABATE").AsInteger()),
                abatidos());
            SpeedButton1->setEnabled(pode);
            SpeedButton3->setEnabled(pode);
        }
    } catch (const std::exception&) {
        // The export's schema may be missing or closed to this user: the buttons keep their state.
    }
}

// Runs the count anew on each call, so the answer follows weighings made while the window is open.
// COUNT always returns one row, so the field can be read without an empty check.
qint64 TF_OrdemCompraAlteraEscalaAbate::abatidos() {
    Q_CarcacaPesagem->Close();
    Q_CarcacaPesagem->ParamByName("DATA_ABATE").SetValue(ValorData(data()));
    Q_CarcacaPesagem->ParamByName("CODIGO_EMPRESA").SetValue(static_cast<long long>(empresa()));
    Q_CarcacaPesagem->Open();
    return Q_CarcacaPesagem->FieldByName("abatidos").AsInteger();
}

// Enables the two arrows for the list as loaded. With no lots they are off and the weighing count
// is not queried at all. It tests whether Q_Parametros is active because MainTable may be opened
// before a search has opened that query.
void TF_OrdemCompraAlteraEscalaAbate::AtivaBotoes() {
    const bool vazia = !MainTable->Active() || MainTable->IsEmpty();
    bool pode = false;
    if (!vazia) {
        const bool temParametro = Q_Parametros->Active() && !Q_Parametros->IsEmpty();
        pode = MovimentaEscalaPermitido(
            false,
            temParametro ? static_cast<int>(Q_Parametros->FieldByName("FECHAMENTO_ESCALA_ABATE").AsInteger()) : 0,
            abatidos());
    }
    SpeedButton1->setEnabled(pode);
    SpeedButton3->setEnabled(pode);
}

void TF_OrdemCompraAlteraEscalaAbate::MainTableAfterOpen() {
    TF_EntryGrid5::MainTableAfterOpen();
    AtivaBotoes();
}

// Post leaves the row among the dataset's pending updates; ApplyUpdates sends it to the database
// with InsertSQL and CommitUpdates then clears the pending list. An error from ApplyUpdates skips
// the clearing and leaves the row pending, which is why B_NovoClick cancels the updates on
// failure.
void TF_OrdemCompraAlteraEscalaAbate::MainTableAfterPost() {
    TF_EntryGrid5::MainTableAfterPost();
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
}

// Does for a deleted row what MainTableAfterPost does for a posted one, here with DeleteSQL.
void TF_OrdemCompraAlteraEscalaAbate::MainTableAfterDelete() {
    TF_EntryGrid5::MainTableAfterDelete();
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
}

// Returns the highest sequence in use for the day, company and line, not the next one;
// MainTableAfterInsert adds 1. With lots 1, 2 and 5 it returns 5 and the new lot gets 6, so gaps
// are not refilled. A day without lots gives 0, and the first lot gets 1.
int TF_OrdemCompraAlteraEscalaAbate::ProximaSequenciaLote() {
    Q_Sequencia->Close();
    Q_Sequencia->ParamByName("DATA_ABATE").SetValue(ValorData(data()));
    Q_Sequencia->ParamByName("CODIGO_EMPRESA").SetValue(static_cast<long long>(empresa()));
    Q_Sequencia->ParamByName("ID_LINHA_PRODUCAO").SetValue(static_cast<long long>(linha()));
    Q_Sequencia->Open();
    const int maior = Q_Sequencia->IsEmpty() ? 0 : static_cast<int>(Q_Sequencia->FieldByName("SEQUENCIA").AsInteger());
    Q_Sequencia->Close();
    return maior;
}

// Runs inside MainTable->Insert() and expects idNovoLote_ and sequenciaBase_ to have been set by
// B_NovoClick just before; an Insert from anywhere else would reuse the previous lot's key. The
// order comes from the register's current row and the date from this window.
void TF_OrdemCompraAlteraEscalaAbate::MainTableAfterInsert() {
    auto& r = *registro_->MainTable;
    MainTable->FieldByName("ID_LOTE_ABATE").SetValue(idNovoLote_);
    MainTable->FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(r.FieldByName("ID_ORDEM_COMPRA_GADO").Value());
    MainTable->FieldByName("PECUARISTA").SetValue(r.FieldByName("Pecuarista").Value());
    MainTable->FieldByName("DATA").SetValue(ValorData(data()));
    MainTable->FieldByName("SEQUENCIA").SetValue(sequenciaBase_ + 1);
    MainTable->FieldByName("RASTREADO").SetValue(0);
}

// Posts only while a row is being inserted or edited; in another state it does nothing.
void TF_OrdemCompraAlteraEscalaAbate::Grava() {
    if (MainTable->State() == korva::db::DatasetState::Insert || MainTable->State() == korva::db::DatasetState::Edit)
        MainTable->Post();
}

// Adds a lot for the register's current order. The detail is asked first through
// LancarLoteAbatePreco, and a false answer ends the action before a key is drawn or a row created.
void TF_OrdemCompraAlteraEscalaAbate::B_NovoClick() {
    TF_EntryGrid5::B_NovoClick();
    if (!lotes_->LancarLoteAbatePreco(registro_->MainTable->FieldByName("ID_ORDEM_COMPRA_GADO").AsFloat())) return;
    // Both keys before the row exists: a failing read stops here with its
    // error, never numbering the lot as if the day were empty.
    sequenciaBase_ = ProximaSequenciaLote();
    idNovoLote_ = korva::frame::ProximoSequencial("KORVA_PEC.SQ_LOTE_ABATE");
    MainTable->Insert();
    try {
        Grava();
    } catch (...) {
        // Cancel drops a row still being inserted, and CancelUpdates drops one that was posted but
        // refused by the database. Without the second, the next ApplyUpdates would send the
        // refused row again. The error is then passed on to the caller.
        MainTable->Cancel();
        MainTable->CancelUpdates();
        throw;
    }
    AtivaBotoes();
    // The new row holds only what MainTableAfterInsert set; reading the list again brings its
    // computed columns and the totals.
    B_LocalizaClick();
}

// Deletes the current lot unless cattle are already allocated to pens for it.
void TF_OrdemCompraAlteraEscalaAbate::B_ExcluiClick() {
    TF_EntryGrid5::B_ExcluiClick();
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    Dataset pens;
    pens.SetDatabaseName("Data_Base");
    pens.SQL().setText(
        "SELECT /*PRG# 3359*/ COUNT(*) N FROM korva_pec.lote_abate_curral WHERE id_lote_abate = :ID_LOTE_ABATE");
    // The pens are counted in the database at this moment, not taken from the list, because they
    // may have been allocated since the list was loaded.
    pens.ParamByName("ID_LOTE_ABATE").SetValue(MainTable->FieldByName("ID_LOTE_ABATE").Value());
    pens.Open();
    if (pens.FieldByName("N").AsInteger() > 0) {
        korva::ui::warning(QStringLiteral("O Lote não pode ser excluído.\r\nVerifique na Escala do Abate a Alocação de "
                                          "Currais"),
                           QStringLiteral("Atenção"));
        return;
    }
    MainTable->Delete();
    AtivaBotoes();
    B_LocalizaClick();
    // The detail is reopened before PosicionaDataEscala, which asks it for the current lot's date
    // and would otherwise be answered from rows that still include the deleted lot.
    lotes_->ReabreLotes();
    PosicionaDataEscala();
}

// Moves the current lot one way through the package procedure named by procedimento. The name is
// joined into the text because an identifier cannot be a bind parameter; the two callers below
// pass fixed names, and the values are bound. The block commits by itself, so a later rollback
// cannot undo the move.
void TF_OrdemCompraAlteraEscalaAbate::moveLote(const char* procedimento) {
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    Dataset bloco;
    bloco.SetDatabaseName("Data_Base");
    bloco.SQL().setText(std::string("BEGIN\n  KORVA_PEC.PKG_LOTE_ABATE.") + procedimento +
                        "(:ID_LOTE_ABATE, :DATA, :CODIGO_EMPRESA, :ID_LINHA_PRODUCAO);\n  COMMIT;\nEND;");
    bloco.ParamByName("ID_LOTE_ABATE").SetValue(MainTable->FieldByName("ID_LOTE_ABATE").Value());
    bloco.ParamByName("DATA").SetValue(ValorData(data()));
    bloco.ParamByName("CODIGO_EMPRESA").SetValue(static_cast<long long>(empresa()));
    bloco.ParamByName("ID_LINHA_PRODUCAO").SetValue(static_cast<long long>(linha()));
    bloco.ExecSQL();
    // The procedure changes the table behind the dataset's back, so the new order shows only after
    // the list is opened again.
    Reposiciona_Registro();
}

// The button numbers do not follow their place: 3 is the up arrow and brings the lot forward, 1 is
// the down arrow and puts it back.
void TF_OrdemCompraAlteraEscalaAbate::SpeedButton3Click() { moveLote("ADIANTA_ABATE"); }
void TF_OrdemCompraAlteraEscalaAbate::SpeedButton1Click() { moveLote("RETARDA_ABATE"); }

// Reopens the list with the parameters of the last search and returns to the same lot, so repeated
// clicks on an arrow keep moving one lot. The key is read before Close, while the row is still
// there; on an empty list it stays null and no search is made.
void TF_OrdemCompraAlteraEscalaAbate::Reposiciona_Registro() {
    const Value lote = MainTable->IsEmpty() ? Value() : MainTable->FieldByName("ID_LOTE_ABATE").Value();
    MainTable->Close();
    MainTable->Open();
    if (!lote.isNull()) MainTable->Locate("ID_LOTE_ABATE", {lote});
}

}  // namespace korva::purchase
