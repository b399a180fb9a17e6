#include "hostdb/DemoAcerto.h"

#include "db/Connection.h"

namespace korva::hostdb {

void fillDemoAcerto(db::Connection& c) {
    // Company 1 prints layout "C" (layout B with the producer-invoice box),
    // company 2 layout A; both buy by the arroba and deduct the funrural.
    c.execute(
        "UPDATE KORVA_PEC.PARAMETROS SET LAYOUT_ACERTO = CASE WHEN CODIGO_EMPRESA = 1 THEN 'C' ELSE 'A' END, "
        "IMPRIME_INSS = 1, DESCRICAO_FUNRURAL = 'Funrural', DESCRICAO_CAMPO_FUNDEPEC = 'Fundepec', "
        "DESCRICAO_CAMPO_FUNDEINFRA = 'Fundeinfra', ALIQUOTA_FUNDEPEC = 0.2, ALIQUOTA_FUNDEINFRA = 0.1");
    c.execute("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET UNIDADE_COMPRA = 'A'");
    c.execute("UPDATE KORVA_PEC.IDADE SET MES_INICIAL = ID_IDADE * 12 WHERE MES_INICIAL IS NULL");

    // The settled orders: the gross value of their lots' price rows, funrural
    // at 1,5 % of it, fundesa per head, and a producer invoice of 98 % of it.
    c.execute(
        "UPDATE KORVA_PEC.ACERTO A SET VALOR_BRUTO = (SELECT ROUND(SUM(P.PESO_LIQUIDO / 15 * P.VALOR_UNITARIO), 2) "
        "FROM KORVA_PEC.ACERTO_LOTE AL JOIN KORVA_PEC.LOTE_ABATE_PRECO P ON P.ID_LOTE_ABATE = AL.ID_LOTE_ABATE "
        "WHERE AL.ID_ACERTO = A.ID_ACERTO) WHERE CANCELADO = 0 AND EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_LOTE AL "
        "WHERE AL.ID_ACERTO = A.ID_ACERTO)");
    c.execute(
        "UPDATE KORVA_PEC.ACERTO SET ALIQUOTA_FUNRURAL = 1.5, VALOR_FUNRURAL = ROUND(VALOR_BRUTO * 1.5 / 100, 2), "
        "VALOR_LIQUIDO = VALOR_BRUTO - ROUND(VALOR_BRUTO * 1.5 / 100, 2), VALOR_DESPESAS = 0, "
        "VALOR_FUNDESA_CABECA = 1.35, ALIQUOTA_FUNDEPEC = 0.2, ALIQUOTA_FUNDEINFRA = 0.1, ACERTO_PESSOA_JURIDICA = 0 "
        "WHERE CANCELADO = 0");
    c.execute(
        "INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
        "ID_PROPRIEDADE_RURAL, ID_ENTIDADE, NUMERO_NOTA, VALOR_TOTAL) SELECT 9000 + A.ID_ACERTO, "
        "A.ID_ORDEM_COMPRA_GADO, O.ID_PROPRIEDADE_RURAL, O.ID_ENTIDADE_PROPRIETARIO, TO_CHAR(4500 + A.ID_ACERTO), "
        "ROUND(A.VALOR_BRUTO * 0.98, 2) FROM KORVA_PEC.ACERTO A JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON "
        "O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO WHERE A.CANCELADO = 0");
    // The ranchers of settled orders have a personal e-mail.
    c.execute(
        "INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO, E_MAIL) SELECT DISTINCT "
        "O.ID_ENTIDADE_PROPRIETARIO, O.ID_ENTIDADE_PROPRIETARIO, 'PE', 'pecuarista' || "
        "O.ID_ENTIDADE_PROPRIETARIO || '@exemplo.com.br' FROM KORVA_PEC.ACERTO A JOIN KORVA_PEC.ORDEM_COMPRA_GADO O "
        "ON O.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO WHERE A.CANCELADO = 0");

    // The statement's e-mail process (8) and its template.
    c.execute(
        "INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM) VALUES (8, 'Acerto do abate de "
        "<DATA_ABATE> - <NOME_FANTASIA_EMPRESA>', 'Prezado(a) <NOME_PECUARISTA>,\n\nSegue o acerto do abate de "
        "<DATA_ABATE>.\n\n<NOME_FANTASIA_EMPRESA> - <CIDADE_EMPRESA>/<UF_EMPRESA>')");
    c.execute(
        "INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, NOME, REMETENTE_DEFAULT, ID_AUTO_TEXTO) "
        "VALUES (8, 'Acerto da Ordem de Compra', NULL, 8)");
}

}  // namespace korva::hostdb
