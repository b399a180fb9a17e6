/*
 * Runs the dialog that closes or reopens the slaughter forecast of one production line on one day.
 * FecharPrevisaoEscala takes date, line and button caption from the register's current row, and
 * that caption alone decides which of the two operations a click performs. The click validates the
 * date, asks for confirmation, reads the orders of that day, lets the rules of RegrasEscala.h
 * refuse, and only then calls the database package. The register is searched again however the
 * call ends.
 */
#include "purchase/U_OrdemCompraFecharPrevisaoEscala.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include "db/Dataset.h"
#include "frame/Guarda.h"
#include "purchase/RegrasEscala.h"
#include "purchase/U_OrdemCompra.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase {

namespace {

// Serves as caption and as mode flag: btnFecharClick compares the button's text with it exactly,
// "&" included, and takes a different text as a request to reopen. The register's button must
// therefore use this same spelling for closing.
const QString kFechar = QStringLiteral("&Fechar Previsão Abate");

// A query made for one call, on the module's connection.
struct Consulta {
    korva::db::Dataset q;
    // Both parameters are bound unconditionally, so each SQL text passed here has to contain
    // :id_linha_producao and :data_abate. The line id arrives as a double and is cut to a whole
    // number (12.0 binds as 12), and the date is built from year, month and day alone.
    Consulta(const char* sql, double linha, const QDate& data) {
        q.SetDatabaseName("Data_Base");
        q.SQL().setText(sql);
        q.ParamByName("id_linha_producao").SetValue(static_cast<long long>(linha));
        q.ParamByName("data_abate").SetValue(korva::db::DateTime::fromParts(data.year(), data.month(), data.day()));
    }
};

}  // namespace

TF_OrdemCompraFecharPrevisaoEscala::TF_OrdemCompraFecharPrevisaoEscala(QWidget* owner) : TF_Single_Form5(owner) {
    setObjectName("F_OrdemCompraFecharPrevisaoEscala");
    setModal(true);
    btnFechar = new korva::widgets::SpeedButton(ToolBar1);
    btnFechar->setObjectName("btnFechar");
    btnFechar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnFechar->setText(kFechar);
    adicionaNaBarra(btnFechar);
    auto* linha = new QHBoxLayout(areaCliente());
    linha->setContentsMargins(16, 12, 16, 12);
    auto* rotulo = new korva::widgets::Label(QStringLiteral("Data Abate"), areaCliente());
    edtDataAbate = new korva::widgets::CxDateEdit(areaCliente());
    edtDataAbate->setObjectName("edtDataAbate");
    edtDataAbate->setMaximumWidth(120);
    rotulo->setBuddy(edtDataAbate);
    linha->addWidget(rotulo);
    linha->addWidget(edtDataAbate);
    linha->addStretch(1);
    connect(btnFechar, &QToolButton::clicked, this, korva::frame::Protegido([this] { btnFecharClick(); }));
    resize(400, 110);
    Traduz();
}

void TF_OrdemCompraFecharPrevisaoEscala::Traduz() {
    TF_Single_Form5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_OrdemCompraFecharPrevisaoEscala", "Fechar Previsão de Abate"));
}

// Copies the date at show time, so vDataAbate must be set before exec().
void TF_OrdemCompraFecharPrevisaoEscala::FormShow() {
    TF_Single_Form5::FormShow();
    edtDataAbate->setDate(vDataAbate);
}

void TF_OrdemCompraFecharPrevisaoEscala::btnFecharClick() {
    if (edtDataAbate->isEmpty() || !edtDataAbate->date().isValid()) {
        korva::ui::warning(QStringLiteral("É Necessário informar a Data do Abate!"));
        return;
    }
    // The date comes from the editor, not from vDataAbate, so the user may act on another day than
    // the row's; the production line stays that of the row.
    const QDate data = edtDataAbate->date();
    const bool fechar = btnFechar->text() == kFechar;
    std::optional<QString> recusa;
    if (fechar) {
        if (!korva::ui::confirm(QStringLiteral("Deseja Fechar a Previsão da Escala de Abate?"))) return;
        // TRUNC on both sides drops the time of day: an order stored for the 15th at 14:30 still
        // matches the 15th.
        Consulta c(
            "SELECT SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_LINHA_PRODUCAO = :id_linha_producao "
            "AND TRUNC(DATA_ABATE) = TRUNC(:data_abate)",
            vIdLinhaProducao, data);
        c.q.Open();
        QStringList situacoes;
        // One entry per order, repeated statuses included; a day without orders hands the rule an
        // empty list.
        for (c.q.First(); !c.q.Eof(); c.q.Next()) situacoes << c.q.FieldByName("SITUACAO").Value().toQString();
        recusa = RecusaFechamentoPrevisao(situacoes);
    } else {
        if (!korva::ui::confirm(QStringLiteral("Deseja Reabrir a Previsão da Escala de Abate?"))) return;
        Consulta lote(
            "SELECT COUNT(*) N FROM KORVA_PEC.LOTE_ABATE L JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
            "O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO WHERE O.ID_LINHA_PRODUCAO = :id_linha_producao "
            "AND TRUNC(O.DATA_ABATE) = TRUNC(:data_abate) AND L.DATA_FECHAMENTO IS NOT NULL",
            vIdLinhaProducao, data);
        lote.q.Open();
        Consulta ordens(
            "SELECT COUNT(*) N FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_LINHA_PRODUCAO = "
            ":id_linha_producao AND TRUNC(DATA_ABATE) = TRUNC(:data_abate)",
            vIdLinhaProducao, data);
        ordens.q.Open();
        // The rule gets two facts: whether the day has orders and whether one of their lots is
        // already closed. With three orders and one closed lot it receives true, true. A COUNT
        // without grouping yields one row even when nothing matches, so N can be read without
        // testing for the end.
        recusa = RecusaReaberturaPrevisao(ordens.q.FieldByName("N").AsInteger() > 0,
                                          lote.q.FieldByName("N").AsInteger() > 0);
    }
    // An empty optional means no objection; a refusal leaves the dialog open, so another date can
    // be tried.
    if (recusa) {
        korva::ui::warning(*recusa);
        return;
    }
    try {
        // Call and COMMIT travel in one PL/SQL block, so an error raised by the procedure skips
        // the COMMIT and reaches the handler below as an exception.
        Consulta bloco(fechar ? " BEGIN \n"
                                "   korva_pec.pkg_escala_ordem_compra.fechar_previsao_escala( "
                                ":id_linha_producao,:data_abate ) ; \n"
                                "   COMMIT ; \n"
                                " END ; "
                              : " BEGIN \n"
                                "   korva_pec.pkg_escala_ordem_compra.reabrir_previsao_escala( "
                                ":id_linha_producao,:data_abate ) ; \n"
                                "   COMMIT ; \n"
                                " END ; ",
                       vIdLinhaProducao, data);
        bloco.q.ExecSQL();
    } catch (const std::exception& e) {
        korva::ui::warning(QStringLiteral("Erro ao Fechar Escala: ") + QString::fromUtf8(e.what()));
        return;
    }
    accept();
}

void FecharPrevisaoEscala(TF_OrdemCompra& registro) {
    // Declared before the first return and before the dialog, so its destructor refreshes the
    // register on every exit, including an empty table, and after the dialog is destroyed. A
    // destructor is noexcept by default and an escaping exception would end the program, hence the
    // call through Protege.
    struct Fim {
        TF_OrdemCompra* r;
        ~Fim() {
            korva::frame::Protege([this] { r->B_LocalizaClick(); });
        }
    } fim{&registro};
    if (!registro.MainTable->Active() || registro.MainTable->IsEmpty()) return;
    TF_OrdemCompraFecharPrevisaoEscala janela(&registro);
    const auto& data = registro.MainTable->FieldByName("Data Abate");
    // A row without a date leaves vDataAbate as it was initialised.
    if (!data.IsNull()) {
        const auto d = data.AsDateTime();
        janela.vDataAbate = QDate(d.year(), d.month(), d.day());
    }
    janela.vIdLinhaProducao = registro.MainTable->FieldByName("ID_LINHA_PRODUCAO").AsFloat();
    // Replaces the caption given by the constructor and with it selects the operation, so it has
    // to happen before exec().
    janela.btnFechar->setText(registro.btnFecharPrevisao->text());
    janela.btnFechar->setToolTip(registro.btnFecharPrevisao->toolTip());
    janela.exec();
}

}  // namespace korva::purchase
