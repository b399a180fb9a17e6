// The modality window's code entries: slip codes checked on leaving and split
// by the bank's layout on Enter, bill/tax codes typed whole or as four blocks,
// the tax payment codes and the FGTS boxes.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "db/Dataset.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "modalities/CodigosModalidade.h"
#include "modalities/ConversoesCodigo.h"
#include "modalities/EntradaCodigo.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/RotinasControles.h"

namespace korva::payables {

using korva::db::Value;
using korva::widgets::RadioGroupBase;

namespace {

// Enter in a slip code edit applies the code.
class FiltroEnter : public QObject {
public:
    // The filter is a child of the edit it watches: installEventFilter takes no ownership, so this
    // parent link is what deletes it together with the edit.
    FiltroEnter(QObject* pai, std::function<void()> fn) : QObject(pai), fn_(std::move(fn)) {}

protected:
    // Returning true swallows the key, so neither the edit nor a dialog's default button reacts to
    // the same Enter. Key_Return is the main key and Key_Enter the keypad one; other events pass
    // through untouched.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        const int k = static_cast<QKeyEvent*>(ev)->key();
        if (k != Qt::Key_Return && k != Qt::Key_Enter) return false;
        // enterCodigoBoleto rethrows a failed split, and an exception must not travel through Qt's
        // event delivery, so the action runs through Protege instead of being called directly.
        korva::frame::Protege(fn_);
        return true;
    }

private:
    std::function<void()> fn_;
};

// Position chosen in a radio group. A null widget or one of another class gives 0, which the
// callers read as the barcode layout; 1 is the typed line.
int item(QWidget* w) {
    auto* g = qobject_cast<RadioGroupBase*>(w);
    return g ? g->itemIndex() : 0;
}

}  // namespace

// Connects the handlers of the bank tabs. The lambdas keep a reference to the tab entry, so the
// entries of AbasBancos must outlive this window. The control names are copied instead, because
// the optional holding them ends with its if statement.
void TF_Titulo_Pagar_Detalhe_Modalidade::ligaEntradas() {
    for (const auto& a : AbasBancos()) {
        if (const auto c = ControlesBoletoDe(a.sufixo)) {
            auto* edit = controle(c->codigo);
            korva::frame::DefineOnExit(edit, [this, &a, c = *c] { saidaCodigoBoleto(a, c); });
            edit->installEventFilter(new FiltroEnter(edit, [this, &a, c = *c] { enterCodigoBoleto(a, c); }));
            korva::frame::DefineOnExit(controle(c->tipo), [this, &a, c = *c] { saidaTipoCodBar(a, c); });
            if (auto* g = findChild<RadioGroupBase*>(c->layout))
                connect(g, &RadioGroupBase::itemChosen, this, korva::frame::Protegido([this, g, c = *c](int i) {
                            if (auto* l = findChild<QLabel*>(c.rotulo)) l->setText(g->items().value(i));
                            CarregaCamposBoleto();
                        }));
        }
        if (const auto c = ControlesContasDe(a.sufixo)) {
            korva::frame::DefineOnExit(controle(c->codigo), [this, &a, c = *c] { saidaCodigoContas(a, c); });
            // The block number is captured by value, so each handler still knows its own block
            // after the loop has ended.
            for (int i = 0; i < 4; ++i)
                korva::frame::DefineOnExit(controle(c->blocos[i]),
                                           [this, &a, c = *c, i] { saidaBlocoContas(a, c, i); });
            if (auto* g = findChild<RadioGroupBase*>(c->layout))
                connect(g, &RadioGroupBase::itemChosen, this, korva::frame::Protegido([this, &a](int i) {
                            // The first position means the barcode is typed ("B"); the other one
                            // opens the four blocks ("L").
                            ajustaEdicaoCodBarTributo(a, i == 0 ? QStringLiteral("B") : QStringLiteral("L"));
                        }));
        }
        // The whole name list is tried on every tab. The ancestor test ties a button to the tab
        // that contains it, so it empties that tab's edit and not another's. A name added here
        // must sit on a tab with slip controls, because the optional is dereferenced while wiring.
        for (const char* n :
             {"btnApagaCodBarBB", "btnBanrisulCodBarraLimpa", "btnSafraCodBarraLimpa", "btnSofisaCodBarraLimpa",
              "SpBCodigoBarraSicoob", "SpeedButton1", "SpeedButton12", "SpeedButton16", "SpeedButton18",
              "SpeedButton20", "SpeedButton22", "SpeedButton23", "SpeedButton26"})
            if (auto* b = findChild<QAbstractButton*>(QLatin1String(n)); b && controle(a.aba)->isAncestorOf(b))
                connect(b, &QAbstractButton::clicked, this, [this, c = *ControlesBoletoDe(a.sufixo)] {
                    auto* e = qobject_cast<QLineEdit*>(controle(c.codigo));
                    e->clear();
                    e->setFocus();
                });
        // The bill/tax barcode: the edit and its column emptied, the focus on it.
        for (const char* n : {"SpeedButton39", "SpeedButton27", "SpeedButton24",
                              "btnCodBarraSofisaCtaTriComCodigoBarra", "SpeedButton30"})
            if (const auto c = ControlesContasDe(a.sufixo))
                if (auto* b = findChild<QAbstractButton*>(QLatin1String(n)); b && controle(a.aba)->isAncestorOf(b))
                    connect(b, &QAbstractButton::clicked, this, korva::frame::Protegido([this, c = *c] {
                                auto* e = qobject_cast<QLineEdit*>(controle(c.codigo));
                                e->clear();
                                // The column can be written only while the row is being edited;
                                // otherwise the button just empties the edit.
                                if (editando()) linha().FieldByName("CODIGO_BARRA_BOLETO").Clear();
                                e->setFocus();
                            }));
        for (const char* n : {"btnBanrisulCodBrrasLimpaLinhaDigitavel", "btnSofisaCodBrrasLimpaLinhaDigitavel",
                              "SpeedButton13", "SpeedButton28", "SpeedButton32"})
            if (const auto c = ControlesContasDe(a.sufixo))
                if (auto* b = findChild<QAbstractButton*>(QLatin1String(n)); b && controle(a.aba)->isAncestorOf(b))
                    connect(b, &QAbstractButton::clicked, this, [this, c = *c] {
                        // Emptying the typed line leaves the barcode edit and CODIGO_BARRA_BOLETO
                        // as they are.
                        for (const auto& bl : c.blocos)
                            if (auto* e = qobject_cast<QLineEdit*>(controle(bl))) e->clear();
                        if (editando()) linha().FieldByName("LINHA_DIGITAVEL_BOLETO").Clear();
                    });
        // The payment code handler needs no tab argument, since it works on the row's columns
        // alone.
        if (CodigoEm(a.sufixo, {"Banrisul", "Bradesco", "Itau", "Sofisa", "Sicoob"}))
            korva::frame::DefineOnExit(controle(EditCodigoPagamento(a.sufixo)), [this] { saidaCodigoPagamento(); });
    }
    // "Pagamento de FGTS": a new row pays it as a person; the tab follows.
    for (const char* n : {"ckPagFGTSReal", "ckPagFGTSBB", "CkBPgtoFGTSSicoob", "cxDBCheckBox1", "cxDBCheckBox2"})
        if (auto* ck = findChild<QCheckBox*>(QLatin1String(n)))
            connect(ck, &QCheckBox::clicked, this, korva::frame::Protegido([this] {
                        if (!editando()) return;
                        // Limited to a row being inserted: on an existing row the click leaves the
                        // stored taxpayer type alone.
                        if (insercao() && linha().FieldByName("PAGAMENTO_FGTS").AsFloat() == 1)
                            linha().FieldByName("TIPO_CONTRIBUINTE").SetValue(Value("2"));
                        AjustaFormaLancamentoBanco(true);
                    }));
}

// Checks run in a fixed order: the supplier's bank, then the code itself, and only then the
// writes. Each recusa must leave the method, because the lines below it assume that its check has
// passed.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaCodigoBoleto(const AbaBanco& a, const ControlesBoleto& c) {
    auto* edit = qobject_cast<QLineEdit*>(controle(c.codigo));
    const QString texto = edit->text();
    // The view-driven banks need the supplier's bank before any code.
    if (CodigoEm(a.sufixo, {"Banrisul", "Sicoob", "Sofisa", "Safra"}) &&
        linha().FieldByName("CODIGO_BANCO_FORNECEDOR").AsString().empty() && !texto.trimmed().isEmpty()) {
        if (auto* b = controle(c.banco)) b->setFocus();
        recusa({Recusa::Icone::Aviso, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"),
                QStringLiteral(".:: Advertência ::.")});
    }
    // The group's position is cast straight to TipoLayout, so the order of the radio items and the
    // enum's values have to stay in step.
    const int tipo = item(controle(c.layout));
    // An empty code is not validated, so the user can leave the edit without typing anything.
    if (ValidaSobModalidade(c.codigo, codigo()) && !texto.isEmpty()) {
        if (auto r = ValidaCodigoBoleto(texto, static_cast<TipoLayout>(tipo))) {
            edit->setFocus();
            recusa(*r);
        }
        // Bank 33 gets its barcode column filled on leaving, without waiting for Enter. With
        // layout 0 the text is stored as it stands; with another layout it is first converted from
        // the typed line.
        if (a.banco == 33 && editando())
            linha()
                .FieldByName("CODIGO_BARRA_BOLETO")
                .SetValue(Value(tipo == 0 ? texto : LinhaDigitavelParaCodigoBarras(texto)));
    }
    // Leaving a typed line splits it as Enter would. A barcode (layout 0) is split only when Enter
    // is pressed.
    if (tipo == 1) enterCodigoBoleto(a, c);
}

// Splits the code into the row without the checks made in saidaCodigoBoleto. An empty text, a lone
// "!" or a row not being edited ends it early. For bank 745 the text is trimmed first, so a
// blank-filled edit also counts as empty.
void TF_Titulo_Pagar_Detalhe_Modalidade::enterCodigoBoleto(const AbaBanco& a, const ControlesBoleto& c) {
    auto* edit = qobject_cast<QLineEdit*>(controle(c.codigo));
    const QString texto = a.banco == 745 ? edit->text().trimmed() : edit->text();
    if (texto.isEmpty() || texto == QLatin1String("!") || !editando()) return;
    // Bank 237 with the CNAB 240 layout splits by its own layout group.
    try {
        SetarCodBarraBoleto(linha(), texto, item(controle(c.layout)));
    } catch (...) {
        // CarregaCamposBoleto runs on both ways out, so a split that fails partway still has the
        // fields reloaded before the exception goes on to the caller.
        CarregaCamposBoleto();
        throw;
    }
    CarregaCamposBoleto();
}

// Decodes a bill/tax code and spreads the result over the row: due date, four blocks, barcode,
// typed line and amount. saidaBlocoContas also ends here, so both ways of typing fill the same
// columns.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaCodigoContas(const AbaBanco& a, const ControlesContas& c) {
    auto* edit = qobject_cast<QLineEdit*>(controle(c.codigo));
    const QString texto = edit->text();
    if (texto.isEmpty() || !editando()) return;
    TCodBarFEBRABAN r;
    // The refusal comes before the first write, so a rejected code leaves the row unchanged.
    // recusa must not return here, or the incomplete result in r would be stored.
    if (auto recusado = PreencheCodBarFEBRABAN(texto, titulo().dataEmissao, r)) {
        edit->setFocus();
        recusa(*recusado);
    }
    auto& q = linha();
    // A code without a due date leaves the column as it was, so a date already in the row
    // survives.
    if (r.DataVencimento.isValid())
        q.FieldByName("DATA_VENCIMENTO_BOLETO")
            .SetValue(Value(korva::db::DateTime::fromQDateTime(r.DataVencimento.startOfDay())));
    const QString blocos[] = {r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3,
                              r.linhaDigitavelBloco4};
    for (int i = 0; i < 4; ++i)
        q.FieldByName("LINHA_DIGITAVEL_BLOCO" + std::to_string(i + 1)).SetValue(Value(blocos[i]));
    q.FieldByName("CODIGO_BARRA_BOLETO").SetValue(Value(texto));
    q.FieldByName("LINHA_DIGITAVEL_BOLETO").SetValue(Value(r.linhaDigitavel()));
    // The amount in the code replaces whatever VALOR held. Bank 33 keeps the same amount in
    // VALOR_DOCUMENTO too, so both must be written together.
    q.FieldByName("VALOR").SetValue(Value(r.Valor));
    if (a.banco == 33) q.FieldByName("VALOR_DOCUMENTO").SetValue(Value(r.Valor));
    // The due date is opened for typing just when the code brings none, the same rule
    // ajustaEdicaoCodBarTributo applies.
    korva::widgets::AjustaControleEdicao(controle(c.vencimento), !r.DataVencimento.isValid());
}

// Checks the block being left and, once the four give a barcode, passes that on as if it had been
// typed. It does nothing while the layout group is on the barcode or the block is empty.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaBlocoContas(const AbaBanco& a, const ControlesContas& c, int bloco) {
    if (item(controle(c.layout)) != 1) return;
    auto texto = [&](int i) { return qobject_cast<QLineEdit*>(controle(c.blocos[i]))->text(); };
    if (texto(bloco).isEmpty()) return;
    // The first block goes into every check along with the block being left, so the result can
    // depend on both.
    if (auto r = ValidaBlocoCobranca(texto(bloco), texto(0))) {
        // Banrisul and Sofisa send the focus back by the kind of refusal.
        QString foco = c.blocos[bloco];
        // A refused block of full length (12) sends the focus elsewhere. With 11 characters in the
        // first block it goes to the code edit; with 12 there, it goes to the first block. A
        // refused block of another length keeps the focus.
        if (CodigoEm(a.sufixo, {"Banrisul", "Sofisa"}) && texto(bloco).size() == 12)
            foco = texto(0).size() < 12 ? c.codigo : c.blocos[0];
        if (auto* w = controle(foco)) w->setFocus();
        recusa(*r);
    }
    const QString barra = CodigoBarrasDosBlocos(texto(0), texto(1), texto(2), texto(3));
    // An empty result means the blocks do not yet make a barcode, so nothing is written while the
    // user is still filling them in.
    if (barra.isEmpty() || !editando()) return;
    auto* edit = qobject_cast<QLineEdit*>(controle(c.codigo));
    linha().FieldByName("CODIGO_BARRA_BOLETO").SetValue(Value(barra));
    // The edit has to receive the barcode before the next call, because saidaCodigoContas reads
    // its text from there. That call then rewrites the blocks, the amount and any due date from
    // the decoded code.
    edit->setText(barra);
    saidaCodigoContas(a, c);
}

// Opens either the barcode edit or the four blocks, never both, so one of them is the source and
// the other follows. Banks outside the list keep their controls as they are.
void TF_Titulo_Pagar_Detalhe_Modalidade::ajustaEdicaoCodBarTributo(const AbaBanco& a, const QString& forma) {
    const auto c = ControlesContasDe(a.sufixo);
    if (!c || !CodigoEm(QString::number(a.banco), {"33", "41", "237", "637", "756"})) return;
    const bool barra = forma == QLatin1String("B");
    for (const auto& b : c->blocos) korva::widgets::AjustaControleEdicao(controle(b), !barra);
    korva::widgets::AjustaControleEdicao(controle(c->codigo), barra);
    // The test uses the barcode stored in the row, not the text in the edit, so a code typed but
    // not yet applied has no effect here.
    const bool venc = CodBarPossuiVencimento(
        QString::fromStdString(linha().FieldByName("CODIGO_BARRA_BOLETO").AsString()), titulo().dataEmissao);
    korva::widgets::AjustaControleEdicao(controle(c->vencimento), !venc);
    // The amount stays closed in both forms, because saidaCodigoContas takes it from the code.
    korva::widgets::AjustaControleEdicao(controle(c->valor), false);
}

// Shows the description of the chosen barcode type and reloads the slip fields. The look-up is
// filtered by the supplier's bank, hence the refusal while that column is Null.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaTipoCodBar(const AbaBanco& a, const ControlesBoleto& c) {
    const auto& banco = linha().FieldByName("CODIGO_BANCO_FORNECEDOR");
    if (banco.IsNull()) {
        if (auto* b = controle(c.banco)) b->setFocus();
        recusa({Recusa::Icone::Aviso, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"),
                QStringLiteral(".:: Advertência ::.")});
    }
    auto* rotulo = findChild<QLabel*>(c.descricao);
    try {
        // The bank is the row's number, written as a plain number.
        const Value d = korva::frame::BuscaValor(
            QStringLiteral("KORVA_FIN.Tipo_CodBar"), QStringLiteral("descricao"), QStringLiteral("Id_Tipo_CodBar"),
            QStringLiteral("Codigo_Banco = %1").arg(static_cast<qint64>(banco.AsFloat())),
            linha().FieldByName("ID_TIPO_CODBAR").Value());
        if (rotulo) rotulo->setText(d.toQString());
    } catch (...) {
        // The view-driven banks report a failed look-up; the others keep the label.
        if (CodigoEm(a.sufixo, {"Banrisul", "Safra", "Sofisa", "Sicoob"})) throw;
    }
    CarregaCamposBoleto();
}

// Turns the typed payment code into the parameter's id and description. Code 0 counts as none and
// leaves the row alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::saidaCodigoPagamento() {
    auto& q = linha();
    const double codigo = q.FieldByName("CODIGO_PARAMETRO_PAG_INSS").AsFloat();
    if (codigo == 0 || !editando()) return;
    try {
        const auto r = korva::frame::BuscaRegistro(QStringLiteral("KORVA_RH.PARAMETRO_PAGAMENTO_INSS"),
                                                   QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO"),
                                                   QStringLiteral("CODIGO"), {}, Value(codigo));
        if (r) {
            // The indexes follow the column list given to BuscaRegistro: 0 is the id, 1 the
            // description. Reordering that list means changing these too.
            q.FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").SetValue(Value((*r)[0].valor));
            q.FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").SetValue(Value((*r)[1].valor));
        } else {
            korva::ui::error(QStringLiteral("Atenção! \nCódigo de Pagamento não localizado!"));
            // Both columns are emptied so that they cannot keep the parameter of a previous code;
            // the typed code itself stays.
            q.FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
            q.FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
        }
    } catch (...) {
        // A failed look-up leaves the code as typed.
    }
}

}  // namespace korva::payables
