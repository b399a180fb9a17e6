/*
 * Builds the demo content of a new database and, separately, the reference rows that an existing
 * one may also need. The reference part inserts only what is absent and can be repeated, while the
 * demo part uses fixed keys without checking and expects its tables empty. The demo runs from
 * master data to users, ranchers and properties, then to orders with items and instalments, and
 * last to the specialised fills that build on those orders. Literal keys tie the sections
 * together, so a changed key must be changed wherever it is referenced. One date, read at the
 * start, anchors the relative dates.
 */
#include "hostdb/DemoData.h"

#include "db/Connection.h"
#include "db/Users.h"
#include "hostdb/DemoAcerto.h"
#include "hostdb/DemoBancos.h"
#include "hostdb/DemoCaminho.h"
#include "hostdb/DemoEscala.h"
#include "hostdb/DemoEventosTitulos.h"
#include "hostdb/DemoItensOrdem.h"
#include "hostdb/DemoLiberacao.h"
#include "hostdb/DemoLotePrecos.h"
#include "hostdb/DemoLotes.h"
#include "hostdb/DemoModalidades.h"
#include "hostdb/DemoOriginacao.h"
#include "hostdb/DemoPesagens.h"
#include "hostdb/DemoRecebimento.h"
#include "hostdb/DemoRecibos.h"
#include "hostdb/DemoRelatorioOrdemCompra.h"
#include "hostdb/DemoRomaneio.h"
#include "hostdb/DemoServicos.h"
#include "hostdb/DemoTitulosPagar.h"
#include "hostdb/DemoTotaisOrdens.h"
#include "hostdb/OrdemCompraDados.h"
#include "hostdb/PacoteAcerto.h"
#include "hostdb/PacoteAdiantamento.h"

namespace korva::hostdb {

namespace {

using db::Connection;
using db::DateTime;
using db::Params;
using db::Value;

// The code is the numeric part of the Oracle error, without prefix or leading zeros: 1 stands for
// ORA-00001, the unique constraint violation.
struct ErrorText {
    int code;
    const char* text;
};

// Texts shown by the error dialog in place of the server's own.
const ErrorText kErrorTexts[] = {
    {1, "Registro duplicado: já existe um registro com esta chave."},
    {54, "O registro está sendo alterado por outro usuário. Tente novamente em instantes."},
    {60, "Conflito de bloqueio entre usuários (deadlock). Repita a operação."},
    {904, "Campo inexistente na consulta. Informe o suporte."},
    {942, "Tabela ou visão inexistente. Informe o suporte."},
    {1017, "Usuário ou senha inválidos."},
    {1400, "Campo obrigatório não informado."},
    {1407, "Campo obrigatório não pode ficar em branco."},
    {1438, "Valor maior que o permitido para o campo."},
    {1476, "Divisão por zero."},
    {1722, "Número inválido."},
    {1830, "Data em formato inválido."},
    {1843, "Mês inválido."},
    {1847, "Dia do mês inválido."},
    {1861, "Data em formato inválido."},
    {2290, "Valor não permitido para o campo (restrição de verificação)."},
    {2291, "Registro relacionado não encontrado (chave estrangeira)."},
    {2292, "Registro não pode ser excluído: existem registros dependentes."},
    {12899, "Texto maior que o tamanho permitido para o campo."},
};

std::int64_t exec(Connection& c, const char* sql, const Params& p = {}) { return c.execute(sql, p); }

}  // namespace

// The modality data goes first because the bank step updates bank rows which that data inserts.
// Nothing here opens or commits a transaction, so that rests with the caller.
void ensureReferenceData(Connection& c) {
    ensureModalidadeReferenceData(c);
    ensureBancoReferenceData(c);
    // An error code already in the table keeps its text, even if the text here has changed since.
    // Editing a message in the array therefore reaches only databases that do not have that code
    // yet.
    for (const auto& e : kErrorTexts) {
        exec(c,
             "INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM) SELECT :CODIGO, :TEXTO FROM DUAL "
             "WHERE NOT EXISTS (SELECT 1 FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = :CODIGO)",
             {{"CODIGO", e.code}, {"TEXTO", e.text}});
    }
    // The one settings row; audit on (0 turns it on).
    exec(c,
         "INSERT INTO KORVA.CONFIG_KORVA (APROVACAO_PAGAMENTO, CALCULO_FATURAMENTO, IMPRIME_RECIBO_PAGAR, "
         "LAYOUT_ROMANEIO_ORDEM_COMPRA, MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, RECIBO_TITULO_PAGAR, "
         "UTILIZA_ORDEM_RECEBIMENTO, UTILIZA_RASTREABILIDADE, ATIVA_LOG_AUDITORIA, GERA_FATURAMENTO_ORDEM_COMPRA, "
         "LAYOUT_PESAGEM_CARCACA, PLANO_CONTAS_UNIFICADO, UTILIZA_ACADEMICO, UTILIZA_REPLICACAO_DADOS, "
         "VALIDAR_CNPJ_CPF) SELECT 0, 0, 0, 'LAYOUT_A', 1, 2, 0, 0, 0, 0, 0, 'LAYOUT_A', 0, 0, 0, 1 FROM DUAL "
         "WHERE NOT EXISTS (SELECT 1 FROM KORVA.CONFIG_KORVA)");
}

// Meant for one run on a database without demo data. The password is given alike to the three
// users created below, and an exception from any step reaches the caller after a rollback.
void fillDemoData(Connection& c, const std::string& password) {
    // Read once, so that orders and the later fills count from the same day even if the run passes
    // midnight.
    const DateTime hoje = c.now().date();
    c.startTransaction();
    try {
        // Currencies, cities, postal codes.
        exec(c, "INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, SIMBOLO) VALUES (1, 'Real', 'R$')");
        // Codes 1 and 2 match MOEDA_NACIONAL and MOEDA_ESTRANGEIRA1 in the settings row, and the
        // orders below carry 1 as their CODIGO_INDICE.
        exec(c,
             "INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, SIMBOLO) VALUES (2, 'Dólar Americano', 'US$')");
        // The city codes are repeated as literals in the postal codes, companies and ranchers that
        // follow.
        exec(c, "INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (1, 'Campo Grande', 'MS')");
        exec(c, "INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (2, 'Três Lagoas', 'MS')");
        exec(c, "INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF) VALUES (3, 'Marabá', 'PA')");
        // Ranchers and properties below repeat these postal codes as text, hyphen included, so the
        // spelling has to agree in both places. The two rural codes have no district, which gives
        // the demo addresses with a null BAIRRO.
        exec(c,
             "INSERT INTO KORVA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('79002-000', 'Rua 14 de "
             "Julho', 1, 'Centro')");
        exec(c,
             "INSERT INTO KORVA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('79600-000', 'Zona Rural', 2, "
             "NULL)");
        exec(c,
             "INSERT INTO KORVA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) VALUES ('68500-000', 'Zona Rural', 3, "
             "NULL)");

        // Companies and their parameters.
        exec(c,
             "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, CODIGO_CIDADE, UF) "
             "VALUES (1, 'Frigorífico Korva Ltda', 'Korva Campo Grande', '12.345.678/0001-95', 1, 'MS')");
        exec(c,
             "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, CODIGO_CIDADE, UF) "
             "VALUES (2, 'Korva Carnes do Norte S.A.', 'Korva Marabá', '98.765.432/0001-98', 3, 'PA')");
        // Gives each company one row in three parameter tables. They have to be there before
        // fillDemoAcerto runs, since it sets the statement layout and purchase unit by UPDATE and
        // would change nothing without them.
        for (int empresa : {1, 2}) {
            const Params p{{"E", empresa}};
            exec(c,
                 "INSERT INTO KORVA_PEC.PARAMETROS (CODIGO_EMPRESA, APROVACAO_ORDEM_COMPRA, ATIVA_ALCADA_COMPRA, "
                 "DIAS_LIMITE_ABATE, FUNCAO) VALUES (:E, 1, 0, 60, 'Ctrl+Shift+F12')",
                 p);
            exec(c,
                 "INSERT INTO KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, UNIDADE_COMPRA, "
                 "INFORMAR_GUIA_RECOLHIMENTO, UTILIZA_CONTRATO_MP) VALUES (:E, 'A', 0, 0)",
                 p);
            exec(c,
                 "INSERT INTO KORVA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR, DIAS_MINIMO_VENCIMENTO) "
                 "VALUES (:E, 0, 0)",
                 p);
        }
        exec(c,
             "INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (1, 1, 'Abate "
             "Bovinos')");
        exec(c,
             "INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (2, 1, 'Abate "
             "Bovinos - Exportação')");
        exec(c,
             "INSERT INTO KORVA_PCP.LINHA_PRODUCAO (ID_LINHA_PRODUCAO, CODIGO_EMPRESA, DESCRICAO) VALUES (3, 2, 'Abate "
             "Bovinos Norte')");

        // Users: ANA buys and approves, BRUNO buys and may not delete, CARLA only reads.
        struct User {
            const char* name;
            const char* fullName;
            int noInsert, noUpdate, noDelete;
            bool approver;
        };
        // A 1 in the three numbers takes the right away and a 0 leaves it. ANA must stay first:
        // the orders name employee 1 as well as user ANA, and employee numbers follow the order of
        // this array.
        const User users[] = {{"ANA", "Ana Paula Ribeiro", 0, 0, 0, true},
                              {"BRUNO", "Bruno Teixeira", 0, 0, 1, false},
                              {"CARLA", "Carla Menezes", 1, 1, 1, false}};
        int funcionario = 0;
        for (const auto& u : users) {
            // The login is created first, and the rows below then refer to it by name. The counter
            // gives both the employee number and the entity key: ANA is 1 and 401, BRUNO 2 and
            // 402, CARLA 3 and 403.
            db::Users::create(c, u.name, password);
            ++funcionario;
            // One parameter set serves all the inserts for this user, each taking the names it
            // needs. The right to buy follows from being allowed to insert, so CARLA gets COMPRA 0
            // while ANA and BRUNO get 1.
            const Params p{{"U", u.name},
                           {"NOME", u.fullName},
                           {"F", funcionario},
                           {"ENT", 400 + funcionario},
                           {"I", u.noInsert},
                           {"UP", u.noUpdate},
                           {"D", u.noDelete},
                           {"COMPRA", u.noInsert ? 0 : 1},
                           {"APROVA", u.approver ? 1 : 0}};
            exec(c,
                 "INSERT INTO KORVA.PERMISSAO_USUARIO (USUARIO, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES (:U, :I, :UP, "
                 ":D)",
                 p);
            exec(c,
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, UF) "
                 "VALUES (:ENT, :ENT, :NOME, 'F', 'MS')",
                 p);
            // APROVA fills four rights at once: changing the negotiated value, cancelling orders,
            // changing the discount table and changing lot prices. BRUNO thus may buy but has none
            // of these four, and viewing payable titles is granted to everyone, CARLA included.
            exec(c,
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE, "
                 "PERMISSAO_ORDEM_COMPRA_GADO, ALTERAR_VALOR_NEGOCIADO, CANCELAR_ORDEM_COMPRA_GADO, "
                 "ALTERA_TAB_DESCONTO_GADO, PERMITE_ALTERAR_PRECOS_LOTE, VISUALIZAR_TITULO_PAGAR) "
                 "VALUES (:F, :NOME, :U, :ENT, :COMPRA, :APROVA, :APROVA, :APROVA, :APROVA, 1)",
                 p);
            exec(c, "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)", p);
            // Only the approver is admitted to company 2, and approval is granted per company,
            // hence a row for each. The other users work in company 1 alone.
            if (u.approver) {
                exec(c, "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, 2)", p);
                exec(c, "INSERT INTO KORVA_PEC.PERMISSAO_APROVACAO (CODIGO_EMPRESA, USUARIO) VALUES (1, :U)", p);
                exec(c, "INSERT INTO KORVA_PEC.PERMISSAO_APROVACAO (CODIGO_EMPRESA, USUARIO) VALUES (2, :U)", p);
            }
        }

        // Species.
        exec(c, "INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (1, 'BOI', 'M')");
        exec(c, "INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (2, 'VACA', 'F')");
        exec(c, "INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (3, 'NOVILHA', 'F')");
        exec(c, "INSERT INTO KORVA_PEC.ESPECIE_GADO (ID_ESPECIE_GADO, DESCRICAO, SEXO) VALUES (4, 'TOURO', 'M')");

        // Ranchers, an adviser, a carrier, properties and slaughter destinations.
        exec(c,
             "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, "
             "RG_INSCRICAO, CEP, CODIGO_CIDADE, UF) "
             "VALUES (101, 101, 'João Batista Moreira', 'F', '529.982.247-25', '1234567', '79600-000', 2, 'MS')");
        exec(c,
             "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, "
             "RG_INSCRICAO, CEP, CODIGO_CIDADE, UF) "
             "VALUES (102, 102, 'Agropecuária Boa Vista Ltda', 'J', '11.222.333/0001-81', '283456789', '79002-000', 1, "
             "'MS')");
        // This rancher has no RG_INSCRICAO, unlike the two before, so the demo also holds a
        // register with that field empty.
        exec(c,
             "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, CEP, "
             "CODIGO_CIDADE, UF) "
             "VALUES (103, 103, 'Maria Aparecida Souza', 'F', '153.509.460-56', '68500-000', 3, 'PA')");
        // Ranchers, advisers, carriers and employees share the ENTIDADE table, so their keys are
        // kept in separate hundreds: 101 to 103, 201, 301, and from 401 for the users. A new
        // entity must stay clear of these.
        exec(c,
             "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, UF) "
             "VALUES (201, 201, 'Pedro Henrique Assessoria Pecuária', 'F', 'MS')");
        exec(c,
             "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, UF) "
             "VALUES (301, 301, 'Transportes Rodoboi Ltda', 'J', 'MS')");
        // The carrier has a key of its own besides its entity key: orders refer to
        // SEQUENCIAL_TRANSPORTADORA 1, not to entity 301.
        exec(c,
             "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL) "
             "VALUES (1, 301, 'Transportes Rodoboi Ltda')");
        // A rancher is an entity with an extra row under the same key, so the ENTIDADE rows come
        // first. The three cover different cases of PREVIDENCIA_CONTRIBUICAO: 'I', null for the
        // one with a CNPJ, and 'S'.
        exec(c,
             "INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO, INSCRICAO_PRODUTOR) VALUES "
             "(101, 'I', '28.345.112-3')");
        exec(c,
             "INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO, POSSUI_CNPJ) VALUES (102, NULL, "
             "1)");
        exec(c, "INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE, PREVIDENCIA_CONTRIBUICAO) VALUES (103, 'S')");
        // Properties 1 and 2 belong to rancher 101, 3 to 102 and 4 to 103. The orders below give
        // rancher and property separately, so each pair there has to agree with this ownership.
        exec(c,
             "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, NUMERO_CAR) "
             "VALUES (1, 101, 'Fazenda Santa Helena', '79600-000', 'MS-5008305-0A1B2C3D4E5F60718293A4B5C6D7E8F9')");
        exec(c,
             "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, NUMERO_CAR) "
             "VALUES (2, 101, 'Fazenda Rio Verde', '79600-000', NULL)");
        exec(c,
             "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP, "
             "CNPJ_PROPRIEDADE, NUMERO_CAR) "
             "VALUES (3, 102, 'Fazenda Boa Vista', '79002-000', '11.222.333/0002-62', "
             "'MS-5002704-1122334455667788990011AABBCCDDEE')");
        exec(c,
             "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
             "VALUES (4, 103, 'Sítio Recanto', '68500-000')");
        // Distances are entered only for properties 1 and 3, and only to company 1. Orders from
        // property 2 therefore show the case without a registered distance.
        exec(
            c,
            "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL_DISTANCIA (ID_PROPRIEDADE_RURAL, CODIGO_EMPRESA, DISTANCIA_TERRA, "
            "DISTANCIA_ASFALTO) VALUES (1, 1, 42, 280)");
        exec(
            c,
            "INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL_DISTANCIA (ID_PROPRIEDADE_RURAL, CODIGO_EMPRESA, DISTANCIA_TERRA, "
            "DISTANCIA_ASFALTO) VALUES (3, 1, 12, 35)");
        // Destination 1 is the one the orders below are entered with.
        exec(c,
             "INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO) VALUES (1, 'MI', 'Mercado "
             "Interno')");
        exec(c,
             "INSERT INTO KORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO) VALUES (2, 'UE', 'União "
             "Européia')");

        // One order in every status, around today's slaughter days, each with
        // items and payment terms that add up to 100 %.
        struct Order {
            // Decides which dates and users the loop fills in: PE has neither closing nor
            // approval, FE is closed only, AP, RE and AC are closed and approved, and CA has just
            // a reason for the cancellation.
            const char* situacao;
            // Days from today to the slaughter; negative means it has already taken place, as with
            // -5 for the AC order.
            int diasAbate;
            int pecuarista;
            int propriedade;
            // Key of the species inserted above: 1 BOI, 2 VACA, 3 NOVILHA, 4 TOURO.
            int especie;
            int cabecas;
            double pesoMedio;
            double valorArroba;
        };
        // The average weight is in the purchase unit, arrobas per head.
        const Order orders[] = {{"PE", 2, 101, 1, 1, 40, 18.0, 310.0}, {"PE", 3, 102, 3, 2, 25, 14.0, 295.5},
                                {"FE", 4, 101, 2, 1, 30, 17.5, 312.0}, {"AP", 1, 102, 3, 3, 18, 13.0, 300.0},
                                {"RE", 0, 101, 1, 4, 12, 20.5, 305.0}, {"AC", -5, 102, 3, 1, 44, 17.5, 309.0},
                                {"CA", 6, 101, 2, 2, 20, 14.5, 290.0}};
        // Each pass writes the order, its single item, two instalments and, if approved, a history
        // row. The child rows find their order through the sequence's current value, so a pass
        // must finish one order before the next draws a key.
        for (const auto& o : orders) {
            const DateTime abate = hoje.addDays(o.diasAbate);
            const std::string s = o.situacao;
            // Approval implies closing: the three approved statuses are also among the closed
            // ones, so no order gets an approval date without a closing date.
            const bool fechada = s != "PE" && s != "CA";
            const bool aprovada = s == "AP" || s == "RE" || s == "AC";
            // The total is heads times arrobas per head times price: the first order gives 40 *
            // 18.0 * 310.0 = 223200. An empty Value stores null, which is how an open order shows
            // no closing or approval. Purchase, closing and approval fall seven, two and one days
            // before today.
            const Params p{{"SITUACAO", s},
                           {"COMPRA", hoje.addDays(-7)},
                           {"ABATE", abate},
                           {"EMBARQUE", abate.addDays(-1)},
                           {"PECUARISTA", o.pecuarista},
                           {"PROPRIEDADE", o.propriedade},
                           {"CABECA", o.cabecas},
                           {"TOTAL", o.cabecas * o.pesoMedio * o.valorArroba},
                           {"FECHAMENTO", fechada ? Value(hoje.addDays(-2)) : Value()},
                           {"USUARIO_FECHAMENTO", fechada ? Value("ANA") : Value()},
                           {"APROVACAO", aprovada ? Value(hoje.addDays(-1)) : Value()},
                           {"USUARIO_APROVACAO", aprovada ? Value("ANA") : Value()},
                           {"JUSTIFICATIVA", s == "CA" ? Value("Pecuarista desistiu da venda.") : Value()}};
            // NEXTVAL draws the order's key here, and the inserts below read it back with CURRVAL.
            // Oracle keeps CURRVAL per session, so they must run on this same connection, with no
            // other order key drawn in between.
            exec(
                c,
                "INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, DATA_COMPRA, USUARIO, VALOR_TOTAL, "
                "SITUACAO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO, ID_PROPRIEDADE_RURAL, ID_ENTIDADE_ACESSOR, "
                "ID_ENTIDADE_PROPRIETARIO, DATA_EMBARQUE, DATA_ABATE, PESAR_BALANCA, PESO_MORTO, FUNRURAL_LIVRE, "
                "ALIQUOTA_ICMS, REDUCAO_ICMS, VALOR_ICMS, ALIQUOTA_FUNRURAL, VALOR_FUNRURAL, USUARIO_FECHAMENTO, "
                "DATA_FECHAMENTO, DATA_APROVACAO, USUARIO_APROVACAO, DATA_EMISSAO, QUANTIDADE_CAMINHAO, KM_FRETE, "
                "VALOR_TOTAL_FRETE, TOTAL_PAUTA, CABECA, COMPRA_TRANSFERENCIA, CODIGO_INDICE, TIPO_FRETE, "
                "SEQUENCIAL_TRANSPORTADORA, TIPO_ABATE, PARTICIPA_PROGRAMA_BONUS, CODIGO_FUNCIONARIO, "
                "JUSTIFICATIVA_CANCELAMENTO, ID_DESTINO_ABATE, NEGOCIACAO_MERCADO_FUTURO, "
                "SITUACAO_NEGOCIACAO_M_FUTURO) "
                "VALUES (KORVA_PEC.SQ_ORDEM_COMPRA_GADO.NEXTVAL, :COMPRA, 'ANA', ROUND(:TOTAL, 2), :SITUACAO, 1, 1, "
                ":PROPRIEDADE, 201, :PECUARISTA, :EMBARQUE, :ABATE, 1, 1, 0, 0, 0, 1, 0, 0, :USUARIO_FECHAMENTO, "
                ":FECHAMENTO, :APROVACAO, :USUARIO_APROVACAO, :COMPRA, 1, 320, 0, 0, :CABECA, 0, 1, 'C', 1, 'P', 0, 1, "
                ":JUSTIFICATIVA, 1, 0, 'P')",
                p);
            // The item takes all the order's heads at the same weight and price as the total
            // above, so item and order agree in value.
            const Params item{
                {"ESPECIE", o.especie}, {"QUANTIDADE", o.cabecas}, {"PESO", o.pesoMedio}, {"ARROBA", o.valorArroba}};
            exec(c,
                 "INSERT INTO KORVA_PEC.ITEM_ORDEM_COMPRA_GADO (ID_ITEM_ORDEM_COMPRA_GADO, ID_ORDEM_COMPRA_GADO, "
                 "ID_ESPECIE_GADO, QUANTIDADE, PESO_MEDIO, VALOR_ARROBA, FORMA_PAGAMENTO, SITUACAO) VALUES "
                 "(KORVA_PEC.SQ_ITEM_ORDEM_COMPRA_GADO.NEXTVAL, KORVA_PEC.SQ_ORDEM_COMPRA_GADO.CURRVAL, :ESPECIE, "
                 ":QUANTIDADE, :PESO, :ARROBA, 'A prazo', 'OK')",
                 item);
            // Half falls due on the slaughter day and half thirty days later. For the first order
            // that makes two instalments of 111600.00.
            for (int parcela : {0, 1}) {
                exec(c,
                     "INSERT INTO KORVA_PEC.FORMA_PAGAMENTO_ORDEM_COMPRA (ID_FORMA_PAGAMENTO_ORDEM_COMPRA, "
                     "ID_ORDEM_COMPRA_GADO, DATA, PORCENTAGEM, VALOR_PARCELA, CAIXA_DISPONIVEL) VALUES "
                     "(KORVA_PEC.SQ_FORMA_PAGAMENTO_ORDEM_COMPRA.NEXTVAL, KORVA_PEC.SQ_ORDEM_COMPRA_GADO.CURRVAL, "
                     ":DATA, 50, ROUND(:TOTAL / 2, 2), 0)",
                     {{"DATA", abate.addDays(parcela ? 30 : 0)}, {"TOTAL", p.find("TOTAL")->toDouble()}});
            }
            // The history type is 'AP' for any approved order, also when the order itself has
            // moved on to RE or AC.
            if (aprovada)
                exec(c,
                     "INSERT INTO KORVA_PEC.HISTORICO_APROVACAO_COMPRA (ID_HISTORICO_APROVACAO_COMPRA, "
                     "ID_ORDEM_COMPRA_GADO, TIPO) VALUES (KORVA_PEC.SQ_HISTORICO_APROVACAO_COMPRA.NEXTVAL, "
                     "KORVA_PEC.SQ_ORDEM_COMPRA_GADO.CURRVAL, 'AP')");
        }
        // From here on the fills build on the orders above and on one another, so their sequence
        // is part of the data. A new one belongs after those whose rows it reads and before those
        // that select its rows.
        fillDemoLots(c);
        fillServicesDemo(c);
        fillDemoTitulosPagar(c, hoje);
        fillDemoEventosTitulos(c, hoje);
        fillOrderDemoData(c, hoje);
        fillDemoLotesOrdem(c, hoje);
        fillDemoPesagens(c);
        fillOrderPrintDemo(c);
        fillEscalaDemo(c, hoje);
        fillDemoAdiantamentos(c, hoje);
        // Works by UPDATE and INSERT from SELECT over the settlements present at this moment. One
        // created by a later fill gets neither its values nor its producer invoice from here.
        fillDemoAcerto(c);
        fillItemTaxDemo(c);
        fillReceivingDemo(c);
        fillDemoLotePrecos(c, hoje);
        fillDemoLiberacao(c, hoje);
        fillDemoAcertos(c, hoje);
        fillDemoRecibos(c, hoje);
        // Has to follow fillDemoAcerto. It adds an e-mail only to ranchers still without one and
        // writes invoices for the settlements it creates itself; run earlier, the same e-mail and
        // invoice keys would be inserted a second time by fillDemoAcerto, which does not check for
        // them.
        fillDemoCaminho(c, hoje);
        fillDemoOriginacao(c, hoje);
        fillDemoTotaisOrdens(c);
        fillDemoTitulosPagarFim(c, hoje);
        // Reached only when every fill has returned without an exception.
        c.commit();
    } catch (...) {
        // The exception is passed on after the rollback, so the caller can't take a failed fill
        // for a finished one.
        c.rollback();
        throw;
    }
}

}  // namespace korva::hostdb
