#pragma once
// What the library's own bank classes share: their base class, the registry
// entry points they use, and the one registration function per bank unit.
// Not for callers of the library (they use bsCobranca.h and bsRegistro.h).
#include <atomic>
#include <string_view>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsRegistro.h"
#include "bankslips/fast/bsKernels.h"

namespace korva::bankslips {

// How a library bank answers GerarRemessa / LerRetorno when it has no file
// format of its own.
enum class TbsArquivoBanco {
    Ignora,        // does nothing and returns false
    Recusa,        // raises "... não está disponível para o banco NNN - Nome"
    NaoPublicado,  // the methods are not offered (the core raises its own message)
    Proprio        // the class writes and reads files of its own (overrides both methods)
};

class TbsBancoBiblioteca : public TbsBancoClasse {
public:
    TbsBancoBiblioteca(const char* codigo, TbsArquivoBanco arquivo) : codigo_(codigo), arquivo_(arquivo) {}

    bool Publica(TbsMetodo metodo) const override;
    bool GerarRemessa(TbsCobranca& ACobranca, QStringList& Remessa) const override;
    bool LerRetorno(TbsCobranca& ACobranca, const QStringList& Retorno) const override;
    bool LerRetornoLinhas(TbsCobranca& ACobranca, const cnab::TbsLinhas& Retorno) const override;

    QString Codigo() const { return QString::fromLatin1(codigo_); }

private:
    const char* codigo_;
    TbsArquivoBanco arquivo_;
};

// Banks 707, 246, 212, 643, 224, 604: own number digit and free field by
// agency and portfolio (regras::DigitoAgenciaCarteira, CampoLivreAgenciaCarteira).
class TbsBancoAgenciaCarteira : public TbsBancoBiblioteca {
public:
    using TbsBancoBiblioteca::TbsBancoBiblioteca;

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override;
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override;
};

// Banks 246 and 212: the above with the five-digit agency slip boxes
// (regras::FormatarBoletoAgencia5).
class TbsBancoAgencia5 : public TbsBancoAgenciaCarteira {
public:
    using TbsBancoAgenciaCarteira::TbsBancoAgenciaCarteira;

    void FormatarBoleto(const TbsTitulo& t, QString& AAgenciaCodigoCedente, QString& ANossoNumero, QString& ACarteira,
                        QString& AEspecieDocumento, QString& AUsoBanco) const override;
};

// Banks 329 and 457: digit of Carteira:2 + NossoNumero:11 and the free field
// regras::CampoLivreAgenciaCarteiraConta.
class TbsBancoCarteiraConta : public TbsBancoBiblioteca {
public:
    using TbsBancoBiblioteca::TbsBancoBiblioteca;

    void DigitoNossoNumero(const TbsTitulo& t, TbsTexto& dv) const override;
    void CampoLivre(const TbsTitulo& t, TbsTexto& campo) const override;
};

// The paths of a free field that has a fast one: the fast path on the
// target's best kernels (what the bar code takes), the fast path on the plain
// kernels, and the general path, which takes any text and raises the
// library's messages. Titles the fast path declines take the general one.
enum class TbsCaminho { Rapido, RapidoPlano, Geral };

// Banks whose free field has a fast path: the free field on the path named.
// The tests and the codes fuzz target compare the paths through it.
class TbsCampoLivreCaminhos {
public:
    virtual void CampoLivrePor(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo) const = 0;

protected:
    ~TbsCampoLivreCaminhos() = default;
};

namespace detail {

// Titles a fast free field turned over to the general path (counted only on
// that path): a fast path that declines every title gives the right codes,
// slowly, and only this shows it.
extern std::atomic<unsigned> CampoLivreRapidoRecusas;

}  // namespace detail

// Rules that several banks share.
namespace regras {

// --- the fast free fields -------------------------------------------------
// Their row and kernels are in fast/bsKernels.h; the names below are what the
// bank units use.
using fast::DigitoMod10;
using fast::Digitos;
using fast::SomaPesos;
using fast::TbsMod10;
using fast::TbsPesos;

// The 17th digit from the right of a text TbsLeitor accepted ('0' when shorter).
inline char Digito17(QStringView texto) {
    const qsizetype tam = texto.size();
    return tam > 16 ? static_cast<char>(texto[tam - 17].unicode()) : '0';
}

// The usual modulus-11 digit of a sum: 11 - remainder, 0 for 10 and 11.
inline int DigitoMod11(unsigned soma) {
    const unsigned r = 11 - soma % 11;
    return r >= 10 ? 0 : static_cast<int>(r);
}

// Whether a text is the three-character code c (a correspondent bank).
inline bool Codigo3(QStringView texto, const char (&c)[4]) {
    if (texto.size() != 3) return false;
    const char16_t* d = texto.utf16();
    return d[0] == static_cast<unsigned char>(c[0]) && d[1] == static_cast<unsigned char>(c[1]) &&
           d[2] == static_cast<unsigned char>(c[2]);
}

// Appends the 25 digits a bank's fast free field writes, or returns false
// (the general path asked for, or the title needs it). `montar(k, f, conta,
// ler)` builds the field in f[0, 25) with the kernels of tag k, reading its
// texts with `ler`, and returns false for a title its rules send to the
// general path; f[25, 32) is room for its sums, and the 32 bytes before f
// take the spill of its first row. f starts as '0's. The field is kept when
// every text read was digits only (until then its digits may be anything but
// are only summed). The beneficiary's account is handed in when it is there
// (it always is: it is kept in the title), so that the fast path has no call
// to make for it.
template <class K, class Montar>
bool CampoLivreRapidoCom(const TbsTitulo& t, TbsTexto& campo, Montar& montar) {
    if (t.Cedente.ContaBancaria.Definida()) {
        alignas(16) char linha[64];
        char* f = linha + 32;
        fast::Zeros32(K{}, f);
        fast::TbsLeitor<K> ler;
        if (montar(K{}, f, *t.Cedente.ContaBancaria, ler) && ler.ok()) {
            campo.append(std::string_view(f, 25));
            return true;
        }
    }
    bankslips::detail::CampoLivreRapidoRecusas.fetch_add(1, std::memory_order_relaxed);
    return false;
}

// The same on the path asked for.
template <class Montar>
bool CampoLivreRapido(TbsCaminho caminho, const TbsTitulo& t, TbsTexto& campo, Montar&& montar) {
    switch (caminho) {
        case TbsCaminho::Rapido:
            return CampoLivreRapidoCom<fast::Nativo>(t, campo, montar);
        case TbsCaminho::RapidoPlano:
            return CampoLivreRapidoCom<fast::Plano>(t, campo, montar);
        case TbsCaminho::Geral:
            break;
    }
    return false;
}
// X:n in QString form: Formatar(x, n, right-aligned, '0').
QString F(const QString& x, int n);
// Formatar with blanks: right-aligned (esquerda false) or left-aligned.
QString FB(const QString& x, int n, bool esquerda);
// Check digit of a modulus-11 remainder (weights 2-7): 0 -> "0", 1 -> "P", else 11 - r.
void DigitoModulo11P(std::string_view base, TbsTexto& dv);
// Banks 707, 246, 212, 643, 224, 604: Modulo10(Ag:4 + Carteira:3 + NossoNumero:10).
void DigitoAgenciaCarteira(const TbsTitulo& t, TbsTexto& dv);
// ... and their free field Ag:4 + Carteira:3 + Convenio:7 + NossoNumero:10 + DV.
void CampoLivreAgenciaCarteira(const TbsTitulo& t, TbsTexto& campo);
// Banks 329, 457 (nn = 11) and 094 (nn = 10): DigitoModulo11P(Carteira:2 + NossoNumero:nn).
void DigitoCarteiraNossoNumero(const TbsTitulo& t, int nn, TbsTexto& dv);
// Banks 275, 356: Modulo10(NossoNumero:15 + Ag:4 + NumeroConta:7).
void DigitoNossoNumeroAgenciaConta(const TbsTitulo& t, TbsTexto& dv);
// Banks 347 (conta = CodigoCedente) and 356 (conta = NumeroConta): Ag:4 +
// conta:7 + Modulo10(NossoNumero:13 + Ag:4 + conta:7) + NossoNumero:13.
void CampoLivreAgenciaContaDigito(const TbsTitulo& t, const QString& conta, TbsTexto& campo);
// Ag:4 + Carteira:2 + NossoNumero:11 + NumeroConta:7 + "0" (banks 329, 457; 237 without correspondent).
void CampoLivreAgenciaCarteiraConta(const TbsTitulo& t, TbsTexto& campo);
// The slip boxes of banks 246 and 212.
void FormatarBoletoAgencia5(const TbsTitulo& t, const QString& dv, QString& AAgenciaCodigoCedente,
                            QString& ANossoNumero, QString& ACarteira, QString& AEspecieDocumento, QString& AUsoBanco);
// CodigoCedente:w, w = 7 or the code's length when longer (banks 237, 329, 457, 094).
QString CodigoCedenteLargo(const TbsTitulo& t);
// The slip's "Ag:4-DigitoAgencia/cedente-DigitoCodigoCedente" box (banks 001, 004, 094, 237, 457, 707).
QString AgenciaDigitoCedente(const TbsTitulo& t, const QString& cedente);
// The year "yy" that bank 237 with correspondent 422 prints in its own number.
QString AnoNossoNumero(const TbsTitulo& t);
}  // namespace regras

// One per bank unit (bsCobNNN.cpp).
#define KORVA_BANCO(codigo) void RegistrarBanco##codigo();
#include "bankslips/bsListaBancos.h"
#undef KORVA_BANCO

}  // namespace korva::bankslips
