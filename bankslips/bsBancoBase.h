#pragma once
// What the library's own bank classes share: their base class, the registry
// entry points they use, and the one registration function per bank unit.
// Not for callers of the library (they use bsCobranca.h and bsRegistro.h).
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

#include "bankslips/bsRegistro.h"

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

namespace detail {

// Registers one library class (used by the bank units' registration functions).
void RegistrarClasse(const char* nomeClasse, std::unique_ptr<TbsBancoClasse> classe);
// The class of a three-character code without building a QString.
const TbsBancoClasse* ClassePorCodigo(std::string_view codigo3);
// Registers every bank of the library, in link order (called once, from the
// registry's first use, so a static link cannot drop a bank).
void RegistrarBancosDaBiblioteca();
// Whether the banks' free fields may take their fast path (on by default;
// the tests and the fuzz target turn it off to compare with the general path).
extern bool CampoLivreRapidoLigado;

}  // namespace detail

// Rules that several banks share.
namespace regras {
// Digitos below, a character at a time.
inline bool DigitosEscalar(const char16_t* d, qsizetype tam, int n, char* out) {
    const int usar = tam < n ? static_cast<int>(tam) : n;
    const int zeros = n - usar;
    // Loops that leave early: short fields stay plain scalar code.
    for (qsizetype i = 0; i < tam - usar; ++i)
        if (static_cast<char16_t>(d[i] - u'0') > 9) return false;
    d += tam - usar;
    for (int i = 0; i < usar; ++i) {
        const char16_t c = d[i];
        if (static_cast<char16_t>(c - u'0') > 9) return false;
        out[zeros + i] = static_cast<char>(c);
    }
    std::memset(out, '0', static_cast<size_t>(zeros));
    return true;
}

// The fast path of the free fields: a text of ASCII digits only (at most 64)
// written as appendFormatar(texto, n) writes it, zero-filled on the left and
// cut from the left. False for anything else (blanks, letters, a longer
// text): the bank then takes its general path, which fits, checks and
// raises as it always did.
inline bool Digitos(QStringView texto, int n, char* out) {
    const qsizetype tam = texto.size();
    if (tam > 64) return false;
    if (tam == 0) {  // a null text has no data to read
        std::memset(out, '0', static_cast<size_t>(n));
        return true;
    }
    const char16_t* d = texto.utf16();
#if defined(__SSE2__)
    // Up to 16 characters checked and narrowed as one row, copied first so
    // that nothing past the text is read.
    if (tam <= 16 && n <= 16) {
        alignas(16) char16_t copia[16] = {};
        std::memcpy(copia, d, static_cast<size_t>(tam) * sizeof(char16_t));
        const __m128i zero = _mm_set1_epi16(u'0');
        const __m128i a = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(copia)), zero);
        const __m128i b = _mm_sub_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(copia + 8)), zero);
        // A digit is 0-9 after the subtraction; anything else (below "0" too) is above 9 unsigned.
        const __m128i nove = _mm_set1_epi16(9);
        const __m128i ok = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_subs_epu16(a, nove), _mm_setzero_si128()),
                                           _mm_cmpeq_epi16(_mm_subs_epu16(b, nove), _mm_setzero_si128()));
        const unsigned digitos = static_cast<unsigned>(_mm_movemask_epi8(ok));
        const __m128i v = _mm_packus_epi16(a, b);  // the digits as bytes
        const unsigned campo = (1u << tam) - 1;
        if ((digitos & campo) != campo) return false;
        alignas(16) char linha[32];
        _mm_store_si128(reinterpret_cast<__m128i*>(linha), _mm_set1_epi8('0'));
        _mm_store_si128(reinterpret_cast<__m128i*>(linha + 16), _mm_add_epi8(v, _mm_set1_epi8('0')));
        // Zero-filled on the left, cut from the left.
        std::memcpy(out, linha + 16 + tam - n, static_cast<size_t>(n));
        return true;
    }
#endif
    return DigitosEscalar(d, tam, n, out);
}
// Appends the 25 digits a bank's fast free field writes, or returns false
// (fast path off, or the title needs the general path).
template <class Montar>
bool CampoLivreRapido(TbsTexto& campo, Montar&& montar) {
    char f[25];
    if (!bankslips::detail::CampoLivreRapidoLigado || !montar(f)) return false;
    campo.append(std::string_view(f, 25));
    return true;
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
