/*
 * Holds the advances of one purchase order in two datasets, the rows and their totals, with the
 * rules that run as a row is created, posted or deleted. Abre comes first: it keeps the order that
 * the event handlers read later and opens both queries for it. Grava and Exclui then send the
 * cached changes inside a transaction; a post passes through BeforePost and Verifica and ends in
 * AfterPost, which keeps the register of bank accounts in step. A refusal shows its message and
 * throws Abort, which undoes a transaction begun here. The free functions serve searches, button
 * states and account checks.
 */
#include "purchase/advances/RegrasAdiantamento.h"

#include "frame/Excecoes.h"
#include "frame/shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using korva::frame::BuscaValor;
using korva::frame::ConexaoDataBase;

namespace {

// The aliases are the field names used everywhere else: the insert and the update bind them as
// parameters, such as :"Valor", and the page finds its columns by them, so renaming one means
// changing all three. "Deduzir" is a text made from DEDUZ_ACERTO_FINAL, where 0 reads "Não" and
// the rest "Sim".
const char* const kSelect =
    "SELECT /*PRG# 3362*/ A.DATA_PAGAMENTO \"Data Pagamento\", A.VALOR \"Valor\", A.TIPO \"Tipo\",\n"
    "       A.FAVORECIDO \"Favorecido\", A.CNPJ_CPF_FAVORECIDO, A.CODIGO_BANCO \"Banco\", B.NOME \"Nome Banco\",\n"
    "       A.AGENCIA \"Agência\", A.CONTA_CORRENTE \"Conta Corrente\",\n"
    "       DECODE(A.DEDUZ_ACERTO_FINAL, 0, 'Não', 'Sim') \"Deduzir\", A.DEDUZ_ACERTO_FINAL,\n"
    "       A.ID_ADIANTAMENTO_COMPRA_GADO, A.ID_ORDEM_COMPRA_GADO, A.SEQUENCIAL_ESPECIE_TITULO,\n"
    "       A.CODIGO_EMPENHO, E.DESCRICAO DESCRICAO_EMPENHO, A.SEQUENCIAL_TITULO_PAGAR, A.CODIGO_EMPRESA_LOCAL,\n"
    "       A.DIGITO_CONTA_CORRENTE, A.DIGITO_AGENCIA, EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, A.TIPO_CONTA,\n"
    "       A.TIPO_PESSOA_FAVORECIDO\n"
    "  FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO A\n"
    "  JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO\n"
    "  LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = A.CODIGO_EMPENHO\n"
    "  LEFT JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = A.CODIGO_EMPRESA_LOCAL\n"
    " WHERE A.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
    "/* Clausula WHERE */\n"
    "/* Clausula ORDER BY */\n"
    " ORDER BY A.DATA_PAGAMENTO";

// Takes the number in DEDUZ_ACERTO_FINAL, while the update works it out from the text in
// "Deduzir"; AfterInsert and BeforePost therefore set the two fields together.
// SEQUENCIAL_TITULO_PAGAR is not among the columns: a new advance is stored without a title and an
// update writes the key.
const char* const kInsert =
    "INSERT /*PRG# 3362*/ INTO KORVA_PEC.ADIANTAMENTO_COMPRA_GADO (ID_ADIANTAMENTO_COMPRA_GADO,\n"
    "  ID_ORDEM_COMPRA_GADO, DATA_PAGAMENTO, VALOR, TIPO, FAVORECIDO, CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO,\n"
    "  CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_CONTA,\n"
    "  DEDUZ_ACERTO_FINAL, SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO, CODIGO_EMPRESA_LOCAL)\n"
    "VALUES (:ID_ADIANTAMENTO_COMPRA_GADO, :ID_ORDEM_COMPRA_GADO, :\"Data Pagamento\", :\"Valor\", :\"Tipo\",\n"
    "  :\"Favorecido\", :CNPJ_CPF_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO, :\"Banco\", :\"Agência\", :DIGITO_AGENCIA,\n"
    "  :\"Conta Corrente\", :DIGITO_CONTA_CORRENTE, :TIPO_CONTA, :DEDUZ_ACERTO_FINAL, :SEQUENCIAL_ESPECIE_TITULO,\n"
    "  :CODIGO_EMPENHO, :CODIGO_EMPRESA_LOCAL)";

// DECODE turns the text back into a number: "Não" and "0" give 0, other values give 1, so "Sim" is
// stored as 1. The row is found by the key in its OLD_ parameter, and the key itself is not
// changed.
const char* const kModify =
    "UPDATE /*PRG# 3362*/ KORVA_PEC.ADIANTAMENTO_COMPRA_GADO SET DATA_PAGAMENTO = :\"Data Pagamento\",\n"
    "  VALOR = :\"Valor\", TIPO = :\"Tipo\", FAVORECIDO = :\"Favorecido\", CNPJ_CPF_FAVORECIDO = "
    ":CNPJ_CPF_FAVORECIDO,\n"
    "  TIPO_PESSOA_FAVORECIDO = :TIPO_PESSOA_FAVORECIDO, CODIGO_BANCO = :\"Banco\", AGENCIA = :\"Agência\",\n"
    "  DIGITO_AGENCIA = :DIGITO_AGENCIA, CONTA_CORRENTE = :\"Conta Corrente\",\n"
    "  DIGITO_CONTA_CORRENTE = :DIGITO_CONTA_CORRENTE, TIPO_CONTA = :TIPO_CONTA,\n"
    "  DEDUZ_ACERTO_FINAL = DECODE(:\"Deduzir\", 'Não', 0, '0', 0, 1),\n"
    "  SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO, CODIGO_EMPENHO = :CODIGO_EMPENHO,\n"
    "  CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL, SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE ID_ADIANTAMENTO_COMPRA_GADO = :OLD_ID_ADIANTAMENTO_COMPRA_GADO";

const char* const kDelete =
    "DELETE /*PRG# 3362*/ FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO\n"
    " WHERE ID_ADIANTAMENTO_COMPRA_GADO = :OLD_ID_ADIANTAMENTO_COMPRA_GADO";

// An aggregate without grouping returns one row even for an order without advances, and NVL makes
// its empty sums 0. Advances of 1000 with the flag at 1 and 500 with the flag at 0 give "Valor
// Total" 1500 and "TOTAL SIM" 1000.
const char* const kTotais =
    "SELECT /*PRG# 3362*/ NVL(SUM(VALOR), 0) \"Valor Total\",\n"
    "       NVL(SUM(DECODE(DEDUZ_ACERTO_FINAL, 1, VALOR, 0)), 0) \"TOTAL SIM\"\n"
    "  FROM KORVA_PEC.ADIANTAMENTO_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO";

const QString kFormatoValor = QStringLiteral("##,###,##0.00");

// Trimmed, so that a field holding nothing but spaces counts as empty in the checks of Verifica.
// The field keeps its value.
QString texto(const Dataset& t, const char* campo) {
    return QString::fromStdString(t.FieldByName(campo).AsString()).trimmed();
}

// Does not return: after the message, Abort ends the checks at the first failure and gives up the
// post. Icons other than Error are shown as a warning.
[[noreturn]] void recusa(const QString& msg, ui::Icon icone) {
    if (icone == ui::Icon::Error)
        ui::error(msg);
    else
        ui::warning(msg);
    throw korva::Abort();
}

}  // namespace

// With the unified chart, a cost account must be an active financial
// one backed by a leaf ledger account of the order's company or its branches.
bool ContaContabilValida(const Value& empenho, const Value& empresa) {
    // The FILIAL subquery looks for rows whose CODIGO_EMPRESA_FILIAL is the given company and
    // accepts ledger accounts of the CODIGO_EMPRESA beside it. EXISTS counts a cost account once,
    // however many ledger accounts match.
    const Value achou = ConexaoDataBase().queryValue(
        "SELECT /*PRG# 3362*/ COUNT(*) FROM KORVA_GER.EMPENHO E\n"
        " WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL C\n"
        "                WHERE C.CONTA = E.CODIGO_EMPENHO\n"
        "                  AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN\n"
        "                       (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F\n"
        "                         WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
        "                  AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)",
        {{"EMPENHO", empenho}, {"EMPRESA", empresa}});
    // A null account or company matches no row and gives false, so a caller for whom the account
    // is optional must test for null first, as Verifica does.
    return achou.toInt() > 0;
}

// Gives the text of the search with its values written in as literals. With the unified chart it
// lists the accounts ContaContabilValida accepts for the same company, so the conditions in both
// must be changed together. Otherwise it lists the accounts the user reaches through the cost
// objects of the employee record. The joins can repeat an account, hence DISTINCT.
QString SqlPesquisaEmpenho(bool unificado, const Value& empresa, const QString& usuario) {
    // A null company becomes 0. The 'f' format without decimals keeps long codes whole: 1234567
    // stays "1234567", where the default format would write 1.23457e+06.
    const QString codigoEmpresa = QString::number(empresa.isNull() ? 0 : empresa.toDouble(), 'f', 0);
    if (unificado)
        return QStringLiteral(
                   "SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Conta Contábil\"\n"
                   "  FROM KORVA_GER.EMPENHO E\n"
                   "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO\n"
                   "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_CONTA_CONTABIL = "
                   "C.CODIGO_CONTA_CONTABIL\n"
                   " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                   "   AND (C.CODIGO_EMPRESA = %1 OR C.CODIGO_EMPRESA IN\n"
                   "        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = %1))\n"
                   "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0")
            .arg(codigoEmpresa);
    // Upper case to match UPPER(FU.USERNAME), with quotes doubled so that the name stays inside
    // its literal: a'b becomes A''B.
    QString literal = usuario.trimmed().toUpper();
    literal.replace(QStringLiteral("'"), QStringLiteral("''"));
    // The two-value arg fills both places in one pass, so text inside a value that looks like a
    // place marker is not replaced.
    return QStringLiteral(
               "SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\"\n"
               "  FROM KORVA_GER.EMPENHO E\n"
               "  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
               "  JOIN KORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = %1\n"
               "  JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
               "  JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO\n"
               " WHERE UPPER(FU.USERNAME) = '%2' AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1")
        .arg(codigoEmpresa, literal);
}

QString SqlPesquisaEmpresa() {
    return QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA");
}

// Keeps the part before the first semicolon and adds the blank character the way a Qt input mask
// expects it: "99999;1;_" becomes "99999;_". A mask with nothing before the semicolon gives an
// empty string, which means no mask in Qt.
QString MascaraEdicao(const QString& mascara) {
    const QString m = mascara.section(QLatin1Char(';'), 0, 0);
    return m.trimmed().isEmpty() ? QString() : m + QStringLiteral(";_");
}

// Copies the values out of the row, so the advances keep their order even if the order dataset
// moves on. A field the dataset lacks becomes a null value.
OrdemAdiantamentos OrdemDaLinha(const Dataset& o) {
    auto v = [&](const char* n) {
        auto* f = o.FindField(n);
        return f ? f->Value() : Value();
    };
    OrdemAdiantamentos r;
    r.numero = v("Número Ordem Compra");
    r.empresa = v("Empresa");
    r.situacao = v("Situação").toQString();
    r.pecuarista = v("Pecuarista");
    r.codigoPecuarista = v("Código Pecuarista");
    r.idEntidadeProprietario = v("ID_ENTIDADE_PROPRIETARIO");
    return r;
}

// "RE" and "CA" lock editing whatever the parameter says, while "AP" locks it when the parameter
// is 1: "AP" with 0 can still be edited. Title and receipt depend on the number of advances alone
// and stay available in a locked order.
BotoesAdiantamento EstadoBotoesAdiantamento(const QString& situacao, int aprovacaoOrdemCompra, int adiantamentos) {
    BotoesAdiantamento b;
    b.edicao = !(situacao == "RE" || situacao == "CA" || (situacao == "AP" && aprovacaoOrdemCompra == 1));
    b.tituloRecibo = adiantamentos > 0;
    return b;
}

// Verifica compares with the text "ICMS COMPRA", so changing that entry means changing the check
// as well.
const QStringList& TiposAdiantamento() {
    static const QStringList t{"COMPRA", "ICMS COMPRA", "FRETE", "ICMS FRETE", "TAXA", "GTA", "OUTROS"};
    return t;
}

Adiantamentos::Adiantamentos(QObject* parent) : QObject(parent) {
    for (Dataset* d : {&Q_Adiantamento, &Q_Total_Adiantamento}) d->SetDatabaseName("Data_Base");
    Q_Adiantamento.setObjectName("Q_Adiantamento");
    Q_Total_Adiantamento.setObjectName("Q_Total_Adiantamento");
    Q_Adiantamento.SQL().setText(kSelect);
    // With cached updates, Post and Delete change the rows in memory, and the three statements
    // below run at ApplyUpdates. This is what lets Grava and Exclui put the rows back after a
    // failure.
    Q_Adiantamento.SetCachedUpdates(true);
    Q_Adiantamento.UpdateObject().InsertSQL().setText(kInsert);
    Q_Adiantamento.UpdateObject().ModifySQL().setText(kModify);
    Q_Adiantamento.UpdateObject().DeleteSQL().setText(kDelete);
    Q_Total_Adiantamento.SQL().setText(kTotais);
    // Set at each opening, so the formats hold after Abre has reopened the queries.
    Q_Adiantamento.AfterOpen = [](Dataset& t) { t.FieldByName("Valor").SetDisplayFormat(kFormatoValor); };
    Q_Total_Adiantamento.AfterOpen = [](Dataset& t) {
        t.FieldByName("Valor Total").SetDisplayFormat(kFormatoValor);
        t.FieldByName("TOTAL SIM").SetDisplayFormat(kFormatoValor);
    };
    Q_Adiantamento.AfterInsert = [this](Dataset&) { AfterInsert(); };
    Q_Adiantamento.BeforePost = [this](Dataset&) { BeforePost(); };
    Q_Adiantamento.AfterPost = [this](Dataset&) { AfterPost(); };
    Q_Adiantamento.BeforeDelete = [this](Dataset&) { BeforeDelete(); };
}

// The order is kept for AfterInsert, Verifica and AfterPost, which run long after this call. A
// null order number matches no advance: the list is then empty and both totals are 0.
void Adiantamentos::Abre(const OrdemAdiantamentos& o) {
    ordem = o;
    for (Dataset* d : {&Q_Adiantamento, &Q_Total_Adiantamento}) {
        d->Close();
        d->ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(o.numero);
        d->Open();
    }
}

// Both totals come from the query as Abre last opened it, so an advance saved since then counts
// after the next Abre.
korva::Money Adiantamentos::ValorTotal() const { return Q_Total_Adiantamento.FieldByName("Valor Total").AsMoney(); }
korva::Money Adiantamentos::TotalSim() const { return Q_Total_Adiantamento.FieldByName("TOTAL SIM").AsMoney(); }

// Prepares a new row with the rancher as payee, today's date and the deduction switched on; the
// type and the bank data are left to the user. The key is taken when the row is created, so a row
// that is given up leaves its number unused.
void Adiantamentos::AfterInsert() {
    Dataset& t = Q_Adiantamento;
    t.FieldByName("ID_ADIANTAMENTO_COMPRA_GADO")
        .SetValue(Value(frame::ProximoSequencial("KORVA_PEC.SQ_ADIANTAMENTO_COMPRA_GADO")));
    t.FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(ordem.numero);
    const QDate hoje = ui::today();
    t.FieldByName("Data Pagamento").SetValue(korva::db::DateTime::fromParts(hoje.year(), hoje.month(), hoje.day()));
    t.FieldByName("DEDUZ_ACERTO_FINAL").SetValue(1);
    t.FieldByName("Deduzir").SetValue("Sim");
    t.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(ordem.empresa);
    // The company's name comes from a join and is not stored with the advance. It is looked up so
    // that the new row shows it before a reload.
    t.FieldByName("RAZAO_SOCIAL_EMPRESA")
        .SetValue(BuscaValor("KORVA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", {}, ordem.empresa));
    t.FieldByName("Favorecido").SetValue(ordem.pecuarista);
    // The document is found by the rancher's CODIGO_ENTIDADE, whereas the bank accounts in
    // AfterPost belong to idEntidadeProprietario. The two keys must not be exchanged.
    const Value documento = BuscaValor("KORVA_VEN.ENTIDADE", "CPF_CNPJ", "CODIGO_ENTIDADE", {}, ordem.codigoPecuarista);
    t.FieldByName("CNPJ_CPF_FAVORECIDO").SetValue(documento);
    t.FieldByName("TIPO_CONTA").SetValue(1);
    // A legal-entity payee until the user chooses otherwise in the editor.
    t.FieldByName("TIPO_PESSOA_FAVORECIDO").SetValue("J");
}

// Stops at the first failure, so the order of the checks decides which message the user sees: an
// "ICMS COMPRA" advance without a bank gets the ICMS message and not the one about the bank.
void Adiantamentos::Verifica() {
    Dataset& t = Q_Adiantamento;
    // A settlement blocks the post when it is not cancelled and carries an advance value above 0.
    // NVL makes an empty value 0, so a settlement without an advance does not block.
    const Value acertos = ConexaoDataBase().queryValue(
        "SELECT /*PRG# 3362*/ COUNT(*) FROM KORVA_PEC.ACERTO WHERE ID_ORDEM_COMPRA_GADO = :ID "
        "AND NVL(VALOR_ADIANTAMENTO, 0) > 0 AND CANCELADO = 0",
        {{"ID", ordem.numero}});
    if (acertos.toInt() > 0)
        recusa(QStringLiteral("ATENÇÃO: É necessário desfazer os acertos referentes à esta Ordem de Compra para "
                              "incluir ou modificar Adiantamento(s)! "),
               ui::Icon::Warning);
    // The same four values are required of the other types further down; here they are tested
    // together so that this type gets a message of its own.
    if (texto(t, "Tipo") == "ICMS COMPRA" && (texto(t, "Favorecido").isEmpty() || t.FieldByName("Banco").IsNull() ||
                                              texto(t, "Agência").isEmpty() || texto(t, "Conta Corrente").isEmpty()))
        recusa(QStringLiteral("Para ICMS de COMPRA, é necessário que os dados do Favorecido estejam preenchidos "
                              "corretamente! "),
               ui::Icon::Error);
    // The cost account is optional, so null passes. Without the unified chart an account that was
    // given is not tested here.
    const Value empenho = t.FieldByName("CODIGO_EMPENHO").Value();
    if (plano_contas_unificado && !empenho.isNull() && !ContaContabilValida(empenho, ordem.empresa))
        recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                              "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
               ui::Icon::Error);
    // The null test saves a query. The bank must also exist because the list's select joins BANCO
    // and would leave out an advance whose bank is not registered.
    const Value banco = t.FieldByName("Banco").Value();
    if (banco.isNull() ||
        ConexaoDataBase()
                .queryValue("SELECT /*PRG# 3362*/ COUNT(*) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :B",
                            {{"B", banco}})
                .toInt() == 0)
        recusa(QStringLiteral("ATENÇÃO: Banco Inexistente ou não informado! "), ui::Icon::Warning);
    if (texto(t, "Favorecido").isEmpty())
        recusa(QStringLiteral("ATENÇÃO: Nome do Favorecido não informado! "), ui::Icon::Warning);
    if (texto(t, "Agência").isEmpty())
        recusa(QStringLiteral("ATENÇÃO: Agência do Favorecido não informada! "), ui::Icon::Warning);
    if (texto(t, "Conta Corrente").isEmpty())
        recusa(QStringLiteral("ATENÇÃO: Conta Corrente do Favorecido não informada! "), ui::Icon::Warning);
}

// Brings in the two values the editor keeps outside the dataset; one that is not set leaves its
// field as it was. The deduction goes into both fields, since the insert reads the number and the
// update reads the text.
void Adiantamentos::BeforePost() {
    Dataset& t = Q_Adiantamento;
    if (especieEditor) t.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(*especieEditor);
    if (deduzirEditor) {
        t.FieldByName("Deduzir").SetValue(*deduzirEditor ? "Sim" : "Não");
        t.FieldByName("DEDUZ_ACERTO_FINAL").SetValue(*deduzirEditor ? 1 : 0);
    }
    Verifica();
}

// Runs on the post, before Grava calls ApplyUpdates and inside its transaction, so what is written
// to the account register here is undone with the advance if a later step fails.
void Adiantamentos::AfterPost() {
    Dataset& t = Q_Adiantamento;
    auto& db = ConexaoDataBase();
    // Bank, account, agency and entity identify a registered account. The check digits take no
    // part in the comparison.
    const db::Params chave{{"BANCO", t.FieldByName("Banco").Value()},
                           {"CONTA", t.FieldByName("Conta Corrente").Value()},
                           {"AGENCIA", t.FieldByName("Agência").Value()},
                           {"ENTIDADE", ordem.idEntidadeProprietario}};
    // MIN returns one row in each case: null when no account matches, and the lowest key when
    // several do, so that a single account is updated.
    const Value conta = db.queryValue(
        "SELECT /*PRG# 3362*/ MIN(ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE\n"
        " WHERE CODIGO_BANCO = :BANCO AND CONTA = :CONTA AND AGENCIA = :AGENCIA AND ID_ENTIDADE = :ENTIDADE",
        chave);
    const Value cnpj = t.FieldByName("CNPJ_CPF_FAVORECIDO").Value();
    // A registered account takes over the payee's taxpayer number, but an empty number does not
    // erase the one on record. Nothing else in the account changes.
    if (!conta.isNull()) {
        if (!cnpj.isNull())
            db.execute(
                "UPDATE /*PRG# 3362*/ KORVA_FIN.CONTA_CORRENTE_ENTIDADE SET CNPJ_CPF_FAVORECIDO = :CNPJ\n"
                " WHERE ID_CONTA_CORRENTE_ENTIDADE = :ID",
                {{"CNPJ", cnpj}, {"ID", conta}});
        return;
    }
    // The answer decides the register entry alone; the advance is saved either way.
    if (!ui::confirm(QStringLiteral("Deseja incluir no cadastro de contas correntes?"))) return;
    // ATIVA is written as 1, so the new account passes ValidaContaFavorecido from then on.
    db.execute(
        "INSERT /*PRG# 3362*/ INTO KORVA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, CODIGO_BANCO,\n"
        "  ID_ENTIDADE, CONTA, AGENCIA, NOME, ATIVA, TIPO, CNPJ_CPF_FAVORECIDO, TIPO_PESSOA_FAVORECIDO,\n"
        "  DIGITO_AGENCIA, DIGITO_CONTA)\n"
        "VALUES (KORVA_FIN.SQ_CONTA_CORRENTE_ENTIDADE.NEXTVAL, :BANCO, :ENTIDADE, :CONTA, :AGENCIA, :NOME, 1,\n"
        "  :TIPO, :CNPJ, :PESSOA, :DIGAG, :DIGCC)",
        {{"BANCO", t.FieldByName("Banco").Value()},
         {"ENTIDADE", ordem.idEntidadeProprietario},
         {"CONTA", t.FieldByName("Conta Corrente").Value()},
         {"AGENCIA", t.FieldByName("Agência").Value()},
         {"NOME", t.FieldByName("Favorecido").Value()},
         {"TIPO", t.FieldByName("Tipo").Value()},
         {"CNPJ", cnpj},
         {"PESSOA", t.FieldByName("TIPO_PESSOA_FAVORECIDO").Value()},
         {"DIGAG", t.FieldByName("DIGITO_AGENCIA").Value()},
         {"DIGCC", t.FieldByName("DIGITO_CONTA_CORRENTE").Value()}});
}

// Returning lets the deletion go on, while Abort stops it before the row leaves the dataset. For
// an advance with title 8123, a filled DATA_BAIXA refuses the deletion and names 8123 in the
// message; with an empty one, or no such title, the advance can go.
void Adiantamentos::BeforeDelete() {
    Dataset& t = Q_Adiantamento;
    const Value chave = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    if (chave.isNull()) return;
    auto c = ConexaoDataBase().query(
        "SELECT /*PRG# 3362*/ DATA_BAIXA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K",
        {{"K", chave}});
    // Only a paid title keeps its advance; an open title stays in the titles payable.
    if (!c.next() || c.value(0).isNull()) return;
    ui::Message m;
    m.caption = QStringLiteral("Atenção");
    m.icon = ui::Icon::Warning;
    m.text = QStringLiteral(
                 "Este adiantamento não pode ser excluído, pois está vinculado a um Título a Pagar "
                 "Baixado(Liquidado).\rTitulo a Pagar Chave: ") +
             chave.toQString();
    ui::service().message(m);
    throw korva::Abort();
}

// Runs the steps in a transaction of its own, or joins one that is already open. In a joined one
// it neither commits nor rolls back: the exception travels on and the caller who began it decides.
// After a failure the database is rolled back first, and then desfaz puts the datasets right.
void EmTransacao(const std::function<void()>& passos, const std::function<void()>& desfaz) {
    auto& db = ConexaoDataBase();
    const bool proprio = !db.inTransaction();
    if (proprio) db.startTransaction();
    try {
        passos();
        if (proprio) db.commit();
    } catch (...) {
        // An error while undoing must not hide the cause, so it is dropped and the throw below
        // passes on the first exception. A rollback that fails also skips desfaz.
        try {
            if (proprio && db.inTransaction()) db.rollback();
            if (desfaz) desfaz();
        } catch (...) {
        }
        throw;
    }
}

// Post runs the rules and leaves the row in the cache, ApplyUpdates sends it, and antesDeConfirmar
// adds the caller's work to the same transaction, so an exception there undoes the advance too.
// The undo step looks for a row already posted with changes pending, as after a failed
// ApplyUpdates.
void Adiantamentos::Grava(const std::function<void()>& antesDeConfirmar) {
    Dataset& t = Q_Adiantamento;
    EmTransacao(
        [&] {
            // A row that is not being edited has nothing to post, but changes still pending in the
            // cache are sent all the same.
            if (t.State() == DatasetState::Edit || t.State() == DatasetState::Insert) t.Post();
            t.ApplyUpdates();
            if (antesDeConfirmar) antesDeConfirmar();
        },
        [&] {
            // The posted row goes back to edit with what the user typed.
            if (t.State() == DatasetState::Browse && t.UpdatesPending()) t.Edit();
        });
    // Clears the cache once the steps have succeeded. EmTransacao rethrows on failure, so the
    // pending changes are still there for another try.
    t.CommitUpdates();
}

// Does nothing without a current row or when the user declines. Delete calls BeforeDelete, so the
// refusal for a paid title takes the same way out as a database error: CancelUpdates brings the
// row back and the exception goes on to the caller.
void Adiantamentos::Exclui() {
    Dataset& t = Q_Adiantamento;
    if (!t.Active() || t.IsEmpty()) return;
    if (!ui::confirm(QStringLiteral("Deseja excluir registro?"))) return;
    EmTransacao(
        [&] {
            t.Delete();
            t.ApplyUpdates();
        },
        [&] { t.CancelUpdates(); });
    t.CommitUpdates();
}

// Counts inactive accounts, so an account that is not registered passes just like an active one,
// and NVL treats an empty ATIVA as active. If the account is registered twice, one inactive entry
// is enough to refuse it. codEntidade is compared with ID_ENTIDADE, not with CODIGO_ENTIDADE.
bool ValidaContaFavorecido(const Value& codEntidade, const Value& banco, const QString& agencia, const QString& conta) {
    const Value inativas = ConexaoDataBase().queryValue(
        "SELECT /*PRG# 3362*/ COUNT(*) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE\n"
        " WHERE ID_ENTIDADE = :ENTIDADE AND CODIGO_BANCO = :BANCO AND AGENCIA = :AGENCIA AND CONTA = :CONTA\n"
        "   AND NVL(ATIVA, 1) = 0",
        {{"ENTIDADE", codEntidade}, {"BANCO", banco}, {"AGENCIA", Value(agencia)}, {"CONTA", Value(conta)}});
    return inativas.toInt() == 0;
}

}  // namespace korva::purchase
