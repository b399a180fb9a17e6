/*
 * Builds the check digits, free fields and slip texts that several banks share, and gives the
 * library's bank classes their default answers to file requests. The rule functions append to a
 * TbsTexto owned by the caller, so a check digit can go straight after the fields already written
 * there. The bank classes are thin overrides that pass the title on to these rules. Rules that
 * read the beneficiary's account need it to be set in the title. What happens to remittance and
 * return requests depends on the arquivo_ value given at construction.
 */
#include "bankslips/bsBancoBase.h"

namespace korva::bankslips::regras {

QString F(const QString& x, int n) { return Formatar(x, n, false, QChar('0')); }

QString FB(const QString& x, int n, bool esquerda) { return Formatar(x, n, esquerda, QChar(' ')); }

void DigitoModulo11P(std::string_view base, TbsTexto& dv) {
    // Mod11 gives the remainder here, not the digit. A remainder of 1 needs a letter because 11 -
    // 1 = 10 does not fit in one position; a remainder of 5 gives 6.
    const int r = digitos::Mod11(base, 7, true);
    if (r == 0) {
        dv.append('0');
    } else if (r == 1) {
        dv.append('P');
    } else {
        dv.append(QByteArray::number(11 - r).constData());
    }
}

void DigitoAgenciaCarteira(const TbsTitulo& t, TbsTexto& dv) {
    // The base has a buffer of its own because dv may already hold text: CampoLivreAgenciaCarteira
    // passes its half-built free field here.
    TbsTexto b;
    b.appendFormatar(t.Cedente.ContaBancaria->CodigoAgencia, 4);
    b.appendFormatar(t.Carteira, 3);
    b.appendFormatar(t.NossoNumero, 10);
    dv.appendDigito(digitos::Mod10(b.view()));
}

void CampoLivreAgenciaCarteira(const TbsTitulo& t, TbsTexto& campo) {
    campo.appendFormatar(t.Cedente.ContaBancaria->CodigoAgencia, 4);
    campo.appendFormatar(t.Carteira, 3);
    campo.appendFormatar(t.Cedente.CodigoConvenio, 7);
    campo.appendFormatar(t.NossoNumero, 10);
    // The fields above make 4 + 3 + 7 + 10 = 24 characters and this digit is the 25th. It is
    // computed from the title again, so CodigoConvenio is in the field but not in the digit.
    DigitoAgenciaCarteira(t, campo);
}

void DigitoCarteiraNossoNumero(const TbsTitulo& t, int nn, TbsTexto& dv) {
    TbsTexto b;
    b.appendFormatar(t.Carteira, 2);
    b.appendFormatar(t.NossoNumero, nn);
    DigitoModulo11P(b.view(), dv);
}

void DigitoNossoNumeroAgenciaConta(const TbsTitulo& t, TbsTexto& dv) {
    const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
    TbsTexto b;
    b.appendFormatar(t.NossoNumero, 15);
    b.appendFormatar(cb.CodigoAgencia, 4);
    b.appendFormatar(cb.NumeroConta, 7);
    dv.appendDigito(digitos::Mod10(b.view()));
}

void CampoLivreAgenciaContaDigito(const TbsTitulo& t, const QString& conta, TbsTexto& campo) {
    // The digit is taken over NossoNumero first, but the field carries it last. The 24-character
    // base is therefore cut at 13: agency and account (11), the digit (1), then NossoNumero (13),
    // 25 in all.
    TbsTexto b;
    b.appendFormatar(t.NossoNumero, 13);
    b.appendFormatar(t.Cedente.ContaBancaria->CodigoAgencia, 4);
    b.appendFormatar(conta, 7);
    campo.append(b.view().substr(13));
    campo.appendDigito(digitos::Mod10(b.view()));
    campo.append(b.view().substr(0, 13));
}

void CampoLivreAgenciaCarteiraConta(const TbsTitulo& t, TbsTexto& campo) {
    const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
    campo.appendFormatar(cb.CodigoAgencia, 4);
    campo.appendFormatar(t.Carteira, 2);
    campo.appendFormatar(t.NossoNumero, 11);
    campo.appendFormatar(cb.NumeroConta, 7);
    // Fills the 25th position after 4 + 2 + 11 + 7 = 24 characters.
    campo.append('0');
}

void FormatarBoletoAgencia5(const TbsTitulo& t, const QString& dv, QString& AAgenciaCodigoCedente,
                            QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) {
    const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
    // The agency takes five positions in this box, but four plus its own digit in the own-number
    // box below.
    AAgenciaCodigoCedente =
        F(cb.CodigoAgencia, 5) + "/" + F(t.Cedente.CodigoCedente, 8) + t.Cedente.DigitoCodigoCedente;
    ANossoNumero = F(cb.CodigoAgencia, 4) + F(cb.DigitoAgencia, 1) + "/" + F(t.Carteira, 3) + "/" +
                   F(t.NossoNumero, 10) + "-" + dv;
    ACarteira = F(t.Carteira, 3);
    AEspecieDocumento = QStringLiteral("DM");
    AUsoBanco = cb.UsoBanco.trimmed();
}

QString CodigoCedenteLargo(const TbsTitulo& t) {
    const QString& c = t.Cedente.CodigoCedente;
    // A code of 5 digits gets two leading zeros, while one of 9 is formatted at width 9 and so
    // keeps its full length.
    return F(c, c.size() > 7 ? static_cast<int>(c.size()) : 7);
}

QString AgenciaDigitoCedente(const TbsTitulo& t, const QString& cedente) {
    const TbsContaBancaria& cb = *t.Cedente.ContaBancaria;
    return F(cb.CodigoAgencia, 4) + "-" + cb.DigitoAgencia + "/" + cedente + "-" + t.Cedente.DigitoCodigoCedente;
}

QString AnoNossoNumero(const TbsTitulo& t) {
    // The document date, not the clock: a reprint in another year must give
    // the same own number and bar code. Without a document date, today.
    const QDate d = t.DataDocumento.isValid() ? t.DataDocumento : Hoje();
    return d.toString(QStringLiteral("yy"));
}

}  // namespace korva::bankslips::regras

namespace korva::bankslips {

using namespace regras;

std::atomic<unsigned> detail::CampoLivreRapidoRecusas{0};

void TbsBancoAgenciaCarteira::DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const {
    DigitoAgenciaCarteira(t, dv);
}

void TbsBancoAgenciaCarteira::CampoLivre(const TbsTitulo& t, TbsTexto& campo) const {
    CampoLivreAgenciaCarteira(t, campo);
}

void TbsBancoAgencia5::FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero,
                                      QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco) const {
    FormatarBoletoAgencia5(t, CalcularDigitoNossoNumero(t), AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                           AEspecieDocumento, AUsoBanco);
}

void TbsBancoCarteiraConta::DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const {
    // The width 11 must match the one CampoLivreAgenciaCarteiraConta uses, so that the digit
    // covers the number as the bar code carries it.
    DigitoCarteiraNossoNumero(t, 11, dv);
}

void TbsBancoCarteiraConta::CampoLivre(const TbsTitulo& t, TbsTexto& campo) const {
    CampoLivreAgenciaCarteiraConta(t, campo);
}

// --- library bank base -----------------------------------------------------

bool TbsBancoBiblioteca::Publica(TbsMetodo metodo) const {
    // Ignora and Recusa count as offered: their answer comes from the methods themselves, as false
    // or as an error.
    if (metodo == TbsMetodo::GerarRemessa || metodo == TbsMetodo::LerRetorno)
        return arquivo_ != TbsArquivoBanco::NaoPublicado;
    return true;
}

bool TbsBancoBiblioteca::GerarRemessa(TbsCobranca&, QStringList&) const {
    if (arquivo_ == TbsArquivoBanco::Recusa)
        throw EbsErro(QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
                          .arg(Codigo(), GetNomeBanco()));
    return false;
}

// The qualified call skips virtual dispatch and goes to this class's LerRetorno, which does not
// look at the list. With Proprio the base class decodes the lines and calls the virtual
// LerRetorno, which reaches the bank's own reader.
bool TbsBancoBiblioteca::LerRetornoLinhas(TbsCobranca& c, const cnab::TbsLinhas& linhas) const {
    // Without a format of its own the lines are never read: no need to decode them.
    if (arquivo_ != TbsArquivoBanco::Proprio) return TbsBancoBiblioteca::LerRetorno(c, QStringList());
    return TbsBancoClasse::LerRetornoLinhas(c, linhas);
}

bool TbsBancoBiblioteca::LerRetorno(TbsCobranca&, const QStringList&) const {
    if (arquivo_ == TbsArquivoBanco::Recusa)
        throw EbsErro(QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
                          .arg(Codigo(), GetNomeBanco()));
    return false;
}

namespace detail {

void RegistrarBancosDaBiblioteca() {
// The list expands to one call per bank here and to one declaration per bank in the header, so a
// bank added to the list must also define its RegistrarBanco function or the program will not
// link.
#define KORVA_BANCO(codigo) RegistrarBanco##codigo();
#include "bankslips/bsListaBancos.h"
#undef KORVA_BANCO
}

}  // namespace detail

}  // namespace korva::bankslips
