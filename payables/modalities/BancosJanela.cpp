// The modality window's supplier-bank edits: the name of a credit sub-tab's
// bank, the name and default barcode type of a slip sub-tab's bank, and the
// bank search behind each edit (button or F3).
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "db/Connection.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "forms/SaidaControle.h"
#include "frame/Busca.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "modalities/CadastroBanco.h"
#include "modalities/CodigosModalidade.h"
#include "modalities/PagFor.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::payables {

using korva::db::DatasetState;
using korva::db::Value;

namespace {

// Reads the text through Qt's property system, so one helper serves every kind of edit without a
// cast. A null widget, or one with no "text" property, gives an empty string, which lets callers
// pass a look-up result directly and treat a missing control like an empty one.
QString textoDe(QWidget* w) {
    if (!w) return {};
    const QVariant v = w->property("text");
    return v.toString();
}

// The bank edit of a tab's credit sub-tab and its search button.
std::pair<QString, QString> nomesCredito(const AbaBanco& a) {
    // Three tabs have names of their own and must be matched before the general rule at the end.
    // The pair is always the edit first and its search button second.
    if (a.sufixo == QLatin1String("PagFor"))
        return {QStringLiteral("DBEdit19"), QStringLiteral("psqBancoCreditoPagFor")};
    if (a.sufixo == QLatin1String("HSBC")) return {QStringLiteral("DBEdit6"), QStringLiteral("SpeedButton8")};
    if (a.sufixo == QLatin1String("Banrisul"))
        return {QStringLiteral("edtBanrisulBancoFornecedor"), QStringLiteral("btnBanrisulBancoFornecedor")};
    // The other tabs build both names from their suffix: a suffix of Safra would give
    // edtBancoCreditoSafra and psqBancoCreditoSafra. A new tab that follows this pattern needs no
    // branch here.
    return {QStringLiteral("edtBancoCredito") + a.sufixo, QStringLiteral("psqBancoCredito") + a.sufixo};
}

}  // namespace

// Connects each edit to the routine that runs when it loses focus, and its search button to a
// look-up that ends in that same routine, so a typed code and a picked code are handled alike.
// Controls are found by name, and those a form lacks are skipped.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaBancos() {
    using korva::frame::Protegido;
    const auto liga = [this](QWidget* edit, QToolButton* b, std::function<void()> saida, bool soRemessa = false) {
        if (!edit) return;
        // The exit is set before the button is tested, so an edit without a search button still
        // gets its look-up on leaving.
        korva::frame::DefineOnExit(edit, saida);
        if (!b) return;
        korva::frame::LigaF3(edit, b);
        connect(b, &QToolButton::clicked, this,
                Protegido([this, edit, saida, soRemessa] { pesquisaBanco(edit, saida, soRemessa); }));
    };
    // The handlers below keep a reference to the entry of this list, not a copy, so the list has
    // to outlive the window.
    for (const auto& a : AbasBancos()) {
        const auto [edit, botao] = nomesCredito(a);
        if (auto* e = controle(edit))
            liga(e, findChild<QToolButton*>(botao), [this, &a, e] { saidaBancoCredito(a, e); });
        // The slip controls are copied into the handler, since the optional holding them ends with
        // this iteration. A tab for which ControlesBoletoDe returns nothing gets no slip wiring.
        if (const auto c = ControlesBoletoDe(a.sufixo))
            liga(controle(c->banco), findChild<QToolButton*>(c->pesquisaBanco),
                 [this, &a, c = *c] { saidaBancoBoleto(a, c); });
    }
    // CitiBank's branch and HSBC's social-security payment code.
    if (auto* e = controle(QStringLiteral("dbeFilialCitiBank"))) {
        korva::frame::DefineOnExit(e, [this] { dbeFilialCitiBankExit(); });
        if (auto* b = findChild<QToolButton*>(QStringLiteral("psqFilialCitiBank"))) {
            korva::frame::LigaF3(e, b);
            connect(b, &QToolButton::clicked, this, Protegido([this, e] {
                        if (!korva::frame::F_PesquisaGlobal5) return;
                        e->setFocus();
                        const Value v =
                            korva::frame::F_PesquisaGlobal5->Open(SQL_FilialCitiBank, 1, 1, 0, korva::frame::pgSingle);
                        if (v.isNull()) return;
                        // A row that is only being browsed is put into edit before the field is
                        // written; a row already being edited or inserted is left in its state.
                        if (linha().State() == DatasetState::Browse) linha().Edit();
                        // The branch code is written as text, and the exit reads it back as text.
                        // The bank and social-security searches write numbers instead.
                        linha().FieldByName("CODIGO_FILIAL").SetValue(Value(v.toQString()));
                        // Writing the field from code is not a loss of focus, so the exit is
                        // called by hand to refresh the branch name.
                        dbeFilialCitiBankExit();
                    }));
        }
    }
    if (auto* e = controle(QStringLiteral("DBEdit11"))) {
        korva::frame::DefineOnExit(e, [this] { DBEdit11Exit(); });
        if (auto* b = findChild<QToolButton*>(QStringLiteral("SpeedButton9"))) {
            korva::frame::LigaF3(e, b);
            connect(b, &QToolButton::clicked, this, Protegido([this, e] {
                        if (!korva::frame::F_PesquisaGlobal5) return;
                        e->setFocus();
                        // The code is the first column here but the second in the bank search, and
                        // the first number given to Open differs in the same way (1 here, 2
                        // there). Reordering the columns of either query means revisiting these
                        // numbers.
                        const Value v = korva::frame::F_PesquisaGlobal5->Open(
                            QStringLiteral("SELECT /*PRG #6018 */ codigo \"Código\", SUBSTR(descricao, 1, 250) "
                                           "\"Descrição\" FROM KORVA_RH.PARAMETRO_PAGAMENTO_INSS"),
                            1, 2, 0, korva::frame::pgWordSearch);
                        if (v.isNull()) return;
                        if (linha().State() == DatasetState::Browse) linha().Edit();
                        linha().FieldByName("CODIGO_PARAMETRO_PAG_INSS").SetValue(Value(v.toDouble()));
                        DBEdit11Exit();
                    }));
        }
    }
    // The paying bank's search lists only banks taking electronic remittances.
    if (auto* sp6 = findChild<QToolButton*>(QStringLiteral("SpeedButton6"))) {
        auto* e = controle(QStringLiteral("DBEdit2"));
        korva::frame::LigaF3(e, sp6);
        // The final true does two things in pesquisaBanco: it restricts the list, and it sends the
        // chosen code to CODIGO_BANCO_MODALIDADE, the paying bank, instead of to the supplier's
        // bank.
        connect(sp6, &QToolButton::clicked, this, Protegido([this, e] {
                    pesquisaBanco(
                        e, [this] { DBEdit2Exit(); }, true);
                }));
    }
}

// Runs the tab's variant of the credit rule over the row, handing it NomeBanco as the way to look
// a name up. An empty result means the exit was accepted; otherwise the result carries the text to
// show. Outside editing nothing is read or written.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaBancoCredito(const AbaBanco& a, QWidget* edit) {
    if (!editando()) return;
    const auto v = VarianteCredito(a.sufixo);
    // HSBC names only a bank that is there.
    if (a.sufixo == QLatin1String("HSBC") && linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() == 0) return;
    LinhaDataset l(linha());
    if (auto r = SaidaBancoCredito(v, l, textoDe(edit), [](double b) { return NomeBanco(b); })) {
        // Focus goes back to the edit before the message is raised, so the user is at the bank
        // code once it is dismissed.
        edit->setFocus();
        if (v == VarianteBancoCredito::E) recusa(*r);
        korva::ui::Message m;
        m.text = r->texto;
        m.icon = korva::ui::Icon::Error;
        korva::ui::service().message(m);
    }
}

// Replays the bank exits when a sub-tab is shown, so the bank's name appears without the user
// visiting the edit. Other banks return at once. The credit side tests the row's code, while the
// slip side tests the text in the edit.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidasBancoAoMostrar(const AbaBanco& a, SubAba s) {
    // The codes are compared as text made from a number, so bank 041 has to be listed as 41,
    // without its leading zero.
    if (!CodigoEm(QString::number(a.banco), {"41", "422", "637", "756"})) return;
    if (s == SubAba::Credito && linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0) {
        if (auto* e = controle(nomesCredito(a).first)) saidaBancoCredito(a, e);
    } else if (s == SubAba::Boleto) {
        if (const auto c = ControlesBoletoDe(a.sufixo); c && !textoDe(controle(c->banco)).trimmed().isEmpty())
            saidaBancoBoleto(a, *c);
    }
}

// The name label follows the row's bank even when the row is not being edited; only the default
// barcode type depends on editing. The call to saidaTipoCodBar comes last so that it works on the
// type just written.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaBancoBoleto(const AbaBanco& a, const ControlesBoleto& c) {
    const double banco = linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat();
    const QString nome = NomeBanco(banco);
    if (auto* l = findChild<QLabel*>(c.nomeBanco)) l->setText(nome);
    const QString texto = textoDe(controle(c.banco));
    // Only the Bradesco tab warns about an unknown bank, and only if something was typed: an empty
    // edit also has no name but is accepted silently.
    if (a.sufixo == QLatin1String("Bradesco") && nome.isEmpty() && !texto.trimmed().isEmpty()) {
        korva::ui::Message m;
        m.text = QStringLiteral("Banco não encontrado. Verifique!");
        m.icon = korva::ui::Icon::Error;
        korva::ui::service().message(m);
        if (auto* e = controle(c.banco)) e->setFocus();
    }
    LinhaDataset l(linha());
    // NovoCodBanco holds the bank whose default type was last taken, and the rule receives it
    // together with the typed text to decide whether to take a default again. It is updated even
    // when the bank has no default type.
    if (editando() && TomaTipoCodBarPadrao(l, texto, NovoCodBanco)) {
        const double t = TipoCodBarPadrao(banco);
        NovoCodBanco = banco;
        // A bank without a default (zero or less) leaves the row's present barcode type as it is.
        if (t > 0) linha().FieldByName("ID_TIPO_CODBAR").SetValue(t);
    }
    saidaTipoCodBar(a, c);
}

// Shared by the bank search buttons. Cancelling the dialog returns null and leaves the row and its
// state untouched; a choice puts the row into edit, writes the code and then runs the caller's
// exit, which must come after the write because it reads the field.
void TF_Titulo_Pagar_Detalhe_Modalidade::pesquisaBanco(QWidget* edit, const std::function<void()>& saida,
                                                       bool soRemessa) {
    if (!korva::frame::F_PesquisaGlobal5) return;
    edit->setFocus();
    // The dialog's own word search filters the names.
    QString sql = QStringLiteral("SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO");
    if (soRemessa) sql += QStringLiteral(" WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL");
    const Value v = korva::frame::F_PesquisaGlobal5->Open(sql, 2, 1, 0, korva::frame::pgWordSearch);
    if (v.isNull()) return;
    if (linha().State() == DatasetState::Browse) linha().Edit();
    linha()
        .FieldByName(soRemessa ? "CODIGO_BANCO_MODALIDADE" : "CODIGO_BANCO_FORNECEDOR")
        .SetValue(Value(v.toDouble()));
    saida();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::dbeFilialCitiBankExit() {
    auto* rotulo = findChild<QLabel*>(QStringLiteral("lblFilialCitiBank"));
    if (!rotulo) return;
    // The field is read only when the dataset is there and open; otherwise the branch counts as
    // empty and the label is cleared.
    const QString filial = MainTable && linha().Active()
                               ? QString::fromStdString(linha().FieldByName("CODIGO_FILIAL").AsString())
                               : QString();
    if (filial.isEmpty()) return rotulo->setText({});
    // The search's own query is wrapped as a subquery, so the label shows the same name as the
    // list. This relies on SQL_FilialCitiBank naming its columns Filial and Código; the code
    // itself is passed as a bound parameter.
    const Value nome = korva::frame::ConexaoDataBase().queryValue(
        ("select /*PRG #6018 */ \"Filial\" from (" + SQL_FilialCitiBank + ") where \"Código\" = :codigo_filial")
            .toStdString(),
        {{"codigo_filial", filial}});
    rotulo->setText(nome.toQString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit11Exit() {
    const auto& codigo = linha().FieldByName("CODIGO_PARAMETRO_PAG_INSS");
    if (!editando() || codigo.IsNull() || codigo.AsFloat() == 0) return;
    try {
        // The cast to an integer keeps all the digits of the key. QString::number on a double
        // gives six significant digits, so 1234567 would become 1.23457e+06 and match no row.
        const Value chave(QString::number(static_cast<qint64>(codigo.AsFloat())));
        const auto busca = [&](const char* coluna) {
            return korva::frame::BuscaValor(QStringLiteral("KORVA_RH.PARAMETRO_PAGAMENTO_INSS"), QLatin1String(coluna),
                                            QStringLiteral("CODIGO"), {}, chave);
        };
        linha().FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").SetValue(busca("DESCRICAO"));
        const Value id = busca("ID_PARAMETRO_PAGAMENTO_INSS");
        // A missing id is stored as null instead of being converted to a number.
        linha().FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").SetValue(id.isNull() ? Value() : Value(id.toDouble()));
    } catch (const korva::db::DbError&) {
        // The description is a convenience; a failed look-up leaves it.
    }
}

namespace {

// The PagFor selector changes with the mouse only.
class SemTeclado : public QObject {
public:
    // The filter is a child of the widget it watches, so Qt deletes it with the widget and the
    // caller need not keep the pointer.
    explicit SemTeclado(QWidget* w) : QObject(w) { w->installEventFilter(this); }
    // Returning true stops a key press before the widget sees it, so the arrows cannot change the
    // selection. Other events, mouse clicks included, pass through.
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::KeyPress; }
};

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::ligaPagFor() {
    using korva::frame::Protegido;
    // The PagFor and HSBC selectors are changed with the mouse only.
    for (const char* nome : {"DBComboBox1", "DBComboBox2"})
        if (auto* c = findChild<QComboBox*>(QLatin1String(nome))) new SemTeclado(c);
    // Each exit writes only while the row is edited, then moves the focus on.
    const auto saida = [this](const char* nome, std::function<bool(LinhaModalidade&)> regra, const char* proximo) {
        // The rule's result decides about focus only: true moves on to the next control, false
        // stays. A rule given no next control runs just for its effect on the row.
        auto* w = controle(QLatin1String(nome));
        if (!w) return;
        korva::frame::DefineOnExit(w, [this, regra, proximo] {
            if (!editando()) return;
            LinhaDataset l(linha());
            if (!regra(l) || !proximo) return;
            auto* p = controle(QLatin1String(proximo));
            // If the next control is hidden, the holder group takes its place, and if that is
            // hidden too the focus is not moved. isVisible also counts hidden parents, so a
            // control on a sub-tab not on show is treated as hidden.
            if (p && !p->isVisible()) p = controle(QStringLiteral("rgTitularidadePagFor"));
            if (p && p->isVisible()) p->setFocus();
        });
    };
    // The holder's exit moves on to whichever purpose group it shows.
    if (auto* w = controle(QStringLiteral("rgTitularidadePagFor")))
        korva::frame::DefineOnExit(w, [this] {
            if (!editando()) return;
            LinhaDataset l(linha());
            if (!SaidaTitularidadeDoc(l)) return;
            auto* cheia = controle(QStringLiteral("rgFinalidadeDocPagFor"));
            auto* curta = controle(QStringLiteral("rgFinalidadeTituloPagFor"));
            // Exactly one of the two groups is meant to be on show, as tipoDocTedClick arranges,
            // so testing the full one is enough to choose.
            if (cheia && curta) (cheia->isVisible() ? cheia : curta)->setFocus();
        });
    saida("rgFinalidadeDocPagFor", SaidaFinalidadeDoc, "rgTipoContaDocPagFor");
    saida("edtHoraDocPagFor", SaidaHoraSaldoDoc, "rgTitularidadePagFor");
    saida(
        "cxDBRadioGroup10",
        [this](LinhaModalidade& l) {
            auto* td = controle(QStringLiteral("pnlTipoDocumentoDDAPagFor"));
            // The order of the test matters: the rule may change the row, so it runs only once the
            // document-type panel is known to be visible.
            return td && td->isVisible() && SaidaTipoContaDDA(l);
        },
        "rgTipoDocumentoDDAPagFor");
    for (const char* nome :
         {"DBEdit32", "DBEdit4", "dbeRazaoFavorecidoSofisa", "dbeRazaoFavorecidoBanrisul", "dbeRazaoFavorecidoSafra"})
        saida(nome, SaidaNomeFavorecido, nullptr);
    for (const char* nome : {"DBEdit5", "rgTipoContaHSBC"}) saida(nome, SaidaDocumentoHSBC, nullptr);
    // The same holder chooses among the title's two purposes only.
    if (auto* g = findChild<korva::widgets::RadioGroupBase*>(QStringLiteral("rgTitularidadePagFor")))
        connect(g, &korva::widgets::RadioGroupBase::itemChosen, this, [this] { tipoDocTedClick(); });
    // DOC: the bank searched is named on the credit sub-tab when it shows one.
    if (auto* e = controle(QStringLiteral("DBEdit26"));
        auto* b = findChild<QToolButton*>(QStringLiteral("SpeedButton3"))) {
        korva::frame::LigaF3(e, b);
        connect(b, &QToolButton::clicked, this, Protegido([this, e] {
                    pesquisaBanco(e, [this] {
                        // The handler of DBEdit19 is fetched when the search ends, not when this
                        // is wired, so ligaBancos may run before or after this routine. An absent
                        // or empty edit is skipped.
                        if (!textoDe(controle(QStringLiteral("DBEdit19"))).isEmpty())
                            korva::frame::OnExitDe(controle(QStringLiteral("DBEdit19")))();
                    });
                }));
    }
    // DDA: the bank's name, and the slip panel for another bank's slip.
    if (auto* e = controle(QStringLiteral("DBEdit115"))) {
        const auto saidaDDA = [this] {
            if (editando()) {
                LinhaDataset l(linha());
                SaidaBancoCredito(VarianteBancoCredito::A, l, {}, [](double b) { return NomeBanco(b); });
            }
            // The slip panel is worked out from the row outside the editing test, so it follows
            // the bank on rows that are only being viewed too. It comes after the name look-up
            // above, when there is one.
            LinhaDataset l(linha());
            if (auto* p = controle(QStringLiteral("pnlDetalheBoletoPagFor"))) p->setVisible(PainelDetalheDDA(l));
        };
        korva::frame::DefineOnExit(e, saidaDDA);
        if (auto* b = findChild<QToolButton*>(QStringLiteral("SpeedButton4"))) {
            korva::frame::LigaF3(e, b);
            connect(b, &QToolButton::clicked, this, Protegido([this, e, saidaDDA] { pesquisaBanco(e, saidaDDA); }));
        }
    }
}

// Applies a choice in the PagFor selector. The code is written first because the steps after it
// work from the row, and an index without a code changes nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::seletorPagFor(const AbaBanco& a, int indice) {
    const QString codigo = CodigoPagFor(indice);
    if (codigo.isEmpty() || !MainTable) return;
    if (linha().State() == DatasetState::Browse) linha().Edit();
    linha().FieldByName("MODALIDADE_PAGAMENTO").SetValue(Value(codigo));
    if (codigo == QLatin1String("01")) linha().FieldByName("INSTRUCAO").Clear();
    AjustaFormaLancamentoBanco(true);
    // Runs after the general adjustment, so that the holder's choice has the last word on which
    // purpose group is visible.
    if (CodigoEm(codigo, {"03", "07", "08"})) tipoDocTedClick();
    // With a supplier bank already on the row, the slip exit is replayed so that its name and
    // default barcode type appear at once.
    if (codigo == QLatin1String("31") && linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0)
        if (const auto c = ControlesBoletoDe(a.sufixo)) saidaBancoBoleto(a, *c);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::tipoDocTedClick() {
    auto* g = findChild<korva::widgets::RadioGroupBase*>(QStringLiteral("rgTitularidadePagFor"));
    auto* cheia = controle(QStringLiteral("rgFinalidadeDocPagFor"));
    auto* curta = controle(QStringLiteral("rgFinalidadeTituloPagFor"));
    if (!g || !cheia || !curta) return;
    // Item 1 shows the short group; any other index shows the full one, so the two are never both
    // set visible.
    const bool mesmaTitularidade = g->itemIndex() == 1;
    cheia->setVisible(!mesmaTitularidade);
    curta->setVisible(mesmaTitularidade);
}

// Binds the short purpose group to FINALIDADE_DOC of the dataset passed in, not of the modality
// row that the other handlers here write to.
void TF_Titulo_Pagar_Detalhe_Modalidade::DefineTitulo(korva::db::Dataset& titulo) {
    if (auto* g = findChild<korva::widgets::DBRadioGroup*>(QStringLiteral("rgFinalidadeTituloPagFor")))
        g->setBinding(new korva::widgets::DatasetFieldBinding(titulo, QStringLiteral("FINALIDADE_DOC")));
}

}  // namespace korva::payables
