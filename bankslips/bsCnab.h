#pragma once
// Fixed-width records of the banks' collection files (CNAB 240 and 400): a
// builder that writes a record field by field in position order, a reader of
// one return record with the conversions the return files need, and the
// file's lines on disk (single-byte code page, one record per line, CR LF).
// Used by the core and by the bank units that have files (341, 653, 104).
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "bankslips/bsCobranca.h"

namespace korva::bankslips::cnab {

// Windows-1252 bytes 0x80-0x9F; the five unassigned bytes keep their code point.
inline constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
inline char16_t CaractereCp1252(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b & 0xE0) == 0x80 ? kCp1252[b - 0x80] : char16_t(b);
}

// A piece of a return's text: either the file's own bytes (Windows-1252, one
// byte a character) or decoded text. Reading from the bytes spares decoding
// the whole file; only the fields a title keeps become strings.
class TbsTrecho {
public:
    TbsTrecho() = default;
    TbsTrecho(QStringView texto) : u_(reinterpret_cast<const char16_t*>(texto.data())), n_(texto.size()) {}
    TbsTrecho(const QString& texto) : TbsTrecho(QStringView(texto)) {}
    static TbsTrecho Bytes(const char* p, qsizetype n) {
        TbsTrecho t;
        t.b_ = p;
        t.n_ = n;
        return t;
    }

    qsizetype size() const { return n_; }
    bool isEmpty() const { return n_ == 0; }
    char16_t operator[](qsizetype i) const { return b_ ? CaractereCp1252(b_[i]) : u_[i]; }
    // pos and n must lie inside the piece.
    TbsTrecho mid(qsizetype pos, qsizetype n) const {
        TbsTrecho t = *this;
        if (b_)
            t.b_ += pos;
        else
            t.u_ += pos;
        t.n_ = n;
        return t;
    }
    // Without the white space around it (as QString::trimmed).
    TbsTrecho trimmed() const {
        const auto visivel = [](char16_t c) { return c > u' ' && c < 0x7F; };  // never white space
        if (n_ > 0 && visivel((*this)[0]) && visivel((*this)[n_ - 1])) return *this;
        return aparar();
    }
    // Whether the ASCII text sits at pos (false past the end).
    bool Contem(qsizetype pos, std::string_view ascii) const;
    bool startsWith(std::string_view ascii) const { return Contem(0, ascii); }
    bool Igual(QStringView texto) const;
    QString toString() const;

private:
    TbsTrecho aparar() const;

    const char* b_ = nullptr;
    const char16_t* u_ = nullptr;
    qsizetype n_ = 0;
};

// The lines of a return: views of a file's bytes, or a list of decoded lines
// (which must outlive this object).
class TbsLinhas {
public:
    using Trechos = std::vector<std::pair<qsizetype, qsizetype>>;  // [início, fim) of each line

    TbsLinhas() = default;
    explicit TbsLinhas(const QStringList& linhas) : texto_(&linhas) {}
    TbsLinhas(const char* dados, Trechos trechos) : dados_(dados), trechos_(std::move(trechos)) {}

    qsizetype size() const { return texto_ ? texto_->size() : static_cast<qsizetype>(trechos_.size()); }
    bool isEmpty() const { return size() == 0; }
    TbsTrecho operator[](qsizetype i) const {
        if (texto_) return (*texto_)[i];
        const auto& [ini, fim] = trechos_[static_cast<size_t>(i)];
        return TbsTrecho::Bytes(dados_ + ini, fim - ini);
    }
    // Every line decoded.
    QStringList Texto() const;

private:
    const QStringList* texto_ = nullptr;
    const char* dados_ = nullptr;
    Trechos trechos_;
};

// One record being written. Fields are given with their 1-based positions as
// the layouts list them; each must start right after the previous one, so a
// slip in a layout table shows up as an error instead of a shifted file.
class TbsRegistro {
public:
    explicit TbsRegistro(int tamanho);

    // Right-aligned, zero-filled, rightmost characters kept (Formatar "0").
    TbsRegistro& N(int ini, int fim, const QString& x);
    // Left-aligned, blank-filled, leftmost characters kept (Formatar " ").
    TbsRegistro& A(int ini, int fim, const QString& x);
    // A fixed text of exactly the field's width.
    TbsRegistro& X(int ini, int fim, QStringView texto);
    TbsRegistro& Brancos(int ini, int fim);
    TbsRegistro& Zeros(int ini, int fim);
    // "ddMMyy" (width 6) or "ddMMyyyy" (width 8); a date not set is zeros.
    TbsRegistro& Data(int ini, int fim, const QDate& data);
    // The amount in whole cents (rounded half away from zero), zero-filled.
    // A negative amount or one wider than the field stops the file: it would
    // shift or corrupt the record.
    TbsRegistro& Valor(int ini, int fim, korva::Money valor, const TbsTitulo& titulo);
    // A whole number, zero-filled. A negative one or one wider than the field
    // stops the file (cutting it would silently change it); the message names
    // `oque` ("o prazo de protesto de 120 dias") and the title, when given.
    TbsRegistro& Numero(int ini, int fim, qint64 numero, const QString& oque, const TbsTitulo* titulo = nullptr);
    // A record or line count.
    TbsRegistro& Sequencia(int ini, int fim, qint64 numero);

    // The finished record; raises when it is not exactly its length.
    QString Texto() const;

private:
    void campo(int ini, int fim, const QString& texto);

    int tamanho_;
    QString linha_;
};

// The text fields of the previous record of a return, by position: a field
// that repeats it (the assignor's account, the portfolio, the occurrence)
// shares its string instead of allocating one per record.
class TbsUltimosCampos {
public:
    QString Texto(TbsTrecho campo, int ini);

private:
    struct Campo {
        int ini = 0;
        QString texto;
    };
    Campo campos_[24];
    int usados_ = 0;
};

// One record of a return file being read, with its 1-based line number for
// the messages. Positions past the end of the line read as empty.
class TbsLeitor {
public:
    TbsLeitor(TbsTrecho linha, int numeroLinha, TbsUltimosCampos* ultimos = nullptr)
        : linha_(linha), numero_(numeroLinha), ultimos_(ultimos) {}

    TbsTrecho Campo(int ini, int fim) const;
    QChar Caractere(int pos) const;
    // The field as read, blanks kept.
    QString Texto(int ini, int fim) const {
        return ultimos_ ? ultimos_->Texto(Campo(ini, fim), ini) : Campo(ini, fim).toString();
    }
    QString Aparado(int ini, int fim) const { return Campo(ini, fim).trimmed().toString(); }
    // Decimal digits with optional blanks around them; anything else (an
    // empty field included) raises naming the line and the positions.
    qint64 Inteiro(int ini, int fim) const;
    // A value field: its digits as cents.
    korva::Money Valor(int ini, int fim) const { return korva::Money::fromCents(Inteiro(ini, fim)); }
    // "ddmmyy" (two-digit years above 69 are 19xx, the others 20xx) or
    // "ddmmyyyy". Blank or all zeros: no date (a null QDate). Anything else
    // that is not a calendar date raises.
    QDate Data(int ini, int fim) const;

    int NumeroLinha() const { return numero_; }

private:
    [[noreturn]] void invalido(const char* oque, int ini, int fim) const;

    TbsTrecho linha_;
    int numero_;
    TbsUltimosCampos* ultimos_;
};

// A file's code table as data: rows of (our value, the bank's code) or back,
// looked up in order (the first row that matches wins).
template <class De, class Para>
struct TbsCodigo {
    De de;
    Para para;
};

// The row's `para` for `de`, or nullptr.
template <class De, class Para, std::size_t n>
constexpr const Para* Procurar(const TbsCodigo<De, Para> (&tabela)[n], De de) {
    for (const auto& linha : tabela)
        if (linha.de == de) return &linha.para;
    return nullptr;
}

// The row's `para` for `de`, or `outro`.
template <class De, class Para, std::size_t n>
constexpr Para Traduzir(const TbsCodigo<De, Para> (&tabela)[n], De de, Para outro) {
    const Para* p = Procurar(tabela, de);
    return p ? *p : outro;
}

// Raises when the record is not exactly `tamanho` characters long.
void ExigirTamanho(TbsTrecho linha, int numeroLinha, int tamanho);

// Registration kind "01"/"02"/"03" of a person and back ("01" individual,
// "02" company, anything else tiOutro).
QString CodigoInscricao2(TTipoInscricao tipo);
TTipoInscricao InscricaoDe2(TbsTrecho codigo);

// Raises "Titulo não pertence ao banco NNN - Nome" unless the title's bank is
// `codigo` (the 400-character remittances of 104 and 341/653).
void ExigirBancoTitulo(const TbsTitulo& titulo, const QString& codigo, const QString& nome);
// The payer's address as the remittances write it: "Rua Numero Complemento",
// the CEP zero-filled to 8 and the state blank-filled to 2.
QString EnderecoSacado(const TbsEndereco& e);
QString CepSacado(const TbsEndereco& e);
QString UfSacado(const TbsEndereco& e);
// The trailer of a 400-character remittance of `titulos` titles (one header
// record before them).
QString Trailer400(int titulos);
// "Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s".
[[noreturn]] void OcorrenciaInvalida(const TbsTitulo& titulo);
// "Não há títulos para gerar remessa".
void ExigirTitulos(const TbsCobranca& cobranca);

// --- reading a return --------------------------------------------------------

// Empties the batch's titles; raises "O retorno está vazio. ..." when the file
// has no lines.
void IniciarRetorno(TbsCobranca& cobranca, const TbsLinhas& linhas);
// Raises "Este não é um retorno de cobrança do banco NNN - Nome" unless the
// header's bank field reads `codigo`.
void ExigirBancoRetorno(TbsTrecho campo, const QString& codigo, const QString& nome);
// A return is read only when whole: every line after the header has the
// header's length (`tamanho`), which also stops a file cut inside a record.
void ExigirTamanhos(const TbsLinhas& linhas, int tamanho);
// Raises "Retorno incompleto: a linha N não é o trailer do <oque>" when the
// trailer a layout ends with is missing (a file cut at a record's end).
[[noreturn]] void SemTrailer(int numeroLinha, const char* oque);
// Raises unless the trailer's record count at ini-fim equals `registros`.
void ExigirContagem(const TbsLeitor& trailer, int ini, int fim, qint64 registros, const char* oque);
// Hands the titles read to the batch with the file's date and number: the
// batch changes only once the whole file has been read.
void ConcluirRetorno(TbsCobranca& cobranca, const QDate& dataArquivo, int numeroArquivo, TbsTituloList lidos);

// The 400-character returns of banks 104 and 341 (and 653): a header
// "02RETORNO01COBRANCA" with the bank at 77-79, the assignor's name at 47-76
// and the file's date at 95-100; one title per detail record ("1") whose
// assignor, registration, agency and "seu número" sit at the same places.
// What differs per bank is given here.
struct TbsRetorno400 {
    QString codigo;
    QString nome;
    // Said after the file name when the header is not a return's.
    QString naoERetorno;
    // Where the header holds the file's number.
    int numeroArquivoIni;
    int numeroArquivoFim;
    // The rest of a detail record.
    void (*lerDetalhe)(const TbsLeitor& l, TbsTitulo& t);
};
bool LerRetorno400(TbsCobranca& cobranca, const TbsLinhas& linhas, const TbsRetorno400& banco);
// The charges, IOF, rebate, discount, interest and other credits (176-292),
// read in that order.
void LerValores400(const TbsLeitor& l, TbsTitulo& t);

// --- the file on disk --------------------------------------------------------

// Lines of a bank file in the system's single-byte code page (Windows-1252):
// split at CR LF, LF or CR; a final line break adds no empty line; a UTF-8
// byte-order mark makes the rest read as UTF-8.
QStringList DecodificarLinhas(const QByteArray& dados);

// A loaded file: its whole text, and its lines (decoded as above) pointing
// into that text instead of holding a copy each, which keeps a file of a
// hundred thousand records quick to load. The lines are valid while this
// object lives; a line kept beyond it must be copied (mid(), toString()).
struct TbsArquivoTexto {
    QString texto;
    QStringList linhas;
};
// Reads a return file; raises when it cannot be read. What cannot be a
// return costs little: when the first line is not of a record's length (240
// or 400) only the first three lines are kept (enough for the core to refuse
// it); otherwise the lines are kept up to the first one of another length
// and the line after it (the reader names that line). Empty lines that end
// the file are dropped.
TbsArquivoTexto LerArquivo(const QString& nomeArquivo);
// The same from a file's bytes (which need not outlive the result).
TbsArquivoTexto LinhasDoArquivo(const char* dados, qsizetype tamanho);
// The same lines as views of the bytes (which must outlive the result);
// nothing for bytes that start with a UTF-8 byte-order mark (they are read
// decoded, through LinhasDoArquivo).
std::optional<TbsLinhas> LinhasDosBytes(const char* dados, qsizetype tamanho);

// A return file opened for reading: mapped (or read) and its lines kept as
// views of its bytes, decoded only for a UTF-8 file. Raises as LerArquivo.
class TbsArquivoRetorno {
public:
    explicit TbsArquivoRetorno(const QString& nomeArquivo);
    ~TbsArquivoRetorno();
    TbsArquivoRetorno(const TbsArquivoRetorno&) = delete;
    TbsArquivoRetorno& operator=(const TbsArquivoRetorno&) = delete;

    const TbsLinhas& Linhas() const { return linhas_; }

private:
    QFile arquivo_;
    uchar* mapa_ = nullptr;
    QByteArray lidos_;
    TbsArquivoTexto texto_;
    TbsLinhas linhas_;
};

// Every line followed by CR LF, in Windows-1252 (other characters become "?").
QByteArray CodificarLinhas(const QStringList& linhas);

// What TbsCobranca::LerRetorno does once the file's lines are loaded.
bool LerRetornoDasLinhas(TbsCobranca& cobranca, const TbsLinhas& linhas);
bool LerRetornoDasLinhas(TbsCobranca& cobranca, const QStringList& linhas);

// Writes the lines, replacing the file only once all of it is written.
void GravarLinhas(const QString& nomeArquivo, const QStringList& linhas);

}  // namespace korva::bankslips::cnab
