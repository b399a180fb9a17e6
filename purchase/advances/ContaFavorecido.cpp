/*
 * Checks, registers and lists the bank accounts of a payee, and keeps the accounts linked to a
 * purchase order. The data of one account travels as DadosConta, filled from a form or from a
 * chosen line of the account list. ContasFavorecidoOrdem ties the steps together: Abre sets the
 * order and the entity, Grava validates and then writes the account, the supplier row and the
 * link, and Exclui removes a link. Abre has to come first, because the other two work on the order
 * and entity it stored and call it again to refresh the list.
 */
#include "purchase/advances/ContaFavorecido.h"

#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Modulo.h"
#include "frame/shared/RotinasBanco.h"
#include "purchase/advances/RegrasAdiantamento.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Value;
using korva::frame::ConexaoDataBase;

namespace {

// Text of nothing but spaces is stored as null too, so that the optional columns do not hold
// blanks.
Value textoOuNulo(const QString& s) { return s.trimmed().isEmpty() ? Value() : Value(s); }

// What identifies an account: entity, bank, agency and number. The check digits are not part of
// it, so number 1234 with digit 5 and with digit 6 find the same row.
db::Params chaveConta(const Value& entidade, const DadosConta& d) {
    return {{"ENTIDADE", entidade}, {"BANCO", d.banco}, {"AGENCIA", Value(d.agencia)}, {"CONTA", Value(d.conta)}};
}

}  // namespace

// Returns the message for the first thing missing, in the order bank, name, agency, account, or an
// empty string when the data is complete. The bank must also exist in the bank table; the count is
// not run for a null code.
QString FaltaDadosConta(const DadosConta& d) {
    if (d.banco.isNull() ||
        ConexaoDataBase()
                .queryValue("SELECT /*PRG# 3362*/ COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :B",
                            {{"B", d.banco}})
                .toInt() == 0)
        return QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! ");
    if (d.favorecido.trimmed().isEmpty()) return QStringLiteral("ATENÇÃO: Nome do Favorecido não informado! ");
    if (d.agencia.trimmed().isEmpty()) return QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! ");
    if (d.conta.trimmed().isEmpty()) return QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! ");
    return {};
}

// Finds the account or creates it, and returns its id in both cases. An account found keeps its
// stored name, digits and type; at most its CNPJ/CPF is replaced.
Value RegistraContaEntidade(const Value& idEntidade, const DadosConta& d) {
    auto& db = ConexaoDataBase();
    // MIN gives one row in any case: null when nothing matches, or the lowest id when the same
    // account was registered more than once.
    const Value achou = db.queryValue(
        "SELECT /*PRG# 3362*/ MIN(ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE\n"
        " WHERE ID_ENTIDADE = :ENTIDADE AND CODIGO_BANCO = :BANCO AND CONTA = :CONTA AND AGENCIA = :AGENCIA",
        chaveConta(idEntidade, d));
    if (!achou.isNull()) {
        // A blank document leaves the stored one alone instead of erasing it.
        if (!d.cnpjCpf.trimmed().isEmpty())
            db.execute(
                "UPDATE /*PRG# 3362*/ KORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CNPJ_CPF_FAVORECIDO = :CNPJ\n"
                " WHERE ID_CONTA_CORRENTE_ENTIDADE = :ID",
                {{"CNPJ", Value(d.cnpjCpf)}, {"ID", achou}});
        return achou;
    }
    // The key is drawn before the insert because the caller needs it for the link to the order.
    const Value chave = Value(frame::ProximoSequencial("KORVA_FIN.SQ_CONTA_CORRENTE_ENTIDADE"));
    // A new account starts active, with ATIVA fixed at 1, which is what makes SqlContasFavorecido
    // list it.
    db.execute(
        "INSERT /*PRG# 3362*/ INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, CODIGO_BANCO,\n"
        "  ID_ENTIDADE, CONTA, AGENCIA, NOME, ATIVA, CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, DIGITO_AGENCIA,\n"
        "  DIGITO_CONTA, TIPO_CONTA)\n"
        "VALUES (:ID, :BANCO, :ENTIDADE, :CONTA, :AGENCIA, :NOME, 1, :CNPJ, :PESSOA, :DIGAG, :DIGCC, :TIPOCONTA)",
        {{"ID", chave},
         {"BANCO", d.banco},
         {"ENTIDADE", idEntidade},
         {"CONTA", Value(d.conta)},
         {"AGENCIA", Value(d.agencia)},
         {"NOME", Value(d.favorecido)},
         {"CNPJ", textoOuNulo(d.cnpjCpf)},
         {"PESSOA", Value(d.tipoPessoa)},
         {"DIGAG", textoOuNulo(d.digitoAgencia)},
         {"DIGCC", textoOuNulo(d.digitoConta)},
         {"TIPOCONTA", d.tipoConta}});
    return chave;
}

// Makes this the one bank account held on the supplier's own row, replacing the previous one;
// digits left blank become null. An entity with no supplier row is simply not touched. The account
// type goes in as text here, unlike in RegistraContaEntidade, which passes the value as it is.
void AtualizaFornecedorConta(const Value& idEntidade, const DadosConta& d) {
    ConexaoDataBase().execute(
        "UPDATE /*PRG# 3362*/ KORVA_MAT.FORNECEDOR SET CODIGO_BANCO = :BANCO, CONTA_CORRENTE_FORNECEDOR = :CONTA,\n"
        "  CODIGO_AGENCIA = :AGENCIA, DIGITO_CONTA_CORRENTE = :DIGCC, DIGITO_AGENCIA = :DIGAG,\n"
        "  TIPO_CONTA = :TIPOCONTA\n"
        " WHERE ID_ENTIDADE = :ENTIDADE",
        {{"BANCO", d.banco},
         {"CONTA", Value(d.conta)},
         {"AGENCIA", Value(d.agencia)},
         {"DIGCC", textoOuNulo(d.digitoConta)},
         {"DIGAG", textoOuNulo(d.digitoAgencia)},
         {"TIPOCONTA", d.tipoConta.isNull() ? Value() : Value(d.tipoConta.toQString())},
         {"ENTIDADE", idEntidade}});
}

void AtualizaTipoPessoaConta(const Value& idEntidade, const DadosConta& d) {
    // The payee type chosen holds for every registered account of the entity.
    ConexaoDataBase().execute(
        "update KORVA_FIN.CONTA_CORRENTE_ENTIDADE\n"
        "set TIPO_PESSOA_FAVORECIDO = :tipo_entidade\n"
        "where ID_ENTIDADE = :id_entidade",
        {{"tipo_entidade", Value(d.tipoPessoa)}, {"id_entidade", idEntidade}});
}

Value PesquisaBanco() {
    // Without the search window the result is a null Value, which FaltaDadosConta reports as a
    // bank not informed.
    if (!frame::F_PesquisaGlobal5) return {};
    return frame::F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT codigo_banco \"Banco\", nome \"Nome\" FROM KORVA_FIN.BANCO"), 1, 2, 1,
        frame::pgWordSearch);
}

// Lists the entity's active registered accounts, then the account on its supplier row unless the
// same one is registered. The NVL calls are needed because null never equals null in SQL: two
// accounts without a digit would otherwise not match and appear twice. The NOT EXISTS does not
// test ATIVA, so an account registered but inactive does not come back through the supplier row.
// ContaDaLista reads the columns by position, so their order must not change.
QString SqlContasFavorecido() {
    return QStringLiteral(
        "SELECT /*PRG# 3357*/ X.*, ROWNUM \"Seq\" FROM (\n"
        " SELECT C.CODIGO_BANCO \"Banco\", B.NOME \"Descrição\", C.AGENCIA \"Agência\",\n"
        "        C.DIGITO_AGENCIA \"Dígito Agência\", C.CONTA \"Conta\", C.DIGITO_CONTA \"Dígito Conta\",\n"
        "        C.NOME \"Favorecido\", E.CPF_CNPJ \"CNPJ/CPF\", C.ID_ENTIDADE \"Código Favorecido\",\n"
        "        TO_CHAR(C.TIPO_CONTA) \"Tipo Conta\", C.TIPO_PESSOA_FAVORECIDO \"Tipo Pessoa\"\n"
        "   FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C\n"
        "   JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
        "   JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
        "  WHERE C.ATIVA = 1 AND C.ID_ENTIDADE = :ID_ENTIDADE\n"
        " UNION ALL\n"
        " SELECT F.CODIGO_BANCO, B.NOME, F.CODIGO_AGENCIA, F.DIGITO_AGENCIA, F.CONTA_CORRENTE_FORNECEDOR,\n"
        "        F.DIGITO_CONTA_CORRENTE, F.RAZAO_SOCIAL, F.CGC, F.ID_ENTIDADE, F.TIPO_CONTA, 'J'\n"
        "   FROM KORVA_MAT.FORNECEDOR F\n"
        "   JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = F.CODIGO_BANCO\n"
        "  WHERE F.ID_ENTIDADE = :ID_ENTIDADE AND F.CONTA_CORRENTE_FORNECEDOR IS NOT NULL\n"
        "    AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C\n"
        "                     WHERE C.ID_ENTIDADE = F.ID_ENTIDADE AND C.CODIGO_BANCO = F.CODIGO_BANCO\n"
        "                       AND C.AGENCIA = F.CODIGO_AGENCIA AND NVL(C.DIGITO_AGENCIA, ' ') = "
        "NVL(F.DIGITO_AGENCIA, ' ')\n"
        "                       AND C.CONTA = F.CONTA_CORRENTE_FORNECEDOR\n"
        "                       AND NVL(C.DIGITO_CONTA, ' ') = NVL(F.DIGITO_CONTA_CORRENTE, ' '))\n"
        ") X");
}

// Fetches one line of the list by its number, or nullopt if there is no such line. Seq is not a
// stored key; it numbers the lines of one entity's list, so it has to be used with that same
// entity.
std::optional<DadosConta> ContaDaLista(const Value& idEntidade, const Value& seq) {
    // The extra outer SELECT is required: an alias cannot be used in the WHERE of its own level,
    // and comparing ROWNUM itself with 3 would never be true.
    auto c =
        ConexaoDataBase().query(("SELECT * FROM (" + SqlContasFavorecido() + ") WHERE \"Seq\" = :SEQ").toStdString(),
                                {{"ID_ENTIDADE", idEntidade}, {"SEQ", seq}});
    if (!c.next()) return std::nullopt;
    DadosConta d;
    // Positions follow the select list; 1 (bank name) and 8 (entity code) are skipped because
    // DadosConta takes neither from here.
    d.banco = c.value(0);
    d.agencia = c.value(2).toQString();
    d.digitoAgencia = c.value(3).toQString();
    d.conta = c.value(4).toQString();
    d.digitoConta = c.value(5).toQString();
    d.favorecido = c.value(6).toQString();
    d.cnpjCpf = c.value(7).toQString();
    // The list carries the type as text, since both halves of the union must agree, so "2" is
    // turned back into the number 2 and null stays null.
    d.tipoConta = c.value(9).isNull() ? Value() : Value(c.value(9).toQString().toLongLong());
    // An account stored without a person type is taken as "J", the same value the list gives to
    // the supplier's account.
    d.tipoPessoa = c.value(10).isNull() ? QStringLiteral("J") : c.value(10).toQString();
    return d;
}

ContasFavorecidoOrdem::ContasFavorecidoOrdem(QObject* parent) : QObject(parent) {
    auto& q = Q_AcertoContasBancarias;
    q.setObjectName("Q_AcertoContasBancarias");
    q.SetDatabaseName("Data_Base");
    // The link's own id comes along because Exclui deletes by it. Bank and entity are left joins,
    // so a link stays visible and can be removed even when one of them is missing.
    q.SQL().setText(
        "SELECT /*PRG# 3362*/ A.id_acerto_conta_bancaria, A.id_ordem_compra_gado, A.id_conta_corrente_entidade,\n"
        "       C.codigo_banco, B.NOME descricao, C.agencia, C.digito_agencia, C.conta, C.digito_conta,\n"
        "       DECODE(C.tipo_conta, 1, 'Corrente', 'Poupança') tipo_conta, C.tipo, C.tipo_pessoa_favorecido,\n"
        "       C.cnpj_cpf_favorecido, E.NOME favorecido\n"
        "  FROM KORVA_PEC.ACERTO_CONTA_BANCARIA A\n"
        "  JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE C ON C.ID_CONTA_CORRENTE_ENTIDADE = A.ID_CONTA_CORRENTE_ENTIDADE\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
        " WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
        " ORDER BY A.id_acerto_conta_bancaria");
}

// Stores the order and entity for the later Grava, Exclui and refreshes. The query is closed
// before the parameter changes, so that Open runs it again for the new order.
void ContasFavorecidoOrdem::Abre(const Value& ordem, const Value& entidade) {
    idOrdem = ordem;
    idEntidadeProprietario = entidade;
    auto& q = Q_AcertoContasBancarias;
    q.Close();
    q.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(ordem);
    q.Open();
}

// Returns true when the account was linked. On false nothing was written and the user has already
// seen the reason, so the caller can leave the form open for correction.
bool ContasFavorecidoOrdem::Grava(const DadosConta& d) {
    // The inactive account is refused before the missing fields are looked at, so its message wins
    // when both apply.
    if (!ValidaContaFavorecido(idEntidadeProprietario, d.banco, d.agencia, d.conta)) {
        ui::warning(QStringLiteral("Atenção! Conta Corrente do Favorecido esta Inativa no Cadastro de Fornecedor! "
                                   "Não pode ser utilizada, por favor verifique."),
                    QStringLiteral("Atenção"));
        return false;
    }
    if (const QString falta = FaltaDadosConta(d); !falta.isEmpty()) {
        ui::warning(falta);
        return false;
    }
    // The link needs the id that RegistraContaEntidade returns, so the account is written first.
    // The person type has its own update because an account that was found, not inserted, would
    // keep its old one.
    EmTransacao([&] {
        const Value conta = RegistraContaEntidade(idEntidadeProprietario, d);
        AtualizaFornecedorConta(idEntidadeProprietario, d);
        AtualizaTipoPessoaConta(idEntidadeProprietario, d);
        ConexaoDataBase().execute(
            "INSERT /*PRG# 3362*/ INTO KORVA_PEC.ACERTO_CONTA_BANCARIA (ID_ACERTO_CONTA_BANCARIA,\n"
            "  ID_ORDEM_COMPRA_GADO, ID_CONTA_CORRENTE_ENTIDADE)\n"
            "VALUES (KORVA_PEC.SQ_acerto_conta_bancaria.NEXTVAL, :ORDEM, :CONTA)",
            {{"ORDEM", idOrdem}, {"CONTA", conta}});
    });
    // Opened after the writes, so the list shows the new link.
    Abre(idOrdem, idEntidadeProprietario);
    return true;
}

// Removes just the link between the order and the account. The registered account and the
// supplier's row stay, so the account can be chosen again for this or another order.
void ContasFavorecidoOrdem::Exclui() {
    auto& q = Q_AcertoContasBancarias;
    // With the list closed or empty there is no current id to delete, so the user is not asked at
    // all.
    if (!q.Active() || q.IsEmpty()) return;
    if (!ui::confirm(QStringLiteral("Deseja reamlmente excluir a conta bancária do favorecido selecionada?"))) return;
    ConexaoDataBase().execute(
        "DELETE /*PRG# 3362*/ FROM KORVA_PEC.ACERTO_CONTA_BANCARIA WHERE ID_ACERTO_CONTA_BANCARIA = :ID",
        {{"ID", q.FieldByName("id_acerto_conta_bancaria").Value()}});
    Abre(idOrdem, idEntidadeProprietario);
}

}  // namespace korva::purchase
