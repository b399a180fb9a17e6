/*
 * Carries one advance to its title payable by one of two routes. A row that already holds a title
 * key goes to that title's change action. A row without one is checked, its values are gathered
 * from the order, the row and the database, and a prefilled new title goes to the editor with a
 * callback that links the two. The callback works inside the title's own transaction, so a refusal
 * there undoes the title as well. EdicaoTitulo stands between the flow and the screen, so the same
 * steps run with another way of showing the title.
 */
#include "purchase/advances/TituloAdiantamentoOrdem.h"

#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/shared/RotinasBanco.h"
#include "frame/widgets/DataControls.h"
#include "payables/titles/AdiantamentoTitulo.h"
#include "payables/titles/RegistroTituloPagar.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe.h"
#include "purchase/advances/RegrasAdiantamento.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::Value;
using korva::frame::ConexaoDataBase;
using namespace korva::payables;

// The hook also fires for a deletion, where there is no stored title left to link, so `vincula` is
// skipped then.
void EdicaoTitulo::EditaNovo(RegistroTituloPagar& registro, const std::function<void()>& vincula) {
    TF_Titulo_Pagar_Detalhe editor(registro);
    editor.OnCommit = [&](bool exclusao) {
        if (!exclusao) vincula();
    };
    EditaTituloAdiantamento(editor);
}

// The limits are set on the editor before the change action starts: no further title can be begun
// from here and the origin stays as stored.
void EdicaoTitulo::Altera(RegistroTituloPagar& registro) {
    TF_Titulo_Pagar_Detalhe editor(registro);
    editor.B_Novo->setVisible(false);
    editor.B_Novo->setText({});
    editor.Novo1->setVisible(false);
    editor.Novo1->setEnabled(false);
    editor.RG_Origem->setReadOnly(true);
    registro.B_AlteraClick();
}

namespace {

Value tituloAtual(const Value& idAdiantamento) {
    return ConexaoDataBase().queryValue(
        "SELECT /*PRG# 3362*/ SEQUENCIAL_TITULO_PAGAR FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO\n"
        " WHERE ID_ADIANTAMENTO_COMPRA_GADO = :ID",
        {{"ID", idAdiantamento}});
}

// Inside the title's transaction: the advance takes the key unless another
// title got there first, then the title takes its supplier advance. Every
// later save of the same title in its editor (after a payment modality was
// added, say) finds the advance already on it.
void vinculaTitulo(const Value& idAdiantamento, const Value& chave) {
    auto& db = ConexaoDataBase();
    // Test and write are one statement, so two windows cannot both pass the test. With key 500, a
    // stored null or 500 updates one row; a stored 499 updates none.
    const auto n = db.execute(
        "UPDATE /*PRG# 3362*/ KORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET SEQUENCIAL_TITULO_PAGAR = :K\n"
        " WHERE ID_ADIANTAMENTO_COMPRA_GADO = :ID AND (SEQUENCIAL_TITULO_PAGAR IS NULL OR SEQUENCIAL_TITULO_PAGAR "
        "= :K)",
        {{"K", chave}, {"ID", idAdiantamento}});
    // No updated row means another title's key is there, or the advance itself was deleted
    // meanwhile. The throw leaves through the commit hook.
    if (n != 1) {
        ui::warning(QStringLiteral("Este adiantamento já possui Título a Pagar! Nenhum novo título foi gerado."));
        throw korva::Abort();
    }
    // A title without a supplier advance is allowed; its column is then left untouched.
    const Value fornecedor = db.queryValue(
        "SELECT /*PRG# 3362*/ id_adiantamento_fornecedor FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR\n"
        " WHERE sequencial_titulo_pagar = :sequencial_titulo_pagar",
        {{"sequencial_titulo_pagar", chave}});
    if (!fornecedor.isNull())
        db.execute(
            "Begin\n"
            "UPDATE korva_fin.titulo_pagar \n"
            "   SET id_adiantamento_fornecedor = :id_adiantamento_fornecedor \n"
            " WHERE sequencial_titulo_pagar = :sequencial_titulo_pagar; \n"
            "End;",
            {{"id_adiantamento_fornecedor", fornecedor}, {"sequencial_titulo_pagar", chave}});
}

}  // namespace

void TituloDoAdiantamento(Adiantamentos& a, EdicaoTitulo& edicao) {
    Dataset& t = a.Q_Adiantamento;
    if (!t.Active() || t.IsEmpty()) return;
    // The id is copied out now because the list is reopened below, and it is needed afterwards to
    // find the row again.
    const Value id = t.FieldByName("ID_ADIANTAMENTO_COMPRA_GADO").Value();
    const Value chaveLista = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    const QString usuario = frame::UsuarioBanco().trimmed().toUpper();

    if (!chaveLista.isNull()) {  // "Modifica Título"
        RegistroTituloPagar registro;
        if (!AbreTituloAdiantamento(registro, chaveLista.toDouble())) {
            ui::info(QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
            return;
        }
        edicao.Altera(registro);
        return;
    }

    // The list may be stale (another window linked a title meanwhile).
    const Value chaveGravada = tituloAtual(id);
    // This early test only spares the user from filling in a title in vain. The guarded update in
    // vinculaTitulo still decides, since a title may be linked while the editor is open.
    if (!chaveGravada.isNull()) {
        ui::warning(QStringLiteral("Este adiantamento já possui Título a Pagar! Chave: ") + chaveGravada.toQString());
        a.Abre(a.ordem);
        return;
    }
    auto& db = ConexaoDataBase();
    const Value fornecedor = db.queryValue(
        "SELECT /*PRG# 3362*/ CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ID_ENTIDADE ",
        {{"ID_ENTIDADE", a.ordem.idEntidadeProprietario}});
    const Value especie = t.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Value();
    // An advance without a species ends here too, because a comparison with null matches no grant
    // and the count is 0.
    if (db.queryValue("SELECT COUNT(*) FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE USUARIO = :U AND "
                      "ID_ESPECIE_TITULO = :E",
                      {{"U", Value(usuario)}, {"E", especie}})
            .toInt() == 0) {
        ui::warning(QStringLiteral("Espécie de Título não permitida para o usuário! Por favor, verifique!"));
        return;
    }
    // The advance must pass its own checks before a title is made for it
    // (a settlement with advances, a bank that is gone, ...).
    a.Verifica();

    // MAX gives one row even when the company has no parameters, and NVL turns that null into 0.
    // Just the value 1 switches the flag on below.
    const Value aprovacao =
        db.queryValue("SELECT NVL(MAX(APROVACAO_ORDEM_COMPRA), 0) FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                      {{"E", a.ordem.empresa}});
    DadosTituloAdiantamento d;
    d.codigoEmpresa = a.ordem.empresa;
    d.codigoEmpresaLocal = t.FieldByName("CODIGO_EMPRESA_LOCAL").Value();
    // An owner who is not registered as a supplier does not stop the flow: both supplier fields
    // stay unset in the new title.
    if (!fornecedor.isNull()) {
        d.codigoFornecedor = fornecedor;
        d.razaoSocialFornecedor = db.queryValue(
            "SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F", {{"F", fornecedor}});
    }
    d.dataEmissao = frame::DataHoraServidor();
    d.dataVencimento = t.FieldByName("Data Pagamento").Value();
    d.valor = t.FieldByName("Valor").Value();
    // The title number is the order's number, so order 1234 proposes "1234" for each of its
    // advances.
    d.numeroTitulo = Value(QString::number(a.ordem.numero.toInt()));
    d.codigoEmpenho = t.FieldByName("CODIGO_EMPENHO").Value();
    d.sequencialEspecieTitulo = especie;
    d.aprovacaoOrdemCompra = aprovacao.toInt() == 1;

    RegistroTituloPagar registro;
    NovoTituloAdiantamento(registro, d);
    // The callback holds references to locals of this function, so an EditaNovo override must run
    // it before returning and must not keep it.
    edicao.EditaNovo(registro, [&] {
        // The key is read when the callback runs, not when it is built. Without a key, or with no
        // such title in the table, there is nothing to link and the save is not refused.
        const Value chave = ChaveTitulo(registro);
        if (chave.isNull() ||
            db.queryValue(" select /*PRG# 3362*/ 1 from korva_fin.titulo_pagar where sequencial_titulo_pagar = "
                          ":sequencial_titulo_pagar ",
                          {{"sequencial_titulo_pagar", chave}})
                .isNull())
            return;
        vinculaTitulo(id, chave);
    });
    // Done also when the user gave up the editor, as the list may have changed meanwhile; the same
    // advance gets the focus again.
    a.Abre(a.ordem);
    a.Q_Adiantamento.Locate("ID_ADIANTAMENTO_COMPRA_GADO", {id});
}

}  // namespace korva::purchase
