/*
 * Decides, from values handed in by the caller, whether a rescheduling, a forecast closing or a
 * move in the schedule may go ahead, and sets up the queries behind those windows. The refusal
 * functions test in a fixed order and give back the first text that applies, without showing it.
 * AplicaCriterios writes search criteria into a dataset's parameters, using ValorData so that an
 * invalid date arrives as Null.
 */
#include "purchase/RegrasEscala.h"

#include "db/Dataset.h"

namespace korva::purchase {

korva::db::Value ValorData(const QDate& d) {
    return d.isValid() ? korva::db::Value(korva::db::DateTime::fromParts(d.year(), d.month(), d.day()))
                       : korva::db::Value();
}

korva::db::Dataset* NovaConsultaEscala(QObject* dono, const char* nome, const std::string& sql) {
    // The query comes back closed and without parameter values: the caller sets them and then
    // opens it.
    auto* q = new korva::db::Dataset(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName("Data_Base");
    q->SQL().setText(sql);
    return q;
}

std::optional<QString> RecusaDatasReprogramacao(const QDate& abate, const QDate& embarque, const QDate& hoje) {
    if (!abate.isValid()) return QStringLiteral("É obrigatório informar a Nova Data de Abate!");
    // Today itself passes: with hoje on 10 March, 10 March is accepted and 9 March refused.
    // Validity is tested first because an invalid QDate sorts below valid ones and would get this
    // text instead.
    if (abate < hoje) return QStringLiteral("A Nova Data de Abate não pode ser menor que HOJE!");
    if (!embarque.isValid()) return QStringLiteral("É obrigatório informar a Data Embarque!");
    if (embarque < hoje) return QStringLiteral("A Data Embarque não pode ser menor que HOJE!");
    return std::nullopt;
}

std::optional<QString> RecusaOrdemReprogramacao(const OrdemReprogramada& o) {
    if (o.abateIniciado) return QStringLiteral("Operação não permitida! O Abate da Ordem de Compra já foi iniciado!");
    if (o.aceiteNegociacaoFutura && o.mercadoFuturo && o.situacaoMercadoFuturo == QLatin1String("A"))
        return QStringLiteral("Operação não permitida! A Negociação Mercado Futuro já foi aceita pelo produtor!");
    return std::nullopt;
}

std::optional<QString> RecusaFechamentoPrevisao(const QStringList& situacoes) {
    // Needed before the loop, which would let an empty list through as if every order were closed.
    if (situacoes.isEmpty()) return QStringLiteral("Não possui ordem de compra para esta data informada!");
    static const QStringList aceitas{"AP", "FE", "RE", "CA"};
    for (const auto& s : situacoes)
        if (!aceitas.contains(s))
            return QStringLiteral(
                "É Necessário que todas as Ordens de Compra estejam fechadas, aprovadas ou recebidas! ");
    return std::nullopt;
}

std::optional<QString> RecusaReaberturaPrevisao(bool existeOrdem, bool loteFechado) {
    if (loteFechado)
        return QStringLiteral("Não é permitido reabrir a previsão de abate, pois a escala já está fechada! ");
    if (!existeOrdem) return QStringLiteral("Não possui ordem de compra para esta data informada!");
    return std::nullopt;
}

void AplicaCriterios(korva::db::Dataset& q, const CriteriosPesquisa& c) {
    q.ParamByName("EMPRESA").SetValue(static_cast<long long>(c.empresa));
    q.ParamByName("ID_LINHA_PRODUCAO").SetValue(static_cast<long long>(c.linha));
    q.ParamByName("ASSESSOR").SetValue(c.assessor);
    q.ParamByName("PROPRIETARIO").SetValue(c.pecuarista);
    q.ParamByName("PROPRIETARIO_NOTA").SetValue(c.pecuarista != 0 && c.pecuaristaNota ? 1 : 0);
    q.ParamByName("ID_ESPECIE_GADO").SetValue(static_cast<long long>(c.especie));
    q.ParamByName("ID_ORDEM_COMPRA_GADO").SetValue(static_cast<long long>(c.ordem));
    // One valid limit alone is not used: both then fall back to the server's day.
    const bool datas = c.inicio.isValid() && c.fim.isValid();
    q.ParamByName("DATA_INICIO").SetValue(ValorData(datas ? c.inicio : c.hojeServidor));
    q.ParamByName("DATA_FIM").SetValue(ValorData(datas ? c.fim : c.hojeServidor));
    const char* tipos[] = {"ORDEM_COMPRA", "ABATE", "FECHAMENTO", "EMISSAO"};
    // At most one flag is 1: tipoData 2 sets FECHAMENTO alone, and -1 leaves all four at 0.
    for (int i = 0; i < 4; ++i) q.ParamByName(tipos[i]).SetValue(c.tipoData == i ? 1 : 0);
    const char* situacoes[] = {"PE", "FE", "RE", "AC", "AP", "CA"};
    for (int i = 0; i < 6; ++i)
        q.ParamByName("SITUACAO" + std::to_string(i + 1)).SetValue(c.situacoes[i] ? situacoes[i] : "");
}

bool MovimentaEscalaPermitido(bool listaVazia, int fechamentoEscalaAbate, qint64 abatidos) {
    if (listaVazia) return false;
    // Weighed carcasses block the move only under a parameter of 1: (1, 5) refuses, while (1, 0)
    // and (0, 5) allow.
    return fechamentoEscalaAbate != 1 || abatidos == 0;
}

}  // namespace korva::purchase
