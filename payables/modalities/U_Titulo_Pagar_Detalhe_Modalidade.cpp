/*
 * Runs the window that edits one payment-method row of a payable title. The paying bank and its
 * layout select one bank tab: DBEdit2Exit looks the layout up, MostraTabBanco shows the tab, and
 * AjustaFormaLancamentoBanco turns the row's values into a state that aplicaEstado puts on the
 * controls and, when asked, on the row. Slip fields are edited in a temporary grid and copied back
 * by SetaValorCampoBoleto. A serial bar-code reader fills the edit that fits the current bank and
 * method. The flags gradeOcupada_ and mostrando_ silence the handlers while code itself moves the
 * grid or the tabs.
 */
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSerialPort>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include "db/DatasetModel.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "modalities/CadastroBanco.h"
#include "modalities/ChavePix.h"
#include "modalities/CodigosModalidade.h"
#include "modalities/LeitorCodBar.h"
#include "modalities/Seletores.h"
#include "modalities/U_Banco.h"
#include "modalities/U_ConfiguraLeitor.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"
#include "widgets/RotinasControles.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using namespace korva::widgets;

namespace {

// Each entry is a dataset's object name and its query. Column 0 must stay the key, because
// AbreListasModalidadeBanco compares it with the row's value, and each query must keep its bank
// parameter, which is set there before opening.
const char* kSqlListas[][2] = {
    {"Q_ModalidadePagFor",
     "select modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao from "
     "KORVA_FIN.V_DESCRICAO_MODALIDADE_PAGTO where codigo_banco = :codigo_banco order by descricao_modalidade"},
    {"Q_FinalidadeDocPagto",
     "select finalidade_doc, descricao_finalidade_doc, codigo_banco from KORVA_FIN.V_FINALIDADE_DOC_PAGTO where "
     "codigo_banco = :codigo_banco"},
    {"Q_CompTipoServicoPagto",
     "select comp_tipo_servico, descricao_comp_tipo_servico, codigo_banco from KORVA_FIN.V_COMP_TIPO_SERVICO_PAGTO "
     "where codigo_banco = :codigo_banco"},
    {"Q_FinalidadeTedPagto",
     "select finalidade_ted, descricao_finalidade_ted, codigo_banco from KORVA_FIN.V_FINALIDADE_TED_PAGTO where "
     "codigo_banco = :codigo_banco"},
};

// The social-security payment codes with the document type each asks for.
const std::pair<int, int> kCodigosGps[] = {
    {1007, 7}, {1104, 7}, {1120, 7}, {1147, 7}, {1201, 1}, {1406, 7}, {1457, 7}, {1503, 7}, {1554, 7}, {1600, 7},
    {1651, 7}, {1708, 7}, {2003, 3}, {2011, 3}, {2020, 3}, {2100, 3}, {2119, 3}, {2208, 6}, {2216, 6}, {2305, 3},
    {2321, 6}, {2402, 3}, {2429, 6}, {2437, 3}, {2445, 3}, {2500, 3}, {2607, 3}, {2615, 3}, {2631, 3}, {2640, 3},
    {2658, 6}, {2682, 6}, {2704, 6}, {2712, 6}, {2801, 6}, {2810, 6}, {2909, 3}, {2917, 3}, {3000, 3}, {3107, 6},
    {3204, 1}, {4006, 1}, {4103, 3}, {4200, 9}, {4308, 9}, {4316, 3}, {5037, 3}, {5045, 3}, {5053, 3}, {5061, 3},
    {5088, 3}, {5096, 3}, {5100, 3}, {5118, 3}, {5126, 3}, {5134, 3}, {6009, 2}, {6106, 2}, {6203, 2}, {6300, 2},
    {6408, 3}, {6432, 6}, {6440, 1}, {6459, 8}, {6467, 7}, {8001, 2}, {8109, 2}, {8133, 2}, {8141, 2}, {8150, 2},
    {8168, 2}, {8176, 2}, {8206, 2}, {8257, 2}, {9008, 8}, {9016, 8}};

// Seven codes have a text; the others give an empty string, so their line in SQL_TipoDocUnb has a
// blank description.
QString descricaoGps(int codigo, int tipo) {
    switch (codigo) {
        case 1007:
            return QStringLiteral("Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP");
        case 2003:
            return QStringLiteral("Empresas Optantes pelo Simples CNPJ");
        case 2100:
            return QStringLiteral("Empresas em Geral CNPJ");
        case 2208:
            return QStringLiteral("Empresas em Geral CEI");
        case 4006:
            return QStringLiteral("Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)");
        case 6009:
            return QStringLiteral("Pagamento de Dívida Ativa Débito - Referência (Preenchimento exclusivo pelo INSS)");
        case 9008:
            return QStringLiteral("Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)");
        default:
            break;
    }
    // The published table's other descriptions are not kept here: the code alone is shown.
    Q_UNUSED(tipo);
    return QString();
}

// Doubles the quotes inside the text so that it stays one SQL literal: D'Oeste becomes 'D''Oeste'.
QString literal(const QString& t) {
    return QLatin1Char('\'') + QString(t).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A PIX key memo: digits only for phone and document keys, "+55" before a
// phone's first digit, the length of the key type.
class FiltroChavePix : public QObject {
public:
    // The filter is a child of the memo, so it is released with it and needs no other owner.
    FiltroChavePix(QPlainTextEdit* memo, RadioGroupBase* tipo) : QObject(memo), memo_(memo), tipo_(tipo) {}

protected:
    // Judges a key before the memo sees it. Returning true swallows the key; returning false lets
    // the memo insert it as usual.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(ev);
        // Arrows, Shift and other keys without text, and Tab and Return, pass untouched, so moving
        // about and leaving the memo still work.
        if (k->text().isEmpty() || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Return) return false;
        const auto t = static_cast<TipoChavePix>(tipo_->itemIndex());
        // Backspace is handed on as character 8, whatever text the key event carries, and the
        // length test below recognises it by the same value.
        const QChar c = k->key() == Qt::Key_Backspace ? QChar(8) : k->text().at(0);
        const TeclaChave r = TeclaNaChave(t, memo_->toPlainText(), c);
        if (!r.aceita) return true;
        // The returned text replaces what stood before the key, and the key itself is still to be
        // inserted by the memo. With "+55" returned for a typed 1, the memo ends with "+551". The
        // cursor must go to the end, because setPlainText puts it at the start and the digit would
        // land before the prefix.
        if (r.texto != memo_->toPlainText()) {
            memo_->setPlainText(r.texto);
            memo_->moveCursor(QTextCursor::End);
        }
        // A full memo swallows further characters, but Backspace still passes, or a key of full
        // length could not be shortened.
        return c != QChar(8) && memo_->toPlainText().size() >= TamanhoMaximoChave(t);
    }

private:
    QPlainTextEdit* memo_;
    RadioGroupBase* tipo_;
};

// Text typed in upper case, as the favoured party's name is kept.
class Maiusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Changing the argument is how a validator alters what is typed; since the answer is
    // Acceptable in every case, no text is refused.
    State validate(QString& texto, int&) const override {
        texto = texto.toUpper();
        return Acceptable;
    }
};

}  // namespace

// Builds the controls and connects them, but loads no row: FormShow does that. The tabs and the
// bank footer come first because the later steps find their controls by object name, and a control
// created after them would stay unconnected.
TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(ModalidadesTitulo& dados, QWidget* parent)
    : TF_DetailGrid2(parent), dados_(dados) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    setWindowTitle(QStringLiteral("Modalidade de Pagamento"));
    B_AtualizaCadForn = new QToolButton(this);
    B_AtualizaCadForn->setObjectName(QStringLiteral("B_AtualizaCadForn"));
    B_AtualizaCadForn->setText(QStringLiteral("&Atualizar Fornecedor"));
    B_AtualizaCadForn->setToolTip(QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    adicionaNaBarra(B_AtualizaCadForn);
    B_Leitor = new QToolButton(this);
    B_Leitor->setObjectName(QStringLiteral("B_Leitor"));
    B_Leitor->setText(QStringLiteral("&Leitor"));
    B_Leitor->setToolTip(QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    adicionaNaBarra(B_Leitor);

    auto* l = new QVBoxLayout(areaCliente());
    PageControl1 = new QTabWidget(areaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    l->addWidget(PageControl1, 1);
    for (const auto& a : AbasBancos()) {
        auto* aba = new TabSheet(PageControl1);
        aba->setObjectName(a.aba);
        PageControl1->addTab(aba, a.titulo);
        MontaAba(a, aba, linha());
    }
    auto* rodape = new Panel(areaCliente());
    rodape->setObjectName(QStringLiteral("pnlBancoModalidade"));
    auto* rl = new QHBoxLayout(rodape);
    rl->addWidget(new Label(QStringLiteral("Banco"), rodape));
    auto* banco = new DBEdit(rodape);
    banco->setObjectName(QStringLiteral("DBEdit2"));
    banco->setBinding(new DatasetFieldBinding(linha(), QStringLiteral("CODIGO_BANCO_MODALIDADE")));
    rl->addWidget(banco);
    auto* sp6 = new SpeedButton(rodape);
    sp6->setObjectName(QStringLiteral("SpeedButton6"));
    sp6->setToolTip(QStringLiteral("Pesquisa Banco"));
    sp6->setText(QStringLiteral("..."));
    rl->addWidget(sp6);
    auto* nome = new DBEdit(rodape);
    nome->setObjectName(QStringLiteral("DBText2"));
    nome->setBinding(new DatasetFieldBinding(linha(), QStringLiteral("BANCO_MODALIDADE")));
    nome->setReadOnly(true);
    rl->addWidget(nome, 1);
    auto* sp7 = new SpeedButton(rodape);
    sp7->setObjectName(QStringLiteral("SpeedButton7"));
    sp7->setToolTip(QStringLiteral("Cadastrar Bancos"));
    sp7->setText(QStringLiteral("+"));
    rl->addWidget(sp7);
    l->addWidget(rodape);

    // These members stand in the same order as kSqlListas, and the index pairs them; changing one
    // order without the other would give a list the wrong query.
    Dataset** listas[] = {&Q_ModalidadePagFor, &Q_FinalidadeDocPagto, &Q_CompTipoServicoPagto, &Q_FinalidadeTedPagto};
    for (int i = 0; i < 4; ++i) {
        *listas[i] = new Dataset(this);
        (*listas[i])->setObjectName(QLatin1String(kSqlListas[i][0]));
        (*listas[i])->SetDatabaseName("Data_Base");
        (*listas[i])->SQL().setText(kSqlListas[i][1]);
    }
    DS_ModalidadePagFor = new korva::db::DatasetModel(Q_ModalidadePagFor, this);
    const std::pair<const char*, Dataset*> listasCampo[] = {{"FINALIDADE_DOC", Q_FinalidadeDocPagto},
                                                            {"COMP_TIPO_SERVICO", Q_CompTipoServicoPagto},
                                                            {"FINALIDADE_TED", Q_FinalidadeTedPagto}};
    for (const auto& a : AbasBancos()) {
        // Only the tabs whose selector reads a database view share the method list; the fixed
        // selectors are handled by seletorFixo.
        if (a.tipo != TipoSeletor::Visao) continue;
        if (auto* c = findChild<DBLookupComboBox*>(a.seletor)) c->setListSource(DS_ModalidadePagFor, 0, 1);
        // The combo's name is "cmb", the tab's suffix and the column: suffix Banrisul with
        // FINALIDADE_DOC gives cmbBanrisulFINALIDADE_DOC. A tab without such a combo is passed
        // over. The models are separate, but they read the same dataset, so one reopening serves
        // them all.
        for (const auto& [campo, lista] : listasCampo)
            if (auto* c = findChild<DBLookupComboBox*>(QStringLiteral("cmb%1%2").arg(a.sufixo, QLatin1String(campo))))
                c->setListSource(new korva::db::DatasetModel(lista, this), 0, 1);
    }
    Q_Grid = new Dataset(this);
    Q_Grid->setObjectName(QStringLiteral("Q_Grid"));
    Q_Grid->SetDatabaseName("Data_Base");
    Q_Grid->SetCachedUpdates(true);  // no update statements: the grid is never stored
    // The grid only edits the values of the layout's rows, written back as the
    // user moves among them; it never gets a row of its own.
    Q_Grid->BeforeInsert = [](Dataset&) { throw korva::Abort(); };
    // The edited value is written both before the grid leaves a row and after it arrives on the
    // next. While gradeOcupada_ is set, code is closing, opening or walking the grid, and such
    // moves must not write to the payment row.
    Q_Grid->BeforeScroll = Q_Grid->AfterScroll = [this](Dataset&) {
        if (!gradeOcupada_) SetaValorCampoBoleto(false);
    };
    DS_Grid = new korva::db::DatasetModel(Q_Grid, this);
    for (auto* g : findChildren<QTableView*>())
        if (g->objectName().startsWith(QLatin1String("grdCampoBoleto"))) g->setModel(DS_Grid);
    // Catches an edit that is not followed by a move to another row, which the scroll events would
    // miss.
    connect(DS_Grid, &QAbstractItemModel::dataChanged, this,
            korva::frame::Protegido([this] { SetaValorCampoBoleto(false); }));
    // Hooks through which dados_ reaches this window: writing back the whole slip grid, asking for
    // the layout type and moving the focus. They read leiaute_pagfor when called, so a bank
    // changed after construction is taken into account.
    dados_.gravaGradeBoleto = [this] { SetaValorCampoBoleto(true); };
    dados_.leiauteCnab240 = [this] { return Cnab240(leiaute_pagfor); };
    dados_.foca = [this](const QString& nome) {
        // A control that is hidden or disabled is left alone, as it could not take the focus.
        if (auto* w = controle(nome); w && w->isVisible() && w->isEnabled()) w->setFocus();
    };
    ComPortLeitor = new QSerialPort(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    connect(ComPortLeitor, &QSerialPort::readyRead, this, korva::frame::Protegido([this] {
                // A read can bring part of a code or several codes, so bytes wait in the buffer
                // until their CR LF arrives. "123" followed by "45", CR LF and "67" delivers 12345
                // and keeps 67 for the next read.
                bufferLeitor_ += ComPortLeitor->readAll();
                // One code per packet, ended by CR LF.
                for (qsizetype fim; (fim = bufferLeitor_.indexOf("\r\n")) >= 0;) {
                    const QString pacote = QString::fromLatin1(bufferLeitor_.left(fim));
                    // The packet leaves the buffer before it is handled, so an exception in the
                    // handler cannot make the same code be read twice. The 2 covers the CR LF.
                    bufferLeitor_.remove(0, fim + 2);
                    ComDataPacketLeitorPacket(pacote);
                }
            }));
    connect(B_Leitor, &QToolButton::clicked, this, [this] { B_LeitorClick(); });
    montaSqls();
    ligaHandlers();
    ligaEntradas();
    ligaBancos();
    ligaBuscas();
    ligaPagFor();
    resize(900, 640);
}

// Prepares the queries that need no table: each constant becomes a select from DUAL and the pieces
// are joined with UNION ALL. A new code or branch is therefore added in the arrays and not in the
// SQL.
void TF_Titulo_Pagar_Detalhe_Modalidade::montaSqls() {
    QStringList gps;
    for (const auto& [codigo, tipo] : kCodigosGps)
        gps << QStringLiteral("SELECT %1 \"Código\", %2 \"Descrição\", %3 \"Tipo documento\" FROM DUAL")
                   .arg(literal(QString::number(codigo)), literal(descricaoGps(codigo, tipo)),
                        literal(QString::number(tipo)));
    // Only the first select carries the program mark. The index needs at least one entry in
    // kCodigosGps.
    gps[0].replace(QStringLiteral("SELECT "), QStringLiteral("SELECT /*PRG #6018 */ "));
    // The types are text literals, so the sort compares text; that equals numeric order only
    // because each type has a single digit.
    SQL_TipoDocUnb = QStringLiteral("SELECT * FROM (") + gps.join(QStringLiteral(" UNION ALL ")) +
                     QStringLiteral(") ORDER BY \"Tipo documento\"");
    const std::pair<const char*, const char*> filiais[] = {
        {"001", "SÃO PAULO"},    {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},       {"006", "RECIFE"},
        {"007", "SALVADOR"},     {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
        {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};
    QStringList f;
    // The pieces leave out the word SELECT: the prefix below gives it to the first one and the
    // separator to the others.
    for (const auto& [c, n] : filiais)
        f << QStringLiteral("%1 \"Código\", %2 \"Filial\" FROM DUAL").arg(literal(c), literal(QString::fromUtf8(n)));
    SQL_FilialCitiBank = QStringLiteral(" SELECT /*PRG #6018 */ ") + f.join(QStringLiteral(" UNION ALL SELECT "));
    // The template of one grid row. CarregaCamposBoleto hands it with the collected fields to
    // SqlGradeBoleto and opens the grid on the result, so the three column aliases must match the
    // names read in SetaValorCampoBoleto.
    SQL_Boleto = QStringLiteral(
        " SELECT /*PRG #6018 */ '/*DESCRICAO_CAMPO*/' DESCRICAO_CAMPO, '/*VALOR_CAMPO*/' VALOR_CAMPO, "
        "'/*NOME_CAMPO*/' NOME_CAMPO FROM DUAL ");
}

// Connects the controls by object name and tests each lookup first, so a control missing from the
// built tabs costs its handler but does not crash. A renamed control loses its behaviour without
// an error.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaHandlers() {
    using korva::frame::Protegido;
    for (const auto& a : AbasBancos()) {
        if (a.tipo == TipoSeletor::Fixo) {
            // The handlers keep a reference to the tab's record, so the list from AbasBancos must
            // outlive the window. The activated signal comes from a choice by the user and not
            // from setCurrentIndex, so filling a combo in code does not start the rules.
            if (auto* c = findChild<QComboBox*>(a.seletor))
                connect(c, &QComboBox::activated, this, Protegido([this, &a](int i) { seletorFixo(a, i); }));
        } else if (auto* c = findChild<QComboBox*>(a.seletor)) {
            connect(c, &QComboBox::activated, this, Protegido([this, &a] { seletorVisao(a); }));
        }
    }
    if (auto* g = findChild<RadioGroupBase*>(QStringLiteral("rgpBanrisulCamaraCompensacao")))
        connect(g, &RadioGroupBase::itemChosen, this, Protegido([this] { camaraBanrisulClick(); }));
    if (auto* g = findChild<RadioGroupBase*>(QStringLiteral("rgpSafraCamaraCompensacao")))
        connect(g, &RadioGroupBase::itemChosen, this, Protegido([this] { camaraBanrisulClick(); }));
    if (auto* g = findChild<RadioGroupBase*>(QStringLiteral("ckb_Banrisul_tipo_chave_pix")))
        connect(g, &RadioGroupBase::itemChosen, this, Protegido([this] { tipoChaveBanrisulClick(); }));
    // A tab clicked by the user readjusts the controls without writing to the row. mostrando_
    // keeps out the changes made by MostraTabBanco, which adjusts once itself at the end, and
    // MainTable is tested because tabs can change before FormShow sets it.
    connect(PageControl1, &QTabWidget::currentChanged, this, Protegido([this] {
                if (!mostrando_ && MainTable && MainTable->Active()) AjustaFormaLancamentoBanco(false);
            }));
    korva::frame::DefineOnExit(controle(QStringLiteral("DBEdit2")), [this] { DBEdit2Exit(); });
    connect(B_AtualizaCadForn, &QToolButton::clicked, this, Protegido([this] { B_AtualizaCadFornClick(); }));
    // The buttons are recognised by this exact tool tip, so changing its wording at the place
    // where a button is created would disconnect that button.
    for (auto* b : findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String("Cadastrar Bancos"))
            connect(b, &QToolButton::clicked, this, Protegido([this] { AbreCadastroBancos(this); }));

    auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("memoChave"));
    auto* tipo = findChild<RadioGroupBase*>(QStringLiteral("cxTipoChave"));
    if (memo && tipo) {
        memo->installEventFilter(new FiltroChavePix(memo, tipo));
        // Each key type has its own rules, so a key typed for the former type is dropped when the
        // type changes.
        connect(tipo, &RadioGroupBase::itemChosen, this, [memo] { memo->clear(); });
        korva::frame::DefineOnExit(memo, [this, memo, tipo] {
            const auto t = static_cast<TipoChavePix>(tipo->itemIndex());
            // The focus returns to the memo before recusa is called, because the code counts on
            // recusa not returning. An invalid key is thus never written to the row.
            if (auto r = ValidaChavePix(t, memo->toPlainText())) {
                memo->setFocus();
                recusa(*r);
            }
            if (editando()) linha().FieldByName("CHAVE_PIX").SetValue(Value(memo->toPlainText().toUpper()));
        });
    }
    for (auto* e : findChildren<DBEdit*>()) {
        // The edit is recognised by its bound column and not by its name, so the favoured party's
        // name is upper-cased on every tab that has such an edit.
        auto* b = qobject_cast<DatasetFieldBinding*>(e->binding());
        if (b && b->fieldName() == QLatin1String("RAZAO_SOCIAL_FAVORECIDO")) e->setValidator(new Maiusculas(e));
    }
    // The PIX copy-and-paste code is kept in upper case.
    if (auto* q = findChild<QPlainTextEdit*>(QStringLiteral("DBM_pix_qrcode")))
        korva::frame::DefineOnExit(q, [this, q] {
            // The row is written only when upper-casing changes something, so merely passing
            // through the memo leaves the row as it was.
            const QString alto = q->toPlainText().toUpper();
            if (editando() && alto != q->toPlainText()) linha().FieldByName("PIX_QRCODE").SetValue(Value(alto));
        });
    const std::pair<const char*, const char*> chaves[] = {{"DBM_chave_pix", "cxDBRG_tipo_chave_pix"},
                                                          {"edt_Sofisa_chave_pix", "ckb_Sofisa_tipo_chave_pix"},
                                                          {"edt_Banrisul_chave_pix", "ckb_Banrisul_tipo_chave_pix"}};
    // Two sources give the key type here: while typing, the filter uses the item chosen in the
    // radio group; on leaving, the check uses the TIPO_CHAVE code in the row. The group must
    // therefore have stored its choice before the memo is left.
    for (const auto& [nome, grupo] : chaves) {
        auto* m = findChild<QPlainTextEdit*>(QLatin1String(nome));
        auto* g = findChild<RadioGroupBase*>(QLatin1String(grupo));
        if (!m || !g) continue;
        m->installEventFilter(new FiltroChavePix(m, g));
        korva::frame::DefineOnExit(m, [this, m] {
            const auto t = TipoChavePorCodigo(QString::fromStdString(linha().FieldByName("TIPO_CHAVE").AsString()));
            if (auto r = ValidaChavePix(t, m->toPlainText())) {
                m->setFocus();
                recusa(*r);
            }
            const QString alto = m->toPlainText().toUpper();
            if (editando() && alto != m->toPlainText()) linha().FieldByName("CHAVE_PIX").SetValue(Value(alto));
        });
    }
}

// The empty name is stopped here because findChild with a null name would return the first child
// widget it meets. aplicaEstado counts on this for Banrisul, whose QR-code entry is blank.
QWidget* TF_Titulo_Pagar_Detalhe_Modalidade::controle(const QString& nome) const {
    return nome.isEmpty() ? nullptr : findChild<QWidget*>(nome);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::insercao() const { return linha().State() == DatasetState::Insert; }
bool TF_Titulo_Pagar_Detalhe_Modalidade::editando() const {
    return linha().State() == DatasetState::Insert || linha().State() == DatasetState::Edit;
}
// 0 stands for no bank, and a closed row gives it too, so callers need not test whether the
// dataset is open.
int TF_Titulo_Pagar_Detalhe_Modalidade::bancoModalidade() const {
    return linha().Active() ? static_cast<int>(linha().FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat()) : 0;
}
QString TF_Titulo_Pagar_Detalhe_Modalidade::codigo() const {
    return QString::fromStdString(linha().FieldByName("MODALIDADE_PAGAMENTO").AsString());
}
// The bank alone is not enough: bank 237 has one tab for its PagFor layout and another for CNAB
// 240, so leiaute_pagfor must be current before this is called.
const AbaBanco* TF_Titulo_Pagar_Detalhe_Modalidade::abaAtual() const {
    return AbaDoBanco(bancoModalidade(), leiaute_pagfor);
}

// Leaves only the tab of the current bank and layout visible; with a closed row or an unknown bank
// all of them are hidden. mostrando_ is set meanwhile because hiding and selecting tabs emits
// currentChanged, which would run the adjustment in the middle of the change.
void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    mostrando_ = true;
    const AbaBanco* atual = linha().Active() ? abaAtual() : nullptr;
    for (int i = 0; i < PageControl1->count(); ++i) {
        const bool visivel = atual && PageControl1->widget(i)->objectName() == atual->aba;
        PageControl1->setTabVisible(i, visivel);
        if (visivel) PageControl1->setCurrentIndex(i);
    }
    mostrando_ = false;
    // Forgotten with the old tab, so that LimpaCamposBanco is not given the value kept for the
    // former bank.
    V_ModalidadePagamento.clear();
    // These four banks take their methods from the database. The lists must be open before the
    // adjustment below, which reads the text shown in the selector.
    if (CodigoEm(QString::number(bancoModalidade()), {"41", "422", "637", "756"})) AbreListasModalidadeBanco();
    AjustaFormaLancamentoBanco(false);
}

// The bank is a query parameter, so each list is closed and opened again to fetch the rows of the
// new bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreListasModalidadeBanco() {
    for (Dataset* q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        q->Close();
        q->ParamByName("CODIGO_BANCO").SetValue(static_cast<double>(bancoModalidade()));
        q->Open();
    }
    // The lookups were drawn before their lists came: show the row's values again.
    for (auto* c : findChildren<DBLookupComboBox*>()) {
        auto* b = qobject_cast<DatasetFieldBinding*>(c->binding());
        auto* lista = c->model();
        if (!b || !lista) continue;
        const QString valor = QString::fromStdString(linha().FieldByName(b->fieldName().toStdString()).AsString());
        // Stays at -1, which shows no choice, when the row's value is not among the bank's
        // entries. The comparison is by text in column 0.
        int indice = -1;
        for (int i = 0; i < lista->rowCount(); ++i)
            if (lista->index(i, 0).data().toString() == valor) indice = i;
        c->setCurrentIndex(indice);
    }
}

// Shows one sub-tab and hides its neighbours, except the tax sub-tab when tambemTributo asks for
// it as well. With ativa false the chosen page becomes visible but the user is not moved to it.
// The page control is shown first, since an earlier state may have hidden it.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraSubAba(const AbaBanco& a, SubAba s, bool tambemTributo, bool ativa) {
    auto* pg = findChild<QTabWidget*>(a.paginas);
    if (!pg) return;
    pg->setVisible(true);
    for (int i = 0; i < pg->count(); ++i) {
        const QString nome = pg->widget(i)->objectName();
        const bool escolhida = nome == NomeSubAba(a, s);
        pg->setTabVisible(i, escolhida || (tambemTributo && nome == NomeSubAba(a, SubAba::Tributo)));
        if (escolhida && ativa) pg->setCurrentIndex(i);
    }
}

// Brings the tab in line with the row. The row's values and two choices from the controls are
// packed into an EntradaAjuste, a free function decides the state, and aplicaEstado carries it
// out. escreve tells a choice from a mere display: with true, the state's preset columns are
// stored and the bank's obsolete ones cleared; with false, those two steps are left out. The
// favoured party is filled in either case while the row is being edited.
void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaFormaLancamentoBanco(bool escreve) {
    if (!linha().Active()) return;
    // The PIX sub-tab of the Bradesco CNAB 240 tab and Santander's remark
    // panel start hidden.
    if (auto* pg = findChild<QTabWidget*>(QStringLiteral("pgcBradesco")))
        pg->setTabVisible(pg->indexOf(controle(QStringLiteral("TabPix"))), false);
    if (auto* obs = controle(QStringLiteral("pnlObservacao"))) obs->setVisible(false);
    const AbaBanco* a = abaAtual();
    if (!a) return;
    EntradaAjuste e;
    e.banco = a->banco;
    e.codigo = codigo();
    e.leiaute = leiaute_pagfor;
    e.fgts = linha().FieldByName("PAGAMENTO_FGTS").AsFloat() == 1;
    e.insercao = insercao();
    e.codigoFavorecido = titulo().favorecido.codigoFavorecido;
    // The combo's text is an input of its own, beside the stored description, so the lists must
    // already be filled.
    if (auto* c = findChild<QComboBox*>(a->seletor)) e.textoCombo = c->currentText();
    e.descricao = QString::fromStdString(linha().FieldByName("DESCRICAO_MODALIDADE").AsString());
    e.bancoFornecedor = linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat();
    e.tipoDocumento = QString::fromStdString(linha().FieldByName("TIPO_DOCUMENTO").AsString());
    e.ocorrencia = QString::fromStdString(linha().FieldByName("INDICATIVO_FORMA_PAGAMENTO").AsString());
    if (auto* rg = findChild<RadioGroupBase*>(QStringLiteral("RdGTipoLayoutTributos") + a->sufixo))
        e.itemLayoutTributo = rg->itemIndex();
    // The namespace is needed: inside this class the bare name would find this method instead of
    // the free function.
    const EstadoBanco estado = korva::payables::AjustaFormaLancamentoBanco(e);
    aplicaEstado(*a, estado, escreve);
    // The CitiBank credit sub-tab names its branch (the label only).
    if (a->banco == 745 && estado.subAba == SubAba::Credito) dbeFilialCitiBankExit();
    // Comes after aplicaEstado, so the slip fields are read once the state's columns are in the
    // row.
    if (estado.carregaCamposBoleto) CarregaCamposBoleto();
    saidasBancoAoMostrar(*a, estado.subAba);
    // The steps from here on only change the row, so a row that is merely browsed is done.
    if (!editando()) return;
    LinhaDataset l(linha());
    if (CodigoEm(QString::number(a->banco), {"41", "422", "637", "756"}) && escreve) {
        // -1 means no key type chosen, and also stands when the group does not exist.
        int itemChave = -1;
        if (auto* g = findChild<RadioGroupBase*>(QStringLiteral("ckb_Banrisul_tipo_chave_pix")))
            itemChave = g->itemIndex();
        const LimpezaBanco r = LimpaCamposBanco(a->banco, l, insercao(), V_ModalidadePagamento, itemChave);
        aplicaLimpeza(*a, r);
        // The supplier's registered PIX key and type fill only empty columns, so a key already
        // entered in the row is kept.
        if (r.chavePix)
            for (const char* col : {"CHAVE_PIX", "TIPO_CHAVE"})
                if (l.vazio(QLatin1String(col)))
                    l.define(QLatin1String(col),
                             korva::frame::BuscaValor(QStringLiteral("KORVA_MAT.Fornecedor"), QLatin1String(col),
                                                      QStringLiteral("Codigo_Fornecedor"), {},
                                                      Value(titulo().codigoFornecedor)));
    }
    PreencheFavorecido(l, estado, a->banco, insercao(), titulo().favorecido);
    // Itaú also stores who pays. This is done only when the state shows the favoured party's
    // panel, and then for a choice by the user or for a new row; reopening a stored row for
    // editing does not overwrite its payer.
    if (a->banco == 341 && estado.favorecido.value_or(false) && (escreve || insercao())) {
        const auto r = korva::frame::BuscaRegistro(
            QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL, TIPO_PESSOA, CGC"),
            QStringLiteral("CODIGO_EMPRESA"), {}, Value(titulo().codigoEmpresaLocal));
        std::optional<EmpresaLocal> empresa;
        // The positions follow the column list of the search above: name, person type, CGC. If the
        // company is not found, the optional stays empty and is passed on that way.
        if (r) empresa = EmpresaLocal{(*r)[0].valor, (*r)[1].valor, (*r)[2].valor};
        PreenchePagadorItau(l, empresa);
    }
}

// Carries out on the controls what LimpaCamposBanco decided for the row. The words codbar, rotulos
// and grade name groups of controls; the first two are passed over on a tab that has no slip
// controls.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaLimpeza(const AbaBanco& a, const LimpezaBanco& r) {
    const auto c = ControlesBoletoDe(a.sufixo);
    for (const QString& o : r.limpaEdicoes) {
        if (o == QLatin1String("codbar") && c) {
            if (auto* e = findChild<QLineEdit*>(c->codigo)) e->clear();
        } else if (o == QLatin1String("rotulos") && c) {
            for (const QString& n : {c->nomeBanco, c->descricao})
                if (auto* l = findChild<QLabel*>(n)) l->clear();
        } else if (o == QLatin1String("grade")) {
            // Closing is covered by the flag, so a scroll event raised by it cannot write the old
            // slip's values into the row that was just cleared.
            QScopedValueRollback<bool> ocupada(gradeOcupada_, true);
            Q_Grid->Close();
        }
    }
    // An unset optional means leave the control as it is, which differs from false. Banrisul's
    // group has a name of its own that NomePainel does not give.
    if (r.compensacaoHabilitada) {
        const QString nome = a.sufixo == QLatin1String("Banrisul") ? QStringLiteral("rgpBanrisulCamaraCompensacao")
                                                                   : NomePainel(a, controle::Compensacao);
        if (auto* g = controle(nome)) g->setEnabled(*r.compensacaoHabilitada);
    }
}

// Applies a state that lists only what is to change: an unset optional or an absent key leaves its
// control alone, and a control missing from the tab is skipped. Visibility, enabling and captions
// come first; columns are written last, and only with escreve on a row being edited.
void TF_Titulo_Pagar_Detalhe_Modalidade::aplicaEstado(const AbaBanco& a, const EstadoBanco& e, bool escreve) {
    if (e.paginasOcultas)
        if (auto* pg = controle(a.paginas)) pg->setVisible(false);
    if (e.subAba != SubAba::Nenhuma) {
        mostraSubAba(a, e.subAba, e.tributoTambem, !e.semAtivar);
        if (!e.legenda.isEmpty())
            if (auto* pg = findChild<QTabWidget*>(a.paginas))
                pg->setTabText(pg->indexOf(controle(NomeSubAba(a, e.subAba))), e.legenda);
    }
    if (e.favorecido)
        if (auto* p = controle(QStringLiteral("pnlFavorecido") + a.sufixo)) p->setVisible(*e.favorecido);
    if (e.documento)
        if (auto* p = controle(QStringLiteral("pnlDadosFavorecido") + a.sufixo)) p->setVisible(*e.documento);
    for (const auto& [chave, visivel] : e.paineis)
        if (auto* p = controle(NomePainel(a, chave))) p->setVisible(visivel);
    for (const auto& [chave, ligado] : e.habilitado) {
        QStringList nomes{NomePainel(a, chave)};
        // One key can stand for several edits. For suffix Itau, Conta covers edtContaCreditoItau
        // and edtDigitoContaCreditoItau, and AgenciaConta adds edtAgenciaCreditoItau and
        // edtDigitoAgenciaCreditoItau.
        if (chave == controle::AgenciaConta || chave == controle::Conta) {
            nomes = {QStringLiteral("edtContaCredito") + a.sufixo, QStringLiteral("edtDigitoContaCredito") + a.sufixo};
            if (chave == controle::AgenciaConta)
                nomes << QStringLiteral("edtAgenciaCredito") + a.sufixo
                      << QStringLiteral("edtDigitoAgenciaCredito") + a.sufixo;
        }
        // The bank's search button follows its edit, or the bank could still be changed through
        // the search while the edit is disabled.
        if (chave == controle::Banco) nomes << QStringLiteral("psqBancoCredito") + a.sufixo;
        if (a.sufixo == QLatin1String("Banrisul") && chave == controle::Compensacao)
            nomes = {QStringLiteral("rgpBanrisulCamaraCompensacao")};
        if (chave == controle::ChavePix || chave == controle::QrCode) {
            // Each list holds the key-type group, the key memo and the QR-code memo, in that
            // order: QrCode takes position 2 and ChavePix the first two. The order must be kept,
            // and a tab not listed here skips the key altogether.
            static const std::map<QString, QStringList> pix{
                {"Bradesco", {"cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode"}},
                {"Itau", {"cxTipoChave", "memoChave", "memoQrCodeItau"}},
                {"Sofisa", {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", "edt_Sofisa_pix_qrcode"}},
                {"Banrisul", {"ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix", ""}}};
            const auto it = pix.find(a.sufixo);
            if (it == pix.end()) continue;
            nomes = chave == controle::QrCode ? QStringList{it->second[2]} : it->second.mid(0, 2);
        }
        for (const auto& n : nomes)
            if (auto* w = controle(n)) w->setEnabled(ligado);
    }
    // The PagFor tab's amount edit is called DBEdit1, outside the naming rule that NomePainel
    // follows for the others.
    for (const auto& [chave, editavel] : e.editavel) {
        const QString nome = chave == controle::Valor && a.sufixo == QLatin1String("PagFor") ? QStringLiteral("DBEdit1")
                                                                                             : NomePainel(a, chave);
        korva::widgets::AjustaControleEdicao(controle(nome), editavel);
    }
    if (!e.rotuloExercicio.isEmpty()) {
        const QString nome = a.sufixo == QLatin1String("Bradesco") ? QStringLiteral("lblExercicioBradesco")
                                                                   : QStringLiteral("lblExercicio") + a.sufixo;
        if (auto* l = findChild<QLabel*>(nome)) l->setText(e.rotuloExercicio);
    }
    // Switches single options of a radio group. Options the map does not name keep their present
    // state, and an index without a button is ignored.
    auto entradas = [&](const QString& grupo, const std::map<int, bool>& m) {
        if (auto* g = findChild<RadioGroupBase*>(grupo))
            for (const auto& [i, ligado] : m)
                if (auto* b = g->button(i)) b->setEnabled(ligado);
    };
    entradas(QStringLiteral("rgFinalidade") + a.sufixo, e.finalidadeCredito);
    entradas(QStringLiteral("rgFinalidadeBoleto") + a.sufixo, e.finalidadeBoleto);
    if (a.banco == 33)
        if (auto* obs = controle(QStringLiteral("pnlObservacao"))) obs->setVisible(e.observacao);
    if (!escreve || !editando()) return;
    LinhaDataset l(linha());
    // A column that already holds the value is not written again, so repeating the adjustment with
    // the same state leaves the row unchanged.
    for (const auto& [coluna, valor] : e.preenche)
        if (!(l.valor(coluna) == valor)) l.define(coluna, valor);
    // The state gives the position of the option, while the column stores the option's value, so
    // the position is translated through the group's own list. A position past its end writes
    // nothing.
    if (e.finalidadePix)
        if (auto* g = findChild<DBRadioGroup*>(QStringLiteral("rgFinalidadePix") + a.sufixo))
            if (*e.finalidadePix < g->values().size())
                l.define(QStringLiteral("FINALIDADE_DOC"), Value(g->values().at(*e.finalidadePix)));
}

// Fills the slip grid for the row's bar-code type and the chosen layout: the view names the
// fields, the payment row gives their values, and both become a query of constants on which Q_Grid
// is opened. Without a layout group or a bar-code type it returns early and leaves the grid as it
// is.
void TF_Titulo_Pagar_Detalhe_Modalidade::CarregaCamposBoleto() {
    const AbaBanco* a = abaAtual();
    if (!a) return;
    // Bank 237 lists the fields of the PagFor tab's group in both layouts.
    const auto c = ControlesBoletoDe(a->banco == 237 ? QStringLiteral("PagFor") : a->sufixo);
    auto* grupo = c ? findChild<RadioGroupBase*>(c->layout) : nullptr;
    if (!grupo || linha().FieldByName("ID_TIPO_CODBAR").IsNull()) return;
    Dataset campos;
    campos.SetDatabaseName("Data_Base");
    campos.SQL().setText(
        "Select /*PRG #6018 */ Distinct C.DESCRICAO, C.NOME_CAMPO From korva_fin.V_Config_Boleto C Where "
        "NVL(C.Id_Tipo_CodBar,0) = :Id_Tipo_CodBar and C.Tipo = :Tipo");
    campos.ParamByName("Id_Tipo_CodBar").SetValue(linha().FieldByName("ID_TIPO_CODBAR").AsFloat());
    // With no option chosen the index is -1, and the first layout, 0, is used.
    campos.ParamByName("Tipo").SetValue(std::max(grupo->itemIndex(), 0));
    campos.Open();
    {
        QScopedValueRollback<bool> ocupada(gradeOcupada_, true);
        // The old rows go before the new ones are known, under the flag, so that they are not
        // written back on the way out.
        Q_Grid->Close();
    }
    std::vector<CampoGrade> grade;
    for (campos.First(); !campos.Eof(); campos.Next()) {
        const QString nome = QString::fromStdString(campos.FieldByName("NOME_CAMPO").AsString());
        // The view's NOME_CAMPO is used as a column name of the payment row, so a field configured
        // there must exist in the row's query.
        const auto& f = linha().FieldByName(nome.toStdString());
        const QString valor = f.IsNull()                       ? QString()
                              : korva::isNumeric(f.DataType()) ? FormataZeroDecimais(f.AsFloat())
                                                               : QString::fromStdString(f.AsString());
        grade.push_back({QString::fromStdString(campos.FieldByName("DESCRICAO").AsString()), nome, valor});
    }
    // With no fields configured the grid stays closed, and SetaValorCampoBoleto then returns at
    // once.
    if (grade.empty()) return;
    QScopedValueRollback<bool> ocupada(gradeOcupada_, true);
    Q_Grid->SQL().setText(SqlGradeBoleto(SQL_Boleto, grade).toStdString());
    Q_Grid->Open();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool todosCampos) {
    if (!editando() || !Q_Grid->Active() || Q_Grid->IsEmpty()) return;
    auto grava = [this] {
        const std::string nome = Q_Grid->FieldByName("NOME_CAMPO").AsString();
        if (nome.empty()) return;
        auto& f = linha().FieldByName(nome);
        const QString texto = QString::fromStdString(Q_Grid->FieldByName("VALOR_CAMPO").AsString()).trimmed();
        const Value v = korva::isNumeric(f.DataType()) && !texto.isEmpty() ? Value(texto.toDouble()) : Value(texto);
        // Only a differing value is written. This matters because the method runs on each move and
        // each cell change in the grid.
        if (!(f.Value() == v)) f.SetValue(v);
    };
    if (!todosCampos) return grava();
    // Walking the rows fires the scroll events, which would call this method again for each step;
    // the flag stops that. The user's row is restored at the end, still under the flag.
    QScopedValueRollback<bool> ocupada(gradeOcupada_, true);
    const int atual = Q_Grid->RecNo();
    for (Q_Grid->First(); !Q_Grid->Eof(); Q_Grid->Next()) grava();
    Q_Grid->SetRecNo(atual);
}

// Handles a choice in a selector with fixed entries. AplicaSeletor changes the row by the bank's
// rules, its messages are shown, and then the tab is adjusted. Bank 237 in its PagFor layout goes
// to seletorPagFor, and bank 399 shows its own sheets.
void TF_Titulo_Pagar_Detalhe_Modalidade::seletorFixo(const AbaBanco& a, int indice) {
    if (a.banco == 237 && !a.cnab240) return seletorPagFor(a, indice);
    const SeletorBanco* s = SeletorDoBanco(a.banco);
    if (!s || !MainTable) return;
    // The choice is about to write columns, so a row that is only being browsed is put into edit
    // first.
    if (linha().State() == DatasetState::Browse) linha().Edit();
    ContextoSeletor c;
    c.insercao = insercao();
    c.edicaoOuInsercao = editando();
    const TituloJanela t = titulo();
    c.observacaoPagFor = t.observacaoPagFor;
    // The look-ups are passed as functions, so a rule that needs no supplier data costs no query.
    // This one refers to local variables and must not be kept beyond this call.
    c.dadoFornecedor = [&](const QString& coluna) {
        return korva::frame::BuscaValor(QStringLiteral("KORVA_MAT.Fornecedor"), coluna,
                                        QStringLiteral("Codigo_Fornecedor"), {}, Value(t.codigoFornecedor))
            .toQString();
    };
    c.bancoFornecedorSalvo = [this] { return bancoFornecedorSalvo(); };
    c.nomeBanco = [](double banco) {
        return korva::frame::BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"),
                                        QStringLiteral("CODIGO_BANCO"), {}, Value(QString::number(banco)))
            .toQString();
    };
    LinhaDataset l(linha());
    const ResultadoSeletor r = AplicaSeletor(*s, indice, l, c);
    // The row has already been changed when these messages appear: they inform the user and do not
    // ask.
    for (const auto& m : r.mensagens) {
        korva::ui::Message msg;
        msg.caption = m.legenda;
        msg.text = m.texto;
        msg.icon = m.icone == Recusa::Icone::Aviso ? korva::ui::Icon::Warning : korva::ui::Icon::Information;
        korva::ui::service().message(msg);
    }
    if (a.banco == 399) {
        const auto& entradas = s->entradas;
        // An index outside the list, or a rule that names no sub-tab, leaves the sheets as they
        // are.
        if (indice < 0 || indice >= static_cast<int>(entradas.size()) || r.subAba.isEmpty()) return;
        const auto& e = entradas[static_cast<std::size_t>(indice)];
        mostraHSBC(e.codigo, true, e.legendaHSBC);
        // Another bank's slip cannot be HSBC's own.
        if (e.codigo == QLatin1String("31") && linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() == 399)
            linha().FieldByName("CODIGO_BANCO_FORNECEDOR").Clear();
        // Runs the exit handler of the field that belongs to the method, as if the user had just
        // left it: DBEdit13 for code 30, DBEdit6 for the others.
        if (r.executaSaidaBanco)
            if (auto h = korva::frame::OnExitDe(
                    controle(e.codigo == QLatin1String("30") ? QStringLiteral("DBEdit13") : QStringLiteral("DBEdit6"))))
                h();
        return;  // HSBC shows its sheets itself
    }
    // The credit sub-tab is hidden first; the adjustment below shows it again if the new method
    // uses it.
    if (a.banco == 341)
        if (auto* pg = findChild<QTabWidget*>(a.paginas))
            pg->setTabVisible(pg->indexOf(controle(NomeSubAba(a, SubAba::Credito))), false);
    // Called with true because the user chose the method, so the columns that go with it are to be
    // written.
    AjustaFormaLancamentoBanco(true);
}

// Shows the sheet of an HSBC method and sets which of its fields can be edited. escolha is true
// right after a choice by the user and false when a stored row is shown; a given legenda replaces
// the method's usual caption.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraHSBC(const QString& c, bool escolha, const QString& legenda) {
    const auto h = AjusteHSBC(c);
    const AbaBanco* a = AbaDoBanco(399, {});
    if (!h || !a) return;
    mostraSubAba(*a, h->subAba, false, true);
    if (auto* pg = findChild<QTabWidget*>(a->paginas))
        pg->setTabText(pg->indexOf(controle(NomeSubAba(*a, h->subAba))), legenda.isEmpty() ? h->legenda : legenda);
    // An unset optional leaves the pair of edits as it is; only a definite true or false changes
    // them.
    auto par = [this](std::initializer_list<const char*> nomes, const std::optional<bool>& editavel) {
        if (editavel)
            for (const char* n : nomes) korva::widgets::AjustaControleEdicao(controle(QLatin1String(n)), *editavel);
    };
    par({"DBEdit7", "DBEdit9"}, h->agencia);
    par({"DBEdit8", "DBEdit10"}, h->conta);
    if (h->subAba == SubAba::Credito) {
        if (auto* f = findChild<RadioGroupBase*>(QStringLiteral("rgFinalidadeHSBC")))
            f->setReadOnly(!h->finalidadeEditavel);
        if (auto* p = controle(QStringLiteral("pnlCodigoPagamentoHSBC"))) p->setVisible(h->inss);
    }
    // After a choice the codes 01, 03 and 05 open the amount, while for a stored row the method's
    // own setting decides. This step only unlocks the field; it does not lock it again for another
    // method.
    const bool valor = escolha ? CodigoEm(c, {"01", "03", "05"}) : h->valorEditavel;
    if (valor) korva::widgets::AjustaControleEdicao(controle(QStringLiteral("DBEdit3")), true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::seletorVisao(const AbaBanco& a) {
    auto* c = findChild<DBLookupComboBox*>(a.seletor);
    // The description must be in the row before the adjustment, which reads DESCRICAO_MODALIDADE
    // from there.
    if (c && editando()) linha().FieldByName("DESCRICAO_MODALIDADE").SetValue(Value(c->currentText()));
    AjustaFormaLancamentoBanco(true);
}

// Item 2 of the group is PIX and governs the PIX panel and its edits, but only while the group is
// enabled.
void TF_Titulo_Pagar_Detalhe_Modalidade::camaraBanrisulClick() {
    auto* g = findChild<RadioGroupBase*>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
    if (!g) return;
    const bool pix = g->itemIndex() == 2;
    if (g->isEnabled()) {
        for (const char* n : {"pnlPixBanrisul", "ckb_Banrisul_tipo_chave_pix", "rgTipoContaPixBanrisul"})
            if (auto* w = controle(QLatin1String(n))) w->setEnabled(pix);
        korva::widgets::AjustaControleEdicao(controle(QStringLiteral("edt_Banrisul_chave_pix")), pix);
    }
    const bool quarentaECinco = ContemCodigo(QStringLiteral("45"), codigo());
    // A method other than 45 loses its key and key type. The clearing stands before the refusal
    // below, since recusa does not come back.
    if (!quarentaECinco && editando()) {
        linha().FieldByName("CHAVE_PIX").Clear();
        linha().FieldByName("TIPO_CHAVE").Clear();
    }
    if (pix && !quarentaECinco)
        recusa(
            {Recusa::Icone::Informacao,
             QStringLiteral("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""),
             QStringLiteral(".:: Opção Não Disponível ::.")});
}

// With items 0 to 3 a key identifies the receiver, so the bank, branch and account edits are
// locked. Item 4, no item or a disabled group leaves them open; Grava likewise asks for no key
// with item 4.
void TF_Titulo_Pagar_Detalhe_Modalidade::tipoChaveBanrisulClick() {
    auto* g = findChild<RadioGroupBase*>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
    if (!g) return;
    const bool chave = g->isEnabled() && g->itemIndex() >= 0 && g->itemIndex() <= 3;
    for (const char* n :
         {"edtBanrisulBancoFornecedor", "edtBanrisulAgenciaFornecedor", "edtBanrisulDigitoAgenciaFornecedor",
          "edtBanrisulContaCorrenteFornecedor", "edtBanrisulDigitoContaCorrenteFornecedor"})
        korva::widgets::AjustaControleEdicao(controle(QLatin1String(n)), !chave);
    if (auto* b = controle(QStringLiteral("btnBanrisulBancoFornecedor"))) b->setEnabled(!chave);
}

// Asks the database and not the row in memory, so a supplier bank the user has changed but not yet
// saved does not count.
std::optional<double> TF_Titulo_Pagar_Detalhe_Modalidade::bancoFornecedorSalvo() {
    // The saved row's supplier bank, else the supplier's, else its entity's first active account.
    const Value v = korva::frame::ConexaoDataBase().queryValue(
        "SELECT NVL((SELECT M.CODIGO_BANCO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M WHERE "
        "M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade AND ROWNUM = 1), NVL(F.CODIGO_BANCO, (SELECT "
        "MIN(C.CODIGO_BANCO) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND "
        "C.ATIVA = 1 AND C.ID_CONTA_CORRENTE_ENTIDADE = (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE) FROM "
        "KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2 WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = 1)))) "
        "CODIGO_BANCO FROM KORVA_FIN.TITULO_PAGAR T LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
        "T.CODIGO_FORNECEDOR WHERE T.SEQUENCIAL_TITULO_PAGAR = :titulo",
        {{"titulo", linha().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsString()},
         {"titulo_modalidade", linha().FieldByName("ID_TITULO_PAGAR_MODALIDADE").AsString()}});
    // No source has a bank: this is kept apart from a number, so the caller can tell a missing
    // bank from a stored one.
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit() {
    // Only a bank taking electronic remittances, with a layout, can pay; its
    // layout decides the tab.
    const int banco = bancoModalidade();
    leiaute_pagfor = banco != 0 ? LeiautePagamentoBanco(banco) : QString();
    if (banco != 0 && editando()) {
        // The supplier's bank comes back to the saved one (or the registered one).
        LinhaDataset l(linha());
        // A PIX row pays no account: the supplier's bank is not brought back to it.
        if (!SemContaPix(l, banco, insercao()))
            BancoFornecedorNaSaidaPagador(l, insercao(), bancoFornecedorSalvo(), [](double b) { return NomeBanco(b); });
        const Value nome = korva::frame::BuscaValor(
            QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
            QStringLiteral(" REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL "), Value(QString::number(banco)));
        // The search accepts only banks with a remittance layout, so for another bank the name
        // shown is replaced by the empty result. An equal name is not written again.
        if (!(linha().FieldByName("BANCO_MODALIDADE").Value() == nome))
            linha().FieldByName("BANCO_MODALIDADE").SetValue(nome);
    }
    if (banco != 0 && leiaute_pagfor.isEmpty()) {
        // The tabs are hidden before the refusal because recusa leaves the method: MostraTabBanco
        // below is not reached, and the former bank's tab would otherwise stay open.
        for (int i = 0; i < PageControl1->count(); ++i) PageControl1->setTabVisible(i, false);
        recusa({Recusa::Icone::Erro, QStringLiteral("Banco não Localizado! Por favor, verifique!")});
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick() {
    LinhaDataset l(linha());
    AtualizaCadastroFornecedor(l, titulo().codigoFornecedor);
}

// Prepares the window for the current row, and the order matters. MainTable comes first because
// handlers test it, then the stored layout, which picks the tab, then the base class's own
// showing. Only after that are a new row's account columns filled, PIX rows freed of their
// account, and the adjustment run with writing, so that it works on the completed row. The reader
// is opened near the end.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow() {
    FirstTabField = controle(QStringLiteral("DBEdit2"));
    MainTable = &linha();
    B_Novo->setEnabled(true);
    if (linha().State() == DatasetState::Edit)
        leiaute_pagfor = QString::fromStdString(linha().FieldByName("LEIAUTE_PAGFOR").AsString());
    if (auto* p = controle(QStringLiteral("pnlPagadorItau"))) p->setVisible(false);
    // The supplier bank the row is shown with: the slip exits run on show keep its barcode type.
    NovoCodBanco = linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat();
    MostraTabBanco();
    tipoDocTedClick();
    TF_DetailGrid2::FormShow();
    {
        // MostraTabBanco can already have opened the grid, so it is closed again here, with the
        // flag set to keep its values out of the row.
        QScopedValueRollback<bool> ocupada(gradeOcupada_, true);
        Q_Grid->Close();
    }
    // Bar codes typed or read during an earlier showing are removed, so they are not taken for
    // this row's.
    for (const char* e : {"ed_Codigo_Barra", "edtCodBarHSBC", "edtCodBarBB", "edtCodBarReal", "edtCodBarUnb",
                          "edtCodBarCtb", "edtCodBarItau", "edtCodBarSantander", "edtCodBarBradesco"})
        if (auto* w = findChild<QLineEdit*>(QLatin1String(e))) w->clear();
    // The layout groups start at their first option, the one CarregaCamposBoleto also assumes when
    // none is chosen.
    for (const char* r : {"rg_Linha_Barra", "rgTipoLayoutHSBC", "rgTipoLayoutBB", "rgTipoLayoutReal", "rgTipoLayoutUnb",
                          "rgTipoLayoutCtb", "rgTipoLayoutItau", "rgTipoLayoutSantander", "rgTipoLayoutBradesco",
                          "RdGTipoLayoutSicoob", "RdGTipoLayoutTributosSicoob",
                          "rgTipoLayoutSantanderCtaTriComCodigoBarra", "rgTipoLayoutBradescoCtaTriComCodigoBarra"})
        if (auto* g = findChild<RadioGroupBase*>(QLatin1String(r))) g->setItemIndex(0);
    const QString c = codigo();
    const TituloJanela t = titulo();
    // The PagFor credit sub-tab names the supplier's bank it shows.
    if (!CodigoEm(c, {"45", "47"}))
        if (auto* e = findChild<QLineEdit*>(QStringLiteral("DBEdit19")); e && !e->text().isEmpty())
            if (auto h = korva::frame::OnExitDe(e)) h();
    if (bancoModalidade() == 399) {
        // Passing false marks this as the display of a stored method, so the amount follows the
        // method's own setting.
        mostraHSBC(c, false);
        if (CodigoEm(c, {"30", "31"}) && linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0)
            if (auto h = korva::frame::OnExitDe(controle(QStringLiteral("DBEdit13")))) h();
    }
    if (insercao()) {
        const std::pair<const char*, const char*> conta[] = {{"CODIGO_BANCO_FORNECEDOR", "codigo_banco"},
                                                             {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
                                                             {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"},
                                                             {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
                                                             {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"}};
        // A new row takes the supplier's account column by column and only where it is still null.
        // Each look-up has its own try, so one failure does not keep the other columns from being
        // filled.
        for (const auto& [coluna, origem] : conta) {
            if (!linha().FieldByName(coluna).IsNull()) continue;
            try {
                linha().FieldByName(coluna).SetValue(
                    korva::frame::BuscaValor(QStringLiteral("KORVA_MAT.FORNECEDOR"), QLatin1String(origem),
                                             QStringLiteral("Codigo_Fornecedor"), {}, Value(t.codigoFornecedor)));
            } catch (...) {
                // A failed look-up leaves the column for the user.
            }
        }
    }
    // A PIX transfer ("45") never pays into an account, and a stored QR-code
    // payment ("47") neither: the supplier's account the rows fall back on
    // goes. Banrisul paying a transfer by bank data ("05") keeps it.
    if (editando()) {
        LinhaDataset l(linha());
        LimpaContaPix(l, bancoModalidade(), insercao());
    }
    if (insercao()) AjustaFormaLancamentoBanco(true);
    B_AtualizaCadForn->setEnabled(t.favorecido.codigoFavorecido == 0);
    if (t.favorecido.codigoFavorecido > 0) {
        // A title naming its favoured party fixes name, document and account.
        for (auto* b : findChildren<QToolButton*>())
            if (b->objectName().startsWith(QLatin1String("psqBancoCredito")) ||
                b->objectName() == QLatin1String("btnBanrisulBancoFornecedor"))
                b->setEnabled(false);
        for (auto* e : findChildren<DBEdit*>()) {
            auto* b = qobject_cast<DatasetFieldBinding*>(e->binding());
            // Selecting the edits by bound column locks the party's data on all bank tabs at once,
            // whatever the edits are called there.
            if (b && CodigoEm(b->fieldName(),
                              {"CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                               "DIGITO_CONTA_FORNECEDOR", "RAZAO_SOCIAL_FAVORECIDO", "CONTA_CORRENTE_FORNECEDOR",
                               "CNPJ_CPF_FAVORECIDO"}))
                e->setReadOnly(true);
        }
        for (auto* g : findChildren<DBRadioGroup*>()) {
            auto* b = qobject_cast<DatasetFieldBinding*>(g->binding());
            if (b && b->fieldName() == QLatin1String("TIPO_PESSOA_FAVORECIDO")) g->setReadOnly(true);
        }
    }
    if (bancoModalidade() == 745) dbeFilialCitiBankExit();  // the stored branch is named
    AbreLeitorCodBar();
    // Taken again because the steps since the first time may have filled or cleared the supplier's
    // bank.
    NovoCodBanco = linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat();
}

// Opens the reader with the settings stored for this company and workstation. A station without a
// parameter row simply has no reader: the labels say so and no message appears. The port is closed
// first, since it may still be open from an earlier showing.
void TF_Titulo_Pagar_Detalhe_Modalidade::AbreLeitorCodBar() {
    try {
        if (ComPortLeitor->isOpen()) ComPortLeitor->close();
        Dataset q;
        q.SetDatabaseName("Data_Base");
        q.SQL().setText(
            "SELECT /*PRG #6018 */ P.* FROM KORVA_PCP.PARAMETRO_BALANCA P WHERE P.codigo_empresa = :codigo_empresa "
            "AND P.estacao = :estacao");
        q.ParamByName("codigo_empresa").SetValue(static_cast<double>(korva::frame::EmpresaAtual().toInt()));
        q.ParamByName("estacao").SetValue(Value(korva::frame::NomeEstacao().toUpper()));
        q.Open();
        if (q.IsEmpty()) return mostraEstadoLeitor();
        auto texto = [&](const char* c) { return QString::fromStdString(q.FieldByName(c).AsString()); };
        const ConfiguracaoLeitor c = ConfiguraLeitor(
            ConfiguracaoLeitor{}, texto("porta_leitor"), q.FieldByName("bits_segundos_leitor").AsFloat(),
            q.FieldByName("bits_dados_leitor").AsFloat(), q.FieldByName("Bits_Parada_leitor").AsFloat(),
            texto("Paridade_leitor"), texto("Controle_Fluxo_leitor"));
        ComPortLeitor->setPortName(DispositivoPorta(c.porta));
        ComPortLeitor->setBaudRate(c.baud);
        ComPortLeitor->setDataBits(static_cast<QSerialPort::DataBits>(c.dados));
        using Cf = ConfiguracaoLeitor;
        ComPortLeitor->setStopBits(c.parada == Cf::Parada::Um        ? QSerialPort::OneStop
                                   : c.parada == Cf::Parada::UmEMeio ? QSerialPort::OneAndHalfStop
                                                                     : QSerialPort::TwoStop);
        const QSerialPort::Parity paridades[] = {QSerialPort::NoParity, QSerialPort::EvenParity, QSerialPort::OddParity,
                                                 QSerialPort::MarkParity, QSerialPort::SpaceParity};
        // The parity value is used as an index, so this array must keep the order of the
        // enumeration in ConfiguracaoLeitor.
        ComPortLeitor->setParity(paridades[static_cast<int>(c.paridade)]);
        ComPortLeitor->setFlowControl(c.fluxo == Cf::Fluxo::Nenhum     ? QSerialPort::NoFlowControl
                                      : c.fluxo == Cf::Fluxo::Hardware ? QSerialPort::HardwareControl
                                                                       : QSerialPort::SoftwareControl);
        // QSerialPort reports a failed open by its result and not by an exception; throwing here
        // sends it to the same message as a failed query.
        if (!ComPortLeitor->open(QIODevice::ReadOnly)) throw std::runtime_error("port");
    } catch (...) {
        korva::ui::error(
            QStringLiteral("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas "
                           "configurações no cadastro de parâmetros ou no botão \"Leitor\" desta Tela!"));
    }
    mostraEstadoLeitor();
}

// The text comes from the port's real state, so it is right after a success, a failure or a
// station without a reader alike.
void TF_Titulo_Pagar_Detalhe_Modalidade::mostraEstadoLeitor() {
    const QString texto =
        ComPortLeitor->isOpen() ? QStringLiteral("Leitor CodBar ativado") : QStringLiteral("Leitor CodBar desativado");
    for (const char* n : {"lblCodBarBrd", "lblCodBarHSBC", "lblCodBarBrasil", "lblCodBarraReal", "lblCodBarraUnb",
                          "lblCodBarraCtb", "lblCodBarraItau", "lblCodBarraSantander", "Label235", "LblCodBarSicoob",
                          "lblSofisaLeitorCodBarraDesativado", "lblBanrisulLeitorCodBarraDesativado",
                          "lblSafraLeitorCodBarraDesativado", "Label269", "Label263", "LblCodBarCtoSicoob"})
        if (auto* l = findChild<QLabel*>(QLatin1String(n))) l->setText(texto);
}

// Puts a scanned code into the edit that fits the current bank, method and layout. A packet that
// arrives before a row is open is dropped, and without a target edit the user is asked for the
// bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(const QString& pacote) {
    if (!MainTable || !linha().Active()) return;
    const QString nome = EditDoLeitor(bancoModalidade(), codigo(), leiaute_pagfor);
    if (nome.isEmpty()) {
        korva::ui::error(QStringLiteral("Atenção!\nInforme o Banco da Modalidade para Ler o Codbar!"));
        return;
    }
    if (auto* e = findChild<QLineEdit*>(nome)) e->setText(pacote.trimmed());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick() {
    // The settings chosen hold for the rest of the window's life; a port that
    // will not open leaves the lamps off, without a message.
    try {
        // The dialog writes into the port, which must be closed for that. It is opened again after
        // Cancel too, with the settings it had.
        if (ComPortLeitor->isOpen()) ComPortLeitor->close();
        TF_ConfiguraLeitor configura(*ComPortLeitor, this);
        configura.exec();
        if (!ComPortLeitor->isOpen()) ComPortLeitor->open(QIODevice::ReadOnly);
    } catch (...) {
    }
    mostraEstadoLeitor();
}

// Makes the last PIX checks and then lets the base class store the row. Each refusal leaves
// through recusa, so the base Grava is reached only when they all pass.
void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    // For bank 237 the key memo's exit check is run by hand, in case the focus is still in the
    // memo and the key has not been checked and upper-cased yet.
    if (codigo() == QLatin1String("45"))
        if (auto* m = controle(QStringLiteral("DBM_chave_pix")); m && bancoModalidade() == 237)
            if (auto h = korva::frame::OnExitDe(m)) h();
    if (bancoModalidade() == 41) {
        const QString c = codigo();
        const QString legenda = QStringLiteral(".:: Opção Não Disponível ::.");
        auto* g = findChild<RadioGroupBase*>(QStringLiteral("rgpBanrisulCamaraCompensacao"));
        if (g && g->itemIndex() == 2 && !ContemCodigo(QStringLiteral("45"), c))
            recusa({Recusa::Icone::Informacao,
                    QStringLiteral(
                        "Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""),
                    legenda});
        if (ContemCodigo(QStringLiteral("45"), c)) {
            auto* tipo = findChild<RadioGroupBase*>(QStringLiteral("ckb_Banrisul_tipo_chave_pix"));
            auto* chave = findChild<QPlainTextEdit*>(QStringLiteral("edt_Banrisul_chave_pix"));
            // This test must stay before the next one, which uses tipo without checking it and
            // counts on recusa having left the method.
            if (!tipo || tipo->itemIndex() < 0)
                recusa({Recusa::Icone::Informacao,
                        QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o "
                                       "campo \"Tipo PIX\" prenchido! Por favor verifique"),
                        legenda});
            // Item 4 is the type that needs no key; for the others a key made only of spaces
            // counts as missing.
            if (tipo->itemIndex() != 4 && (!chave || chave->toPlainText().trimmed().isEmpty()))
                recusa({Recusa::Icone::Informacao,
                        QStringLiteral("Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o "
                                       "campo \"CHAVE PIX\" prenchido! Por favor verifique"),
                        legenda});
        }
    }
    TF_DetailGrid2::Grava();
}

}  // namespace korva::payables
