/*
 * Decides whether a payment modality row may be saved, filling in or clearing the columns that
 * depend on its bank and form. The favoured-party and PIX checks run first, then the amount limits
 * and bank rules; the first refusal ends the run and is returned for the caller to show. The rules
 * reach the row only through LinhaModalidade, so what one step defines is what the later ones
 * read. The remaining functions give a new row its defaults and work out the title's free value
 * and portfolio value.
 */
#include "modalities/RegrasModalidade.h"

#include <algorithm>
#include <initializer_list>

#include "modalities/CodigosModalidade.h"
#include "shared/RotinasTexto.h"

namespace korva::payables {

using korva::db::Value;

QString LinhaModalidade::texto(const QString& coluna) const {
    const Value v = valor(coluna);
    return v.isNull() ? QString() : v.toQString();
}

// Bank codes kept as text still compare as numbers this way. Null and unreadable text give 0,
// which matches none of the bank branches below.
double LinhaModalidade::numero(const QString& coluna) const {
    const Value v = valor(coluna);
    if (v.isNull()) return 0;
    if (v.isNumber()) return v.toDouble();
    return korva::db::textToNumber(v.toText()).value_or(0);
}

korva::Money LinhaModalidade::dinheiro(const QString& coluna) const { return korva::Money::fromDouble(numero(coluna)); }

namespace {

const QString C_MODALIDADE = QStringLiteral("MODALIDADE_PAGAMENTO");
const QString C_BANCO_MOD = QStringLiteral("CODIGO_BANCO_MODALIDADE");
const QString C_BANCO_FORN = QStringLiteral("CODIGO_BANCO_FORNECEDOR");

Recusa aviso(const QString& t, const QString& foco = {}) { return {Recusa::Icone::Aviso, t, {}, foco}; }
Recusa erro(const QString& t) { return {Recusa::Icone::Erro, t}; }

// A code compared as a number (the list of the favoured-party check).
bool numeroEm(const QString& codigo, std::initializer_list<int> lista) {
    // Conversion drops leading zeros, so "05" meets 5 in a list. A blank or non-numeric code
    // belongs to no list.
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok) return false;
    for (int x : lista)
        if (x == n) return true;
    return false;
}

// Amounts are compared as whole cents, so a fraction of a cent left by the conversion from double
// does not decide a refusal.
std::int64_t centavos(korva::Money m) { return ArredondaValor(m, 2).cents(); }

// Only forms "45" (transfer by key) and "47" (QR code) are checked; other codes pass untouched.
// The format checks on the key apply to both banks that call this, the required fields differ by
// bank.
std::optional<Recusa> checaPix(LinhaModalidade& l, int banco) {
    const QString codigo = l.texto(C_MODALIDADE);
    if (codigo == QLatin1String("45")) {
        const QString tipo = l.texto(QStringLiteral("TIPO_CHAVE"));
        const QString chave = l.texto(QStringLiteral("CHAVE_PIX"));
        if (!tipo.isEmpty() && chave.isEmpty())
            return aviso(QStringLiteral("O tipo de chave está marcado, necessário informar a chave pix."));
        // A type with no key was refused just above, so from here on a marked type has some text
        // to examine.
        if (tipo == QLatin1String("02") && !chave.contains(u'@'))
            return erro(QStringLiteral("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."));
        // Only the length is examined, after trimming: 11 for a CPF or 14 for a CNPJ. A CNPJ typed
        // with its punctuation has 18 characters and is refused.
        if (tipo == QLatin1String("03") && chave.trimmed().size() != 14 && chave.trimmed().size() != 11)
            return erro(QStringLiteral("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."));
        // Widened before the required-field test, which reads TIPO_CONTA again for bank 237. The
        // new value stays in the row even if that test refuses.
        l.define(QStringLiteral("TIPO_CONTA"), AlargaTipoContaPix(l.texto(QStringLiteral("TIPO_CONTA"))));
        if (banco == 237 && (l.vazio(QStringLiteral("TIPO_CHAVE")) || l.vazio(QStringLiteral("CHAVE_PIX")) ||
                             l.vazio(QStringLiteral("TIPO_CONTA")) || l.vazio(QStringLiteral("FINALIDADE_DOC"))))
            return aviso(
                QStringLiteral("Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são "
                               "obrigatórios para a modalidade 45.\r\nFavor Verificar!"));
        // Bank 341 asks for the same fields as 237 except the account type.
        if (banco == 341 && (l.vazio(QStringLiteral("TIPO_CHAVE")) || l.vazio(QStringLiteral("CHAVE_PIX")) ||
                             l.vazio(QStringLiteral("FINALIDADE_DOC"))))
            return aviso(
                QStringLiteral("Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios "
                               "para a modalidade 45.\r\nFavor Verificar!"));
    } else if (codigo == QLatin1String("47")) {
        // The QR code takes the place of key and key type among the required fields; again only
        // bank 237 insists on the account type.
        l.define(QStringLiteral("TIPO_CONTA"), AlargaTipoContaPix(l.texto(QStringLiteral("TIPO_CONTA"))));
        if (banco == 237 && (l.vazio(QStringLiteral("PIX_QRCODE")) || l.vazio(QStringLiteral("TIPO_CONTA")) ||
                             l.vazio(QStringLiteral("FINALIDADE_DOC"))))
            return aviso(
                QStringLiteral("Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios "
                               "para a modalidade 47.\r\nFavor Verificar!"));
        if (banco == 341 && (l.vazio(QStringLiteral("PIX_QRCODE")) || l.vazio(QStringLiteral("FINALIDADE_DOC"))))
            return aviso(
                QStringLiteral("Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a "
                               "modalidade 47.\r\nFavor Verificar!"));
    }
    return std::nullopt;
}

// Step one: the favoured-party and PIX checks of the row's bank.
std::optional<Recusa> checaFavorecidoPorBanco(LinhaModalidade& l, bool validar) {
    // A null bank becomes 0 and falls to the default branch, so it passes here; RegrasValorBanco
    // is what refuses it.
    const int banco = static_cast<int>(l.numero(C_BANCO_MOD));
    const QString codigo = l.texto(C_MODALIDADE);
    bool favorecido = false;
    switch (banco) {
        case 237:
        case 341:
            if (auto r = checaPix(l, banco)) return r;
            // Bank 237 checks the favoured party for every form, while 341 exempts the listed
            // ones: code "16" passes without a document at 341 but not at 237, when the setting is
            // on and a name is filled.
            favorecido = banco == 237 || !numeroEm(codigo, {16, 17, 18, 19, 22, 25, 27, 28});
            break;
        case 399:
            // This bank decides by the document purpose rather than by the payment form.
            favorecido = l.numero(QStringLiteral("FINALIDADE_DOC")) != 22;
            break;
        case 1:
            // The lists name exemptions, so a code that is new, blank or not a number does get the
            // favoured-party check.
            favorecido = !numeroEm(codigo, {11, 16, 17, 18, 21, 22, 23, 24});
            break;
        case 275:
            favorecido = !numeroEm(codigo, {16, 17, 18, 22, 23, 24, 25, 26, 27});
            break;
        case 409:
            favorecido = !numeroEm(codigo, {5, 6, 7});
            break;
        default:
            break;
    }
    if (favorecido) return ValidaFavorecido(l, validar);
    return std::nullopt;
}

// A date column counts as empty when null or when it holds the zero date.
bool dataVazia(const LinhaModalidade& l, const QString& coluna) {
    const Value v = l.valor(coluna);
    return v.isNull() || (v.isNumber() && v.toDouble() == 0) ||
           (v.type() == korva::db::ValueType::Text && l.vazio(coluna));
}

// Applies to form "11" alone. The barcode, due date and payment date are tested in that order, and
// only the first one missing is reported.
std::optional<Recusa> exigeBoletoTributo(const LinhaModalidade& l) {
    if (l.texto(C_MODALIDADE) != QLatin1String("11")) return std::nullopt;
    if (l.vazio(QStringLiteral("CODIGO_BARRA_BOLETO")))
        return erro(QStringLiteral("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."));
    if (dataVazia(l, QStringLiteral("DATA_VENCIMENTO_BOLETO")))
        return erro(QStringLiteral("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."));
    if (dataVazia(l, QStringLiteral("DATA_PAGAMENTO_BOLETO")))
        return erro(QStringLiteral("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."));
    return std::nullopt;
}

}  // namespace

std::optional<Recusa> ValidaFavorecido(const LinhaModalidade& l, bool validarCnpjCpf) {
    if (!validarCnpjCpf) return std::nullopt;
    // With both name and document blank there is nothing to check. A name alone goes on and is
    // refused for its empty document.
    if (l.vazio(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")) && l.vazio(QStringLiteral("CNPJ_CPF_FAVORECIDO")))
        return std::nullopt;
    const QString doc = l.texto(QStringLiteral("CNPJ_CPF_FAVORECIDO")).trimmed();
    // Any person type other than "J", including null, is checked as a CPF.
    if (l.texto(QStringLiteral("TIPO_PESSOA_FAVORECIDO")) == QLatin1String("J")) {
        if (doc.isEmpty() || !CnpjValido(doc)) return erro(QStringLiteral("CNPJ do Favorecido inválido !"));
    } else if (doc.isEmpty() || !CpfValido(doc)) {
        return erro(QStringLiteral("CPF do Favorecido inválido !"));
    }
    return std::nullopt;
}

std::optional<Recusa> RegrasAntesGravar(LinhaModalidade& l, const ContextoGravacao& c) {
    if (auto r = RegrasFavorecidoPix(l, c.validarCnpjCpf)) return r;
    return RegrasValorBanco(l, c);
}

std::optional<Recusa> RegrasFavorecidoPix(LinhaModalidade& l, bool validarCnpjCpf) {
    return checaFavorecidoPorBanco(l, validarCnpjCpf);
}

std::optional<Recusa> RegrasValorBanco(LinhaModalidade& l, const ContextoGravacao& c) {
    // Amount limit, in cents: a changed row replaces its old value.
    korva::Money total = c.valorTotal - c.valorModalidadeBaixada;
    const korva::Money valor = l.dinheiro(QStringLiteral("VALOR"));
    // For an insertion with rows adding up to 700, 100 of it in valorModalidadeBaixada, and a new
    // VALOR of 300, the total is 600 + 300 = 900. Changing a row from 200 to 300 gives 600 - 200 +
    // 300 = 700, since the old 200 is already in the sum.
    total = c.insercao ? total + valor : total - c.valorAntigo + valor;
    // Reaching the net value exactly is allowed; only going over it is refused.
    if (centavos(total) > centavos(c.valorLiquido))
        return aviso(QStringLiteral("O valor a pagar não pode ser maior que o valor do título!"),
                     QStringLiteral("DBEdit1"));

    const int bancoForn = static_cast<int>(l.numero(C_BANCO_FORN));
    const std::int64_t documento = centavos(l.dinheiro(QStringLiteral("VALOR_DOCUMENTO")));
    // The slip's amount has to equal one of the title's three values: 150.00 passes on a title of
    // 200.00 with 150.00 open. A zero or missing amount is not compared, nor is a supplier at bank
    // 33.
    if (bancoForn != 33 && documento > 0 && documento != centavos(c.valorTitulo) &&
        documento != centavos(c.valorAberto) && documento != centavos(c.valorAtualizado))
        return aviso(QStringLiteral("Atenção! O valor aberto do título é diferente do valor contido na linha "
                                    "digitável do Boleto. Verifique!"),
                     QStringLiteral("DBComboBox1"));

    const QString codigo = l.texto(C_MODALIDADE);
    if (bancoForn == 237 && codigo == QLatin1String("31")) {
        const QString conta = l.texto(QStringLiteral("CONTA_CORRENTE_FORNECEDOR"));
        // The check digits below are computed from this text, so separators are refused before
        // either digit column is written.
        if (conta.contains(u'.') || conta.contains(u'-'))
            return aviso(QStringLiteral("Atenção! A Conta Corrente informada(%1) possui caracteres especiais. "
                                        "Verifique o cadastro de Entidades!")
                             .arg(conta));
        l.define(QStringLiteral("DIGITO_AGENCIA_FORNECEDOR"),
                 korva::frame::DigitoModulo11(l.texto(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR"))));
        l.define(QStringLiteral("DIGITO_CONTA_FORNECEDOR"), korva::frame::DigitoModulo11(conta));
    }

    // Tested after the amounts, so a row with no bank that also exceeds the title gets the amount
    // message first.
    if (l.nulo(C_BANCO_MOD)) return erro(QStringLiteral("É necessário informar o Banco! "));
    const int banco = static_cast<int>(l.numero(C_BANCO_MOD));

    if (banco == 399) {
        // The first group requires the supplier's account to be at 399 and the second requires it
        // not to be: "01" with supplier bank 341 is refused, and so is "31" with 399.
        if (CodigoEm(codigo, {"01", "02", "05", "07", "34", "30"}) && bancoForn != banco)
            return aviso(
                QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do "
                               "mesmo banco"));
        if (CodigoEm(codigo, {"03", "31"}) && bancoForn == banco)
            return aviso(
                QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas de "
                               "bancos diferentes"));
    }
    if (banco == 409 && CodigoEm(codigo, {"02", "03", "04"}) && bancoForn != 409)
        return aviso(
            QStringLiteral("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco "
                           "409-Unibanco!."));

    // At bank 33 only these three forms carry a barcode, so one left over from a previous form is
    // removed before saving.
    if (banco == 33 && !CodigoEm(codigo, {"11", "30", "31"})) l.define(QStringLiteral("CODIGO_BARRA_BOLETO"), Value());

    if (banco == 237 && c.leiauteCnab240) {
        // The slip bank is filled only when null, and before the slip check, so it remains in the
        // row even if that check refuses.
        if (l.nulo(QStringLiteral("CODIGO_BANCO"))) l.define(QStringLiteral("CODIGO_BANCO"), l.valor(C_BANCO_MOD));
        if (auto r = exigeBoletoTributo(l)) return r;
    }
    if (banco == 756) {
        // The favoured party is checked here because the switch in checaFavorecidoPorBanco has no
        // case for 756.
        if (auto r = ValidaFavorecido(l, c.validarCnpjCpf)) return r;
        if (l.nulo(QStringLiteral("CODIGO_BANCO"))) l.define(QStringLiteral("CODIGO_BANCO"), l.valor(C_BANCO_MOD));
        if (auto r = exigeBoletoTributo(l)) return r;
        // These tax columns belong to form "16"; for other forms they are emptied so that no
        // earlier choice is saved with the row.
        if (codigo != QLatin1String("16"))
            for (const char* col : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS",
                                    "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
                l.define(QLatin1String(col), Value());
    }
    return std::nullopt;
}

void AplicaDefaultsNovaLinha(LinhaModalidade& l, const DefaultsNovaLinha& d) {
    l.define(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), Value(d.id));
    l.define(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), Value(d.sequencialTitulo));
    // Form codes are text and compared as text, so the leading zero matters: 1 would not match
    // "01".
    l.define(C_MODALIDADE, Value("01"));
    l.define(QStringLiteral("DESCRICAO_MODALIDADE"), Value("Crédito Conta Corrente"));
    l.define(QStringLiteral("VALOR_RECEITA_BRUTA_ACUMULADA"), Value(std::int64_t{0}));
    l.define(QStringLiteral("PAGAMENTO_FGTS"), Value(std::int64_t{0}));
    l.define(QStringLiteral("VALOR_OUTRAS_ENTIDADES"), Value(std::int64_t{0}));
    l.define(QStringLiteral("CODIGO_INDICE"), Value(std::int64_t{1}));
    // Proposes what is left to place: with 1000 updated, 700 in rows and 100 of that in
    // valorModalidadeBaixada, the new row starts at 1000 - 600 = 400.
    l.define(QStringLiteral("VALOR"), Value(d.valorAtualizado - (d.valorTotal - d.valorModalidadeBaixada)));
    l.define(QStringLiteral("TIPO_CONTA"), Value(d.tipoContaFornecedor == QLatin1String("2") ? "2" : "1"));
}

korva::Money ValorDisponivel(korva::Money atualizado, korva::Money pagoSemModalidade, korva::Money lancado,
                             korva::Money rejeitado) {
    // Rejected amounts become free again. With 1000 updated, 200 paid without a modality, 500
    // placed and 100 rejected, the result is 800 - 400 = 400. It goes negative when more is placed
    // than the title allows.
    return (atualizado - pagoSemModalidade) - (lancado - rejeitado);
}

// With 1000 updated and 200 paid without a modality, a title with no rows stores 800 and raises
// the flag. If it has rows and 300 is still free, it stores 300 without the flag. A settled title,
// or one with rows and nothing open, stores nothing. Stored values never go below zero.
std::optional<CarteiraTitulo> CarteiraAposAbrir(bool baixado, bool temLinhas, korva::Money atualizado,
                                                korva::Money pagoSemModalidade, korva::Money disponivel) {
    if (baixado) return std::nullopt;
    const korva::Money aberto = atualizado - pagoSemModalidade;
    if (!temLinhas) return CarteiraTitulo{std::max(aberto, korva::Money()), true};
    if (aberto > korva::Money()) return CarteiraTitulo{std::max(disponivel, korva::Money()), false};
    return std::nullopt;
}

}  // namespace korva::payables
