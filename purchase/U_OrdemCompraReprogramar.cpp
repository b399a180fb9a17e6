/*
 * Modal dialog that moves one purchase order to a new slaughter date and boarding date.
 * ReprogramarOrdemCompra opens it for the register's current order, and the order's id is the only
 * thing carried over; everything else is read from the database when the button is clicked. A
 * click runs the date rules, then the rules on the order's state, then asks for confirmation, and
 * only then calls the stored procedure that makes the change. The rules themselves come from
 * RecusaDatasReprogramacao and RecusaOrdemReprogramacao, which hand back a message to refuse or
 * nothing to accept.
 */
#include "purchase/U_OrdemCompraReprogramar.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QToolButton>

#include "db/Dataset.h"
#include "db/Error.h"
#include "frame/Guarda.h"
#include "purchase/RegrasEscala.h"
#include "purchase/U_OrdemCompra.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase {

TF_OrdemCompraReprogramar::TF_OrdemCompraReprogramar(QWidget* owner, double aid)
    : TF_Single_Form5(owner), FIDOrdemCompraGado(aid) {
    setObjectName("F_OrdemCompraReprogramar");
    setModal(true);
    btnReprogramar = new korva::widgets::SpeedButton(ToolBar1);
    btnReprogramar->setObjectName("btnReprogramar");
    btnReprogramar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    adicionaNaBarra(btnReprogramar);

    auto* grade = new QGridLayout(areaCliente());
    grade->setContentsMargins(16, 12, 16, 12);
    edtDataAbate = new korva::widgets::CxDateEdit(areaCliente());
    edtDataAbate->setObjectName("edtDataAbate");
    edtDataEmbarque = new korva::widgets::CxDateEdit(areaCliente());
    edtDataEmbarque->setObjectName("edtDataEmbarque");
    auto* rotuloAbate = new korva::widgets::Label(QStringLiteral("Nova Data de Abate"), areaCliente());
    rotuloAbate->setBuddy(edtDataAbate);
    auto* rotuloEmbarque = new korva::widgets::Label(QStringLiteral("Data Embarque"), areaCliente());
    rotuloEmbarque->setBuddy(edtDataEmbarque);
    grade->addWidget(rotuloAbate, 0, 0);
    grade->addWidget(edtDataAbate, 1, 0);
    grade->addWidget(rotuloEmbarque, 0, 1);
    grade->addWidget(edtDataEmbarque, 1, 1);
    grade->setRowStretch(2, 1);

    // ABATE_INICIADO needs the whole chain of inner joins: an order whose lot has weighed
    // carcasses but no REGISTRO_ABATE row still gives 0, and one such row is enough for 1. The
    // LEFT JOIN keeps the order's row when its company has no parameter row, and NVL then reads
    // the missing flag as 0. A null situation is read as 'P'.
    Q_OrdemCompra = NovaConsultaEscala(
        this, "Q_OrdemCompra",
        "SELECT O.CODIGO_EMPRESA, NVL(P.ACEITE_NEGOCIACAO_FUTURA, 0) ACEITE_NEGOCIACAO_FUTURA,\n"
        "       NVL(O.NEGOCIACAO_MERCADO_FUTURO, 0) NEGOCIACAO_MERCADO_FUTURO,\n"
        "       NVL(O.SITUACAO_NEGOCIACAO_M_FUTURO, 'P') SITUACAO_NEGOCIACAO_M_FUTURO,\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_PEC.LOTE_ABATE L\n"
        "                           JOIN KORVA_PEC.CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE\n"
        "                           JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_CARCACA_PESAGEM = CP.ID_CARCACA_PESAGEM\n"
        "                          WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO) THEN 1 ELSE 0 END "
        "ABATE_INICIADO\n"
        "  FROM KORVA_PEC.ORDEM_COMPRA_GADO O\n"
        "  LEFT JOIN KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
        " WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO");
    // Reads PARAMETROS, a different table from the PARAMETRO_ORDEM_COMPRA_GADO used above. A
    // company without a row there yields 0, so the procedure still receives a number instead of
    // null.
    Q_Parametro = NovaConsultaEscala(this, "Q_Parametro",
                                     "SELECT O.CODIGO_EMPRESA, NVL(P.ATIVA_ALCADA_COMPRA, 0) ATIVA_ALCADA_COMPRA\n"
                                     "  FROM KORVA_PEC.ORDEM_COMPRA_GADO O\n"
                                     "  LEFT JOIN KORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA\n"
                                     " WHERE O.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO");
    Q_ExecutaAlteracao =
        NovaConsultaEscala(this, "Q_ExecutaAlteracao",
                           "BEGIN\n"
                           "  KORVA_PEC.PKG_ORDEM_COMPRA_GADO.ATUALIZA_ORDEM_COMPRA_REPROC(:ID_ORDEM_COMPRA_GADO, "
                           ":DATA_ABATE, :DATA_EMBARQUE, :ATIVA_ALCADA_COMPRA);\n"
                           "END;");
    connect(btnReprogramar, &QToolButton::clicked, this, korva::frame::Protegido([this] { btnReprogramarClick(); }));
    resize(380, 150);
    // Must come after btnReprogramar is created, because Traduz sets the text of that button.
    Traduz();
}

void TF_OrdemCompraReprogramar::Traduz() {
    TF_Single_Form5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_OrdemCompraReprogramar", "Reprogramar para Nova Data de Abate"));
    btnReprogramar->setText(QCoreApplication::translate("TF_OrdemCompraReprogramar", "&Reprogramar"));
}

// Shows the first refusal found and returns false, or returns true without a message. An empty
// editor is passed to the date rules as a null QDate, so they can tell a missing date from a real
// one.
bool TF_OrdemCompraReprogramar::ValidaReprogramacao() {
    const QDate abate = edtDataAbate->isEmpty() ? QDate() : edtDataAbate->date();
    const QDate embarque = edtDataEmbarque->isEmpty() ? QDate() : edtDataEmbarque->date();
    auto recusa = RecusaDatasReprogramacao(abate, embarque, korva::ui::today());
    // The order is queried only once the dates have passed, so a bad date costs no database access
    // and its message takes precedence.
    if (!recusa) {
        Q_OrdemCompra->Close();
        Q_OrdemCompra->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(FIDOrdemCompraGado);
        Q_OrdemCompra->Open();
        OrdemReprogramada o;
        o.abateIniciado = Q_OrdemCompra->FieldByName("ABATE_INICIADO").AsInteger() == 1;
        o.aceiteNegociacaoFutura = Q_OrdemCompra->FieldByName("ACEITE_NEGOCIACAO_FUTURA").AsInteger() == 1;
        o.mercadoFuturo = Q_OrdemCompra->FieldByName("NEGOCIACAO_MERCADO_FUTURO").AsInteger() == 1;
        o.situacaoMercadoFuturo =
            QString::fromStdString(Q_OrdemCompra->FieldByName("SITUACAO_NEGOCIACAO_M_FUTURO").AsString());
        // The fields are already copied into `o`, so the dataset can be closed before the rules
        // run.
        Q_OrdemCompra->Close();
        recusa = RecusaOrdemReprogramacao(o);
    }
    if (recusa) korva::ui::error(*recusa);
    return !recusa;
}

// Validation and the question sit outside the try: an exception from the order query leaves this
// method and goes to the Protegido wrapper, while failures of the parameter query or the procedure
// are reported here.
void TF_OrdemCompraReprogramar::btnReprogramarClick() {
    if (!ValidaReprogramacao()) return;
    if (!korva::ui::confirm(QStringLiteral("Deseja mover a ordem de compra para nova data informada?"))) return;
    try {
        // Closed and reopened on each click, so a retry uses the company's current setting.
        Q_Parametro->Close();
        Q_Parametro->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(FIDOrdemCompraGado);
        Q_Parametro->Open();
        Q_ExecutaAlteracao->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(FIDOrdemCompraGado);
        Q_ExecutaAlteracao->ParamByName("DATA_ABATE").SetValue(ValorData(edtDataAbate->date()));
        Q_ExecutaAlteracao->ParamByName("DATA_EMBARQUE").SetValue(ValorData(edtDataEmbarque->date()));
        Q_ExecutaAlteracao->ParamByName("ATIVA_ALCADA_COMPRA")
            .SetValue(static_cast<long long>(Q_Parametro->FieldByName("ATIVA_ALCADA_COMPRA").AsInteger()));
        Q_ExecutaAlteracao->ExecSQL();
        // Reached only when the procedure raised no error. After a failure the dialog stays open
        // with the dates typed, ready for another try.
        accept();
    } catch (const std::exception& e) {
        korva::ui::error(QStringLiteral("Falha ao Reprogramar a Ordem de Compra!\rErro: ") +
                         QString::fromUtf8(e.what()));
    }
}

// Does nothing when the register is closed or has no rows, since there would be no current order
// to take the id from. The dialog lives on the stack, and exec blocks until it is closed.
void ReprogramarOrdemCompra(TF_OrdemCompra& registro) {
    if (!registro.MainTable->Active() || registro.MainTable->IsEmpty()) return;
    TF_OrdemCompraReprogramar janela(&registro, registro.MainTable->FieldByName("ID_ORDEM_COMPRA_GADO").AsFloat());
    janela.exec();
}

}  // namespace korva::purchase
