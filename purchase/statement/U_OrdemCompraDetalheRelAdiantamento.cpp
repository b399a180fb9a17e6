/*
 * Gathers the options for one settlement statement and sends the result to the screen, the printer
 * or the e-mail queue. The caller sets the v fields first; FormShow then fills the controls from
 * the order, and each of the three actions runs leCampos before Pedido(), which looks at the
 * fields alone and not at the controls. Preview and print both prepare the data afresh from the
 * database and build a RelatorioAcerto that lives for one click. The bank-account and
 * slaughter-list boxes are not part of the request and travel as separate arguments.
 */
#include "purchase/statement/U_OrdemCompraDetalheRelAdiantamento.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "frame/Guarda.h"
#include "frame/shared/RotinasBanco.h"
#include "purchase/statement/EmailAcerto.h"
#include "purchase/statement/RelatoriosAcerto.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "ui/UiService.h"
#include "widgets/NumEdit.h"

namespace korva::purchase::acerto {

TF_OrdemCompraDetalheRelAdiantamento::TF_OrdemCompraDetalheRelAdiantamento(QWidget* parent)
    : korva::frame::TF_Print_Form5(parent) {
    setObjectName("F_OrdemCompraDetalheRelAdiantamento");
    setWindowTitle(QStringLiteral("Relatório de Acerto"));
    resize(420, 300);
    auto* g = new QGridLayout(areaCliente());
    CheckBoxAdiantamento = new QCheckBox(QStringLiteral("Valor do Adiantamento"), areaCliente());
    CheckBoxAdiantamento->setObjectName("CheckBoxAdiantamento");
    EditAdiantamento = new korva::widgets::TNumEdit(areaCliente());
    EditAdiantamento->setObjectName("EditAdiantamento");
    EditAdiantamento->SetDecimals(2);
    EditAdiantamento->setToolTip(QStringLiteral("Informe o Valor do Adiantamento"));
    CheckBoxRomaneio = new QCheckBox(QStringLiteral("Enviar o Romaneio do Abate por e-mail"), areaCliente());
    CheckBoxRomaneio->setObjectName("CheckBoxRomaneio");
    CheckBoxGraxaria = new QCheckBox(QStringLiteral("Imprimir Graxaria"), areaCliente());
    CheckBoxGraxaria->setObjectName("CheckBoxGraxaria");
    CheckBoxContasBancarias =
        new QCheckBox(QStringLiteral("Imprimir Contas Bancárias do Pecuarista no Cabeçalho"), areaCliente());
    CheckBoxContasBancarias->setObjectName("CheckBoxContasBancarias");
    g->addWidget(CheckBoxAdiantamento, 0, 0);
    g->addWidget(EditAdiantamento, 0, 1);
    g->addWidget(CheckBoxRomaneio, 1, 0, 1, 2);
    g->addWidget(CheckBoxGraxaria, 2, 0, 1, 2);
    g->addWidget(CheckBoxContasBancarias, 3, 0, 1, 2);
    g->setRowStretch(4, 1);
    B_Envia->show();
    connect(B_Envia, &QToolButton::clicked, this, korva::frame::Protegido([this] { B_EnviaClick(); }));
    connect(CheckBoxAdiantamento, &QCheckBox::toggled, this, [this](bool b) { adiantamentoMarcado(b); });
    // textChanged, unlike textEdited, also fires when code sets the text, so the amounts put in by
    // FormShow and adiantamentoMarcado reach the field as well as typed ones.
    connect(EditAdiantamento, &QLineEdit::textChanged, this,
            [this] { vVALOR_ADIANTAMENTO = EditAdiantamento->ValorExato(); });
}

TF_OrdemCompraDetalheRelAdiantamento::~TF_OrdemCompraDetalheRelAdiantamento() = default;

void TF_OrdemCompraDetalheRelAdiantamento::FormShow() {
    TF_Print_Form5::FormShow();
    CheckBoxAdiantamento->setChecked(true);
    // Called directly because toggled is not emitted when the box is already ticked, as on a
    // second showing; the edit's state and vINFORMA_ADTO would then stay unset.
    adiantamentoMarcado(true);
    CheckBoxGraxaria->setChecked(false);
    // The suggested advance is the sum over the order's settlements that are not cancelled,
    // whichever lots are chosen; NVL turns an order without any into 0.
    const auto soma = korva::frame::ConexaoDataBase().queryValue(
        "SELECT NVL(SUM(VALOR_ADIANTAMENTO), 0) FROM KORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :ORDEM AND "
        "CANCELADO = 0",
        {{"ORDEM", vORDEM_COMPRA}});
    EditAdiantamento->SetValorExato(soma.toMoney());
}

void TF_OrdemCompraDetalheRelAdiantamento::adiantamentoMarcado(bool marcado) {
    // Unticking clears the amount, and ticking again does not bring back the order's sum: it has
    // to be typed.
    if (!marcado) EditAdiantamento->SetValorExato({});
    EditAdiantamento->setReadOnly(!marcado);
    QPalette p = EditAdiantamento->palette();
    p.setColor(QPalette::Base, marcado ? QColor(Qt::white) : palette().color(QPalette::Button));
    EditAdiantamento->setPalette(p);
    vINFORMA_ADTO = marcado ? 1 : 0;
}

// vINFORMA_ADTO is not read here because adiantamentoMarcado keeps it current at each change of
// the box.
void TF_OrdemCompraDetalheRelAdiantamento::leCampos() {
    vVALOR_ADIANTAMENTO = EditAdiantamento->ValorExato();
    vIMPRIME_GRAXARIA = CheckBoxGraxaria->isChecked() ? 1 : 0;
}

// The flags are kept as doubles and count as set only when exactly 1; another value means no.
PedidoRelatorio TF_OrdemCompraDetalheRelAdiantamento::Pedido() const {
    PedidoRelatorio p;
    p.ordem = vORDEM_COMPRA;
    p.valorAdiantamento = vVALOR_ADIANTAMENTO;
    p.filtraLote = vFILTRA_LOTE_ABATE == 1;
    p.informaAdiantamento = vINFORMA_ADTO == 1;
    p.reciboUnico = vIMPRIME_RECIBO_UNICO == 1;
    p.graxaria = vIMPRIME_GRAXARIA == 1;
    p.possuiContrato = vPOSSUI_CONTRATO;
    p.aliquotaFunrural = vALIQUOTA_FUNRURAL;
    p.aliquotaFunruralRotulo = vALIQUOTA_FUNRURAL_ROTULO;
    return p;
}

namespace {

// An order whose company layout names no report shows why instead of nothing.
bool semLayout(RelatorioAcerto& r) {
    // True tells the caller to return at once, since its next step dereferences relatorio().
    if (r.relatorio()) return false;
    korva::ui::error(QStringLiteral("Não há layout de acerto para a empresa (LAYOUT_ACERTO: \"") +
                     r.dados().parametros.layoutAcerto + QStringLiteral("\")."));
    return true;
}

}  // namespace

void TF_OrdemCompraDetalheRelAdiantamento::B_VisualizaClick() {
    leCampos();
    RelatorioAcerto r(PreparaRelatorioAcerto(korva::frame::ConexaoDataBase(), Pedido()),
                      CheckBoxContasBancarias->isChecked());
    if (semLayout(r)) return;
    Preview(this, *r.relatorio());
}

void TF_OrdemCompraDetalheRelAdiantamento::B_ImprimeClick() {
    leCampos();
    RelatorioAcerto r(PreparaRelatorioAcerto(korva::frame::ConexaoDataBase(), Pedido()),
                      CheckBoxContasBancarias->isChecked());
    if (semLayout(r)) return;
    QString erro;
    // A false result with an empty erro ends silently; only a failure that brings a text is shown.
    if (!korva::report::print(korva::report::layout(*r.relatorio()), &erro) && !erro.isEmpty()) korva::ui::error(erro);
}

void TF_OrdemCompraDetalheRelAdiantamento::B_EnviaClick() {
    leCampos();
    EnviarEmail(Pedido(), CheckBoxRomaneio->isChecked());
}

}  // namespace korva::purchase::acerto
