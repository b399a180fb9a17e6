/*
 * Fills a slip form with the texts, bar code and bank pictures of one title, for four layouts that
 * share one filler and differ by the variant passed to it. CriarBoletoPreenchido chooses the
 * layout from the bank code and the registration flag; the Prepare functions serve callers that
 * already hold a form. The filler checks the own number, gathers texts, instructions and the bar
 * code into its members, then writes the form's parts from them, finding items by a base name plus
 * the part's suffix. Logos come from a table shared by the whole process, so they must be
 * registered before a form is filled.
 */
#include "bankslips/bsPreencherBoleto.h"

#include <QHash>
#include <QLocale>

#include "bankslips/bsDesenhoBoleto.h"
#include "bankslips/bsRegistro.h"

namespace korva::bankslips {

namespace {

// Built on first use and returned by reference, so the setter and the getter below work on the
// same table.
QHash<QString, QImage>& logos() {
    static QHash<QString, QImage> l;
    return l;
}

}  // namespace

void DefinirLogoBanco(const QString& codigoBanco, const QImage& logo) {
    // Setter and getter pass the code through the same formatting, so both arrive at the same key.
    // A null image removes the entry, and a second logo for a bank replaces the first.
    const QString c = CodigoBancoFormatado(codigoBanco);
    if (logo.isNull())
        logos().remove(c);
    else
        logos().insert(c, logo);
}

QImage LogoBanco(const QString& codigoBanco) { return logos().value(CodigoBancoFormatado(codigoBanco)); }

namespace {

using V = TbsVarianteBoleto;
using P = TbsParteBoleto;

const QString kMascaraCPF = QStringLiteral("!000\\.000\\.000\\-00;0; ");
const QString kMascaraCNPJ = QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; ");
const QString kMascaraCEP = QStringLiteral("00000-000;0; ");

// An invalid date gives an empty string, so a date that was not set leaves its box blank.
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString moeda(Money m) { return QString::fromStdString(m.format(2, true)); }
// Zero and negative amounts give an empty text, which keeps the discount, surcharge and amount
// charged boxes blank until there is a value.
QString moedaSePositivo(Money m) { return m > Money() ? moeda(m) : QString(); }

// "CPF: 123.456.789-01", "CNPJ: 12.345.678/0001-95", or the number as typed.
QString documento(const TbsPessoa& p) {
    switch (p.TipoInscricao) {
        case tiPessoaFisica:
            return QStringLiteral("CPF: ") + FormatarComMascara(kMascaraCPF, p.NumeroCPFCGC);
        case tiPessoaJuridica:
            return QStringLiteral("CNPJ: ") + FormatarComMascara(kMascaraCNPJ, p.NumeroCPFCGC);
        case tiOutro:
            break;
    }
    return p.NumeroCPFCGC;
}

// Refuses a slip whose own number is empty, not numeric or zero. "000" parses to 0 and gets the
// first message; "12-A" or blanks alone get the second. The double serves only to test for zero,
// so digits lost from a long number do not matter.
void conferirNossoNumero(const QString& nn) {
    const QString erro = QStringLiteral("Nosso Número em branco ou Inválido (%1)!").arg(nn);
    if (nn.isEmpty()) throw EbsErro(erro);
    bool ok = false;
    // The default locale is tried first and the C locale second, so a number written with either
    // one's separators is accepted.
    double v = QLocale().toDouble(nn.trimmed(), &ok);
    if (!ok) v = QLocale::c().toDouble(nn.trimmed(), &ok);
    if (!ok) throw EbsErro(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(nn));
    if (v == 0) throw EbsErro(erro);
}

// Logo rule of the general form: the logo put back for a bank and whether
// its picture takes the place of the name label.
struct LogoGeral {
    const char* banco;
    const char* logo;  // "" = the part's general picture
    // Takes effect only when a picture was really placed; otherwise the name stays.
    bool esvaziaNome;
};
// Banks 399 and 356 keep their name beside the picture. A bank missing from this table gets no
// logo on the general form, and has its name label's font size set instead.
constexpr LogoGeral kLogosGeral[] = {
    {"033", "Santander", true}, {"246", "ABC", true},        {"212", "Original", true}, {"399", "", false},
    {"356", "Real", false},     {"748", "Sicredi", true},    {"341", "Itau", true},     {"653", "Voiter", true},
    {"756", "Sicoob", true},    {"707", "Daycoval", true},   {"224", "Fibra", true},    {"643", "Pine", true},
    {"329", "QI", true},        {"604", "Industrial", true}, {"457", "UY3", true},      {"094", "Finaxis", true},
};

// These names must match the bands of the form design, since executar and nomeELogo look the bands
// up by them.
QString nomeBanda(P p) {
    switch (p) {
        case P::Entrega:
            return QStringLiteral("QRBandComprovanteEntrega");
        case P::Recibo:
            return QStringLiteral("QRSubDetail1");
        case P::Ficha:
            return QStringLiteral("QRFichaRegistro");
        case P::Compensacao:
            return QStringLiteral("bandDetalhe");
    }
    return QString();
}

// Fills one form from one title and is meant for a single run: executar appends to the instruction
// list, so a second call on the same object would print the instructions twice. The title and the
// form are held by reference and must outlive it.
class Preenchedor {
public:
    Preenchedor(TbsTitulo& t, TbsFormularioBoleto& f, V v)
        : t_(t),
          f_(f),
          v_(v),
          banco_(t.Cedente.ContaBancaria->Banco.Codigo()),
          corresp_(t.Cedente.ContaBancaria->BancoCorrespondente) {
        // True only for an unregistered title of bank 399 on the unregistered form. It makes
        // textos() start from the title's raw values and leaves the processing date, document kind
        // and acceptance boxes blank.
        semRegistro399_ = v == V::SemRegistro && banco_ == QLatin1String("399") && t.CobrancaRegistrada == 0;
    }

    void executar() {
        // Runs before anything is written, so a rejected number raises its error with the form
        // untouched.
        conferirNossoNumero(t_.NossoNumero);
        textos();
        instrucoes();
        nome_ = t_.Cedente.ContaBancaria->Banco.Nome();
        // The two title formats differ in spacing: the unregistered form gives "Cobrança - 12 -
        // BANK - Sacado: NAME", the others start with a space and put two spaces between the
        // number and the bank.
        f_.Titulo = v_ == V::SemRegistro ? QStringLiteral("Cobrança - ") + t_.NumeroDocumento + QStringLiteral(" - ") +
                                               nome_ + QStringLiteral(" - Sacado: ") + t_.Sacado.Nome
                                         : QStringLiteral(" Cobrança - ") + t_.NumeroDocumento + QStringLiteral("  ") +
                                               nome_ + QStringLiteral(" - Sacado: ") + t_.Sacado.Nome;
        // The bar code once, before any part: the receipt's typeable line, the
        // compensation slip and bank 021's key on every part all show it.
        const TbsCobCodBar cb = t_.CodigoBarra();
        linha_ = cb.LinhaDigitavel();
        barras_ = TbsCobCodBar::GerarBarras(cb.Codigo);

        const bool entrega = t_.ImprimeComprovanteEntrega == aSim;
        const bool ficha = t_.ImprimeFichaRegistro == tSim;
        // Both bands are set either way, so a form filled earlier for another title gets them
        // switched on or off again. A disabled part is not filled; the receipt and the
        // compensation slip have no switch.
        f_.Banda(nomeBanda(P::Entrega)).Habilitada = entrega;
        f_.Banda(nomeBanda(P::Ficha)).Habilitada = ficha;
        if (entrega) parte(P::Entrega);
        parte(P::Recibo);
        if (ficha) parte(P::Ficha);
        parte(P::Compensacao);
        texto(QStringLiteral("txtLinhaDigitavel3"), linha_);
        f_.Item(QStringLiteral("imgCodigoBarras3")).Barras = barras_;
    }

private:
    bool banco(const char* c) const { return banco_ == QLatin1String(c); }
    bool corresp(const char* c) const { return corresp_ == QLatin1String(c); }
    void texto(const QString& nome, const QString& valor) { f_.Item(nome).Texto = valor; }

    // Step 2 and 3: the agency/code, own number, portfolio, kind and bank-use texts.
    void textos() {
        if (!semRegistro399_) {
            tx_ = t_.TextosBoleto();
            return;
        }
        // The raw values stand when no class is found for the bank or its class does not publish
        // FormatarBoleto. Otherwise the same fields are handed to that method.
        tx_.AgenciaCodigoCedente = t_.Cedente.CodigoCedente;
        tx_.NossoNumero = t_.NossoNumero;
        tx_.Carteira = t_.Carteira;
        const TbsBancoClasse* classe = ProcurarClasseBanco(QStringLiteral("TbsBanco") + CodigoBancoFormatado(banco_));
        if (classe && classe->Publica(TbsMetodo::FormatarBoleto))
            classe->FormatarBoleto(t_, tx_.AgenciaCodigoCedente, tx_.NossoNumero, tx_.Carteira, tx_.EspecieDocumento,
                                   tx_.UsoBanco);
    }

    // Step 4: the instruction list.
    void instrucoes() {
        // On the general form, bank 329 has the title's own instructions first and the generated
        // sentences after them. The test further down is the exact opposite of this one, so the
        // instructions are added once in either case.
        if (v_ == V::Geral && banco("329")) l_ << t_.Instrucoes;
        if (t_.GeraObsevacaoPadraoVariaveis == 1) {
            const auto rs = [](Money m) { return QStringLiteral("R$ ") + moeda(m); };
            if (t_.DataProtesto.isValid()) l_ << QStringLiteral("Protestar em ") + data(t_.DataProtesto);
            // Without a date of its own the rebate falls back to the due date, while the discount
            // and interest sentences below simply drop their date phrase.
            if (!t_.ValorAbatimento.isZero())
                l_ << QStringLiteral("Conceder abatimento de ") + rs(t_.ValorAbatimento) +
                          QStringLiteral(" para pagamento até ") +
                          data(t_.DataAbatimento.isValid() ? t_.DataAbatimento : t_.DataVencimento);
            if (!t_.ValorDesconto.isZero())
                l_ << QStringLiteral("Conceder desconto de ") + rs(t_.ValorDesconto) +
                          (t_.DataDesconto.isValid() ? QStringLiteral(" para pagamento até ") + data(t_.DataDesconto)
                                                     : QString());
            if (!t_.ValorMoraJuros.isZero())
                l_ << QStringLiteral("Cobrar juros de ") + rs(t_.ValorMoraJuros) +
                          QStringLiteral(" por dia de atraso") +
                          (t_.DataMoraJuros.isValid()
                               ? QStringLiteral(" para pagamento a partir de ") + data(t_.DataMoraJuros)
                               : QString());
        }
        if (!(v_ == V::Geral && banco("329"))) l_ << t_.Instrucoes;
        // With correspondent 320 the list ends with the beneficiary's identification and address,
        // preceded by the assignment notice except on the unregistered form. The address object is
        // dereferenced, so the beneficiary must have one.
        if (corresp("320") && v_ != V::Banco021) {
            const TbsCedente& c = t_.Cedente;
            const TbsEndereco& e = *c.Endereco;
            if (v_ == V::SemRegistro) {
                l_ << c.RazaoSocial + QStringLiteral("CNPJ: ") + c.NumeroCPFCGC;
            } else {
                l_ << QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ") + c.RazaoSocial;
                l_ << c.RazaoSocial + QStringLiteral(" CNPJ: ") + c.NumeroCPFCGC;
            }
            l_ << e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral(" - ") + e.CEP + QStringLiteral(" ") +
                      e.Bairro + QStringLiteral(" ") + e.Cidade + QStringLiteral(" ") + e.Estado;
        }
    }

    // Builds the code printed beside the bank's name. The general and unregistered forms have
    // fixed endings for some banks: 237 prints as 237-2 with correspondent 229 and as 237-4 with
    // 707. With another correspondent, or on the other two forms, the bank's own digit is used.
    QString codigoBanco() const {
        const TbsBanco& b = t_.Cedente.ContaBancaria->Banco;
        if (v_ == V::Geral || v_ == V::SemRegistro) {
            if (banco("237") && corresp("229")) return QStringLiteral("237-2");
            if (banco("094")) return QStringLiteral("094-1");
            if (banco("748")) return QStringLiteral("748-X");
            if (banco("237") && corresp("707")) return QStringLiteral("237-4");
            if (banco("329")) return QStringLiteral("329-8");
        }
        return b.Codigo() + QStringLiteral("-") + b.Digito();
    }

    // The bank name passed in is the current text of the part's name label, not nome_. Where a
    // logo has emptied that label, the last sentence carries no bank name.
    QString legendaLocalPagamento(const QString& nomeBanco) const {
        if (banco("341"))
            return QStringLiteral("Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)");
        if (banco("399")) return QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
        if (banco("409")) return QStringLiteral("Local de Pagamento:   Até o vencimento pagável em qualquer Banco.");
        if (banco("001") || banco("329") || (banco("237") && (corresp("229") || corresp("707"))))
            return QStringLiteral("Local de Pagamento");
        return QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência ") + nomeBanco +
               QStringLiteral(")");
    }

    QString nomeCedente(P p) const {
        const QString nome = t_.Cedente.Nome.toUpper();
        // On the bank 021 form only the registration slip gets a suffix after the name; its other
        // parts show the plain upper-case name. On the other forms the rules below apply to each
        // part.
        const bool regra = !(v_ == V::Banco021 && p != P::Ficha);
        if (!regra) return nome;
        if (corresp("707")) return nome + QStringLiteral(" / BANCO DAYCOVAL S.A");
        if (corresp("637") && p != P::Entrega && !t_.Cedente.NumeroCPFCGC.isEmpty())
            return nome + QStringLiteral("      CNPJ: ") + t_.Cedente.NumeroCPFCGC;
        return nome;
    }

    // Shows the configured logo of the bank in the part's picture; false when
    // the part has no such picture or no image is configured.
    bool mostrarLogo(const QString& logo, P p, const QString& codigo) {
        // Procurar may find no item, because a part need not have a picture for this logo. The
        // null check below turns that into a false result, and the caller keeps the bank's name.
        TbsItemFormulario* img = f_.Procurar(NomeImagemLogo(v_, logo, p));
        const QImage imagem = LogoBanco(codigo);
        if (!img || imagem.isNull()) return false;
        img->Imagem = imagem;
        img->Visivel = true;
        return true;
    }

    // The bank's name label and logo pictures of a part.
    void nomeELogo(P p, const QString& s) {
        // Clears the part's pictures first, so a form filled before for another bank does not keep
        // that bank's logo. The bar code has its own item type and is not touched.
        for (auto& item : f_.Banda(nomeBanda(p)).Itens) {
            if (item->Tipo != TbsTipoItem::Imagem) continue;
            item->Visivel = false;
            item->Imagem = QImage();
        }
        TbsItemFormulario& rotulo = f_.Item(QStringLiteral("txtNomeBanco") + s);
        // The name is written before any logo is tried and emptied only after one was placed, so a
        // bank without a registered picture is still identified.
        rotulo.Texto = nome_;
        switch (v_) {
            case V::Geral: {
                const LogoGeral* regra = nullptr;
                // The loop runs on after a match; bank codes in the table are unique, so at most
                // one rule is found.
                for (const LogoGeral& l : kLogosGeral)
                    if (banco(l.banco)) regra = &l;
                if (regra) {
                    if (mostrarLogo(QString::fromLatin1(regra->logo), p, banco_) && regra->esvaziaNome)
                        rotulo.Texto.clear();
                } else {
                    rotulo.TamanhoFonte = banco("004") ? 8 : 10;
                }
                break;
            }
            case V::Banco104:
                if (banco("104")) {
                    if (mostrarLogo(QString(), p, banco_)) rotulo.Texto.clear();
                } else {
                    rotulo.TamanhoFonte = 10;
                }
                break;
            case V::SemRegistro:
                // This form does not empty the name, even when a logo is shown, so the size is set
                // for every bank: 15 for 033, 8 for 004 and 10 for the rest.
                rotulo.TamanhoFonte = banco("033") ? 15 : banco("004") ? 8 : 10;
                if (banco("748")) {
                    rotulo.NomeFonte = QStringLiteral("Arial");
                    rotulo.Negrito = true;
                }
                if (banco("399")) mostrarLogo(QString(), p, banco_);
                if (banco("356")) mostrarLogo(QStringLiteral("Real"), p, banco_);
                break;
            case V::Banco021:
                // The form shows the bank's picture instead of a name; without
                // a configured picture the name stays.
                if (mostrarLogo(QString(), p, banco_)) rotulo.Texto.clear();
                break;
        }
    }

    // Beneficiary name and address line in their two layouts.
    void enderecoCedente(P p, const QString& s) {
        TbsItemFormulario& nome = f_.Item(QStringLiteral("txtNomeCedente") + s);
        TbsItemFormulario& legenda = f_.Item(QStringLiteral("lblNomeCedente") + s);
        const QString nomeEndereco = QStringLiteral("txtEnderecoCedente") + s;
        TbsItemFormulario& endereco = f_.Item(nomeEndereco);
        // Decides between two layouts. With an address, the name moves right to 48, level with its
        // caption, and the address goes below. Without one, the name drops under the caption at
        // the left edge. On the receipt the name's top is 61 in the first case and 71 in the
        // second.
        const bool com = !t_.Cedente.EnderecoCedente.isEmpty() && !(v_ == V::Banco021 && p == P::Compensacao);
        struct Posicoes {
            double nome, endereco, esquerda, legenda;
        };
        Posicoes pos{};
        switch (p) {
            case P::Recibo:
                pos = com ? Posicoes{61, 74, 48, 63} : Posicoes{71, 74, 8, 61};
                break;
            case P::Ficha:
                pos = com ? Posicoes{59, 72, 48, 61} : Posicoes{68, 72, 8, 59};
                break;
            // Serves the compensation slip: parte() returns before this call for the delivery
            // receipt.
            default:
                pos = com ? Posicoes{63, 76, 48, 65} : Posicoes{72, 76, 8, 61};
                break;
        }
        // The move functions shift a rectangle and keep its size; setting its edges would stretch
        // the box.
        nome.Retangulo.moveTo(pos.esquerda, pos.nome);
        endereco.Retangulo.moveTop(pos.endereco);
        legenda.Retangulo.moveTop(pos.legenda);
        if (com) {
            endereco.Texto = t_.Cedente.EnderecoCedente;
            endereco.Visivel = true;
        } else {
            endereco.Texto.clear();
            endereco.Visivel = false;
            // The unused address item is also put behind the others, as the name now takes its
            // space.
            f_.EnviarParaTras(nomeEndereco);
        }
    }

    // Writes one part. The fields up to the payer's name are common to the four parts; the
    // delivery receipt ends there, and the others go on with address, instructions, amounts and
    // payer details.
    void parte(P p) {
        const QString s = SufixoParte(p);
        const auto n = [&s](const char* base) { return QString::fromLatin1(base) + s; };
        const bool rfc = p != P::Entrega;

        // Must come before the payment-place caption, which reads the name label as this call
        // leaves it.
        nomeELogo(p, s);
        texto(n("txtCodigoBanco"), codigoBanco());
        if (v_ == V::Geral || v_ == V::SemRegistro)
            texto(n("lblLocalPagamento"), legendaLocalPagamento(f_.Item(n("txtNomeBanco")).Texto));
        else if (v_ == V::Banco104)
            texto(n("lblLocalPagamento"), QStringLiteral("Local de Pagamento"));
        TbsItemFormulario& local = f_.Item(n("txtLocalPagamento"));
        // The payment place is printed in capitals, except for bank 409 on the general and
        // unregistered forms, where it stays as typed.
        local.Texto =
            v_ != V::Banco104 && v_ != V::Banco021 && banco("409") ? t_.LocalPagamento : t_.LocalPagamento.toUpper();
        if (v_ == V::Geral) local.TamanhoFonte = banco("001") ? 7 : 8;
        if (v_ == V::Banco021) local.TamanhoFonte = 8;
        texto(n("txtDataVencimento"), data(t_.DataVencimento));
        texto(n("txtNomeCedente"), nomeCedente(p));
        texto(n("txtAgenciaCodigoCedente"), tx_.AgenciaCodigoCedente);
        texto(n("txtNumeroDocumento"), t_.NumeroDocumento);
        // This is the day the form is filled, so preparing the same title on another day prints
        // another date.
        texto(n("txtDataProcessamento"), semRegistro399_ ? QString() : data(Hoje()));
        texto(n("txtNossoNumero"), tx_.NossoNumero);
        texto(n("txtEspecieMoeda"),
              (v_ == V::Geral || v_ == V::SemRegistro) && banco("399") ? QStringLiteral("REAL") : QStringLiteral("R$"));
        texto(n("txtValorDocumento"), moeda(t_.ValorDocumento));
        texto(n("txtSacadoNome"), t_.Sacado.Nome.toUpper());
        if (!rfc) return;

        if (v_ != V::SemRegistro) {
            enderecoCedente(p, s);
        } else if (p == P::Recibo) {
            // The unregistered form has no address line; its receipt prints
            // these two fields of the beneficiary's address instead.
            texto(QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), t_.Cedente.Endereco->Rua);
            texto(QStringLiteral("txtCedenteCEPEstado"), t_.Cedente.Endereco->Complemento);
        }
        texto(n("lblInstrucoes"), legendaInstrucoes(p));
        texto(n("txtDataDocumento"), data(t_.DataDocumento));
        // The registration slip's field does not follow the suffix pattern and is addressed by its
        // full name, txtCip2.
        if (v_ == V::Geral || v_ == V::Banco021)
            texto(p == P::Ficha ? QStringLiteral("txtCip2") : n("txtCIP"), t_.Cedente.ContaBancaria->CIP);
        QString especie = tx_.EspecieDocumento;
        // Replaces the kind for bank 399, but the next line still blanks it when semRegistro399_
        // is set.
        if ((v_ == V::Geral || v_ == V::SemRegistro) && banco("399")) especie = QStringLiteral("PD");
        texto(n("txtEspecieDocumento"), semRegistro399_ ? QString() : especie);
        texto(n("txtAceite"), semRegistro399_               ? QString()
                              : t_.AceiteDocumento == adSim ? QStringLiteral("S")
                                                            : QStringLiteral("N"));
        texto(n("txtUsoBanco"), tx_.UsoBanco);
        // For unregistered titles of bank 341 on the general form, the portfolio, the three
        // amounts and two captions below are left blank.
        const bool itauSemRegistro = v_ == V::Geral && banco("341") && t_.CobrancaRegistrada == 0;
        // A copy, so that replacing 101 with RCR for bank 033 does not alter the text kept in tx_
        // for the parts that follow.
        QString carteira = tx_.Carteira;
        if ((v_ == V::Geral || v_ == V::SemRegistro) && banco("033") && carteira == QLatin1String("101"))
            carteira = QStringLiteral("RCR");
        texto(n("txtCarteira"), itauSemRegistro ? QString() : carteira);
        texto(n("txtQuantidadeMoeda"), QString());
        texto(n("txtValorMoeda"), QString());
        f_.Item(n("txtInstrucoes")).Linhas = l_;
        texto(n("txtValorDescontoAbatimento"), itauSemRegistro ? QString() : moedaSePositivo(t_.DescontoAbatimento));
        texto(n("txtValorCobrado"), itauSemRegistro ? QString() : moedaSePositivo(t_.ValorCobrado));
        texto(n("txtValorMoraMultaB"), itauSemRegistro ? QString() : moedaSePositivo(t_.ValorOutrosCreditos));
        if (itauSemRegistro) {
            texto(n("lblOutrasDeducoes"), QString());
            texto(n("lblOutrosAcrescimos"), QString());
        }
        texto(n("txtValorDescontoAbatimentoB"), QString());
        texto(n("txtValorMoraMulta"), QString());
        const TbsPessoa& sacado = t_.Sacado;
        texto(n("txtSacadoCPFCGC"), documento(sacado));
        texto(n("txtSacadoRuaNumeroComplemento"),
              (sacado.Endereco->Rua + QStringLiteral(", ") + sacado.Endereco->Numero + QStringLiteral("   ") +
               sacado.Endereco->Complemento)
                  .toUpper());
        texto(
            n("txtSacadoCEPBairroCidadeEstado"),
            (FormatarComMascara(kMascaraCEP, sacado.Endereco->CEP) + QStringLiteral("    ") + sacado.Endereco->Bairro +
             QStringLiteral("    ") + sacado.Endereco->Cidade + QStringLiteral("    ") + sacado.Endereco->Estado)
                .toUpper());
        // Wider than semRegistro399_: it also holds when the general form is used for an
        // unregistered title of bank 399. Elsewhere this field repeats the formatted own number.
        const bool baixaVazia = (v_ == V::Geral || v_ == V::SemRegistro) && banco("399") && t_.CobrancaRegistrada == 0;
        texto(n("txtCodigoBaixa"), baixaVazia ? QString() : tx_.NossoNumero);
        // The registration slip is left out here, so its form needs no guarantor items.
        if (p != P::Ficha) avalista(s);

        if (v_ == V::SemRegistro) texto(n("txtParcela"), t_.Parcela);
        if (v_ == V::Banco021) {
            // The key's items have their own numbering, 1 for the receipt, 2 for the registration
            // slip and 3 for the compensation slip, in place of the part suffix.
            const QString nome = QStringLiteral("txtChaveASBACE") + QString::number(p == P::Recibo  ? 1
                                                                                    : p == P::Ficha ? 2
                                                                                                    : 3);
            texto(nome, QStringLiteral("CHAVE ASBACE: ") + t_.ChaveASBACE);
        }
        if (p == P::Recibo) linhaRecibo();
    }

    // The caption says who answers for the instructions: the guarantor when the account's
    // BoletoResponsabilidade is "S", the beneficiary for any other value. Bank 104's form uses a
    // shorter wording.
    QString legendaInstrucoes(P p) const {
        const bool avalista = t_.Cedente.ContaBancaria->BoletoResponsabilidade == QLatin1String("S");
        if (v_ == V::Banco104) {
            if (!avalista) return QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)");
            return p == P::Ficha ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                                 : QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)");
        }
        return avalista ? QStringLiteral(
                              "Instruções (Todas as informações deste bloqueto são de exclusiva "
                              "responsabilidade do Sacador/Avalista.)")
                        : QStringLiteral(
                              "Instruções (Todas as informações deste bloqueto são de exclusiva "
                              "responsabilidade do beneficiário.)");
    }

    // The guarantor's name and document (labelled by its kind, as the payer's).
    void avalista(const QString& s) {
        const TbsPessoa& a = t_.SacadoAvalista.Ler();
        // The name decides: without one, the caption and both fields are emptied, even if a
        // document number was given.
        if (a.Nome.isEmpty()) {
            texto(QStringLiteral("lblSacadoAvalista") + s, QString());
            texto(QStringLiteral("txtSacadoAvalistaNome") + s, QString());
            texto(QStringLiteral("txtSacadoAvalistaCPFCGC") + s, QString());
            return;
        }
        texto(QStringLiteral("txtSacadoAvalistaNome") + s, a.Nome.toUpper());
        texto(QStringLiteral("txtSacadoAvalistaCPFCGC") + s, documento(a));
    }

    // The payer's receipt shows the typeable line or its caption.
    void linhaRecibo() {
        // Bank 104's receipt has an item of its own for the line, and the unregistered form shows
        // none. The remaining two forms swap between the line and a caption.
        if (v_ == V::Banco104) {
            texto(QStringLiteral("txtLinhaDigitavel4"), linha_);
            return;
        }
        if (v_ == V::SemRegistro) return;
        TbsItemFormulario& linha = f_.Item(QStringLiteral("txtLinhaDigitavel"));
        TbsItemFormulario& sacado = f_.Item(QStringLiteral("lblReciboSacado"));
        TbsItemFormulario& pagador = f_.Item(QStringLiteral("lblReciboPagador"));
        // With "1" the typeable line is shown in front and the caption becomes "Recibo Pagador";
        // otherwise the line is hidden and the older caption returns. Both branches set
        // visibility, so a refilled form does not keep the state of the slip before.
        if (t_.Cedente.LinhaDigitavelRecibPagador == QLatin1String("1")) {
            linha.Texto = linha_;
            linha.Visivel = true;
            f_.TrazerParaFrente(linha.Nome);
            sacado.Visivel = false;
            f_.EnviarParaTras(sacado.Nome);
            pagador.Visivel = true;
            pagador.Texto = QStringLiteral("Recibo Pagador");
        } else {
            linha.Texto.clear();
            linha.Visivel = false;
            f_.EnviarParaTras(linha.Nome);
            sacado.Visivel = true;
            f_.TrazerParaFrente(sacado.Nome);
            pagador.Visivel = false;
            pagador.Texto.clear();
        }
    }

    TbsTitulo& t_;
    TbsFormularioBoleto& f_;
    V v_;
    QString banco_;
    QString corresp_;
    bool semRegistro399_ = false;
    // Filled by textos() before the first part and read by each part after that.
    TbsTextosBoleto tx_;
    // Grows in instrucoes(); the same finished list goes to the three parts that have an
    // instruction box.
    QStringList l_;
    // This member and the two after it are set in executar before parte() is first called, as the
    // parts read them.
    QString nome_;
    QString linha_;
    QString barras_;
};

}  // namespace

// The variant passed here must fit the form's type, because it decides which item names the filler
// looks up.
void PrepararBoleto(TbsTitulo& titulo, TBoleto& form) { Preenchedor(titulo, form, V::Geral).executar(); }
void PrepararBoletoSemRegistro(TbsTitulo& titulo, TBoletoSemRegistro& form) {
    Preenchedor(titulo, form, V::SemRegistro).executar();
}
void PrepararBoleto104(TbsTitulo& titulo, TBoleto104& form) { Preenchedor(titulo, form, V::Banco104).executar(); }
void PrepararBoleto021(TbsTitulo& titulo, TBoleto021& form) { Preenchedor(titulo, form, V::Banco021).executar(); }

// Chooses the form: bank 399 gets the unregistered one only when CobrancaRegistrada is 0, banks
// 104 and 021 get their own, and the rest share the general form, registered or not. The
// unregistered form's rules for other banks therefore apply only when PrepararBoletoSemRegistro is
// called directly. If filling throws, the new form is freed and the error reaches the caller.
std::unique_ptr<TbsFormularioBoleto> CriarBoletoPreenchido(TbsTitulo& titulo) {
    const QString banco = titulo.Cedente.ContaBancaria->Banco.Codigo();
    if (banco == QLatin1String("399") && titulo.CobrancaRegistrada == 0) {
        auto f = std::make_unique<TBoletoSemRegistro>();
        PrepararBoletoSemRegistro(titulo, *f);
        return f;
    }
    if (banco == QLatin1String("104")) {
        auto f = std::make_unique<TBoleto104>();
        PrepararBoleto104(titulo, *f);
        return f;
    }
    if (banco == QLatin1String("021")) {
        auto f = std::make_unique<TBoleto021>();
        PrepararBoleto021(titulo, *f);
        return f;
    }
    auto f = std::make_unique<TBoleto>();
    PrepararBoleto(titulo, *f);
    return f;
}

}  // namespace korva::bankslips
