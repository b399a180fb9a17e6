/*
 * Runs the working session of the purchase-order register: it prepares the main dataset it is
 * given, keeps the chosen production line with its parameters and approval rights, and guards
 * saves and deletes. The current row of Q_Empresa is the chosen line, so AbreLinhas and
 * SelecionaLinha come before Busca, which reloads parameters and rights and then the orders. A
 * save runs through MainTableBeforePost, a numbered chain of checks where recusa shows a message
 * and throws Abort to stop the post. Some steps of that chain also fill fields of the row or
 * update related tables.
 */
#include "purchase/SessaoOrdemCompra.h"

#include <QDateTime>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "frame/Excecoes.h"
#include "purchase/ConsultaOrdemCompra.h"
#include "purchase/RegrasOrdemCompra.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::DateTime;
using korva::db::Params;
using korva::db::Value;

namespace {

// A plain pointer with no ownership: whoever destroys the session it points to has to replace it
// through DefineSessaoAtual first, or sessaoAtual hands out a dangling pointer.
SessaoOrdemCompra* g_sessao = nullptr;

// Returns a closed query owned by dono. Each list entry is added to the SQL as a line of its own;
// neighbouring literals without a comma between them are joined by the compiler into one entry.
Dataset* consulta(QObject* dono, const char* nome, std::initializer_list<const char*> linhas) {
    auto* q = new Dataset(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName("Data_Base");
    for (const char* l : linhas) q->SQL().add(l);
    return q;
}

bool vazio(const Value& v) { return v.isNull() || v.toText().empty(); }
// For codes and ids, where 0 means not filled in just as Null does. Fields in which 0 is a real
// value need vazio instead.
bool zeroOuVazio(const Value& v) { return vazio(v) || v.toDouble() == 0; }
// Drops the time of day, so the date checks compare whole days: 10 March 18:00 equals 10 March
// 00:00. Null becomes an invalid QDate, which callers have to test before they trust a comparison.
QDate comoData(const Value& v) {
    if (v.isNull()) return {};
    const DateTime d = v.toDateTime();
    return QDate(d.year(), d.month(), d.day());
}
// The way back from comoData: an invalid date is written as Null.
Value deData(const QDate& d) {
    return d.isValid() ? Value(DateTime::fromParts(d.year(), d.month(), d.day())) : Value();
}

}  // namespace

SessaoOrdemCompra* sessaoAtual() { return g_sessao; }
void DefineSessaoAtual(SessaoOrdemCompra* s) { g_sessao = s; }

SessaoOrdemCompra::SessaoOrdemCompra(Dataset* mainTable, QObject* parent) : QObject(parent), MainTable(mainTable) {
    MontaConsultaOrdemCompra(*MainTable);
    // The first open (the register base's show) lists nothing until a line is chosen.
    ParametrosPadraoBusca(*MainTable);
    // Has to follow ParametrosPadraoBusca, so that these values and the two Null dates below are
    // the ones in force at the first open. Busca later replaces all four.
    for (const char* p : {"EMPRESA", "ID_LINHA_PRODUCAO"}) MainTable->ParamByName(p).SetValue(-1);
    MainTable->ParamByName("DATA_INICIO").SetValue(Value());
    MainTable->ParamByName("DATA_FIM").SetValue(Value());
    // The handlers capture this session, so it must stay alive for as long as the table can
    // insert, post or delete.
    MainTable->AfterInsert = [this](Dataset&) { MainTableAfterInsert(); };
    MainTable->BeforePost = [this](Dataset&) { MainTableBeforePost(); };
    MainTable->BeforeDelete = [this](Dataset&) { MainTableBeforeDelete(); };

    // Lists active lines of the companies the user may access. campo_ordem is 1 for lines of the
    // database session's current company and 2 for the others, so that company's lines come first
    // and AbreLinhas lands on one of them when there is any.
    Q_Empresa = consulta(
        this, "Q_Empresa",
        {"select /*PRG# 3356*/ l.id_linha_producao, l.codigo_empresa, l.descricao,",
         "       case when l.codigo_empresa = KORVA.PKG_KORVA.Get_Empresa then 1 else 2 end campo_ordem,",
         "       l.pesagem_item_recebimento, l.utiliza_integ_api_morvelan", "  from korva_pcp.linha_producao l",
         "  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa",
         " where l.Ativa = 1 and l.tipo_processo = 'M' and KORVA.PERMISSAO_EMPRESA(l.codigo_empresa) = 1",
         " order by campo_ordem, l.descricao"});
    Q_Parametros = consulta(this, "Q_Parametros",
                            {"SELECT FILTRA_ORDEM_FECHADA, APROVACAO_ORDEM_COMPRA, BLOQ_NEGOCIACAO_OC_APROVADA,",
                             "       IMPRIME_DESPESAS_ACESSORIAS_OC, NVL(ATIVA_ALCADA_COMPRA,0) ATIVA_ALCADA_COMPRA",
                             "  FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // DECODE shows unit A as @ and passes other units on unchanged. The parameters wrapped in NVL
    // read as 0 when the column is Null.
    Q_Parametro_Compra = consulta(
        this, "Q_Parametro_Compra",
        {"SELECT CODIGO_EMPRESA, CATEGORIA_ENTRADA_CT, DECODE(UNIDADE_COMPRA, 'A', '@', UNIDADE_COMPRA) "
         "UNIDADE_COMPRA,",
         "       VISUALIZA_COMPRA_TRANSFERENCIA, UTILIZA_LIBERACAO_PRECO, PROGRAMA_BONUS, "
         "VALIDA_CADAST_AMBIENTAL_RURAL,",
         "       INFORMAR_COMPRADOR_OC, CONTROLE_DESCONTO, CONTA_BANCARIA_FAVORECIDO, UTILIZA_FECHAMENTO_PREVISAO,",
         "       UTILIZA_INTEGRACAO_NICEPLANET, NICEPLANET_CODIGO_UNIDADE, VISUALIZA_NEGOCIACAO_PESO_VIVO,",
         "       VALIDAR_COTA_OC, VALIDAR_COTA_METODO, COTA_ABATE_DATA_DIGITACAO, APROVACAO_PRECO_ACIMA_WF,",
         "       SEGMENTAR_ACERTO_VIVO_DESTINO, ACEITE_NEGOCIACAO_FUTURA, negociacao_peso_vivo_lote,",
         "       NVL(INFORMAR_GUIA_RECOLHIMENTO,0) INFORMAR_GUIA_RECOLHIMENTO, OBRIGAT_NUMERO_MONITORAMENTO,",
         "       informar_preco_tabela_oc, NVL(UTILIZA_CONTRATO_MP, 0) UTILIZA_CONTRATO_MP",
         "  FROM KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Finding a row is not yet the right: LIKE takes an underscore in the user name as any one
    // character, so AprovadorPermitido compares the returned name for equality. Trimming removes
    // the padding that would make that comparison fail.
    Q_Permissao = consulta(this, "Q_Permissao",
                           {"SELECT /*PRG# 3356*/ trim(P.USUARIO) USUARIO FROM KORVA_PEC.PERMISSAO_APROVACAO P",
                            " WHERE P.CODIGO_EMPRESA = :EMPRESA AND TRIM(P.USUARIO) LIKE :USUARIO"});
}

// ---- lines, parameters, rights ----

void SessaoOrdemCompra::AbreLinhas() {
    // Closing first makes the open run the query again, so changed lines and permissions are
    // picked up. The previous choice is not restored; a caller that wants it back calls
    // SelecionaLinha.
    Q_Empresa->Close();
    Q_Empresa->Open();
    Q_Empresa->First();
}

// Moving the cursor is the whole selection. Q_Parametros, Q_Parametro_Compra and Q_Permissao keep
// the rows of the earlier company until they are reopened, which Busca does. False means that the
// lines are not open or the id is not among them.
bool SessaoOrdemCompra::SelecionaLinha(qint64 idLinha) {
    return Q_Empresa->Active() && Q_Empresa->Locate("ID_LINHA_PRODUCAO", {Value(static_cast<long long>(idLinha))});
}

qint64 SessaoOrdemCompra::LinhaAtual() const {
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return 0;
    return Q_Empresa->FieldByName("ID_LINHA_PRODUCAO").AsInteger();
}

// 0 stands for no chosen line, as in LinhaAtual. MainTableBeforePost relies on this to fall back
// to the company stored in the order.
qint64 SessaoOrdemCompra::EmpresaLinha() const {
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty()) return 0;
    return Q_Empresa->FieldByName("CODIGO_EMPRESA").AsInteger();
}

void SessaoOrdemCompra::AbreParametros() {
    // Both queries are bound to the chosen line's company and do not follow the cursor of
    // Q_Empresa, hence the close and reopen after each change of line. Without a line they are
    // opened for company 0.
    for (Dataset* q : {Q_Parametros, Q_Parametro_Compra}) {
        q->Close();
        q->ParamByName("CODIGO_EMPRESA").SetValue(static_cast<long long>(EmpresaLinha()));
        q->Open();
    }
}

void SessaoOrdemCompra::AbrePermissao() {
    Q_Permissao->Close();
    Q_Permissao->ParamByName("EMPRESA").SetValue(static_cast<long long>(EmpresaLinha()));
    Q_Permissao->ParamByName("USUARIO").SetValue(korva::frame::UsuarioBanco());
    Q_Permissao->Open();
}

// Runs no query of its own: it judges the rows that AbreParametros and AbrePermissao last loaded,
// so both must have run for the current line. A closed or empty dataset means no right.
bool SessaoOrdemCompra::AprovadorPermitido() const {
    if (!Q_Parametros->Active() || Q_Parametros->IsEmpty() || !Q_Permissao->Active() || Q_Permissao->IsEmpty())
        return false;
    return Q_Parametros->FieldByName("APROVACAO_ORDEM_COMPRA").AsInteger() == 1 &&
           Q_Permissao->FieldByName("USUARIO").AsString() == korva::frame::UsuarioBanco().toStdString();
}

// The same rule as AprovadorPermitido for a company given by the caller. It reads the database
// each time, so it needs neither a chosen line nor open parameter queries, and it suits an order
// of a company other than the line's.
bool SessaoOrdemCompra::TemPermissaoAprovacao(double empresa) const {
    const Value aprova = MainTable->Database().queryValue(
        "SELECT NVL(APROVACAO_ORDEM_COMPRA, 0) FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA",
        {{"EMPRESA", empresa}});
    // A missing parameter row counts as approval switched off, and the user's right is then not
    // looked up at all.
    if (aprova.isNull() || aprova.toInt() != 1) return false;
    const QString usuario = korva::frame::UsuarioBanco();
    const Value u = MainTable->Database().queryValue(
        "SELECT /*PRG# 3356*/ trim(P.USUARIO) USUARIO FROM KORVA_PEC.PERMISSAO_APROVACAO P"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA AND TRIM(P.USUARIO) LIKE :USUARIO",
        {{"EMPRESA", empresa}, {"USUARIO", usuario}});
    return !u.isNull() && u.toQString() == usuario;
}

// ---- search and move ----

void SessaoOrdemCompra::Busca(const QDate& inicio, const QDate& fim) {
    // Parameters and rights are reloaded before the orders, so that code reacting to the newly
    // opened rows already judges them by the right company.
    AbreParametros();
    AbrePermissao();
    MainTable->Close();
    // The defaults go in first and the line and the dates override them; the other way round the
    // defaults could undo the choice. An invalid date is passed on as Null.
    ParametrosPadraoBusca(*MainTable);
    MainTable->ParamByName("EMPRESA").SetValue(static_cast<long long>(EmpresaLinha()));
    MainTable->ParamByName("ID_LINHA_PRODUCAO").SetValue(static_cast<long long>(LinhaAtual()));
    MainTable->ParamByName("DATA_INICIO").SetValue(deData(inicio));
    MainTable->ParamByName("DATA_FIM").SetValue(deData(fim));
    MainTable->Open();
}

void SessaoOrdemCompra::MainTableAfterOpen() {
    struct Formato {
        const char* formato;
        std::initializer_list<const char*> campos;
    };
    const Formato formatos[] = {
        {"##,###,##0.000", {"PESO_ORIGEM", "PESO_LIQUIDO_BALANCAO", "QUEBRA_PESO_VIAGEM_CB", "QUEBRA_SOBRA_CB"}},
        {"##,###,##0.0", {"PERCENTUAL_ACRESCIMO_FUNRURAL"}},
        {"##,###,##0.00",
         {"Distância Terra",
          "Distância Asfalto",
          "Distância Total",
          "Valor Total",
          "ALIQUOTA_ICMS",
          "REDUCAO_ICMS",
          "VALOR_ICMS",
          "VALOR_FUNRURAL",
          "ALIQUOTA_FUNRURAL",
          "KM_FRETE",
          "VALOR_TOTAL_FRETE",
          "TOTAL_PAUTA",
          "CABECA",
          "VALOR_COMISSAO",
          "RENDIMENTO_NEGOCIADO",
          "RENDIMENTO_REAL",
          "PREJUIZO_LUCRO_LOTE",
          "AUMENTO_DIMINUICAO_CUSTO",
          "MEDIA_INDICADORES",
          "PESO_APLICADO_INDICADORES",
          "MEDIA_HEDGE",
          "PESO_APLICADO_HEDGE",
          "VALOR_FAT_BASE",
          "VALOR_FAT_PRAZO",
          "VALOR_FAT_FUNRURAL",
          "VALOR_FAT_ACERTO",
          "VALOR_BASE_MACHO",
          "AJUSTE_MACHO_PRAZO",
          "PESO_APLICADO_CONTRATO"}},
    };
    // A name that the query does not return is skipped, so a change in the selected columns does
    // not break the opening; a misspelt name goes unnoticed for the same reason.
    for (const auto& f : formatos)
        for (const char* c : f.campos)
            if (auto* campo = MainTable->FindField(c)) campo->SetDisplayFormat(QString::fromLatin1(f.formato));
}

// Moves the current order to another slaughter day. Post fires MainTableBeforePost, so the move
// has to pass the same checks as a save from the detail window, such as the closed validity and
// date-window rules, and a refusal arrives here as Abort.
void SessaoOrdemCompra::MoveParaData(const QDate& data) {
    try {
        MainTable->Edit();
        MainTable->FieldByName("Data Abate").SetValue(deData(data));
        MainTable->Post();
        MainTable->ApplyUpdates();
    } catch (...) {
        // Nothing unchecked may stay behind to be saved by a later post.
        if (MainTable->State() == DatasetState::Edit || MainTable->State() == DatasetState::Insert) MainTable->Cancel();
        // Cancel undoes a row still being edited. If Post succeeded and ApplyUpdates failed, the
        // row is no longer in edit but waits among the cached updates, and this drops it from
        // there.
        if (MainTable->UpdatesPending()) MainTable->CancelUpdates();
        // Passed on, Abort included, so the caller knows that the order stayed on its old day.
        throw;
    }
}

// ---- the row ----

Value SessaoOrdemCompra::campo(const char* nome) const { return MainTable->FieldByName(nome).Value(); }
// The value from before the edit. It serves to spot a status changed by others and to find
// receipts that still carry the former rancher and property.
Value SessaoOrdemCompra::antigo(const char* nome) const { return MainTable->FieldByName(nome).OldValue(); }
// A row being inserted has no earlier value to compare with, so the answer is false. Checks that
// must also run for a new order therefore write insere || mudou(...), and those meant for saved
// orders can use mudou alone.
bool SessaoOrdemCompra::mudou(const char* nome) const {
    if (MainTable->State() == DatasetState::Insert) return false;
    return !(campo(nome) == antigo(nome));
}

// Does not return: it throws after the message, so code below a call can take the condition as
// met. caixaAtencao wins over erro when both are set. A foco of -1 leaves the focus alone, and a
// focus is also skipped when no detail window is attached.
void SessaoOrdemCompra::recusa(const QString& texto, int foco, bool erro, bool caixaAtencao) {
    if (caixaAtencao)
        korva::ui::warning(texto, QStringLiteral("Atenção"));
    else if (erro)
        korva::ui::error(texto);
    else
        korva::ui::warning(texto);
    if (foco >= 0 && detalhe) detalhe->Foca(static_cast<CampoDetalhe>(foco));
    throw korva::Abort();
}

void SessaoOrdemCompra::MainTableAfterInsert() {
    Dataset& t = *MainTable;
    const Value id = static_cast<long long>(korva::frame::ProximoSequencial("KORVA_PEC.SQ_ORDEM_COMPRA_GADO"));
    // Both columns hold the same number. Later queries read it from this field and bind it to
    // ID_ORDEM_COMPRA_GADO, so the two must never part.
    t.FieldByName("Número Ordem Compra").SetValue(id);
    t.FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(id);
    // Company and line come from the row chosen in Q_Empresa; with no line chosen both are written
    // as 0.
    t.FieldByName("Empresa").SetValue(static_cast<long long>(EmpresaLinha()));
    t.FieldByName("ID_LINHA_PRODUCAO").SetValue(static_cast<long long>(LinhaAtual()));
    t.FieldByName("Situação").SetValue("PE");
    // The four dates start on the same day. The slaughter date is only a proposal: saving tests it
    // against the allowed window and recounts the planner position if it was changed.
    const Value hoje = deData(korva::ui::today());
    for (const char* c : {"Data", "DATA_EMISSAO", "Data Embarque", "Data Abate"}) t.FieldByName(c).SetValue(hoje);
    t.FieldByName("Comprador").SetValue(korva::frame::UsuarioBanco());
    for (const char* c : {"Peso Morto", "Pesar Balança", "Código Moeda", "VALOR_ICMS"}) t.FieldByName(c).SetValue(1);
    t.FieldByName("Tipo Frete").SetValue("C");
    t.FieldByName("TIPO_ABATE").SetValue("P");
    for (const char* c :
         {"Funrural", "ALIQUOTA_FUNRURAL", "ALIQUOTA_ICMS", "REDUCAO_ICMS", "VALOR_FUNRURAL", "Valor Total", "KM_FRETE",
          "VALOR_TOTAL_FRETE", "TOTAL_PAUTA", "CABECA", "COMPRA_TRANSFERENCIA", "PARTICIPA_PROGRAMA_BONUS",
          "DESCONSIDERA_DESPESA_ACESSORIA", "RASTREADO", "PRIORIDADE_SOLICITACAO", "NEGOCIACAO_MERCADO_FUTURO",
          "IMPRIMIR_ETIQUETA_COURO", "VALOR_BASE_MACHO"})
        t.FieldByName(c).SetValue(0);
    // A new order is not part of a modification, so an id left from an earlier order must not
    // carry over.
    v_id_modifica_oc = 0;
    // Positions start at 0: with three orders already on that day the new one gets 3.
    // MainTableBeforePost counts again, since the user may pick another date or others may save
    // orders in the meantime.
    const Value qtd = t.Database().queryValue(
        "select /*PRG# 7184*/ count(*) qtd from korva_pec.ordem_compra_gado where data_abate = :data_abate ",
        {{"data_abate", hoje}});
    t.FieldByName("CAMPO_RESOURCE").SetValue(qtd.isNull() ? Value(0) : qtd);
}

void SessaoOrdemCompra::MainTableBeforePost() {
    // While this flag is set a post skips the whole chain: the checks, the field updates and the
    // writes to other tables.
    if (v_atualizando_situacao) return;
    Dataset& t = *MainTable;
    auto& db = t.Database();
    const bool insere = t.State() == DatasetState::Insert;
    const bool mostrando = detalhe && detalhe->Mostrando();
    const Value id = campo("Número Ordem Compra");
    // Shared by the closed-schedule, receipt and invoice steps. It is false for an insert, as
    // mudou is, so none of those steps touches a new order.
    const bool mudouPartes = mudou("Código Pecuarista") || mudou("ID_PROPRIEDADE_RURAL");
    // recusa takes the focus as an int because -1 has to mean no focus, hence the casts of the
    // enum values.
    constexpr int kPecuarista = static_cast<int>(CampoDetalhe::Pecuarista);
    constexpr int kPropriedade = static_cast<int>(CampoDetalhe::Propriedade);
    constexpr int kDataAbate = static_cast<int>(CampoDetalhe::DataAbate);
    constexpr int kProcedencia = static_cast<int>(CampoDetalhe::Procedencia);

    // 1. Closed schedule.
    if (mudouPartes && VerificaExisteEscalaAbate())
        recusa(
            QStringLiteral("ATENÇÃO! Operação não Permitida!. Escala de Abate já fechada para essa Ordem de Compra, "
                           "não será possivel alterar Pecuarista e Propriedade Rural."));
    // 2. Concurrent change.
    if (!insere) {
        // Compares the status stored now with the one the row had when it was loaded: loaded as PE
        // and meanwhile set to FE by another user, the save is refused. The old order number is
        // bound, as that is the key of the stored row.
        const Value gravada = db.queryValue(
            "SELECT /*PRG# 3362*/ SITUACAO FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = :ID",
            {{"ID", antigo("Número Ordem Compra")}});
        if (!(gravada == antigo("Situação")))
            recusa(
                QStringLiteral("ATENÇÃO! Operação Cancelada, a situação desta Ordem de Compra foi atualizada por "
                               "Outro processo!"));
    }
    // 3, 4. Rancher and property.
    if (vazio(campo("Código Pecuarista")))
        recusa(QStringLiteral("ATENÇÃO! É necessário informar o Pecuarista!"), kPecuarista);
    if (vazio(campo("ID_PROPRIEDADE_RURAL")))
        recusa(QStringLiteral("ATENÇÃO! É necessário informar a Propriedade Rural!"), kPropriedade);
    // 5. A receipt flagged for another supplier keeps the rancher and the property.
    if (!insere && mudouPartes &&
        !db.queryValue("SELECT 1 FROM DUAL WHERE EXISTS (SELECT 1 FROM KORVA_PEC.RECEBIMENTO_GADO R"
                       " WHERE R.ID_ORDEM_COMPRA_GADO = :ID AND NVL(R.PECUARISTA_PRINCIPAL, 0) = 1)",
                       {{"ID", id}})
             .isNull())
        recusa(QStringLiteral("Já existe Recebimento para essa Ordem de Compra !\r\nPara alterar o Pecuarista e/ou "
                              "Propriedade da Ordem de Compra, desmarque primeiro o flag de Fornecedor diferente no "
                              "Recebimento!"),
               -1, false, true);
    // 6. Taxpayer registry of a legal-entity rancher.
    if (insere || mudou("ID_PROPRIEDADE_RURAL")) {
        // The property's own CNPJ and the state of its postal code come before the rancher's. The
        // inner joins need the property to belong to this rancher; without a row, or for an entity
        // type other than J, the registry is not asked.
        auto c = db.query(
            "SELECT NVL(PR.CNPJ_PROPRIEDADE, P.CPF_CNPJ) CPF_CNPJ, NVL(CI.UF, P.UF) UF, P.TIPO_ENTIDADE"
            "  FROM KORVA_VEN.ENTIDADE P"
            "  JOIN KORVA_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = P.ID_ENTIDADE"
            "  JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = P.ID_ENTIDADE"
            "  LEFT JOIN KORVA_FIN.CEP CE ON CE.CEP = PR.CEP"
            "  LEFT JOIN KORVA_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE"
            " WHERE PR.ID_PROPRIEDADE_RURAL = :PROPRIEDADE AND P.ID_ENTIDADE = :PECUARISTA",
            {{"PROPRIEDADE", campo("ID_PROPRIEDADE_RURAL")}, {"PECUARISTA", campo("ID_PECUARISTA")}});
        if (c.next() && c.value("TIPO_ENTIDADE").toText() == "J") {
            const int r = consultaCadastro().ConsultaCNPJ(campo("Empresa").toDouble(), c.value("CPF_CNPJ").toQString(),
                                                          c.value("UF").toQString());
            // 1 means not active and -1 that the registry gave no answer. Both stop the save, so
            // an order with a new property cannot be saved while the lookup fails; other results
            // pass.
            if (r == 1)
                recusa(QStringLiteral("ATENÇÃO! O CNPJ do Pecuarista não está ativo. Por favor, verifique e tente "
                                      "novamente."),
                       kPecuarista);
            if (r == -1)
                recusa(
                    QStringLiteral("ATENÇÃO! Não foi possível verificar o status do CNPJ. Algum problema de conexão "
                                   "ocorreu. Por favor, tente novamente mais tarde."));
        }
    }
    // 7. Receipts and producer invoices follow the new rancher and property.
    if (!insere && mudouPartes && ValidaSeExistenciaAcerto() &&
        (ValidaNecessidadeAtualizaRecebimento() || ValidaNecessidadeAtualizaNotaFiscal())) {
        // No keeps the order, its receipts and its invoices on the old parties.
        if (!korva::ui::confirm(
                QStringLiteral("Será necessário atualizar o Pecuarista e/ou Propriedade em todos os "
                               "Recebimentos e Notas Fiscais desta Ordem de Compra. Deseja continuar?")))
            throw korva::Abort();
        // One parameter set serves both updates. They move every receipt and producer invoice of
        // the order to the new property and owner, including those that did not carry the old
        // ones.
        const Params p{{"PROPRIEDADE", campo("ID_PROPRIEDADE_RURAL")},
                       {"PROPRIETARIO", campo("ID_ENTIDADE_PROPRIETARIO")},
                       {"ID", id}};
        db.execute(
            "UPDATE /*PRG# 3362*/ KORVA_PEC.RECEBIMENTO_GADO SET ID_PROPRIEDADE_RURAL = :PROPRIEDADE, "
            "ID_ENTIDADE_PROPRIETARIO = :PROPRIETARIO WHERE ID_ORDEM_COMPRA_GADO = :ID",
            p);
        db.execute(
            "UPDATE /*PRG# 3362*/ KORVA_PEC.NOTA_FISCAL_PRODUTOR SET ID_PROPRIEDADE_RURAL = :PROPRIEDADE, "
            "ID_ENTIDADE = :PROPRIETARIO WHERE ID_ORDEM_COMPRA_GADO = :ID",
            p);
    }
    // 8. The property belongs to the rancher.
    if (!zeroOuVazio(campo("ID_ENTIDADE_PROPRIETARIO")) && !zeroOuVazio(campo("ID_PROPRIEDADE_RURAL")) &&
        !ValidaPropriedade(campo("ID_PROPRIEDADE_RURAL").toDouble(), campo("ID_ENTIDADE_PROPRIETARIO").toDouble()))
        throw korva::Abort();
    // 10. Every lot invoiced.
    {
        // FATURADA is 1 for a lot that has a settlement not cancelled and a release date.
        // Ascending order puts a lot still open first, so the first row speaks for all: 0, 1, 1
        // lets the save go on, 1, 1 refuses it, and an order without lots passes.
        auto c = db.query(
            "SELECT /*PRG# 3362*/ L.ID_LOTE_ABATE,"
            "       CASE WHEN NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_LOTE AL JOIN KORVA_PEC.ACERTO A"
            "                               ON A.ID_ACERTO = AL.ID_ACERTO"
            "                            WHERE AL.ID_LOTE_ABATE = L.ID_LOTE_ABATE AND NVL(A.CANCELADO, 0) = 0) THEN 0"
            "            WHEN L.DATA_LIBERACAO_FAT IS NOT NULL THEN 1 ELSE 0 END FATURADA"
            "  FROM KORVA_PEC.LOTE_ABATE L WHERE L.ID_ORDEM_COMPRA_GADO = :ID ORDER BY FATURADA",
            {{"ID", id}});
        if (c.next() && c.value("FATURADA").toInt() == 1)
            recusa(QStringLiteral("Operação não Permitida!\r\nOrdem de Compra Faturada!"));
    }
    // 11. Validity of the order.
    if (campo("UTILIZA_VALIDADE_OC").toInt() == 1 && !insere && mostrando && !campo("DATA_VALIDADE").isNull() &&
        comoData(campo("DATA_VALIDADE")) < comoData(campo("Data Abate")))
        recusa(
            QStringLiteral("Operação não Permitida!\r\nA Data do Abate não poderá ser maior que a Data de Validade "
                           "da Ordem de Compra!"));
    // 9, 12, 13. Blocked properties.
    verificaBloqueio(campo("ID_PROPRIEDADE_RURAL"));
    // The receiving property is optional, so it is tested only when filled; the negotiated one was
    // required further up.
    if (!zeroOuVazio(campo("ID_PROPRIEDADE_RURAL_RECEB"))) verificaBloqueio(campo("ID_PROPRIEDADE_RURAL_RECEB"));
    // 14. Slaughter date window (inclusive; an empty limit refuses every date).
    {
        // The limits come from the database's day, not the workstation's. With dias_limite_abate =
        // 10 on 15 June, slaughter dates from 5 June to 25 June pass, both ends included.
        auto c = db.query(
            "select /*PRG# 3356*/ (trunc(sysdate) - dias_limite_abate) data_abaixo,"
            " (trunc(sysdate) + dias_limite_abate) data_acima"
            " from korva_pec.parametros where codigo_empresa = :codigo_empresa",
            {{"codigo_empresa", campo("Empresa")}});
        // They stay invalid when the company has no parameter row or the limit is Null. The test
        // below then refuses, and the message shows no dates because an invalid QDate formats as
        // empty text.
        QDate abaixo, acima;
        if (c.next()) {
            abaixo = comoData(c.value("data_abaixo"));
            acima = comoData(c.value("data_acima"));
        }
        const QDate abate = comoData(campo("Data Abate"));
        if (!abaixo.isValid() || !acima.isValid() || !abate.isValid() || abate > acima || abate < abaixo)
            recusa(QStringLiteral("A Data do Abate deve estar entre: ") + abaixo.toString("dd/MM/yyyy") +
                       QStringLiteral(" A ") + acima.toString("dd/MM/yyyy"),
                   kDataAbate);
    }
    // 15. Planner position on a new day.
    if (insere || mudou("Data Abate")) {
        // The order itself is left out, otherwise an order already saved on that day would count
        // itself. With two others there it gets position 2. Positions of the other orders are not
        // renumbered.
        const Value qtd = db.queryValue(
            "select /*PRG# 7184*/ count(*) qtd from korva_pec.ordem_compra_gado where data_abate = :data_abate "
            "  and Id_Ordem_Compra_Gado <> :id_ordem_compra_gado ",
            {{"data_abate", campo("Data Abate")}, {"id_ordem_compra_gado", id}});
        t.FieldByName("CAMPO_RESOURCE").SetValue(qtd.isNull() ? Value(0) : qtd);
    }
    // 16. Plain calendar text until the next search.
    {
        // An unfilled code gives an empty name without a lookup, so an order without an adviser
        // still gets its text.
        auto nome = [](const Value& codigo) {
            if (zeroOuVazio(codigo)) return QString();
            return korva::frame::BuscaValor("KORVA_VEN.ENTIDADE", "substr(NOME,1,20)", "CODIGO_ENTIDADE", "", codigo)
                .toQString();
        };
        t.FieldByName("NUMERO_DESCRICAO_OC")
            .SetValue(TextoCalendarioSimples(id.toInt(), nome(campo("Código Pecuarista")),
                                             nome(campo("Código Assessor")), campo("CABECA").toInt()));
    }
    // 17-20. Purchase parameters of the line's company.
    const Value empresa = EmpresaLinha() ? Value(static_cast<long long>(EmpresaLinha())) : campo("Empresa");
    // Read afresh instead of from Q_Parametro_Compra, so a save sees the current parameters and
    // does not depend on an earlier search. The chosen line's company is used, or the order's own
    // when no line is chosen.
    auto compra = db.query(
        "select valida_cadast_ambiental_rural, informar_comprador_oc, validar_cota_oc, cota_abate_data_digitacao,"
        " NVL(utiliza_contrato_mp, 0) utiliza_contrato_mp from korva_pec.parametro_ordem_compra_gado"
        " where codigo_empresa = :e",
        {{"e", empresa}});
    // The cursor stays on this row and is read again by the price table and contract steps, so
    // compra must not be advanced or reused for another query.
    const bool temCompra = compra.next();
    // Without a parameter row each parameter reads as 0, so the two checks below pass and the
    // refusal for missing parameters follows right after them.
    auto parametroCompra = [&](const char* nome) { return temCompra ? compra.value(nome).toInt() : 0; };
    if (vazio(campo("NUMERO_CAR")) && parametroCompra("valida_cadast_ambiental_rural") == 1)
        recusa(
            QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não "
                           "possui o Cadastro Ambiental."));
    if (vazio(campo("Código Funcionário")) && parametroCompra("informar_comprador_oc") == 1)
        recusa(
            QStringLiteral("Não é possivel efetuar a compra para este pecuarista! \r\nA propriedade rural não "
                           "possui o Comprador Informado."));
    if (!temCompra)
        recusa(QStringLiteral("Não existe parametros de Ordem de Compra de Gado configurado para a empresa ") +
               empresa.toQString() + ".");
    auto pec =
        db.query("select ativa_alcada_compra from korva_pec.parametros where codigo_empresa = :e", {{"e", empresa}});
    if (!pec.next())
        recusa(QStringLiteral("Não existe parametros de Compra de Gado configurado para a empresa ") +
               empresa.toQString() + ".");
    // Read here with the other parameters and used further down, where the daily purchase balance
    // is recalculated for an order under modification.
    const bool alcada = pec.value("ativa_alcada_compra").toInt() == 1;
    // 21. Another party's stock.
    if (!validarOCTerceiro())
        recusa(QStringLiteral("É Necessário Cadastrar um Almoxarifado do tipo \"Estoque de Terceiro\" para o "
                              "Pecuarista ") +
                   campo("Código Pecuarista").toQString() + " - " + campo("Pecuarista").toQString(),
               kPecuarista);
    // 22. Traceability requires the provenance.
    if ((campo("RASTREADO").toInt() == 1 || korva::frame::ValorConfiguracao("UTILIZA_RASTREABILIDADE").toInt() == 1) &&
        vazio(campo("SIGLA")))
        recusa(QStringLiteral("Atenção! O sistema está configurado para \"Utilizar Rastreabilidade\", portanto é "
                              "obrigatório informar a procedência para todas as compras efetuadas, mesmo não sendo "
                              "animais Rastreados!"),
               kProcedencia);
    // 23. European Union.
    if (campo("HABILITADO_UE").toInt() == 1 && vazio(campo("ID_DESTINO_ABATE")))
        recusa(QStringLiteral("A empresa da Ordem de Compra está com o parâmetro \"Habilitado Exportação para União "
                              "Européia\" marcado.\rÉ obrigatório informar a PROCEDÊNCIA neste caso."),
               kProcedencia);
    // 24. Active adviser and rancher.
    if (!zeroOuVazio(campo("ID_ENTIDADE_ACESSOR")) &&
        korva::frame::EntidadeAtiva(campo("ID_ENTIDADE_ACESSOR").toDouble()) != 1)
        recusa(QStringLiteral("Atenção! Esse Assessor Pecuário encontra-se inativado no Sistema. Verificar o "
                              "Cadastro de Entidades! "),
               -1, true);
    // The rancher's code says whether there is one, and the entity id is what gets looked up. Only
    // a result of exactly 1 counts as active, for the adviser above as well.
    if (!zeroOuVazio(campo("Código Pecuarista")) &&
        korva::frame::EntidadeAtiva(campo("ID_ENTIDADE_PROPRIETARIO").toDouble()) != 1)
        recusa(QStringLiteral("Atenção! Esse Pecuarista encontra-se inativado no Sistema. Verificar o Cadastro de "
                              "Entidades! "),
               -1, true);
    // 25. Provenance and signature.
    if (!ValidaProcedenciaAssinatura(t)) throw korva::Abort();
    // 26. Price table in force.
    if (parametroCompra("validar_cota_oc") == 2) {
        // Chooses the day that must fall within the table's period. For an order dated 1 June with
        // slaughter on 20 June and a table valid from 1 to 10 June, a parameter of 1 finds the
        // table and any other value does not.
        const Value filtro = parametroCompra("cota_abate_data_digitacao") == 1 ? campo("Data") : campo("Data Abate");
        auto c = db.query(
            "select /*PRG# 3362*/ p.id_preco_originacao from korva_pec.preco_originacao p"
            "  join korva_pec.preco_originacao_item i on i.id_preco_originacao = p.id_preco_originacao"
            " where p.codigo_empresa = :codigo_empresa and p.situacao = 'A' and nvl(p.encerrada, 0) = 0"
            "   and trunc(:data_filtro) between p.data_inicio and p.data_fim order by p.id_preco_originacao",
            {{"codigo_empresa", empresa}, {"data_filtro", filtro}});
        const bool tem = c.next();
        // Only a new order is refused for want of a table; an order already saved may be changed
        // after its table has expired.
        if (insere && !tem)
            recusa(QStringLiteral("Atenção! Não existe tabela de Preço vigente na data ") +
                       comoData(filtro).toString("dd/MM/yyyy") + QStringLiteral(". Por favor verifique!"),
                   -1, true);
        // A saved order keeps the table it was negotiated under, even if another one is in force
        // now; only a new order or one without a table takes the one found. When several are in
        // force, the lowest id wins.
        if (tem && (insere || vazio(campo("ID_PRECO_ORIGINACAO"))))
            t.FieldByName("ID_PRECO_ORIGINACAO").SetValue(c.value("id_preco_originacao"));
    }
    // 27. Receiving property differs from the negotiation's.
    if (!vazio(campo("ID_PROPRIEDADE_RURAL_RECEB")) &&
        campo("ID_PROPRIEDADE_RURAL_RECEB") == campo("ID_PROPRIEDADE_RURAL"))
        recusa(QStringLiteral("Atenção! A Propriedade Rural do Recebimento não pode ser igual a da Negociação. Por "
                              "favor verifique!"),
               -1, true);
    // 28. Daily purchase limit of a modified order.
    if (alcada && v_modifica && campo("ID_MODIFICA_OC").toDouble() > 0)
        db.execute(
            "Begin\n   korva_pec.pkg_alcada_compra_diaria.reprocessa_saldo_pela_oc(:codigo_empresa,\n"
            ":id_ordem_compra_gado);\nEnd;",
            {{"codigo_empresa", campo("Empresa")}, {"id_ordem_compra_gado", id}});
    // 29. Supply contract of the property.
    const int contrato = parametroCompra("utiliza_contrato_mp");
    // Rancher, property and slaughter date decide which contract applies, so the search is
    // repeated when one of them changes. Values 1 and 2 both link a contract; other values skip
    // this step.
    if ((contrato == 1 || contrato == 2) &&
        (insere || mudou("ID_PECUARISTA") || mudou("ID_PROPRIEDADE_RURAL") || mudou("Data Abate"))) {
        // Approved contracts only. Both ends of the period are included, since trunc removes the
        // time of day, and the lowest id wins when periods overlap. The selected columns bear the
        // names of the order's fields, which lets one loop copy them.
        auto c = db.query(
            "select /*PRG# 3362*/ c.id_contrato_mp, c.data_vigencia_inicial, c.data_vigencia_final,"
            " c.dias_media_indicadores from korva_pec.contrato_mp c"
            "  join korva_pec.contrato_mp_propriedades p on p.id_contrato_mp = c.id_contrato_mp"
            " where c.codigo_empresa = :codigo_empresa and c.situacao_aprovacao = 'A'"
            "   and p.id_propriedade_rural = :id_propriedade_rural"
            "   and trunc(:data_abate) between c.data_vigencia_inicial and c.data_vigencia_final"
            " order by c.id_contrato_mp",
            {{"codigo_empresa", campo("Empresa")},
             {"id_propriedade_rural", campo("ID_PROPRIEDADE_RURAL")},
             {"data_abate", campo("Data Abate")}});
        if (c.next())
            for (const char* f :
                 {"id_contrato_mp", "data_vigencia_inicial", "data_vigencia_final", "dias_media_indicadores"})
                t.FieldByName(f).SetValue(c.value(f));
    }
}

void SessaoOrdemCompra::verificaBloqueio(const Value& propriedade) {
    // Only the newest entry of the history counts, as the rows come by descending date. It refuses
    // when its type is B and its approval status is not A; a property without history, or whose
    // last entry has another type, passes.
    auto c = MainTable->Database().query(
        "select /*PRG# 3362*/ h.tipo, h.situacao_aprovacao, h.motivo from korva_pec.historico_bloqueio_propriedade h"
        " where h.id_propriedade_rural = :id order by h.data desc",
        {{"id", propriedade}});
    if (c.next() && c.value("tipo").toText() == "B" && c.value("situacao_aprovacao").toText() != "A")
        recusa(QStringLiteral("Atenção! Propriedade Rural Bloqueada!\rMotivo: ") + c.value("motivo").toQString(), -1,
               false, true);
}

// Runs before the order is deleted and removes its modification records. Items and terms go before
// MODIFICA_OC, and all three before the order, so no detail row is left pointing to a deleted one.
// An error in a statement leaves this handler as an exception and stops the delete.
void SessaoOrdemCompra::MainTableBeforeDelete() {
    const Params p{{"ID_ORDEM_COMPRA_GADO", campo("Número Ordem Compra")}};
    auto& db = MainTable->Database();
    db.execute(
        "DELETE /*PRG# 3356*/ FROM KORVA_PEC.MODIFICA_OC_ITEM WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO", p);
    db.execute(
        "DELETE /*PRG# 3356*/ FROM KORVA_PEC.MODIFICA_OC_PRAZO WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO", p);
    db.execute("DELETE /*PRG# 3356*/ FROM KORVA_PEC.MODIFICA_OC WHERE ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO", p);
}

// ---- guards and checks ----

bool SessaoOrdemCompra::VerificaSituacao(bool validar_recebimento) {
    // Asks the database, not the loaded row, so a status set meanwhile by another user is
    // respected. Returns true when the operation may go on; otherwise the warning has been shown
    // already and the caller just stops.
    auto c = MainTable->Database().query(
        "SELECT /*PRG# 3362*/ SITUACAO, NVL(ID_MODIFICA_OC, 0) ID_MODIFICA_OC FROM KORVA_PEC.ORDEM_COMPRA_GADO"
        " WHERE ID_ORDEM_COMPRA_GADO = :ID",
        {{"ID", campo("Número Ordem Compra")}});
    // An order not stored yet has no status that could lock it.
    if (!c.next()) return true;
    // An order under modification is open whatever its status, so this has to come before the
    // status tests.
    if (c.value("ID_MODIFICA_OC").toDouble() > 0) return true;
    const std::string s = c.value("SITUACAO").toText();
    // This permission lifts the locks of AP and RE but not those of CA and AC. Without a detail
    // window it counts as absent.
    const bool inclui = detalhe && detalhe->habilitaBotaoInclui();
    auto recusada = [](const char* texto) {
        korva::ui::warning(QString::fromUtf8(texto), QStringLiteral("Atenção"));
        return false;
    };
    if (s == "AP" && !inclui) return recusada("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Aprovada!");
    if (s == "CA") return recusada("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Cancelada!");
    if (s == "AC") return recusada("ATENÇÃO! Operação não permitida! Esta Ordem de Compra está Calculada!");
    // RE locks only for callers that ask for it: with validar_recebimento false a received order
    // passes. PE and FE match none of these tests and are always open.
    if (s == "RE" && validar_recebimento && !inclui)
        return recusada(
            "ATENÇÃO! Operação não permitida! Esta Ordem de Compra não pode ser alterada pois já foi recebida!");
    return true;
}

// One lot with a closing date is enough; a Null result means that no such lot was found.
bool SessaoOrdemCompra::VerificaExisteEscalaAbate() const {
    return !MainTable->Database()
                .queryValue(
                    "SELECT /*PRG# 3362*/ 1 EXISTE FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :ID"
                    " AND DATA_FECHAMENTO IS NOT NULL",
                    {{"ID", campo("Número Ordem Compra")}})
                .isNull();
}

// Stricter than a lot existing: a carcass of one of the order's lots must have been weighed and
// have LIBERADO_ENTRADA = 1.
bool SessaoOrdemCompra::VerificaExisteAbate() const {
    return !MainTable->Database()
                .queryValue(
                    "SELECT /*PRG# 3362*/ 1 EXISTE FROM KORVA_PEC.LOTE_ABATE L"
                    " JOIN KORVA_PEC.CARCACA_PESAGEM CP ON CP.ID_LOTE_ABATE = L.ID_LOTE_ABATE"
                    " WHERE L.ID_ORDEM_COMPRA_GADO = :ID AND CP.LIBERADO_ENTRADA = 1",
                    {{"ID", campo("Número Ordem Compra")}})
                .isNull();
}

// Shows its own warning, so the caller throws Abort directly instead of going through recusa,
// which would show a second message.
bool SessaoOrdemCompra::ValidaPropriedade(double id_propriedade, double id_proprietario) {
    const bool pertence = !MainTable->Database()
                               .queryValue(
                                   "select 1 from korva_pec.propriedade_rural where id_propriedade_rural = "
                                   ":id_propriedade and id_entidade = :id_proprietario",
                                   {{"id_propriedade", id_propriedade}, {"id_proprietario", id_proprietario}})
                               .isNull();
    if (!pertence)
        korva::ui::warning(QStringLiteral("ATENÇÃO! A proriedade rural informada não pertence a este produtor."));
    return pertence;
}

// Concerns TIPO_ABATE T with a rancher filled in; everything else passes without a query. The
// inner joins require a warehouse with terceiros = 2 that is tied to the rancher and has at least
// one address, so a warehouse without an address does not count.
bool SessaoOrdemCompra::validarOCTerceiro() const {
    if (campo("TIPO_ABATE").toText() != "T" || zeroOuVazio(campo("Código Pecuarista"))) return true;
    return !MainTable->Database()
                .queryValue(
                    "select 1 from korva_mat.v_almoxarifado a"
                    "  join korva_mat.endereco_almoxarifado e on e.codigo_almoxarifado = a.codigo_almoxarifado"
                    "  join korva_ven.entidade en on en.id_entidade = a.id_entidade_relacionada"
                    " where a.terceiros = 2 and en.codigo_entidade = :codigo",
                    {{"codigo", campo("Código Pecuarista")}})
                .isNull();
}

// Returns true when the order has no settlement. MainTableBeforePost reads it that way: receipts
// and invoices may follow a new rancher or property only while nothing has been settled. Cancelled
// settlements count too, as the query does not filter them.
bool SessaoOrdemCompra::ValidaSeExistenciaAcerto() const {
    try {
        return MainTable->Database()
            .queryValue("select 1 from korva_pec.acerto where id_ordem_compra_gado = :id",
                        {{"id", campo("Número Ordem Compra")}})
            .isNull();
    } catch (const std::exception&) {
        // A failed query answers false, here and in the two checks below.
        return false;
    }
}

// Binds the values from before the edit, because the receipts still carry those: a row means that
// at least one receipt names the former property and owner and would be left behind by the change.
bool SessaoOrdemCompra::ValidaNecessidadeAtualizaRecebimento() const {
    try {
        return !MainTable->Database()
                    .queryValue(
                        "select 1 from korva_pec.recebimento_gado where id_ordem_compra_gado = :id"
                        " and id_propriedade_rural = :propriedade and id_entidade_proprietario = :proprietario",
                        {{"id", campo("Número Ordem Compra")},
                         {"propriedade", antigo("ID_PROPRIEDADE_RURAL")},
                         {"proprietario", antigo("ID_ENTIDADE_PROPRIETARIO")}})
                    .isNull();
    } catch (const std::exception&) {
        return false;
    }
}

// Looks for an entry invoice of the order without comparing property or owner. The caller joins it
// to the receipt check with ||, so this query runs only when no receipt matched.
bool SessaoOrdemCompra::ValidaNecessidadeAtualizaNotaFiscal() const {
    try {
        return !MainTable->Database()
                    .queryValue("select 1 from korva_mat.nota_entrada where id_ordem_compra_gado = :id",
                                {{"id", campo("Número Ordem Compra")}})
                    .isNull();
    } catch (const std::exception&) {
        return false;
    }
}

// Shows its own warning, so the caller only has to abort. mudou looks at MainTable, not at the
// argument, so row has to be that same table for the change test to hold.
bool SessaoOrdemCompra::ValidaProcedenciaAssinatura(Dataset& row) {
    const Value destino = row.FieldByName("ID_DESTINO_ABATE").Value();
    const Value exige = korva::frame::BuscaValor("korva_pec.destino_abate", "exige_conferencia_assinatura",
                                                 "id_destino_abate", "", destino);
    const bool insere = row.State() == DatasetState::Insert;
    // Only a destination that demands the signature check is examined, and only when it is set or
    // changed; saving an order that already had it asks nothing.
    if (exige.isNull() || exige.toInt() != 1 || !(insere || mudou("ID_DESTINO_ABATE"))) return true;
    // Groups all receipts of the order into one row. The left join turns a receipt without a
    // signature into 0, and max takes the best value, so 0 and 1 give 1 and one accepted document
    // is enough.
    auto c = row.Database().query(
        "select r.id_ordem_compra_gado, max(nvl(a.documentacao_aceita, 0)) documentacao_aceita"
        "  from korva_pec.recebimento_gado r"
        "  left join korva_pec.recebimento_gado_assinatura a on a.id_recebimento_gado = r.id_recebimento_gado"
        " where r.id_ordem_compra_gado = :id group by r.id_ordem_compra_gado",
        {{"id", row.FieldByName("Número Ordem Compra").Value()}});
    // An order without receipts yields no row and passes, which lets the destination be filled in
    // before the cattle arrive.
    if (c.next() && c.value("documentacao_aceita").toInt() == 0) {
        korva::ui::warning(QStringLiteral("Atenção! Não é permitido informar a Procedência ") +
                           row.FieldByName("SIGLA").Value().toQString() + QStringLiteral(" pois a Ordem de Compra ") +
                           row.FieldByName("Número Ordem Compra").Value().toQString() +
                           QStringLiteral(" possui Recebimento sem Conferência de Assinatura ou com a Documentação "
                                          "Recusada."));
        return false;
    }
    return true;
}

}  // namespace korva::purchase
