#include "bankslips/bsRotinas.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "bankslips/fast/bsDigitos.h"

namespace korva::bankslips {

EbsErro::EbsErro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

// --- text routines -------------------------------------------------------

namespace {

bool ehAlfanumericoAscii(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Accent folding of Formatar: printable ASCII stays (except "?"), Latin-1
// capitals lose their accent, everything else becomes a blank.
char16_t dobrar(char16_t u) {
    if (u >= 32 && u <= 126 && u != '?') return u;
    if (u >= 192 && u <= 196) return 'A';
    if (u == 199) return 'C';
    if (u >= 200 && u <= 203) return 'E';
    if (u >= 204 && u <= 207) return 'I';
    if (u == 209) return 'N';
    if (u >= 210 && u <= 214) return 'O';
    if (u >= 217 && u <= 220) return 'U';
    return ' ';
}

bool espacoAscii(char16_t u) { return u == ' ' || (u >= 9 && u <= 13); }

char preenchimentoValido(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) return c;
    return ' ';
}

}  // namespace

QString Formatar(const QString& texto, int tamanho, bool alinharEsquerda, QChar preenchimento) {
    const QChar fill = ehAlfanumericoAscii(preenchimento) ? preenchimento : QChar(' ');
    QString s = texto.toUpper().trimmed();
    for (QChar& c : s) c = QChar(dobrar(c.unicode()));
    if (tamanho < 0) tamanho = 0;
    const int faltam = std::max(0, tamanho - static_cast<int>(s.size()));
    QString r = alinharEsquerda ? s.left(tamanho) + QString(faltam, fill) : QString(faltam, fill) + s.right(tamanho);
    return r.toUpper();
}

QString FormatarComMascara(const QString& mascara, const QString& texto) {
    QString corpo = mascara;
    QChar branco(' ');
    // ";0; " suffix: the text carries no literals; the last field is the blank.
    const qsizetype p = corpo.indexOf(';');
    if (p >= 0) {
        const QStringList partes = corpo.mid(p + 1).split(';');
        if (partes.size() >= 2 && !partes[1].isEmpty()) branco = partes[1][0];
        corpo = corpo.left(p);
    }
    const bool aDireita = corpo.startsWith('!');
    if (aDireita) corpo.remove(0, 1);

    // Split the mask into data slots and literals.
    struct Elemento {
        QChar c;
        bool literal;
    };
    std::vector<Elemento> elementos;
    int vagas = 0;
    for (qsizetype i = 0; i < corpo.size(); ++i) {
        if (corpo[i] == '\\' && i + 1 < corpo.size()) {
            elementos.push_back({corpo[++i], true});
        } else if (corpo[i] == '0' || corpo[i] == '#' || corpo[i] == '9') {
            elementos.push_back({corpo[i], false});
            ++vagas;
        } else {
            elementos.push_back({corpo[i], true});
        }
    }
    QString dados = texto;
    if (dados.size() > vagas) dados = aDireita ? dados.right(vagas) : dados.left(vagas);
    const int vazias = vagas - static_cast<int>(dados.size());
    QString r;
    int vaga = 0;
    int k = 0;
    for (const auto& e : elementos) {
        if (e.literal) {
            r += e.c;
            continue;
        }
        const bool preenchida = aDireita ? vaga >= vazias : vaga < dados.size();
        r += preenchida ? dados[k++] : branco;
        ++vaga;
    }
    return r;
}

QString RemoverZerosEsquerda(const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == '-' || (c >= '1' && c <= '9')) return texto.mid(i);
    }
    return QString();
}

// --- TbsTexto ------------------------------------------------------------

void TbsTexto::appendBruto(QStringView texto) {
    for (QChar c : texto) append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
}

namespace {

// Formatar's per-character step for ASCII: upper-case, then printable
// characters other than "?" stay and the rest become blanks.
constexpr std::array<char, 128> kMapaAscii = [] {
    std::array<char, 128> m{};
    for (int c = 0; c < 128; ++c) {
        int u = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        m[static_cast<size_t>(c)] = u >= 32 && u <= 126 && u != '?' ? static_cast<char>(u) : ' ';
    }
    return m;
}();

// Formatar's steps over ASCII text written at `p` (room for `tamanho`
// characters); false, with nothing decided, when the text is not all ASCII.
template <class C>
bool formatarAscii(const C* d, qsizetype fim, int tamanho, bool alinharEsquerda, char preenchimento, char* p) {
    qsizetype ini = 0;
    if (fim > 0 && (espacoAscii(d[0]) || espacoAscii(d[fim - 1]))) {
        while (ini < fim && espacoAscii(d[ini])) ++ini;
        while (fim > ini && espacoAscii(d[fim - 1])) --fim;
    }
    const char fill = preenchimentoValido(preenchimento);
    const qsizetype n = fim - ini;
    const int usar = static_cast<int>(std::min<qsizetype>(n, tamanho));
    const int faltam = tamanho - usar;
    // The characters kept are mapped in one pass that also notes whether
    // any is not ASCII.
    const C* de = alinharEsquerda ? d + ini : d + fim - usar;
    char* para = alinharEsquerda ? p : p + faltam;
    unsigned todos = 0;
    for (int i = 0; i < usar; ++i) {
        const unsigned u = de[i];
        todos |= u;
        para[i] = kMapaAscii[u & 127];
    }
    // A cut text is checked whole: a character beyond ASCII anywhere (say a
    // no-break space) changes how the QString form trims it.
    if (n > usar) {
        const C* resto = alinharEsquerda ? d + ini + usar : d + ini;
        for (qsizetype i = 0; i < n - usar; ++i) todos |= resto[i];
    }
    if (todos >= 128) return false;
    char* preencher = alinharEsquerda ? p + usar : p;
    for (int i = 0; i < faltam; ++i) preencher[i] = fill;  // a few bytes: no call
    return true;
}

}  // namespace

void TbsTexto::appendFormatar(QStringView texto, int tamanho, bool alinharEsquerda, char preenchimento) {
    if (tamanho <= 0) return;
    // Same steps as Formatar, without building a QString; other than ASCII
    // text takes the QString form.
    if (len_ + tamanho <= kCapacidade &&
        formatarAscii(texto.utf16(), texto.size(), tamanho, alinharEsquerda, preenchimento, buf_ + len_)) {
        len_ += tamanho;
        return;
    }
    appendFormatarQString(texto.toString(), tamanho, alinharEsquerda, preenchimento);
}

void TbsTexto::appendFormatar(const TbsTexto& texto, int tamanho, bool alinharEsquerda, char preenchimento) {
    if (tamanho <= 0) return;
    const auto* d = reinterpret_cast<const unsigned char*>(texto.data());
    if (len_ + tamanho <= kCapacidade &&
        formatarAscii(d, texto.size(), tamanho, alinharEsquerda, preenchimento, buf_ + len_)) {
        len_ += tamanho;
        return;
    }
    appendFormatarQString(texto.toQString(), tamanho, alinharEsquerda, preenchimento);
}

void TbsTexto::appendFormatarQString(const QString& texto, int tamanho, bool alinharEsquerda, char preenchimento) {
    const QString r = Formatar(texto, tamanho, alinharEsquerda, QChar(preenchimento));
    for (QChar c : r) append(static_cast<char>(c.unicode()));
}

// --- check digits --------------------------------------------------------

namespace digitos {
namespace {

[[noreturn]] void naoInteiro(char c) {
    throw EbsErro(QStringLiteral("'%1' não é um valor inteiro válido").arg(QChar::fromLatin1(c)));
}

inline int valor(char c) {
    if (c < '0' || c > '9') naoInteiro(c);
    return c - '0';
}

// Raises for the first character of `d` that is not a digit; called only
// once a sum has seen one, so the sums below test each digit without a branch.
[[noreturn]] void primeiroNaoDigito(std::string_view d) {
    for (char c : d) (void)valor(c);
    naoInteiro('?');  // not reached
}

}  // namespace

// The sums' kernels are in fast/bsDigitos.h, in both forms.
void NaoInteiroDe(char c) { naoInteiro(c); }
void PrimeiroNaoDigitoDe(std::string_view d) { primeiroNaoDigito(d); }

int SomaPesosCiclicos(std::string_view d, int base) { return fast::SomaPesosCiclicos(fast::Nativo{}, d, base); }

int SomaPesos43(const char* d) { return fast::SomaPesos43(fast::Nativo{}, d); }

int Mod10(std::string_view d) { return fast::Mod10(fast::Nativo{}, d); }

int Mod10Pesos1973(std::string_view d) {
    static constexpr char kPesos[] = "019731973197319731973";
    if (d.size() > sizeof(kPesos) - 1)
        throw EbsErro(QStringLiteral("O módulo 10 com pesos 1973 aceita no máximo 21 dígitos"));
    int soma = 0;
    for (size_t i = 0; i < d.size(); ++i) soma += valor(d[i]) * (kPesos[i] - '0');
    return soma % 10;
}

namespace {
[[noreturn, gnu::noinline, gnu::cold]] void antesDoFator(const QDate& data) {
    throw EbsErro(QStringLiteral("A data de vencimento %1 é anterior ao início do fator de vencimento (08/10/1997)")
                      .arg(data.toString(QStringLiteral("dd/MM/yyyy"))));
}

}  // namespace

void detail::FatorGeral(const QDate& data, char* out) {
    if (!data.isValid()) {
        std::memcpy(out, "0000", 4);
        return;
    }
    constexpr qint64 kBase = 2450729;  // 1997-10-07 as a Julian day
    const qint64 dias = data.toJulianDay() - kBase;
    if (dias <= 0) antesDoFator(data);
    // Up to 9999 the factor is the day count; from 2025-02-22 it restarts
    // at 1000 and repeats every 9,000 days.
    const auto fator = static_cast<unsigned>(dias < 10000 ? dias : (dias - 1000) % 9000 + 1000);
    const unsigned alto = fator / 100;
    std::memcpy(out, kDoisDigitos.data() + 2 * alto, 2);
    std::memcpy(out + 2, kDoisDigitos.data() + 2 * (fator - 100 * alto), 2);
}

}  // namespace digitos

namespace {
std::string ascii(const QString& s) { return s.toLatin1().toStdString(); }
}  // namespace

QString Modulo10(const QString& d) { return QString::number(digitos::Mod10(ascii(d))); }
QString Modulo11(const QString& d, int base, bool resto) {
    return QString::number(digitos::Mod11(ascii(d), base, resto));
}
QString Modulo11Pesos2a9(const QString& d) { return QString::number(digitos::Mod11Pesos2a9(ascii(d))); }
QString Modulo11ZeroUm(const QString& d, int base, bool resto) {
    return QString::number(digitos::Mod11ZeroUm(ascii(d), base, resto));
}
QString Modulo10Pesos1973(const QString& d) { return QString::number(digitos::Mod10Pesos1973(ascii(d))); }

QString CalcularFatorVencimento(const QDate& data) {
    static const QDate kBase(1997, 10, 7);
    const QDate d = data.isValid() ? data : QDate(1899, 12, 30);
    return QString::number(kBase.daysTo(d));
}

QString FatorVencimento(const QDate& data) {
    char f[4];
    digitos::Fator(data, f);
    return QString::fromLatin1(f, 4);
}

// --- clock ----------------------------------------------------------------

namespace {
TbsRelogio& relogio() {
    static TbsRelogio r;
    return r;
}
}  // namespace

void DefinirRelogio(TbsRelogio r) { relogio() = std::move(r); }

QDate Hoje() {
    const auto& r = relogio();
    return r ? r() : QDate::currentDate();
}

}  // namespace korva::bankslips
