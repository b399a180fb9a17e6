/*
 * Builds the SQL of the purchase order list together with the insert, update and delete statements
 * that save its rows. One column table feeds the select and both write statements, and the row
 * names tie them together: the select produces them and the write statements bind them back.
 * MontaConsultaOrdemCompra has to run first, because ParametrosPadraoBusca sets parameters that
 * are named in its text. The company, the production line and the two range dates get no default
 * here, so they must be set before the query is opened.
 */
#include "purchase/ConsultaOrdemCompra.h"

#include <utility>
#include <vector>

#include "db/Dataset.h"

namespace korva::purchase {

namespace {

// Table column, row name ("" when the same). Written by insert and update
// unless marked read-only.
struct Coluna {
    // Both texts must be real strings: the helpers read the first character of the name to see
    // whether it is empty, so a null pointer would be dereferenced.
    const char* coluna;
    const char* nome;
    // Insert without update suits a value fixed when the order is created, such as
    // ID_LINHA_PRODUCAO. Update without insert suits one that is filled in later, such as
    // JUSTIFICATIVA_CANCELAMENTO. With both off the column is only shown, as with DATA_VALIDADE.
    bool insere = true;
    bool altera = true;
};

// Built once on the first call and shared from then on. An entry added here appears in the select
// and, unless its flags say otherwise, in both write statements. The order of the entries is the
// order of the columns.
const std::vector<Coluna>& colunas() {
    static const std::vector<Coluna> c{
        {"DATA_COMPRA", "Data"},
        {"USUARIO", "Comprador"},
        {"SITUACAO", "Situação"},
        {"CODIGO_EMPRESA", "Empresa"},
        {"ID_LINHA_PRODUCAO", "", true, false},
        {"ID_PROPRIEDADE_RURAL", ""},
        {"ID_ENTIDADE_ACESSOR", ""},
        {"ID_ENTIDADE_PROPRIETARIO", ""},
        {"DATA_EMBARQUE", "Data Embarque"},
        {"DATA_ABATE", "Data Abate"},
        {"PESAR_BALANCA", "Pesar Balança"},
        {"PESO_MORTO", "Peso Morto"},
        {"FUNRURAL_LIVRE", "Funrural"},
        {"OBSERVACAO", "Observação"},
        {"OBSERVACAO_RECEBIMENTO", "Observação Recebimento"},
        {"ALIQUOTA_ICMS", ""},
        {"REDUCAO_ICMS", ""},
        {"VALOR_ICMS", ""},
        {"ALIQUOTA_FUNRURAL", ""},
        {"VALOR_FUNRURAL", ""},
        {"USUARIO_FECHAMENTO", ""},
        {"DATA_FECHAMENTO", ""},
        {"DATA_APROVACAO", "", true, false},
        {"USUARIO_APROVACAO", "", true, false},
        {"DATA_EMISSAO", ""},
        {"PORCENTAGEM_COMISSAO", ""},
        {"VALOR_COMISSAO", ""},
        {"QUANTIDADE_CAMINHAO", "Quantidade Caminhão"},
        {"KM_FRETE", ""},
        {"VALOR_TOTAL_FRETE", ""},
        {"TOTAL_PAUTA", ""},
        {"CABECA", ""},
        {"COMPRA_TRANSFERENCIA", ""},
        {"CODIGO_INDICE", "Código Moeda"},
        {"TIPO_FRETE", "Tipo Frete"},
        {"SEQUENCIAL_TRANSPORTADORA", "Código Transportadora"},
        {"TIPO_ABATE", ""},
        {"PARTICIPA_PROGRAMA_BONUS", ""},
        {"CODIGO_FUNCIONARIO", "Código Funcionário"},
        {"JUSTIFICATIVA_CANCELAMENTO", "", false, true},
        {"DESCONSIDERA_DESPESA_ACESSORIA", ""},
        {"RASTREADO", ""},
        {"ID_DESTINO_ABATE", ""},
        {"NUMERO_MONITORAMENTO_TAC", ""},
        {"ID_ORDEM_COMPRA_INTEGRACAO", ""},
        {"PESO_ORIGEM", ""},
        {"PESO_LIQUIDO_BALANCAO", "", false, false},
        {"RENDIMENTO_NEGOCIADO", ""},
        {"RENDIMENTO_REAL", ""},
        {"QUEBRA_PESO_VIAGEM_CB", ""},
        {"QUEBRA_SOBRA_CB", ""},
        {"PREJUIZO_LUCRO_LOTE", ""},
        {"AUMENTO_DIMINUICAO_CUSTO", ""},
        {"OBSERVACAO_TRANSPORTE", ""},
        {"ID_ENTIDADE_RESPONSAVEL_ABATE", ""},
        {"PRIORIDADE_SOLICITACAO", ""},
        {"ID_PRECO_ORIGINACAO", ""},
        {"JUSTIFICATIVA_ACIMA_TABELA", ""},
        {"ID_PROPRIEDADE_RURAL_RECEB", ""},
        {"NUMERO_MONIT_TAC_RECEB", ""},
        {"ID_ENTIDADE_PROPRIETARIO_RECEB", ""},
        {"NEGOCIACAO_MERCADO_FUTURO", ""},
        {"SITUACAO_NEGOCIACAO_M_FUTURO", ""},
        {"RESPOSTA_NEGOCIACAO_M_FUTURO", "", false, true},
        {"JUSTIFICA_RECUSA_NEGOCIACAO", "", false, true},
        {"IMPRIMIR_ETIQUETA_COURO", ""},
        {"DIAS_PRAZO_NEGOCIADO", ""},
        {"ID_CONTRATO_MP", ""},
        {"PESO_APLICADO_CONTRATO", "", false, true},
        {"VALOR_BASE_MACHO", "", false, true},
        {"PERCENTUAL_ACRESCIMO_FUNRURAL", "", false, true},
        {"AJUSTE_MACHO_PRAZO", "", false, true},
        {"TIPO_AJUSTE_MACHO_PRAZO", "", false, true},
        {"LIBERADO_PARA_ACERTO", "", false, true},
        {"USUARIO_LIBERACAO_ACERTO", "", false, true},
        {"DATA_LIBERACAO_ACERTO", "", false, true},
        {"DATA_VALIDADE", "", false, false},
        {"ID_ORDEM_RECEBIMENTO", "", false, false},
        {"ID_MODIFICA_OC", "", false, false},
    };
    return c;
}

// DATA_COMPRA gives "Data", its row name; ALIQUOTA_ICMS has an empty name and gives its own column
// name.
std::string nomeLinha(const Coluna& c) { return *c.nome ? std::string(c.nome) : std::string(c.coluna); }

// A row name as a bind parameter: quoted when it is not a plain word.
std::string parametro(const Coluna& c) { return *c.nome ? ":\"" + nomeLinha(c) + "\"" : ":" + nomeLinha(c); }

// Cuts the month out of today's date as text, at characters 4 and 5, and turns it into its
// Portuguese name: "03" gives "Março". "12" has no pair of its own and falls to the default,
// "Dezembro". The text has no alias or comma because it is set into the middle of a longer
// expression.
const char* const kMeses =
    "DECODE(SUBSTR(TO_CHAR(SYSDATE, 'DD/MM/YYYY'), 4, 2), '01', 'Janeiro', '02', 'Fevereiro', '03', 'Março', '04', "
    "'Abril', '05', 'Maio', "
    "'06', 'Junho', '07', 'Julho', '08', 'Agosto', '09', 'Setembro', '10', 'Outubro', '11', 'Novembro', 'Dezembro')";

}  // namespace

// The text grows in a fixed order: day counter, table columns, computed columns, joins, filters,
// sort. Each column piece ends with its own comma up to the last one before FROM, so a new column
// must bring its comma along. Earlier text is cleared first, which lets a second call rebuild the
// query instead of adding to it.
void MontaConsultaOrdemCompra(korva::db::Dataset& q) {
    auto& s = q.SQL();
    s.clear();
    s.add("SELECT /*PRG# 3356*/ X.*,");
    // Numbers the orders of one slaughter day from 0: three orders on a day get 0, 1 and 2, and
    // the next day starts at 0 again. Orders without a slaughter date form one group. The counter
    // needs an outer select because the quoted aliases cannot be used at the level that defines
    // them.
    s.add(
        "       ROW_NUMBER() OVER (PARTITION BY X.\"Data Abate\" ORDER BY X.\"Data Abate\", X.\"Número Ordem Compra\") "
        "- 1 CAMPO_RESOURCE");
    s.add("FROM (");
    // The order number is selected twice: under its label, which the write statements bind, and
    // under its plain column name.
    s.add("SELECT C.ID_ORDEM_COMPRA_GADO \"Número Ordem Compra\", C.ID_ORDEM_COMPRA_GADO,");
    std::string lista;
    for (const auto& c : colunas()) {
        lista += "       C." + std::string(c.coluna);
        // The double quotes keep the accents, spaces and letter case of the row name; Oracle would
        // reject or change them otherwise.
        if (*c.nome) lista += " \"" + std::string(c.nome) + "\"";
        // The last entry gets a comma as well, because the computed columns follow directly.
        lista += ",";
        s.add(lista);
        lista.clear();
    }
    // The total is the sum of weight, price and quantity per item, 0 without items: 15 * 300 * 20
    // gives 90000. The tax number is the property's when it has one. Otherwise the owner's is
    // stripped of punctuation, and up to 11 digits are padded with zeros and masked, so 1234567890
    // becomes 012.345.678-90; longer ones go to FORMATA_CNPJ. The total distance driven multiplies
    // the freight distance by the number of weighings: 120 km and 3 weighings give 360.
    for (
        const char* linha : {
            // Declared as the column it is saved into, whatever the sum happens to be.
            "       CAST(NVL((SELECT ROUND(SUM(I.PESO_MEDIO * I.VALOR_ARROBA * I.QUANTIDADE), 2)",
            "              FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO I",
            "             WHERE I.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO), 0) AS NUMBER(15,2)) \"Valor Total\",",
            "       ASS.CODIGO_ENTIDADE \"Código Assessor\", ASS.NOME \"Assessor Pecuário\",",
            "       PEC.CODIGO_ENTIDADE \"Código Pecuarista\", PEC.NOME \"Pecuarista\", PEC.ID_ENTIDADE ID_PECUARISTA,",
            "       PEC.TIPO_ENTIDADE, PEC.RG_INSCRICAO,",
            "       DECODE(P.PREVIDENCIA_CONTRIBUICAO, 'I', 'Contribuinte Individual', 'S', 'Segurado Especial',",
            "              'Não Informado') PREVIDENCIA,",
            "       FUN.NOME \"Comprador Ordem Compra\",",
            "       NVL(PR.CNPJ_PROPRIEDADE,",
            "           CASE WHEN LENGTH(REPLACE(REPLACE(REPLACE(REPLACE(PEC.CPF_CNPJ, '.', ''), '-', ''), '/', ''), "
            "' ', '')) <= 11",
            "                THEN SUBSTR(LPAD(REPLACE(REPLACE(REPLACE(REPLACE(PEC.CPF_CNPJ, '.', ''), '-', ''), '/', "
            "''), ' ', ''), 11, '0'), 1, 3) || '.' ||",
            "                     SUBSTR(LPAD(REPLACE(REPLACE(REPLACE(REPLACE(PEC.CPF_CNPJ, '.', ''), '-', ''), '/', "
            "''), ' ', ''), 11, '0'), 4, 3) || '.' ||",
            "                     SUBSTR(LPAD(REPLACE(REPLACE(REPLACE(REPLACE(PEC.CPF_CNPJ, '.', ''), '-', ''), '/', "
            "''), ' ', ''), 11, '0'), 7, 3) || '-' ||",
            "                     SUBSTR(LPAD(REPLACE(REPLACE(REPLACE(REPLACE(PEC.CPF_CNPJ, '.', ''), '-', ''), '/', "
            "''), ' ', ''), 11, '0'), 10, 2)",
            "                ELSE KORVA.FORMATA_CNPJ(REPLACE(REPLACE(REPLACE(REPLACE(PEC.CPF_CNPJ, '.', ''), '-', ''), "
            "'/', ''), ' ', '')) END) CPF_CNPJ,",
            "       CAST(KORVA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, "
            "C.CODIGO_EMPRESA, 'T') AS NUMBER(15,2)) \"Distância Terra\",",
            "       CAST(KORVA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, "
            "C.CODIGO_EMPRESA, 'A') AS NUMBER(15,2)) \"Distância Asfalto\",",
            "       (KORVA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, "
            "C.CODIGO_EMPRESA, 'T') +",
            "        KORVA_PEC.PKG_PROPRIEDADE_RURAL_DISTANC.DISTANCIA_PROPRIEDADE_RURAL(C.ID_PROPRIEDADE_RURAL, "
            "C.CODIGO_EMPRESA, 'A')) \"Distância Total\",",
            "       SUBSTR(KORVA_PEC.PKG_ORDEM_COMPRA_GADO.DESCRICAO_SITUACAO(C.SITUACAO), 1, 10) \"Descrição "
            "Situação\",",
            "       PR.DESCRICAO \"Propriedade Rural\", PR.NUMERO_CAR, PR.LONGITUDE, PR.LATITUDE, "
            "PR.CNPJ_PROPRIEDADE,",
            "       CI.DESCRICAO \"Cidade\", CI.UF,",
            "       CAST((SELECT COUNT(*) FROM KORVA_PEC.PESAGEM_GADO PG WHERE PG.ID_ORDEM_COMPRA_GADO = "
            "C.ID_ORDEM_COMPRA_GADO) AS NUMBER(10)) \"Viagens\",",
            "       NVL(C.KM_FRETE, 0) * (SELECT COUNT(*) FROM KORVA_PEC.PESAGEM_GADO PG WHERE "
            "PG.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO) \"Total Km\",",
        }) {
        s.add(linha);
    }
    // Writes out today's date on the database server, not the order's DATA_EMISSAO. Day, month and
    // year are cut from the same text at positions 1, 4 and 7.
    s.add(std::string("       SUBSTR(TO_CHAR(SYSDATE, 'DD/MM/YYYY'), 1, 2) || ' de ' || ") + kMeses +
          " || ' de ' || SUBSTR(TO_CHAR(SYSDATE, 'DD/MM/YYYY'), 7, 4) \"Emissão\",");
    // Currency and company parameters are inner joins, so an order without a match in either drops
    // out of the list; the other joins keep the order and leave their columns null. With
    // PROPRIETARIO_NOTA = 0 the owner is compared with the order itself. With 1 the order needs a
    // settlement with an invoice whose type is not 'C', a null type included, and PROPRIETARIO is
    // compared with the invoice's supplier code. In both cases a PROPRIETARIO of 0 accepts any
    // owner.
    for (const char* linha : {
             "       MOE.DESCRICAO \"Descrição Moeda\",",
             "       TR.RAZAO_SOCIAL \"Razão Social Transportadora\",",
             "       PAR.UTILIZA_VALIDADE_OC, PAR.HABILITADO_UE,",
             "       ORC.PROCEDENCIA PROCEDENCIA_ORDEM_RECEBIMENTO,",
             "       DA.SIGLA, DA.DESCRICAO DESCRICAO_DESTINO_ABATE, DA.EXIGE_CONFERENCIA_ASSINATURA,",
             "       KORVA_PEC.PKG_ESCALA_ORDEM_COMPRA.SITUACAO_PREVISAO_EMPRESA(C.ID_LINHA_PRODUCAO, C.DATA_ABATE) "
             "SITUACAO_ESCALA_OC,",
             "       RA.NOME RESPONSAVEL_ABATE, RA.CODIGO_ENTIDADE CODIGO_RESPONSAVEL_ABATE,",
             "       KORVA_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(C.ID_ORDEM_COMPRA_GADO) "
             "STATUS_MONITORAMENTO,",
             "       PRR.DESCRICAO DESC_PROPRIEDADE_RECEBIMENTO, ER.CODIGO_ENTIDADE CODIGO_ENTIDADE_RECEB, ER.NOME "
             "NOME_ENTIDADE_RECEB,",
             "       DECODE(C.SITUACAO_NEGOCIACAO_M_FUTURO, 'A', 'Aceita - ' || "
             "TO_CHAR(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'),",
             "              'R', 'Recusada - ' || TO_CHAR(C.RESPOSTA_NEGOCIACAO_M_FUTURO, 'DD/MM/YYYY HH24:MI'), "
             "'Pendente') DESCR_SIT_NEGOCIACAO_M_FUTURO,",
             "       CMP.DIAS_MEDIA_INDICADORES, CMP.DATA_VIGENCIA_INICIAL, CMP.DATA_VIGENCIA_FINAL,",
             // The calendar text: monitoring badge, number, rancher, adviser, heads, futures badge.
             "       '<p align=\"center\" style=\"background-color:clSilver\"><b>' ||",
             "       DECODE(KORVA_PEC.PKG_ORDEM_COMPRA_MONITORAMENTO.STATUS_MONITORAMENTO(C.ID_ORDEM_COMPRA_GADO),",
             "              'Liberado', '<font color=\"clGreen\">Liberado</font>',",
             "              'Bloqueado', '<font color=\"clRed\">Bloqueado</font>',",
             "              'Em Análise', '<font color=\"clBlue\">Em Análise</font>',",
             "              '<font color=\"clYellow\">Não Solicitado</font>') || '</b></p>' || CHR(13) || CHR(10) ||",
             "       '<p align=\"left\">O.C: Nº ' || C.ID_ORDEM_COMPRA_GADO || '</p>' || CHR(13) || CHR(10) ||",
             "       '<p align=\"left\">' || SUBSTR('Pec: ' || NVL(PEC.NOME, ''), 1, 25) || '</p>' || CHR(13) || "
             "CHR(10) ||",
             "       '<p align=\"left\">' || SUBSTR('Ass: ' || NVL(ASS.NOME, ''), 1, 25) || '</p>' || CHR(13) || "
             "CHR(10) ||",
             "       '<p align=\"left\">Cabeças: ' || NVL(C.CABECA, 0) || '</p>' ||",
             "       CASE WHEN NVL(C.NEGOCIACAO_MERCADO_FUTURO, 0) = 1 THEN CHR(13) || CHR(10) ||",
             "            '<p align=\"center\" style=\"background-color:' ||",
             "            DECODE(NVL(C.SITUACAO_NEGOCIACAO_M_FUTURO, 'P'), 'A', '#9EBD79', 'R', '#BD7176', "
             "'#FFF493') ||",
             "            '\"><b><font color=\"clBlack\">Mercado Futuro</font></b></p>' ELSE '' END "
             "NUMERO_DESCRICAO_OC,",
             "       0 MEDIA_INDICADORES, 0 PESO_APLICADO_INDICADORES, 0 MEDIA_HEDGE, 0 PESO_APLICADO_HEDGE,",
             "       0 VALOR_FAT_BASE, 0 VALOR_FAT_PRAZO, 0 VALOR_FAT_FUNRURAL, 0 VALOR_FAT_ACERTO",
             "  FROM KORVA_PEC.ORDEM_COMPRA_GADO C",
             "  JOIN KORVA_FIN.INDICE MOE ON MOE.CODIGO_INDICE = C.CODIGO_INDICE",
             "  JOIN KORVA_PEC.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = C.CODIGO_EMPRESA",
             "  LEFT JOIN KORVA_VEN.ENTIDADE ASS ON ASS.ID_ENTIDADE = C.ID_ENTIDADE_ACESSOR",
             "  LEFT JOIN KORVA_VEN.ENTIDADE PEC ON PEC.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO",
             "  LEFT JOIN KORVA_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO_RECEB",
             "  LEFT JOIN KORVA_VEN.ENTIDADE RA ON RA.ID_ENTIDADE = C.ID_ENTIDADE_RESPONSAVEL_ABATE",
             "  LEFT JOIN KORVA_PEC.PECUARISTA P ON P.ID_ENTIDADE = C.ID_ENTIDADE_PROPRIETARIO",
             "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL",
             "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PRR ON PRR.ID_PROPRIEDADE_RURAL = C.ID_PROPRIEDADE_RURAL_RECEB",
             "  LEFT JOIN KORVA_FIN.CEP CEP ON CEP.CEP = PR.CEP",
             "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CEP.CODIGO_CIDADE",
             "  LEFT JOIN KORVA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = C.ID_DESTINO_ABATE",
             "  LEFT JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA",
             "  LEFT JOIN KORVA_RH.FUNCIONARIO FUN ON FUN.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO",
             "  LEFT JOIN KORVA_PEC.ORDEM_COMPRA_GADO ORC ON ORC.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_RECEBIMENTO",
             "  LEFT JOIN KORVA_PEC.CONTRATO_MP CMP ON CMP.ID_CONTRATO_MP = C.ID_CONTRATO_MP",
             " WHERE C.TIPO_REGISTRO = 'C'",
             "   AND C.CODIGO_EMPRESA = :EMPRESA",
             "   AND (:ID_LINHA_PRODUCAO = 0 OR C.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)",
             "   AND C.SITUACAO IN (:SITUACAO1, :SITUACAO2, :SITUACAO3, :SITUACAO4, :SITUACAO5, :SITUACAO6)",
             "   AND (:ORDEM_COMPRA = 0 OR TRUNC(C.DATA_COMPRA) BETWEEN TRUNC(:DATA_INICIO) AND TRUNC(:DATA_FIM))",
             "   AND (:ABATE = 0 OR TRUNC(C.DATA_ABATE) BETWEEN TRUNC(:DATA_INICIO) AND TRUNC(:DATA_FIM))",
             "   AND (:FECHAMENTO = 0 OR TRUNC(C.DATA_FECHAMENTO) BETWEEN TRUNC(:DATA_INICIO) AND TRUNC(:DATA_FIM))",
             "   AND (:EMISSAO = 0 OR TRUNC(C.DATA_EMISSAO) BETWEEN TRUNC(:DATA_INICIO) AND TRUNC(:DATA_FIM))",
             "   AND (:ASSESSOR = 0 OR NVL(C.ID_ENTIDADE_ACESSOR, 0) = :ASSESSOR)",
             "   AND (:ID_ORDEM_COMPRA_GADO = 0 OR C.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO)",
             "   AND (:ID_ESPECIE_GADO = 0 OR EXISTS (SELECT 1 FROM KORVA_PEC.ITEM_ORDEM_COMPRA_GADO IE",
             "         WHERE IE.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO AND IE.ID_ESPECIE_GADO = "
             ":ID_ESPECIE_GADO))",
             "   AND ((:PROPRIETARIO_NOTA = 0 AND (:PROPRIETARIO = 0 OR NVL(C.ID_ENTIDADE_PROPRIETARIO, 0) = "
             ":PROPRIETARIO))",
             "     OR (:PROPRIETARIO_NOTA = 1 AND EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO A",
             "           JOIN KORVA_PEC.ACERTO_NOTA_FISCAL ANF ON ANF.ID_ACERTO = A.ID_ACERTO",
             "           JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA",
             "          WHERE A.ID_ORDEM_COMPRA_GADO = C.ID_ORDEM_COMPRA_GADO AND NVL(ANF.TIPO_NOTA, ' ') <> 'C'",
             "            AND (:PROPRIETARIO = 0 OR NE.CODIGO_FORNECEDOR = :PROPRIETARIO))))",
             ") X",
             // The filter and the title-click sort rewrite the list through these two sections.
             "/* Clausula WHERE */",
             "/* Clausula ORDER BY */",
             "ORDER BY X.\"Data Abate\", X.\"Número Ordem Compra\"",
         }) {
        s.add(linha);
    }

    // Update statements: every written column by its row name, keyed on the old order number.
    auto& upd = q.UpdateObject();
    // add() appends, so statements left from an earlier call have to go first.
    upd.InsertSQL().clear();
    upd.ModifySQL().clear();
    upd.DeleteSQL().clear();
    // VALOR_TOTAL is not in the column table because the select computes it from the items; naming
    // it here stores that computed sum with the order. Starting each list with a fixed entry also
    // lets the loop put a comma in front of every column it adds.
    std::string cols = "  (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL";
    std::string vals = "  (:\"Número Ordem Compra\", :\"Valor Total\"";
    std::string sets = "   SET VALOR_TOTAL = :\"Valor Total\"";
    for (const auto& c : colunas()) {
        // Column and value are appended in the same step, which keeps the two lists aligned by
        // position. Splitting them or testing different flags would write values into the wrong
        // columns.
        if (c.insere) {
            cols += ", " + std::string(c.coluna);
            vals += ", " + parametro(c);
        }
        // SITUACAO becomes SITUACAO = :"Situação", while CABECA, which has no separate row name,
        // becomes CABECA = :CABECA. The order number is not among the columns set, so an update
        // cannot renumber an order.
        if (c.altera) sets += ",\n       " + std::string(c.coluna) + " = " + parametro(c);
    }
    upd.InsertSQL().add("insert into /*PRG# 3356*/ KORVA_PEC.ORDEM_COMPRA_GADO");
    upd.InsertSQL().add(cols + ")");
    upd.InsertSQL().add("values");
    upd.InsertSQL().add(vals + ")");
    upd.ModifySQL().add("update /*PRG# 3356*/ KORVA_PEC.ORDEM_COMPRA_GADO");
    // The SET part is one string with its own line breaks, so it is joined to the line already
    // there. The WHERE clause binds the OLD_ name, which keeps the statement on the loaded row
    // even if the number in the row was edited.
    upd.ModifySQL().setText(upd.ModifySQL().text() + "\n" + sets +
                            "\n where ID_ORDEM_COMPRA_GADO = :\"OLD_Número Ordem Compra\"");
    // Removes the order row only; its items and payment terms are not touched by this statement.
    upd.DeleteSQL().add("delete from /*PRG# 3356*/ KORVA_PEC.ORDEM_COMPRA_GADO");
    upd.DeleteSQL().add(" where ID_ORDEM_COMPRA_GADO = :\"OLD_Número Ordem Compra\"");
}

// In the query 0 switches a filter off, so the search starts without narrowing by adviser, owner,
// species or order number. The names must match the binds in the query text letter for letter.
void ParametrosPadraoBusca(korva::db::Dataset& q) {
    for (const char* p : {"ASSESSOR", "PROPRIETARIO_NOTA", "PROPRIETARIO", "ID_ESPECIE_GADO", "ID_ORDEM_COMPRA_GADO",
                          "ORDEM_COMPRA", "FECHAMENTO", "EMISSAO"})
        q.ParamByName(p).SetValue(0);
    // Each date flag applies the same range, DATA_INICIO to DATA_FIM, to another date column, and
    // the flags combine with AND: with ABATE and EMISSAO both 1 an order must lie in the range on
    // both dates. As only ABATE starts at 1, an order without a slaughter date is not found by
    // default, because a null date fails the comparison.
    q.ParamByName("ABATE").SetValue(1);
    // These fill the six slots of the query's IN list. To search for fewer states, a slot can
    // repeat a code or be null, since neither adds a match.
    const char* situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    // The parameter names count from 1 and the array from 0: "PE" goes to SITUACAO1 and "CA" to
    // SITUACAO6. A seventh state would need a new bind in the query as well as a longer array and
    // loop.
    for (int i = 0; i < 6; ++i) q.ParamByName("SITUACAO" + std::to_string(i + 1)).SetValue(situacoes[i]);
}

}  // namespace korva::purchase
