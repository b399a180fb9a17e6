/*
 * Joins the modality page to the title editor. Monta builds the data object, the entry window and
 * the grid page, and gives them callbacks that read the title on demand. Showing or entering the
 * page opens the grid, which reports back through AposAbrir; that step may update and save the
 * title's VALOR_CARTEIRA and then locks the payee if there are rows.
 */
#include "modalities/PaginaModalidadeTitulo.h"

#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include "modalities/DadosModalidade.h"
#include "modalities/PaginaModalidades.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;

namespace {

// A column the title's dataset does not have reads as Null instead of failing, so the callers
// below handle both cases alike.
Value coluna(Dataset& t, const char* nome) {
    const auto* f = t.FindField(nome);
    return f ? f->Value() : Value();
}

QString texto(Dataset& t, const char* nome) { return coluna(t, nome).toQString(); }

korva::Money dinheiro(Dataset& t, const char* nome) {
    const Value v = coluna(t, nome);
    return v.isNull() ? korva::Money() : v.toMoney();
}

}  // namespace

// Construction order matters: the window takes a reference to the data object, and the grid page
// takes references to both. The callbacks hold a plain pointer to the editor, which must therefore
// outlive them.
void PaginaModalidadeTitulo::Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) {
    auto* ed = &editor;
    dados = new ModalidadesTitulo(pagina);
    // The title is read anew at each call, so values typed but not yet saved are seen too.
    dados->titulo = [ed] {
        Dataset& t = ed->Titulo();
        TituloModalidade m;
        m.sequencial = coluna(t, "SEQUENCIAL_TITULO_PAGAR").toDouble();
        m.codigoFornecedor = coluna(t, "CODIGO_FORNECEDOR").toDouble();
        m.valor = dinheiro(t, "VALOR");
        m.valorAberto = dinheiro(t, "VALOR_ABERTO");
        m.valorAtualizado = ed->CalculaValorAtualizado();
        m.valorLiquido = dinheiro(t, "VALOR_LIQUIDO");
        // A Null issue date leaves the member at its default, because there is no date to convert.
        if (const Value d = coluna(t, "DATA_EMISSAO"); !d.isNull()) m.dataEmissao = d.toDateTime().toQDateTime().date();
        return m;
    };
    janela = new TF_Titulo_Pagar_Detalhe_Modalidade(*dados, &editor);
    janela->DefineTitulo(ed->Titulo());
    janela->titulo = [ed] {
        Dataset& t = ed->Titulo();
        TituloJanela j;
        j.codigoFornecedor = coluna(t, "CODIGO_FORNECEDOR").toDouble();
        j.observacaoPagFor = texto(t, "OBSERVACAO_PAGFOR");
        if (const Value d = coluna(t, "DATA_EMISSAO"); !d.isNull()) j.dataEmissao = d.toDateTime().toQDateTime().date();
        j.codigoEmpresaLocal = coluna(t, "CODIGO_EMPRESA_LOCAL").toDouble();
        auto& f = j.favorecido;
        f.codigoFavorecido = coluna(t, "CODIGO_FAVORECIDO").toDouble();
        f.razaoFornecedor = texto(t, "RAZAO_SOCIAL_FORNECEDOR");
        f.tipoPessoaFornecedor = texto(t, "TIPO_PESSOA_FORNECEDOR");
        f.cgcFornecedor = texto(t, "CGC_FORNECEDOR");
        f.cgcFavorecido = texto(t, "CGC_FAVORECIDO");
        f.razaoFavorecido = texto(t, "RAZAO_FAVORECIDO");
        f.bancoFavorecido = coluna(t, "CODIGO_BANCO_FAVORECIDO_CCE");
        f.agenciaFavorecido = coluna(t, "AGENCIA_FAVORECIDO_CCE");
        f.contaFavorecido = coluna(t, "CONTA_FAVORECIDO_CCE");
        f.digitoAgencia = coluna(t, "DIGITO_AGENCIA_CCE");
        f.digitoConta = coluna(t, "DIGITO_CONTA_FAVORECIDO_CCE");
        return j;
    };
    grade = new PaginaModalidades(*dados, *janela, pagina);
    grade->gravaTitulo = [ed] {
        ed->Grava();
        // If saving leaves the dataset in browse state, it is put back into edit so the user can
        // go on changing the title.
        if (ed->Titulo().State() == DatasetState::Browse) ed->Titulo().Edit();
    };
    grade->tituloEmEdicao = [ed] {
        const auto s = ed->Titulo().State();
        return s == DatasetState::Edit || s == DatasetState::Insert;
    };
    grade->tituloNovo = [ed] { return ed->Titulo().State() == DatasetState::Insert; };
    grade->pagoSemModalidade = [ed] { return ed->TotalPagoSemModalidade(); };
    grade->aposAbrir = [this, ed](bool temLinhas, korva::Money disponivel) { AposAbrir(*ed, temLinhas, disponivel); };
    auto* l = new QVBoxLayout(pagina);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grade);
}

void PaginaModalidadeTitulo::AoMostrar(TF_Titulo_Pagar_Detalhe&) {
    if (grade) grade->Abre();
}

void PaginaModalidadeTitulo::AoEntrar(TF_Titulo_Pagar_Detalhe&) {
    if (grade) grade->Abre();
}

// The enabled state is remembered before TravaFavorecido changes it. The editor must have applied
// its own modes by then, or a stale permission would be kept.
void PaginaModalidadeTitulo::AplicaModos(TF_Titulo_Pagar_Detalhe& editor, const PlanoModos&) {
    favorecidoLiberado_ = editor.edtFavorecido->isEnabled();
    TravaFavorecido(editor);
}

void PaginaModalidadeTitulo::TravaFavorecido(TF_Titulo_Pagar_Detalhe& editor) {
    // The rows carry the payee's account: changing the payee under them would
    // leave the title and its rows disagreeing.
    editor.edtFavorecido->setEnabled(favorecidoLiberado_ && !temLinhas_);
    editor.btnFavorecido->setEnabled(favorecidoLiberado_ && !temLinhas_);
}

// Runs after the grid has opened, with whether it has rows and the amount still available. The
// lock at the end is applied even when the title is not written.
void PaginaModalidadeTitulo::AposAbrir(TF_Titulo_Pagar_Detalhe& editor, bool temLinhas, korva::Money disponivel) {
    temLinhas_ = temLinhas;
    Dataset& t = editor.Titulo();
    // A title open only to be looked at is never written.
    if (editor.AtivaOuDesativa && t.Active() && !t.IsEmpty()) {
        const auto carteira =
            CarteiraAposAbrir(!coluna(t, "DATA_BAIXA").isNull(), temLinhas, editor.CalculaValorAtualizado(),
                              editor.TotalPagoSemModalidade(), disponivel);
        // A value already stored is not written again: opening the page
        // then leaves the title as it was.
        const Value guardada = coluna(t, "VALOR_CARTEIRA");
        if (carteira && (guardada.isNull() || guardada.toMoney() != carteira->valorCarteira)) {
            // A dataset must leave browse state before a field can be set; one already in edit or
            // insert state is left there.
            if (t.State() == DatasetState::Browse) t.Edit();
            t.FieldByName("VALOR_CARTEIRA").SetValue(Value(carteira->valorCarteira));
            // The net value is recalculated after the new VALOR_CARTEIRA is in place and before
            // the save, so both are stored together.
            editor.Calcula_Valor_Liquido();
            // A title being inserted keeps the value until it is saved itself.
            if (t.State() == DatasetState::Edit) {
                // The flag holds for this save alone: the rollback object restores the previous
                // value at the end of the block, even if Grava throws.
                QScopedValueRollback<bool> flag(editor.Registro().v_atualiza_modalidade, carteira->atualizaModalidade);
                editor.Grava();
                if (t.State() == DatasetState::Browse) t.Edit();
            }
        }
    }
    TravaFavorecido(editor);
}

// The registration check makes a second call harmless. The factory builds a new page object on
// each request, so editors do not share the lock state.
void InicializaU_Titulo_Pagar_Detalhe_Modalidade() {
    if (PaginaTituloRegistrada(QStringLiteral("TabSheet4"))) return;
    RegistraPaginaTitulo(QStringLiteral("TabSheet4"), [] { return std::make_unique<PaginaModalidadeTitulo>(); });
}

}  // namespace korva::payables
