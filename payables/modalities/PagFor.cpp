/*
 * Small rules that fill in a default when a field is left, plus the selector's code table. The
 * handlers go through definePara, which writes the column and reports true only when its condition
 * holds.
 */
#include "modalities/PagFor.h"

namespace korva::payables {

using korva::db::Value;

// The codes follow the selector's order, not numeric order: index 6 is "31" and 7 is "30". An
// index of -1, no selection, gives an empty text.
QString CodigoPagFor(int indice) {
    static const char* const codigos[] = {"01", "02", "03", "05", "07", "08", "31", "30"};
    if (indice < 0 || indice >= 8) return {};
    return QLatin1String(codigos[indice]);
}

namespace {

bool definePara(LinhaModalidade& l, const char* coluna, bool condicao, const Value& v) {
    if (!condicao) return false;
    l.define(QLatin1String(coluna), v);
    return true;
}

}  // namespace

bool SaidaTitularidadeDoc(LinhaModalidade& l) {
    return definePara(l, "FINALIDADE_DOC", l.nulo(QStringLiteral("FINALIDADE_DOC")), Value(1));
}

bool SaidaFinalidadeDoc(LinhaModalidade& l) {
    const QString t = l.texto(QStringLiteral("TIPO_CONTA"));
    return definePara(l, "TIPO_CONTA", l.nulo(QStringLiteral("TIPO_CONTA")) || t == u"1" || t == u"2", Value("01"));
}

bool SaidaHoraSaldoDoc(LinhaModalidade& l) {
    const QString t = l.texto(QStringLiteral("CAMPO_LIVRE"));
    return definePara(l, "CAMPO_LIVRE", t != u"C" && t != u"D", Value("C"));
}

bool SaidaTipoContaDDA(LinhaModalidade& l) {
    return definePara(l, "TIPO_DOCUMENTO", l.nulo(QStringLiteral("TIPO_DOCUMENTO")), Value("01"));
}

bool SaidaNomeFavorecido(LinhaModalidade& l) {
    // Unlike the Null-based defaults, this one overwrites a type already stored whenever the name
    // is filled.
    return definePara(l, "TIPO_PESSOA_FAVORECIDO", !l.vazio(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), Value("F"));
}

bool SaidaDocumentoHSBC(LinhaModalidade& l) {
    return definePara(l, "FINALIDADE_DOC", l.nulo(QStringLiteral("FINALIDADE_DOC")), Value(20));
}

bool PainelDetalheDDA(const LinhaModalidade& l) {
    // A Null bank hides the panel, so it must be tested before the number.
    return !l.nulo(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) &&
           l.numero(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) != 237;
}

}  // namespace korva::payables
