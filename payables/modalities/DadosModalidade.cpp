/*
 * Loads a title's modality rows and totals, and supplies the defaults and save checks for them.
 * One column list feeds the select, insert and update texts, which keeps the three in step.
 * Inserting a row re-reads the totals and hands them to the default rules; posting runs the
 * favoured-party rules, writes the layout grid back, re-reads the totals and runs the amount
 * rules. The rule functions reach the current record through LinhaDataset, so they work on the
 * live row. The functions at the end look up barcode layouts and spread a slip code over the row's
 * fields.
 */
#include "modalities/DadosModalidade.h"

#include "shared/RotinasBanco.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;

const std::vector<QString>& ColunasModalidade() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A column added here also enters the INSERT, the UPDATE and, unless calculada
    // names it, the plain part of the select, so it must exist in the table.
    static const std::vector<QString> c = [] {
        std::vector<QString> v;
        for (const char* n : {"ID_TITULO_PAGAR_MODALIDADE",
                              "SEQUENCIAL_TITULO_PAGAR",
                              "VALOR",
                              "MODALIDADE_PAGAMENTO",
                              "RAZAO_SOCIAL_FAVORECIDO",
                              "TIPO_PESSOA_FAVORECIDO",
                              "CNPJ_CPF_FAVORECIDO",
                              "CODIGO_BANCO_FORNECEDOR",
                              "CODIGO_AGENCIA_FORNECEDOR",
                              "DIGITO_AGENCIA_FORNECEDOR",
                              "CONTA_CORRENTE_FORNECEDOR",
                              "DIGITO_CONTA_FORNECEDOR",
                              "TIPO_DOCUMENTO",
                              "CAMPO_LIVRE",
                              "FINALIDADE_DOC",
                              "TIPO_CONTA",
                              "INSTRUCAO",
                              "CARTEIRA",
                              "VALOR_DOCUMENTO",
                              "FATOR_VENCIMENTO",
                              "CODIGO_BANCO",
                              "CODIGO_EMPRESA_LOCAL",
                              "DIGITO_CODIGO_BARRA",
                              "NOSSO_NUMERO",
                              "HORA_CONSULTA_SALDO",
                              "CODIGO_BANCO_MODALIDADE",
                              "CODIGO_COMPENSACAO",
                              "ID_PARAMETRO_PAGAMENTO_INSS",
                              "DESCRICAO_MODALIDADE",
                              "TIPO_CONTRIBUINTE",
                              "ID_CONTRIBUINTE",
                              "NOME_CONTRIBUINTE",
                              "CODIGO_RECEITA_TRIBUTO",
                              "NUMERO_REFERENCIA_TRIBUTO",
                              "CODIGO_DIVIDA_ATIVA",
                              "INSCRICAO_ESTADUAL",
                              "NUMERO_PARCELA_NOTIFICACAO",
                              "EXERCICIO",
                              "RENAVAM",
                              "UNIDADE_FEDERATIVA",
                              "CODIGO_MUNICIPIO",
                              "PLACA",
                              "VALOR_RECEITA_BRUTA_ACUMULADA",
                              "PAGAMENTO_FGTS",
                              "ID_FGTS",
                              "NUMERO_LACRE_CONECT_SOCIAL",
                              "DIGITO_LACRE_CONECT_SOCIAL",
                              "CODIGO_FILIAL",
                              "LINHA_DIGITAVEL_BOLETO",
                              "VALOR_HONORARIO",
                              "CODIGO_INDICE",
                              "CODIGO_BARRA_BOLETO",
                              "VALOR_OUTRAS_ENTIDADES",
                              "ID_TIPO_CODBAR",
                              "NOVO_RENAVAM",
                              "CODIGO_RASTREAMENTO",
                              "RECONHECIMENTO_DIVIDA",
                              "CODIGO_MOTIVO_ALEGACAO",
                              "MOEDA",
                              "DATA_VENCIMENTO_BOLETO",
                              "DATA_PAGAMENTO_BOLETO",
                              "RAZAO_SOCIAL_PAGADOR",
                              "TIPO_PESSOA_PAGADOR",
                              "CNPJ_CPF_PAGADOR",
                              "RAZAO_SOCIAL_SACADOR",
                              "TIPO_PESSOA_SACADOR",
                              "CNPJ_CPF_SACADOR",
                              "TIPO_CHAVE",
                              "CHAVE_PIX",
                              "PIX_QRCODE",
                              "INDICATIVO_FORMA_PAGAMENTO",
                              "COMP_TIPO_SERVICO",
                              "FINALIDADE_TED"})
            v.emplace_back(QLatin1String(n));
        return v;
    }();
    return c;
}

namespace {

// Columns the select computes instead of reading them as stored.
bool calculada(const QString& c) {
    // Each name here has an expression with the same alias in SQL_Titulo_Modalidade. A name added
    // here without such an expression would be missing from the result, and an expression added
    // there without its name here would return the column twice.
    for (const char* n :
         {"TIPO_PESSOA_FAVORECIDO", "TIPO_CHAVE", "CHAVE_PIX", "CODIGO_BANCO_FORNECEDOR", "CODIGO_AGENCIA_FORNECEDOR",
          "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
        if (c == QLatin1String(n)) return true;
    return false;
}

}  // namespace

// The supplier, account, bank and INSS parameter joins are outer, so a row stays in the list when
// one of them has no match. The account join takes the lowest active id of the entity: with active
// ids 12 and 15 it meets 12 alone, so a modality row is not repeated per account. The three totals
// are subselects over the whole title, hence the same figures appear on each of its rows. The
// typed line is cut into four pieces of 12 characters, starting at 1, 13, 25 and 37.
QString SQL_Titulo_Modalidade() {
    QStringList cols;
    for (const QString& c : ColunasModalidade())
        if (!calculada(c)) cols << QStringLiteral("M.") + c;
    // The favoured account: the row's own, else the supplier's, else the
    // first active account of the supplier's entity, all met as text.
    return QStringLiteral(
               "SELECT /*PRG #4044*/ %1,\n"
               "  NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA) TIPO_PESSOA_FAVORECIDO,\n"
               "  NVL(M.TIPO_CHAVE, F.TIPO_CHAVE) TIPO_CHAVE,\n"
               "  NVL(M.CHAVE_PIX, F.CHAVE_PIX) CHAVE_PIX,\n"
               "  NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO)) CODIGO_BANCO_FORNECEDOR,\n"
               "  NVL(TO_CHAR(M.CODIGO_AGENCIA_FORNECEDOR), NVL(F.CODIGO_AGENCIA, CC.AGENCIA)) "
               "CODIGO_AGENCIA_FORNECEDOR,\n"
               "  NVL(M.DIGITO_AGENCIA_FORNECEDOR, NVL(F.DIGITO_AGENCIA, CC.DIGITO_AGENCIA)) "
               "DIGITO_AGENCIA_FORNECEDOR,\n"
               "  NVL(TO_CHAR(M.CONTA_CORRENTE_FORNECEDOR), NVL(F.CONTA_CORRENTE_FORNECEDOR, CC.CONTA)) "
               "CONTA_CORRENTE_FORNECEDOR,\n"
               "  NVL(M.DIGITO_CONTA_FORNECEDOR, NVL(F.DIGITO_CONTA_CORRENTE, CC.DIGITO_CONTA)) "
               "DIGITO_CONTA_FORNECEDOR,\n"
               "  BC.NOME BANCO_CREDITO, BM.NOME BANCO_MODALIDADE, BM.LEIAUTE_PAGFOR,\n"
               "  PI.CODIGO CODIGO_PARAMETRO_PAG_INSS, SUBSTR(PI.DESCRICAO, 1, 250) DESCRICAO_PARAMETRO_PAG_INSS,\n"
               "  (SELECT NVL(SUM(X.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE X\n"
               "    WHERE X.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR) VALOR_TOTAL_LANCADO,\n"
               "  (SELECT NVL(SUM(X.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE X\n"
               "    WHERE X.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               "      AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
               "                   WHERE I.ID_TITULO_PAGAR_MODALIDADE = X.ID_TITULO_PAGAR_MODALIDADE\n"
               "                     AND I.RETORNO = 'O')) VALOR_TOTAL_LIQUIDADO,\n"
               "  (SELECT NVL(SUM(X.VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE X\n"
               "    WHERE X.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               "      AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
               "                   WHERE I.ID_TITULO_PAGAR_MODALIDADE = X.ID_TITULO_PAGAR_MODALIDADE\n"
               "                     AND I.RETORNO = 'R')) VALOR_TOTAL_REJEITADO,\n"
               "  SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 1, 12) LINHA_DIGITAVEL_BLOCO1,\n"
               "  SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 13, 12) LINHA_DIGITAVEL_BLOCO2,\n"
               "  SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 25, 12) LINHA_DIGITAVEL_BLOCO3,\n"
               "  SUBSTR(M.LINHA_DIGITAVEL_BOLETO, 37, 12) LINHA_DIGITAVEL_BLOCO4\n"
               "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
               "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR\n"
               "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
               "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CC ON CC.ID_ENTIDADE = F.ID_ENTIDADE AND CC.ATIVA = 1\n"
               "    AND CC.ID_CONTA_CORRENTE_ENTIDADE = (SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE)\n"
               "      FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE C2 WHERE C2.ID_ENTIDADE = F.ID_ENTIDADE AND C2.ATIVA = "
               "1)\n"
               "  LEFT JOIN KORVA_FIN.BANCO BC ON BC.CODIGO_BANCO = NVL(M.CODIGO_BANCO_FORNECEDOR, "
               "NVL(F.CODIGO_BANCO, CC.CODIGO_BANCO))\n"
               "  LEFT JOIN KORVA_FIN.BANCO BM ON BM.CODIGO_BANCO = M.CODIGO_BANCO_MODALIDADE\n"
               "  LEFT JOIN KORVA_RH.PARAMETRO_PAGAMENTO_INSS PI\n"
               "    ON PI.ID_PARAMETRO_PAGAMENTO_INSS = M.ID_PARAMETRO_PAGAMENTO_INSS\n"
               "WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
               "ORDER BY M.ID_TITULO_PAGAR_MODALIDADE")
        .arg(cols.join(QStringLiteral(", ")));
}

// VALOR_TOTAL is the sum of the title's rows less those with an 'R' return, and
// VALOR_MODALIDADE_BAIXADA the sum of the rows that have a payment. Rows of 100, 50 and 30, where
// the 30 was returned 'R' and the 50 has a payment, give 150 and 50. EXISTS counts a row once
// however many items or payments it has, and without a GROUP BY the query returns one row, with
// zeros, even for a title that has no rows.
QString SQL_Total_Modalidade() {
    return QStringLiteral(
        "SELECT /*PRG #4044*/\n"
        "  NVL(SUM(M.VALOR), 0) - NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
        "      WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE AND I.RETORNO = 'R')\n"
        "    THEN M.VALOR ELSE 0 END), 0) VALOR_TOTAL,\n"
        "  NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
        "      WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)\n"
        "    THEN M.VALOR ELSE 0 END), 0) VALOR_MODALIDADE_BAIXADA\n"
        "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        "WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
}

Value LinhaDataset::valor(const QString& coluna) const { return ds_.FieldByName(coluna.toStdString()).Value(); }

// Nullness is compared apart from the value, so going from null to a value that compares equal to
// it still counts as a change and is written.
void LinhaDataset::define(const QString& coluna, const Value& v) {
    auto& f = ds_.FieldByName(coluna.toStdString());
    // Writing what the row already holds is no change (a shown row stays unmodified).
    if (f.Value() == v && f.Value().isNull() == v.isNull()) return;
    f.SetValue(v);
}

// Prepares the statements and hooks the events but opens nothing: the title's number is bound
// later, by Abre.
ModalidadesTitulo::ModalidadesTitulo(QObject* parent)
    : QObject(parent), Q_Titulo_Modalidade(new Dataset(this)), Q_Total_Modalidade(new Dataset(this)) {
    auto& q = *Q_Titulo_Modalidade;
    q.SetDatabaseName("Data_Base");
    q.SQL().setText(SQL_Titulo_Modalidade().toStdString());
    q.SetCachedUpdates(true);
    QStringList nomes, params, sets;
    // Names and parameters grow in the same pass, so each column of the INSERT lines up with its
    // own value. The key is kept out of the SET list because the UPDATE finds its row by it.
    for (const QString& c : ColunasModalidade()) {
        nomes << c;
        params << QStringLiteral(":") + c;
        if (c != QLatin1String("ID_TITULO_PAGAR_MODALIDADE")) sets << c + QStringLiteral(" = :") + c;
    }
    q.UpdateObject().InsertSQL().setText(
        QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (%1)\nVALUES (%2)")
            .arg(nomes.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")))
            .toStdString());
    q.UpdateObject().ModifySQL().setText(
        QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR_MODALIDADE SET %1\n"
                       "WHERE ID_TITULO_PAGAR_MODALIDADE = :OLD_ID_TITULO_PAGAR_MODALIDADE")
            .arg(sets.join(QStringLiteral(", ")))
            .toStdString());
    q.UpdateObject().DeleteSQL().setText(
        "DELETE FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = "
        ":OLD_ID_TITULO_PAGAR_MODALIDADE");
    q.AfterInsert = [this](Dataset&) { AfterInsert(); };
    q.BeforePost = [this](Dataset&) { BeforePost(); };
    q.AfterOpen = [](Dataset& d) {
        for (const char* c :
             {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
            d.FieldByName(c).SetDisplayFormat(QStringLiteral("##,###,##0.00"));
    };

    Q_Total_Modalidade->SetDatabaseName("Data_Base");
    Q_Total_Modalidade->SQL().setText(SQL_Total_Modalidade().toStdString());
}

// The rows are closed before the new number is bound, so the query runs again for it. The totals
// follow with the same number, which keeps both datasets on one title.
void ModalidadesTitulo::Abre(double sequencial) {
    Q_Titulo_Modalidade->Close();
    Q_Titulo_Modalidade->ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(sequencial);
    Q_Titulo_Modalidade->Open();
    AbreTotal(sequencial);
}

// Kept apart from the rows so that AfterInsert and BeforePost can refresh the totals while a row
// is being edited, without closing the dataset that holds it.
void ModalidadesTitulo::AbreTotal(double sequencial) {
    Q_Total_Modalidade->Close();
    Q_Total_Modalidade->ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(sequencial);
    Q_Total_Modalidade->Open();
}

// Takes one snapshot of the title, gathers what the defaults depend on (a new key, fresh totals,
// the supplier's account type) and lets AplicaDefaultsNovaLinha work on the new row through
// LinhaDataset. The totals are read from the table by AbreTotal, not summed from the rows held in
// the dataset.
void ModalidadesTitulo::AfterInsert() {
    const TituloModalidade t = titulo();
    DefaultsNovaLinha d;
    d.id = korva::frame::ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
    d.sequencialTitulo = t.sequencial;
    AbreTotal(t.sequencial);
    d.valorAtualizado = t.valorAtualizado;
    d.valorTotal = Q_Total_Modalidade->FieldByName("VALOR_TOTAL").AsMoney();
    d.valorModalidadeBaixada = Q_Total_Modalidade->FieldByName("VALOR_MODALIDADE_BAIXADA").AsMoney();
    d.tipoContaFornecedor =
        korva::frame::BuscaValor(QStringLiteral("KORVA_MAT.FORNECEDOR"), QStringLiteral("TIPO_CONTA"),
                                 QStringLiteral("CODIGO_FORNECEDOR"), {}, Value(t.codigoFornecedor))
            .toQString();
    LinhaDataset linha(*Q_Titulo_Modalidade);
    AplicaDefaultsNovaLinha(linha, d);
}

// Decides whether the row may be posted. The context first gets the title's amounts, the row's
// previous amount and two switches; the totals join it later, because the first set of rules needs
// only the CNPJ/CPF switch. In both refusals the focus is set before recusa, since recusa aborts
// the post and nothing after it runs.
void ModalidadesTitulo::BeforePost() {
    auto& q = *Q_Titulo_Modalidade;
    const TituloModalidade t = titulo();
    ContextoGravacao c;
    c.insercao = q.State() == DatasetState::Insert;
    c.valorAntigo = q.FieldByName("VALOR").OldValue().toMoney();
    c.valorTitulo = t.valor;
    c.valorAberto = t.valorAberto;
    c.valorAtualizado = t.valorAtualizado;
    c.valorLiquido = t.valorLiquido;
    // Only the exact value 1 switches the CNPJ/CPF check on; 0 and 2 alike leave it off.
    c.validarCnpjCpf = korva::frame::ValorConfiguracao(QStringLiteral("validar_cnpj_cpf")).toDouble() == 1;
    c.leiauteCnab240 = leiauteCnab240();
    LinhaDataset linha(q);
    // The favoured-party and PIX checks come first; the layout grid is
    // written back before the amounts are compared.
    if (auto r = RegrasFavorecidoPix(linha, c.validarCnpjCpf)) {
        foca(r->foco);
        recusa(*r);
    }
    // `linha` refers to the dataset instead of copying the record, so the amount rules below see
    // whatever this call writes into the row.
    gravaGradeBoleto();
    AbreTotal(t.sequencial);
    c.valorTotal = Q_Total_Modalidade->FieldByName("VALOR_TOTAL").AsMoney();
    c.valorModalidadeBaixada = Q_Total_Modalidade->FieldByName("VALOR_MODALIDADE_BAIXADA").AsMoney();
    if (auto r = RegrasValorBanco(linha, c)) {
        foca(r->foco);
        recusa(*r);
    }
}

// The ORDER BY puts the lowest id first, so a bank with several default types does not get an
// arbitrary one.
double TipoCodBarPadrao(double banco) {
    auto& con = korva::frame::ConexaoDataBase();
    // The bank number goes in as a bound value, never spliced into the text.
    const Value v = con.queryValue(
        "SELECT ID_TIPO_CODBAR FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = :BANCO AND CODIGO_BARRA_PADRAO = 1 "
        "ORDER BY ID_TIPO_CODBAR",
        {{"BANCO", banco}});
    return v.isNull() ? 0 : v.toDouble();
}

// Reads through a dataset of its own, so the rows open in the editor keep their position. Each
// record becomes one CampoLeiaute, in the sequence given by Ordem; a type or kind without records
// gives an empty vector.
std::vector<CampoLeiaute> LeiauteTipoCodBar(double idTipoCodBar, int tipo) {
    Dataset q;
    q.SetDatabaseName("Data_Base");
    q.SQL().setText(
        "Select /*PRG #6018*/ C.* From korva_fin.V_Config_Boleto C Where C.Id_Tipo_CodBar = :Id_Tipo_CodBar and "
        "Tipo = :Tipo Order By Ordem");
    q.ParamByName("Id_Tipo_CodBar").SetValue(idTipoCodBar);
    q.ParamByName("Tipo").SetValue(tipo);
    q.Open();
    std::vector<CampoLeiaute> r;
    for (q.First(); !q.Eof(); q.Next())
        r.push_back({QString::fromStdString(q.FieldByName("NOME_CAMPO").AsString()),
                     static_cast<int>(q.FieldByName("POSICAO").AsInteger()),
                     static_cast<int>(q.FieldByName("TAMANHO").AsInteger()),
                     QString::fromStdString(q.FieldByName("DESCRICAO").AsString())});
    return r;
}

// Replaces the slip fields of the current row in an order that protects it: the layout is read,
// the whole code is divided into `valores`, and the row is touched only when DivideCodigo has
// refused nothing. An empty code or "!" returns at once and leaves the fields as they are.
void SetarCodBarraBoleto(Dataset& ds, const QString& codigo, int tipo) {
    if (codigo.isEmpty() || codigo == QLatin1String("!")) return;
    const auto campos = LeiauteTipoCodBar(ds.FieldByName("ID_TIPO_CODBAR").AsFloat(), tipo);
    std::vector<ValorCampo> valores;
    // A column counts as numeric by its type in the dataset. The same test goes to DivideCodigo
    // and decides below how the text is stored, so both agree on each field.
    const auto numerico = [&](const QString& c) {
        const auto t = ds.FieldByName(c.toStdString()).DataType();
        return korva::isNumeric(t);
    };
    if (auto r = DivideCodigo(codigo, campos, numerico, valores)) recusa(*r);
    // The fields of the layout are emptied first, so one that gets no value from this code ends
    // null instead of keeping a piece of the previous code.
    for (const auto& c : campos) ds.FieldByName(c.nomeCampo.toStdString()).Clear();
    for (const auto& v : valores) {
        auto& f = ds.FieldByName(v.nomeCampo.toStdString());
        // A piece "00123" is stored as the number 123 in a numeric column and as "00123", zeros
        // included, in a text column.
        f.SetValue(numerico(v.nomeCampo) ? Value(v.texto.toDouble()) : Value(v.texto));
    }
}

}  // namespace korva::payables
