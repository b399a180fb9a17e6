/*
 * Completes the order header row from the codes typed into it: the Sai handlers read a code from
 * the session's MainTable, look it up in the database and write the id, name and dependent fields
 * back to the same row. A refusal is either a message and a plain return, or korva::Abort, which
 * also stops whatever called the handler. Nothing here posts the row, but SaiPropriedade updates
 * the order's items directly in their table. The public flags are left for the window to read, and
 * SaiPecuarista ends in RegraResponsavelAbate, which copies the rancher fields just filled.
 */
#include "purchase/CabecalhoOrdemCompra.h"

#include "db/Connection.h"
#include "db/Dataset.h"
#include "frame/Excecoes.h"
#include "purchase/SessaoOrdemCompra.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;

namespace {

bool vazio(const Value& v) { return v.isNull() || v.toText().empty(); }
// Treats a code of 0 like no code at all. The blank test comes first, so only a value with text is
// converted to a number.
bool zeroOuVazio(const Value& v) { return vazio(v) || v.toDouble() == 0; }

struct Entidade {
    Value id, nome;
    bool existe = false, ativa = false;
};

// An unknown code returns the defaults, a null id and both flags false, so a caller that tests
// only ativa refuses it exactly as it refuses an inactive entity.
Entidade entidade(korva::db::Connection& db, const Value& codigo) {
    Entidade e;
    auto c = db.query(
        "SELECT /*PRG# 3362*/ ID_ENTIDADE, NOME, ATIVA FROM KORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = "
        ":ENTIDADE",
        {{"ENTIDADE", codigo}});
    if (c.next()) {
        e.existe = true;
        e.id = c.value("ID_ENTIDADE");
        e.nome = c.value("NOME");
        e.ativa = c.value("ATIVA").toInt() == 1;
    }
    return e;
}

// Whether the entity holds the type of that code (6 adviser, 5 owner).
bool ehDoTipo(korva::db::Connection& db, const Value& idEntidade, int codigoTipo) {
    // The query selects the constant 1, which is never null, so a null result can only mean that
    // no relationship row matched.
    return !db.queryValue(
                  "SELECT /*PRG# 3362*/ 1 FROM KORVA_VEN.RELACIONAMENTO_ENTIDADE R"
                  "  JOIN KORVA_VEN.TIPO_ENTIDADE T ON T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE"
                  " WHERE R.ID_ENTIDADE = :ID AND T.CODIGO_TIPO_ENTIDADE = :TIPO",
                  {{"ID", idEntidade}, {"TIPO", codigoTipo}})
                .isNull();
}

// Extra condition for the look-up in SaiMoeda, limiting it to the national and the two foreign
// currencies set in the configuration. It refers to the table by the alias i, so that call must
// keep the same alias.
const char* const kMoedas =
    "i.codigo_indice in (select moeda_nacional from korva.config_korva union select moeda_estrangeira1 from "
    "korva.config_korva union select moeda_estrangeira2 from korva.config_korva)";

}  // namespace

// Opens the row for editing only when it is not open yet. A row being inserted stays in Insert,
// which SaiPecuarista relies on when it reads the state right after this call.
void CabecalhoOrdemCompra::editaLinha() {
    Dataset& t = *s_.MainTable;
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) t.Edit();
}

// Checks the adviser in a fixed order: blank code, active, holds the adviser type, and only then
// name and commission method. digita_comissao is reset first, so every early exit leaves it false.
void CabecalhoOrdemCompra::SaiAssessor() {
    editaLinha();
    Dataset& t = *s_.MainTable;
    auto& db = t.Database();
    digita_comissao = false;
    const Value codigo = t.FieldByName("Código Assessor").Value();
    const Entidade e = vazio(codigo) ? Entidade{} : entidade(db, codigo);
    // For a blank or unknown code e.id is null, so this write also removes the id of the previous
    // adviser.
    t.FieldByName("ID_ENTIDADE_ACESSOR").SetValue(e.id);
    if (zeroOuVazio(codigo)) {
        t.FieldByName("Assessor Pecuário").Clear();
        return;
    }
    if (!e.ativa) {
        korva::ui::error(
            QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
                           "Cadastro de Entidades! "));
        if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Assessor);
        throw korva::Abort();
    }
    if (!ehDoTipo(db, e.id, 6)) {
        korva::ui::info(QStringLiteral("O Código selecionado não é um assessor valido! "));
        t.FieldByName("Código Assessor").Clear();
        t.FieldByName("Assessor Pecuário").Clear();
        if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Assessor);
        return;
    }
    t.FieldByName("Assessor Pecuário")
        .SetValue(korva::frame::BuscaValor("KORVA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "", codigo));
    const Value metodo = db.queryValue(
        "SELECT T.METODO_CALCULO FROM KORVA_PEC.ASSESSOR_PECUARIO A, KORVA_PEC.TIPO_COMISSAO T "
        " WHERE A.ID_ENTIDADE = :ID_ENTIDADE "
        "   AND A.ID_TIPO_COMISSAO = T.ID_TIPO_COMISSAO ",
        {{"ID_ENTIDADE", e.id}});
    // Only the calculation method "F" switches this on.
    digita_comissao = metodo.toText() == "F";
}

// Looks up the rancher, then derives the social security text, the funrural default and the
// slaughter responsible from it. An inactive rancher or a failed third-party stock check aborts
// before the final rule runs.
void CabecalhoOrdemCompra::SaiPecuarista() {
    editaLinha();
    Dataset& t = *s_.MainTable;
    auto& db = t.Database();
    const bool insere = t.State() == DatasetState::Insert;
    const Value codigo = t.FieldByName("Código Pecuarista").Value();
    // A new row counts as changed, otherwise the code is compared with the field's old value. It
    // decides only whether the funrural default is applied again: leaving the edit with the same
    // code 120 that the row already had keeps the user's choice.
    const bool mudou = insere || !(codigo == t.FieldByName("Código Pecuarista").OldValue());
    Entidade e;
    if (!vazio(codigo)) {
        e = entidade(db, codigo);
        t.FieldByName("ID_ENTIDADE_PROPRIETARIO").SetValue(e.id);
        t.FieldByName("ID_PECUARISTA").SetValue(e.id);
    }
    if (zeroOuVazio(codigo)) {
        t.FieldByName("Pecuarista").Clear();
    } else {
        if (!e.ativa) {
            korva::ui::error(
                QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o "
                               "Cadastro de Entidades! "));
            if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Pecuarista);
            throw korva::Abort();
        }
        if (!ehDoTipo(db, e.id, 5)) {
            korva::ui::info(QStringLiteral("O Código selecionado não é um pecuarista válido! "));
            t.FieldByName("Pecuarista").Clear();
            if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Pecuarista);
        } else {
            t.FieldByName("Pecuarista").SetValue(e.nome);
        }
        auto p = db.query(
            "SELECT PREVIDENCIA_CONTRIBUICAO, NVL(DESTACA_FUNRURAL, 0) DESTACA_FUNRURAL, TIPO_PESSOA "
            "FROM KORVA_PEC.PECUARISTA WHERE ID_ENTIDADE = :ID",
            {{"ID", e.id}});
        if (p.next()) {
            const std::string prev = p.value("PREVIDENCIA_CONTRIBUICAO").toText();
            t.FieldByName("previdencia")
                .SetValue(prev == "I"   ? "Contribuinte Individual"
                          : prev == "S" ? "Segurado Especial"
                                        : "Não Informado");
            // Funrural highlighted: on by default for a legal entity, off for a person.
            funruralVisivel = p.value("DESTACA_FUNRURAL").toInt() == 1;
            // Three outcomes: without highlighting, Funrural is forced to 0 even for an unchanged
            // rancher; with highlighting and a changed rancher it gets the default, so TIPO_PESSOA
            // "F" gives 0 and other values 1; with highlighting and the same rancher the row's
            // value stays.
            if (!funruralVisivel)
                t.FieldByName("Funrural").SetValue(0);
            else if (mudou)
                t.FieldByName("Funrural").SetValue(p.value("TIPO_PESSOA").toText() != "F" ? 1 : 0);
        }
        if (!s_.validarOCTerceiro()) {
            korva::ui::warning(QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" "
                                              "para o Pecuarista ") +
                               codigo.toQString() + " - " + t.FieldByName("Pecuarista").Value().toQString());
            if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Pecuarista);
            throw korva::Abort();
        }
    }
    // Must come last, because the rule copies ID_PECUARISTA and the rancher's name from the row.
    // It also runs for a blank code, where it can still clear fields but has no rancher to copy.
    RegraResponsavelAbate(true);
}

// Slaughter type "T" shows the responsible panel and may propose the rancher as responsible; any
// other type hides it and empties its fields. With editavel false nothing is proposed, though the
// clearing still happens.
void CabecalhoOrdemCompra::RegraResponsavelAbate(bool editavel) {
    Dataset& t = *s_.MainTable;
    painelResponsavelVisivel = t.FieldByName("TIPO_ABATE").Value().toText() == "T";
    if (!painelResponsavelVisivel) {
        for (const char* c : {"ID_ENTIDADE_RESPONSAVEL_ABATE", "CODIGO_RESPONSAVEL_ABATE", "RESPONSAVEL_ABATE"})
            if (!t.FieldByName(c).IsNull()) {
                // Edit mode starts only when there is something to clear, so applying the rule to
                // a row whose fields are already null does not mark it as being edited.
                editaLinha();
                t.FieldByName(c).Clear();
            }
        return;
    }
    // Only an empty responsible is filled. One already chosen survives a later change of rancher.
    if (editavel && vazio(t.FieldByName("ID_ENTIDADE_RESPONSAVEL_ABATE").Value()) &&
        !vazio(t.FieldByName("Código Pecuarista").Value())) {
        editaLinha();
        t.FieldByName("ID_ENTIDADE_RESPONSAVEL_ABATE").SetValue(t.FieldByName("ID_PECUARISTA").Value());
        t.FieldByName("CODIGO_RESPONSAVEL_ABATE").SetValue(t.FieldByName("Código Pecuarista").Value());
        t.FieldByName("RESPONSAVEL_ABATE").SetValue(t.FieldByName("Pecuarista").Value());
    }
}

void CabecalhoOrdemCompra::SaiResponsavelAbate() {
    editaLinha();
    Dataset& t = *s_.MainTable;
    const Value codigo = t.FieldByName("CODIGO_RESPONSAVEL_ABATE").Value();
    if (codigo.toQString().trimmed().isEmpty()) {
        t.FieldByName("ID_ENTIDADE_RESPONSAVEL_ABATE").Clear();
        t.FieldByName("RESPONSAVEL_ABATE").Clear();
        return;
    }
    const Entidade e = entidade(t.Database(), codigo);
    // Written before the existence test on purpose of order: an unknown code yields a null id, so
    // the old id is gone before the abort below.
    t.FieldByName("ID_ENTIDADE_RESPONSAVEL_ABATE").SetValue(e.id);
    if (!e.existe) {
        t.FieldByName("RESPONSAVEL_ABATE").Clear();
        t.FieldByName("CODIGO_RESPONSAVEL_ABATE").Clear();
        korva::ui::warning(QStringLiteral("Responsável não encontrado, ou não cadastrado"));
        if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::ResponsavelAbate);
        throw korva::Abort();
    }
    if (!zeroOuVazio(t.FieldByName("ID_ENTIDADE_PROPRIETARIO").Value()) &&
        korva::frame::EntidadeAtiva(t.FieldByName("ID_ENTIDADE_PROPRIETARIO").Value().toDouble()) != 1) {
        korva::ui::error(
            QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o "
                           "Cadastro de Entidades! "));
        throw korva::Abort();
    }
    t.FieldByName("RESPONSAVEL_ABATE").SetValue(e.nome);
}

// Works in stages: validate the property, check for a block, fill name, city and coordinates,
// refresh the items if the property changed, then compute distances. A refusal returns early, so
// items and distances stay untouched and itensPautaAtualizados stays 0.
void CabecalhoOrdemCompra::SaiPropriedade(const QString& textoEntrada) {
    editaLinha();
    Dataset& t = *s_.MainTable;
    auto& db = t.Database();
    itensPautaAtualizados = 0;
    const Value id = t.FieldByName("ID_PROPRIEDADE_RURAL").Value();
    if (zeroOuVazio(id)) {
        for (const char* c :
             {"Propriedade Rural", "Cidade", "UF", "Distância Asfalto", "Distância Terra", "Distância Total"})
            t.FieldByName(c).Clear();
    } else {
        if (!s_.ValidaPropriedade(id.toDouble(), t.FieldByName("ID_ENTIDADE_PROPRIETARIO").Value().toDouble())) {
            if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Propriedade);
            return;
        }
        auto h = db.query(
            "select /*PRG# 3362*/ h.tipo, h.situacao_aprovacao, h.motivo from "
            "korva_pec.historico_bloqueio_propriedade h where h.id_propriedade_rural = :id order by "
            "h.data desc",
            {{"id", id}});
        // Rows come newest first and only the first is read, so the latest entry alone decides. An
        // old "B" followed by an entry of another type does not block, nor does a latest "B" whose
        // status is "A" or a property without history.
        if (h.next() && h.value("tipo").toText() == "B" && h.value("situacao_aprovacao").toText() != "A") {
            korva::ui::warning(
                QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") + h.value("motivo").toQString(),
                QStringLiteral("Atenção"));
            if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Propriedade);
            return;
        }
        t.FieldByName("Propriedade Rural")
            .SetValue(
                korva::frame::BuscaValor("KORVA_PEC.PROPRIEDADE_RURAL", "DESCRICAO", "ID_PROPRIEDADE_RURAL", "", id));
        auto c = db.query(
            "select ci.descricao cidade, ci.uf, p.numero_car, p.latitude, p.longitude"
            "  from korva_pec.propriedade_rural p"
            "  join korva_fin.cep ce on ce.cep = p.cep"
            "  join korva_fin.cidade ci on ci.codigo_cidade = ce.codigo_cidade"
            " where p.id_propriedade_rural = :id",
            {{"id", id}});
        if (c.next()) {
            t.FieldByName("Cidade").SetValue(c.value("cidade"));
            t.FieldByName("UF").SetValue(c.value("uf"));
            t.FieldByName("NUMERO_CAR").SetValue(c.value("numero_car"));
            t.FieldByName("LATITUDE").SetValue(c.value("latitude"));
            t.FieldByName("LONGITUDE").SetValue(c.value("longitude"));
        }
    }
    // A new property: the items' tax reference values follow its state.
    if (textoEntrada != id.toQString()) {
        // Items are read from the database by order number, and the updates below go straight to
        // their table, not through MainTable. Cancelling the header edit does not by itself undo
        // them.
        auto itens = db.query(
            "select id_item_ordem_compra_gado, id_especie_gado from "
            "korva_pec.item_ordem_compra_gado where id_ordem_compra_gado = :id",
            {{"id", t.FieldByName("Número Ordem Compra").Value()}});
        // Read only now, after the look-up above has refilled it. When the property was cleared,
        // UF is null and matches no reference row, so each item found gets 0.
        const Value uf = t.FieldByName("UF").Value();
        while (itens.next()) {
            // Q_AtualizaPauta: the state's value for the species, 0 when the table has none.
            const Value pauta = db.queryValue(
                "SELECT /*PRG# 3362*/ VALOR FROM KORVA_PEC.PAUTA_COMPRA_GADO WHERE UF = :UF AND ID_ESPECIE_GADO = "
                ":ID_ESPECIE_GADO",
                {{"UF", uf}, {"ID_ESPECIE_GADO", itens.value("id_especie_gado")}});
            db.execute(
                "update /*PRG# 3362*/ KORVA_PEC.ITEM_ORDEM_COMPRA_GADO set VALOR_PAUTA = :VALOR_PAUTA "
                "where ID_ITEM_ORDEM_COMPRA_GADO = :ID",
                {{"VALOR_PAUTA", pauta.isNull() ? Value(0) : pauta}, {"ID", itens.value("id_item_ordem_compra_gado")}});
            ++itensPautaAtualizados;
        }
    }
    // Tested again because the item refresh above also runs for a cleared property, which has no
    // distances to compute.
    if (!zeroOuVazio(id)) {
        auto distancia = [&](const char* tipo) {
            return db.queryValue(
                "select korva_pec.pkg_propriedade_rural_distanc.DISTANCIA_PROPRIEDADE_RURAL(:p, :e, :t) from dual",
                {{"p", id}, {"e", t.FieldByName("Empresa").Value()}, {"t", tipo}});
        };
        // The package function is asked once per road type, for the property and the row's
        // company. With 12.5 of earth road and 80 of asphalt, the total becomes 92.5.
        const Value terra = distancia("T"), asfalto = distancia("A");
        t.FieldByName("Distância Terra").SetValue(terra);
        t.FieldByName("Distância Asfalto").SetValue(asfalto);
        t.FieldByName("Distância Total").SetValue(terra.toDouble() + asfalto.toDouble());
    }
}

// Unlike most handlers here, this one does not open the row for editing; outside Edit and Insert
// it does nothing.
void CabecalhoOrdemCompra::SaiComprador() {
    Dataset& t = *s_.MainTable;
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) return;
    const Value codigo = t.FieldByName("Código Funcionário").Value();
    if (zeroOuVazio(codigo)) {
        t.FieldByName("Comprador Ordem Compra").Clear();
        return;
    }
    auto c = t.Database().query("select nome, id_entidade from korva_rh.funcionario where codigo_funcionario = :codigo",
                                {{"codigo", codigo}});
    if (!c.next()) {
        korva::ui::info(QStringLiteral("O Código selecionado não é um Funcionário Comprador válido! "));
        t.FieldByName("Código Funcionário").Clear();
        t.FieldByName("Comprador Ordem Compra").Clear();
        if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Comprador);
        return;
    }
    t.FieldByName("Comprador Ordem Compra").SetValue(c.value("nome"));
    // The employee's activity is checked through the linked entity, after the name is written, so
    // an abort leaves the name in the row.
    if (korva::frame::EntidadeAtiva(c.value("id_entidade").toDouble()) != 1) {
        korva::ui::error(
            QStringLiteral("Atenção! Esse Comprador encontra-se inativado no Sistema. Verificar o "
                           "Cadastro de Entidades! "));
        if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Comprador);
        throw korva::Abort();
    }
}

void CabecalhoOrdemCompra::SaiProcedencia() {
    editaLinha();
    Dataset& t = *s_.MainTable;
    const QString sigla = t.FieldByName("SIGLA").Value().toQString().trimmed();
    if (sigla.isEmpty()) {
        for (const char* c : {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO_DESTINO_ABATE", "EXIGE_CONFERENCIA_ASSINATURA"})
            t.FieldByName(c).Clear();
        return;
    }
    // Only destinations of type 'P' qualify, and a null ativo counts as active. An inactive code
    // therefore ends in the same message as an unknown one.
    auto c = t.Database().query(
        "select sigla, rastreado, descricao, id_destino_abate, exige_conferencia_assinatura"
        "  from korva_pec.destino_abate where sigla = :sigla and tipo_destino = 'P' and nvl(ativo, 1) = 1",
        {{"sigla", sigla}});
    if (!c.next()) {
        t.FieldByName("DESCRICAO_DESTINO_ABATE").Clear();
        korva::ui::warning(QStringLiteral("Sigla não cadastrada ou inativa!!"));
        t.FieldByName("SIGLA").Clear();
        t.FieldByName("EXIGE_CONFERENCIA_ASSINATURA").SetValue(0);
        if (s_.detalhe) s_.detalhe->Foca(CampoDetalhe::Procedencia);
        return;
    }
    // A null flag is stored as 0, so after a successful look-up the field is not left null.
    t.FieldByName("RASTREADO").SetValue(c.value("rastreado").isNull() ? Value(0) : c.value("rastreado"));
    t.FieldByName("DESCRICAO_DESTINO_ABATE").SetValue(c.value("descricao"));
    t.FieldByName("ID_DESTINO_ABATE").SetValue(c.value("id_destino_abate"));
    t.FieldByName("EXIGE_CONFERENCIA_ASSINATURA").SetValue(c.value("exige_conferencia_assinatura"));
}

// Acts only on a row already in Edit or Insert. The look-up result is written as it comes, with no
// message or refusal.
void CabecalhoOrdemCompra::SaiTransportadora() {
    Dataset& t = *s_.MainTable;
    if (t.State() != DatasetState::Edit && t.State() != DatasetState::Insert) return;
    t.FieldByName("Razão Social Transportadora")
        .SetValue(korva::frame::BuscaValor("korva_ven.transportadora", "razao_social", "sequencial_transportadora", "",
                                           t.FieldByName("Código Transportadora").Value()));
}

// The kMoedas condition keeps the look-up to configured currencies, so the description of any
// other index is not picked up even if its code exists.
void CabecalhoOrdemCompra::SaiMoeda() {
    editaLinha();
    Dataset& t = *s_.MainTable;
    t.FieldByName("Descrição Moeda")
        .SetValue(korva::frame::BuscaValor("korva_fin.indice i", "i.descricao", "i.codigo_indice", kMoedas,
                                           t.FieldByName("Código Moeda").Value()));
}

}  // namespace korva::purchase
