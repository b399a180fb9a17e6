#pragma once
// Text and check-digit routines shared by the core and the bank classes,
// the clock the bank rules read, and the library's one exception type.
#include <QDate>
#include <QString>
#include <QStringView>
#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korva::bankslips {

// Every failure of the library: a Portuguese message, usually naming the bank.
class EbsErro : public std::runtime_error {
public:
    explicit EbsErro(const QString& mensagem);
    QString mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// --- text routines -------------------------------------------------------

// Fits a text into a fixed width for slips and bank files: upper-cased,
// trimmed, accents folded to ASCII, other characters blanked, then cut or
// padded (left-aligned: kept from the left, padded on the right; otherwise
// padded on the left and cut from the left). A fill character that is not a
// digit or an ASCII letter becomes a blank.
QString Formatar(const QString& texto, int tamanho, bool alinharEsquerda, QChar preenchimento);

// Applies an edit mask ("0" digit, "#" optional digit, "\" literal, leading
// "!" keeps missing optional characters as leading blanks, ";0; " suffix).
QString FormatarComMascara(const QString& mascara, const QString& texto);

// The text from its first "-" or digit 1-9; "" when there is none.
QString RemoverZerosEsquerda(const QString& texto);

// A short text built on the stack: the hot path (bar code, free field) builds
// its digits here instead of in QStrings. Appending past the capacity drops
// characters and sets the overflow flag, which the length checks then catch.
class TbsTexto {
public:
    static constexpr int kCapacidade = 96;

    void clear() {
        len_ = 0;
        overflow_ = false;
    }
    int size() const { return len_; }
    bool overflow() const { return overflow_; }
    const char* data() const { return buf_; }
    std::string_view view() const { return {buf_, static_cast<size_t>(len_)}; }
    char operator[](int i) const { return buf_[i]; }
    QString toQString() const { return QString::fromLatin1(buf_, len_); }

    void append(char c) {
        if (len_ < kCapacidade) {
            buf_[len_++] = c;
        } else {
            overflow_ = true;
        }
    }
    void append(std::string_view s) {
        if (static_cast<int>(s.size()) <= kCapacidade - len_) {
            // One copy: a byte loop through buf_ may alias len_ and is not vectorised.
            if (!s.empty()) std::memcpy(buf_ + len_, s.data(), s.size());
            len_ += static_cast<int>(s.size());
        } else {
            for (char c : s) append(c);
        }
    }
    void append(const TbsTexto& t) { append(t.view()); }
    // Appends a decimal digit 0-9.
    void appendDigito(int d) { append(static_cast<char>('0' + d)); }
    // Appends Formatar(texto, tamanho, alinharEsquerda, preenchimento).
    void appendFormatar(QStringView texto, int tamanho, bool alinharEsquerda = false, char preenchimento = '0');
    // The same for a text built here (its bytes read as Latin-1).
    void appendFormatar(const TbsTexto& texto, int tamanho, bool alinharEsquerda = false, char preenchimento = '0');
    // Appends the text as stored (Latin-1; other characters become '?').
    void appendBruto(QStringView texto);

private:
    void appendFormatarQString(const QString& texto, int tamanho, bool alinharEsquerda, char preenchimento);

    char buf_[kCapacidade];
    int len_ = 0;
    bool overflow_ = false;
};

// --- check digits --------------------------------------------------------
// Plain functions on texts of decimal digits; any other character raises
// EbsErro ("'x' não é um valor inteiro válido"). Weights run from the right
// unless said otherwise; cycling weights 2..Base give the rightmost digit 2.

QString Modulo10(const QString& digitos);
QString Modulo11(const QString& digitos, int base = 9, bool resto = false);
QString Modulo11Pesos2a9(const QString& digitos);
QString Modulo11ZeroUm(const QString& digitos, int base = 9, bool resto = false);
QString Modulo10Pesos1973(const QString& digitos);

// Whole days from 1997-10-07 to the date, as text (negative when earlier);
// a date that is not set counts as 1899-12-30.
QString CalcularFatorVencimento(const QDate& data);

// The four-digit due-date factor of the bar code by the federation's rule:
// "0000" without a due date; days since 1997-10-07 up to 9999, then restarting
// at 1000 every 9,000 days (2025-02-22 is 1000 again). A date on or before
// 1997-10-07 cannot be encoded and raises EbsErro.
QString FatorVencimento(const QDate& data);

// Allocation-free versions of the routines above (same rules; results as ints).
namespace digitos {
// The weighted sum of the modulus-11 routines: cycling weights 2..base from
// the right.
int SomaPesosCiclicos(std::string_view d, int base);
// The same for exactly 43 digits at d and weights 2-9: a bar code without
// its general digit.
int SomaPesos43(const char* d);

int Mod10(std::string_view d);
// The modulus-11 routines are inline: the remainder and its mapping cost less
// than a call, and the callers' base and flags are usually constants.
inline int Mod11(std::string_view d, int base, bool resto) {
    const int s = static_cast<int>(static_cast<unsigned>(SomaPesosCiclicos(d, base)) % 11u);
    if (resto) return s;
    const int r = 11 - s;
    return r >= 10 ? 0 : r;
}
inline int Mod11Pesos2a9(std::string_view d) {
    const int r = static_cast<int>(static_cast<unsigned>(SomaPesosCiclicos(d, 9)) % 11u);
    return r <= 1 ? 0 : 11 - r;
}
inline int Mod11ZeroUm(std::string_view d, int base, bool resto) {
    const int r = static_cast<int>(static_cast<unsigned>(SomaPesosCiclicos(d, base)) % 11u);
    if (resto) return r;
    if (r == 0) return 1;
    if (r == 1) return 0;
    return 11 - r;
}
int Mod10Pesos1973(std::string_view d);
namespace detail {
// "00" to "99": the two digits of a number n below 100 at 2n.
inline constexpr std::array<char, 200> kDoisDigitos = [] {
    std::array<char, 200> t{};
    for (size_t i = 0; i < 100; ++i) {
        t[2 * i] = static_cast<char>('0' + i / 10);
        t[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return t;
}();
// Fator for what the inline part leaves: no date, a date too early, and
// dates from 2049-10-14 on.
void FatorGeral(const QDate& data, char* out);
}  // namespace detail

// Writes the four-digit factor into out[0..3]. Inline, since a bar code
// reads it for every title and a date up to 2049 needs only a subtraction.
inline void Fator(const QDate& data, char* out) {
    // Days from 1997-10-07 less one, unsigned: an unset date (the lowest
    // day number) and a date before the base wrap around to large numbers.
    const quint64 dias1 = static_cast<quint64>(data.toJulianDay()) - 2450730u;
    if (dias1 >= 18999u) {
        detail::FatorGeral(data, out);
        return;
    }
    // Up to 9999 the factor is the day count; from 2025-02-22 it restarts at
    // 1000 (the rest of the rule is in FatorGeral).
    const unsigned fator = static_cast<unsigned>(dias1 < 9999u ? dias1 + 1 : dias1 + 1 - 9000);
    const unsigned alto = fator / 100;
    std::memcpy(out, detail::kDoisDigitos.data() + 2 * alto, 2);
    std::memcpy(out + 2, detail::kDoisDigitos.data() + 2 * (fator - 100 * alto), 2);
}
}  // namespace digitos

// --- clock ----------------------------------------------------------------
// The library's "today". Defaults to the system clock; tests and callers that
// need a fixed date install their own (an empty function restores the default).
using TbsRelogio = std::function<QDate()>;
void DefinirRelogio(TbsRelogio relogio);
QDate Hoje();

}  // namespace korva::bankslips
