/*
 * Takes an advance into the title register in steps that share the dataset Q_TituloPagar and its
 * state. The new row is left unsaved in insert state, the editor step relies on that state to
 * compute the net value, and the key is read last, once the row has been stored. Because an
 * unsaved row lives only in the dataset, reopening the titles between the steps would lose it.
 */
#include "titles/AdiantamentoTitulo.h"

#include <QAction>
#include <QToolButton>

#include "shared/RotinasBanco.h"
#include "titles/RegistroTituloPagar.h"
#include "titles/U_Titulo_Pagar_Detalhe.h"
#include "widgets/DataControls.h"

namespace korva::payables {

using korva::db::Value;

void NovoTituloAdiantamento(RegistroTituloPagar& registro, const DadosTituloAdiantamento& d) {
    // Closing first makes Open run the query again if the list was already open.
    registro.Q_Empresa.Close();
    registro.Q_Empresa.Open();
    registro.AbreTitulos(1, 0, "", "", "");
    registro.titulo = true;
    auto& t = registro.Q_TituloPagar;
    // The insert comes before the columns are set, so the advance's values replace the defaults of
    // a new title.
    t.Insert();
    auto set = [&](const char* campo, const Value& v) { t.FieldByName(campo).SetValue(v); };
    set("CODIGO_EMPRESA", d.codigoEmpresa);
    set("CODIGO_EMPRESA_LOCAL", d.codigoEmpresaLocal);
    set("CODIGO_FORNECEDOR", d.codigoFornecedor);
    set("RAZAO_SOCIAL_FORNECEDOR", d.razaoSocialFornecedor);
    set("DATA_EMISSAO", d.dataEmissao);
    set("DATA_VENCIMENTO_ORIGINAL", d.dataVencimento);
    set("DATA_VENCIMENTO", d.dataVencimento);
    set("CODIGO_INDICE", 1);
    set("ORIGEM", "A");
    set("VALOR", d.valor);
    set("NUMERO_TITULO", d.numeroTitulo);
    set("NUMERO_TITULO_BANCO", ".");
    set("CODIGO_EMPENHO", d.codigoEmpenho);
    set("SEQUENCIAL_ESPECIE_TITULO", d.sequencialEspecieTitulo);
    // The values come back in the order of the column list, so index 0 is the description and 1
    // the code. If the kind is not found, both columns are set to Null.
    auto especie = korva::frame::BuscaRegistro("KORVA_FIN.ESPECIE_TITULO", "DESCRICAO, CODIGO_ESPECIE",
                                               "SEQUENCIAL_ESPECIE_TITULO", "", d.sequencialEspecieTitulo);
    set("DESCRICAO_ESPECIE_TITULO", especie ? Value((*especie)[0].valor) : Value());
    set("CODIGO_ESPECIE", especie ? Value((*especie)[1].valor) : Value());
    set("COMPRA_GADO_APROVADA", d.aprovacaoOrdemCompra ? 0 : 1);
}

void EditaTituloAdiantamento(TF_Titulo_Pagar_Detalhe& editor) {
    editor.AtivaOuDesativa = true;
    editor.RG_Origem->setReadOnly(true);
    editor.RG_Origem->setEnabled(false);
    editor.DBEdit2->setEnabled(false);
    editor.b_Fornecedor->setEnabled(false);
    editor.B_Novo->setEnabled(false);
    editor.Novo1->setEnabled(false);
    editor.DBEdit7->setReadOnly(true);
    editor.MainTable = &editor.Titulo();
    // The value came from the advance, not typed: its net value is computed
    // here, as leaving the value edit does (the payment modalities are held to it).
    if (editor.Titulo().State() == korva::db::DatasetState::Insert) editor.Calcula_Valor_Liquido();
    editor.exec();
    // Whatever the editor left unsaved goes with it.
    auto& t = editor.Titulo();
    // A row already saved is in neither state and is left alone.
    if (t.State() == korva::db::DatasetState::Edit || t.State() == korva::db::DatasetState::Insert) t.Cancel();
}

bool AbreTituloAdiantamento(RegistroTituloPagar& registro, double chave) {
    registro.AbreTitulos(chave, 0, "S", "S", "S");
    return !registro.Q_TituloPagar.IsEmpty();
}

Value ChaveTitulo(const RegistroTituloPagar& registro) {
    const auto& t = registro.Q_TituloPagar;
    // A closed or empty list yields a Null key instead of reading a field with no row behind it.
    if (!t.Active() || t.IsEmpty()) return {};
    return t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
}

}  // namespace korva::payables
