/*
 * Builds fixed-width remittance records, reads return records field by field, and moves both
 * between disk and memory. To write, a TbsRegistro is filled from left to right, Texto hands over
 * the finished line and GravarLinhas encodes the lines as Windows-1252. To read, TbsArquivoRetorno
 * opens the file and splits it into TbsLinhas, whose pieces stay views until a field is wanted as
 * text; LerRetorno400 walks such lines with a TbsLeitor. Bad data is reported as EbsErro, and the
 * titles read reach the TbsCobranca only at the end, through ConcluirRetorno.
 */
#include "bankslips/bsCnab.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <iterator>
#include <utility>

#include "bankslips/bsRegistro.h"

namespace korva::bankslips::cnab {

// --- writing a record ----------------------------------------------------------

TbsRegistro::TbsRegistro(int tamanho) : tamanho_(tamanho) { linha_.reserve(tamanho); }

// Only appends, so fields must come from left to right without gap or overlap. Positions count
// from 1 and include both ends: 38 to 62 is 25 characters, and after it only a field starting at
// 63 is accepted. The text must already have the field's exact width.
void TbsRegistro::campo(int ini, int fim, const QString& texto) {
    // A layout error of ours, never the user's data: the positions are constants.
    if (ini != linha_.size() + 1 || fim < ini || texto.size() != fim - ini + 1)
        throw EbsErro(
            QStringLiteral("Erro interno no leiaute do arquivo: campo %1-%2 fora de posição").arg(ini).arg(fim));
    linha_ += texto;
}

TbsRegistro& TbsRegistro::N(int ini, int fim, const QString& x) {
    campo(ini, fim, Formatar(x, fim - ini + 1, false, QChar('0')));
    return *this;
}

TbsRegistro& TbsRegistro::A(int ini, int fim, const QString& x) {
    campo(ini, fim, Formatar(x, fim - ini + 1, true, QChar(' ')));
    return *this;
}

// The text goes in as it is, with no padding or cutting, so its length must equal the field's.
TbsRegistro& TbsRegistro::X(int ini, int fim, QStringView texto) {
    campo(ini, fim, texto.toString());
    return *this;
}

TbsRegistro& TbsRegistro::Brancos(int ini, int fim) {
    campo(ini, fim, QString(fim - ini + 1, QChar(' ')));
    return *this;
}

TbsRegistro& TbsRegistro::Zeros(int ini, int fim) {
    campo(ini, fim, QString(fim - ini + 1, QChar('0')));
    return *this;
}

TbsRegistro& TbsRegistro::Data(int ini, int fim, const QDate& data) {
    const int n = fim - ini + 1;
    // A missing date is written as zeros, which TbsLeitor::Data reads back as no date.
    if (!data.isValid()) return Zeros(ini, fim);
    // Any width other than 6 gives eight characters, so campo refuses a date field that is neither
    // 6 nor 8 wide.
    campo(ini, fim, data.toString(n == 6 ? QStringLiteral("ddMMyy") : QStringLiteral("ddMMyyyy")));
    return *this;
}

TbsRegistro& TbsRegistro::Valor(int ini, int fim, korva::Money valor, const TbsTitulo& t) {
    return Numero(ini, fim, valor.roundHalfAway(2).cents(),
                  QStringLiteral("o valor %1").arg(QString::fromStdString(valor.format(2, true))), &t);
}

TbsRegistro& TbsRegistro::Numero(int ini, int fim, qint64 numero, const QString& oque, const TbsTitulo* t) {
    const int n = fim - ini + 1;
    const QString s = QString::number(numero);
    // The field has no place for a sign, and cutting leading digits would silently change the
    // amount, so both cases stop the remittance. Passing the title lets the message say which one
    // to correct; counts pass none.
    if (numero < 0 || s.size() > n) {
        QString msg = QStringLiteral("Não é possível gravar %1 em %2 dígitos na remessa").arg(oque).arg(n);
        if (t) msg += QStringLiteral(" - Nosso número: %1 / Seu número: %2").arg(t->NossoNumero, t->SeuNumero);
        throw EbsErro(msg);
    }
    campo(ini, fim, QString(n - s.size(), QChar('0')) + s);
    return *this;
}

TbsRegistro& TbsRegistro::Sequencia(int ini, int fim, qint64 numero) {
    return Numero(ini, fim, numero, QStringLiteral("a contagem de registros %1").arg(numero));
}

// The check on the whole record: campo catches gaps between fields, but not a record that stops
// early or runs past its length.
QString TbsRegistro::Texto() const {
    if (linha_.size() != tamanho_)
        throw EbsErro(QStringLiteral("Erro interno no leiaute do arquivo: registro de %1 caracteres (esperados %2)")
                          .arg(linha_.size())
                          .arg(tamanho_));
    return linha_;
}

// --- reading a record ------------------------------------------------------------

QString TbsUltimosCampos::Texto(TbsTrecho campo, int ini) {
    // Keeps the last text seen at each start position. When the next record repeats it, as an
    // agency often does, the stored QString is returned and shares its data instead of being built
    // again. A different text replaces the stored one, so the result is right either way.
    for (int i = 0; i < usados_; ++i) {
        Campo& c = campos_[i];
        if (c.ini != ini) continue;
        if (!campo.Igual(c.texto)) c.texto = campo.toString();
        return c.texto;
    }
    // With all slots taken, further start positions are converted each time and not remembered.
    if (usados_ == static_cast<int>(std::size(campos_))) return campo.toString();
    Campo& c = campos_[usados_++];
    c.ini = ini;
    c.texto = campo.toString();
    return c.texto;
}

// Turns 1-based positions into an offset and tolerates short lines: a field past the end is empty,
// and 95 to 100 on a line of 98 characters gives the 4 that exist. Callers that need the full
// width must check the size.
TbsTrecho TbsLeitor::Campo(int ini, int fim) const {
    const qsizetype a = ini - 1;
    if (a >= linha_.size()) return {};
    return linha_.mid(a, std::min<qsizetype>(fim - ini + 1, linha_.size() - a));
}

// A position outside the line gives a null character, which differs from a blank.
QChar TbsLeitor::Caractere(int pos) const {
    return pos >= 1 && pos <= linha_.size() ? QChar(linha_[pos - 1]) : QChar();
}

// Does not return, so the checks that call it need no exit of their own. The message quotes the
// whole field, including blanks the caller trimmed.
void TbsLeitor::invalido(const char* oque, int ini, int fim) const {
    throw EbsErro(QStringLiteral("%1 na linha %2, posições %3 a %4: \"%5\"")
                      .arg(QString::fromUtf8(oque))
                      .arg(numero_)
                      .arg(ini)
                      .arg(fim)
                      .arg(Campo(ini, fim).toString()));
}

qint64 TbsLeitor::Inteiro(int ini, int fim) const {
    const TbsTrecho c = Campo(ini, fim).trimmed();
    // Eighteen digits fit in a qint64, so the loop below cannot overflow. A blank field is an
    // error, not zero. Blanks around the number are accepted, but not inside it: " 42 " reads as
    // 42 and "4 2" is refused.
    if (c.isEmpty() || c.size() > 18) invalido("Número inválido", ini, fim);
    qint64 n = 0;
    for (qsizetype i = 0; i < c.size(); ++i) {
        const char16_t ch = c[i];
        if (ch < '0' || ch > '9') invalido("Número inválido", ini, fim);
        n = n * 10 + (ch - '0');
    }
    return n;
}

QDate TbsLeitor::Data(int ini, int fim) const {
    const TbsTrecho c = Campo(ini, fim);
    const int largura = fim - ini + 1;
    // A full-width field of only blanks and zeros means that there is no date and gives an invalid
    // QDate. A field cut short by the end of the line is an error even when blank.
    bool vazia = true;
    for (qsizetype i = 0; i < c.size(); ++i)
        if (c[i] != ' ' && c[i] != '0') vazia = false;
    if (vazia && c.size() == largura) return {};
    if (c.size() != largura) invalido("Data inválida", ini, fim);
    // Room for day, month and a four-digit year: the field must be 6 or 8 positions wide.
    int v[8];
    for (int i = 0; i < largura; ++i) {
        const char16_t ch = c[i];
        if (ch < '0' || ch > '9') invalido("Data inválida", ini, fim);
        v[i] = ch - '0';
    }
    const int dia = v[0] * 10 + v[1];
    const int mes = v[2] * 10 + v[3];
    int ano;
    if (largura == 6) {
        ano = v[4] * 10 + v[5];
        // Two-digit years from 70 to 99 belong to the 1900s and the rest to the 2000s: 69 is 2069
        // and 70 is 1970.
        ano += ano > 69 ? 1900 : 2000;
    } else {
        ano = v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7];
    }
    const QDate d(ano, mes, dia);
    // Digits alone are not enough: 310224 passes the loop but is no calendar day.
    if (!d.isValid()) invalido("Data inválida", ini, fim);
    return d;
}

void ExigirTamanho(TbsTrecho linha, int numeroLinha, int tamanho) {
    if (linha.size() != tamanho)
        throw EbsErro(QStringLiteral("Registro de tamanho inválido na linha %1: %2 caracteres (esperados %3)")
                          .arg(numeroLinha)
                          .arg(linha.size())
                          .arg(tamanho));
}

// --- shared codes ------------------------------------------------------------------

QString CodigoInscricao2(TTipoInscricao tipo) {
    switch (tipo) {
        case tiPessoaFisica:
            return QStringLiteral("01");
        case tiPessoaJuridica:
            return QStringLiteral("02");
        default:
            return QStringLiteral("03");
    }
}

// Reads back the codes of CodigoInscricao2. An unknown or blank code becomes tiOutro instead of
// stopping the return.
TTipoInscricao InscricaoDe2(TbsTrecho codigo) {
    if (codigo.Igual(u"01")) return tiPessoaFisica;
    if (codigo.Igual(u"02")) return tiPessoaJuridica;
    return tiOutro;
}

void ExigirBancoTitulo(const TbsTitulo& t, const QString& codigo, const QString& nome) {
    // The account's code is compared in its formatted form, so codigo must be given in that form
    // too.
    if (CodigoBancoFormatado(t.Cedente.ContaBancaria->Banco.Codigo()) != codigo)
        throw EbsErro(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(codigo, nome));
}

QString EnderecoSacado(const TbsEndereco& e) { return e.Rua + " " + e.Numero + " " + e.Complemento; }

// Filled with zeros on the right, unlike the numeric fields: 12345 becomes 12345000.
QString CepSacado(const TbsEndereco& e) { return Formatar(e.CEP, 8, true, QChar('0')); }

QString UfSacado(const TbsEndereco& e) { return Formatar(e.Estado, 2, false, QChar(' ')); }

// The sequence number counts the header and the trailer itself as well as the titles: 10 titles
// give 000012. This holds for files with one record per title.
QString Trailer400(int titulos) {
    return TbsRegistro(400).X(1, 1, u"9").Brancos(2, 394).Sequencia(395, 400, titulos + 2).Texto();
}

void OcorrenciaInvalida(const TbsTitulo& t) {
    throw EbsErro(QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
                      .arg(t.NossoNumero, t.SeuNumero));
}

void ExigirTitulos(const TbsCobranca& cobranca) {
    if (cobranca.Titulos.Count() == 0) throw EbsErro(QStringLiteral("Não há títulos para gerar remessa"));
}

// --- the file on disk ----------------------------------------------------------------

void IniciarRetorno(TbsCobranca& c, const TbsLinhas& linhas) {
    // Cleared before the first check, so a return that fails leaves no titles from an earlier one
    // behind.
    c.Titulos.Clear();
    if (linhas.isEmpty()) throw EbsErro(QStringLiteral("O retorno está vazio. Não há dados para processar"));
}

void ExigirBancoRetorno(TbsTrecho campo, const QString& codigo, const QString& nome) {
    if (!campo.Igual(codigo))
        throw EbsErro(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(codigo, nome));
}

void ExigirTamanhos(const TbsLinhas& linhas, int tamanho) {
    // Starts at the second line because the header is checked separately by the caller; i + 1 is
    // the line number shown to the user.
    for (int i = 1; i < linhas.size(); ++i) ExigirTamanho(linhas[i], i + 1, tamanho);
}

void SemTrailer(int numeroLinha, const char* oque) {
    throw EbsErro(QStringLiteral("Retorno incompleto: a linha %1 não é o trailer do %2")
                      .arg(numeroLinha)
                      .arg(QString::fromUtf8(oque)));
}

// Catches a file that lost or gained records although its last line looks right. A blank or
// non-numeric count is already refused by Inteiro.
void ExigirContagem(const TbsLeitor& trailer, int ini, int fim, qint64 registros, const char* oque) {
    const qint64 contados = trailer.Inteiro(ini, fim);
    if (contados != registros)
        throw EbsErro(QStringLiteral("Retorno incompleto: o trailer do %1 na linha %2 conta %3 registros, mas há %4")
                          .arg(QString::fromUtf8(oque))
                          .arg(trailer.NumeroLinha())
                          .arg(contados)
                          .arg(registros));
}

// To be called last, when nothing more can fail in the file: until then the collection stays
// empty, not half filled. Without a file date, DataArquivo is left null.
void ConcluirRetorno(TbsCobranca& c, const QDate& dataArquivo, int numeroArquivo, TbsTituloList lidos) {
    c.DataArquivo = dataArquivo.isValid() ? QDateTime(dataArquivo, QTime(0, 0)) : QDateTime();
    c.NumeroArquivo = numeroArquivo;
    c.Titulos = std::move(lidos);
}

// Reads a 400-position return: header first, then the lengths and the trailer, then the details.
// The shared fields are filled here and the bank's own through b.lerDetalhe.
bool LerRetorno400(TbsCobranca& c, const TbsLinhas& linhas, const TbsRetorno400& b) {
    IniciarRetorno(c, linhas);
    const TbsTrecho header = linhas[0];
    if (!header.startsWith("02RETORNO01COBRANCA")) throw EbsErro(c.NomeArquivo + b.naoERetorno);
    // The bank code is at positions 77 to 79. A header too short to hold it gives an empty piece,
    // which fails as another bank's file. The length is checked only afterwards, so a wrong file
    // is first reported for what it is.
    ExigirBancoRetorno(header.size() >= 79 ? header.mid(76, 3) : TbsTrecho(), b.codigo, b.nome);
    ExigirTamanho(header, 1, 400);

    const TbsLeitor h(header, 1);
    const QString nomeCedente = h.Aparado(47, 76);
    const QDate dataArquivo = h.Data(95, 100);
    const int numeroArquivo = static_cast<int>(h.Inteiro(b.numeroArquivoIni, b.numeroArquivoFim));

    // The trailer carries its own sequence number, the file's record count.
    ExigirTamanhos(linhas, 400);
    const int n = static_cast<int>(linhas.size());
    // A lone header must not pass as its own trailer, and the n - 2 below relies on at least two
    // lines.
    if (n < 2 || !linhas[n - 1].startsWith("9")) SemTrailer(n, "arquivo");
    ExigirContagem(TbsLeitor(linhas[n - 1], n), 395, 400, n, "arquivo");

    TbsTituloList lidos;
    // Every line between header and trailer could be a title, so n - 2 is the most that can be
    // needed.
    TbsBlocoTitulos bloco(n - 2);
    TbsBanco banco;
    banco.SetCodigo(b.codigo);
    // Lives across all the lines of the file, since its gain comes from values repeated from one
    // record to the next.
    TbsUltimosCampos ultimos;
    for (int i = 1; i < linhas.size() - 1; ++i) {
        const TbsTrecho linha = linhas[i];
        // Other record types are passed over, though they still count towards the trailer's total.
        if (!linha.startsWith("1")) continue;
        const TbsLeitor l(linha, i + 1, &ultimos);
        auto t = bloco.Novo();
        TbsCedente& ce = t->Cedente;
        TbsContaBancaria& cb = *ce.ContaBancaria;
        ce.Nome = nomeCedente;
        cb.Banco = banco;  // a plain copy: no formatting per record
        ce.TipoInscricao = InscricaoDe2(l.Campo(2, 3));
        ce.NumeroCPFCGC = l.Texto(4, 17);
        cb.CodigoAgencia = l.Texto(18, 21);
        t->SeuNumero = l.Texto(38, 62);
        // Runs after the common fields are set, so the bank's reader can use or replace them.
        b.lerDetalhe(l, *t);
        lidos.Insert(lidos.Count(), std::move(t));
    }

    ConcluirRetorno(c, dataArquivo, numeroArquivo, std::move(lidos));
    return true;
}

// Six amounts of 13 positions each. The stretches between them, 189 to 214 and 254 to 266, are not
// read here, so a bank that needs them reads them in its own lerDetalhe.
void LerValores400(const TbsLeitor& l, TbsTitulo& t) {
    t.ValorDespesaCobranca = l.Valor(176, 188);
    t.ValorIOF = l.Valor(215, 227);
    t.ValorAbatimento = l.Valor(228, 240);
    t.ValorDesconto = l.Valor(241, 253);
    t.ValorMoraJuros = l.Valor(267, 279);
    t.ValorOutrosCreditos = l.Valor(280, 292);
}

namespace {

// Windows-1252 text without a byte-order mark.
QString decodificar1252(const char* p, qsizetype n) {
    QString s = QString::fromLatin1(p, n);
    // Bank files are mostly plain ASCII: look for the bytes that differ from
    // Latin-1 first (a loop the compiler vectorises), fix them up only then.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    unsigned char algum = 0;
    // True for bytes 0x80 to 0x9F, the range where Windows-1252 and Latin-1 differ: 0x93 & 0xE0 is
    // 0x80, while an accented letter such as 0xE7 gives 0xE0.
    for (qsizetype i = 0; i < n; ++i) algum |= (b[i] & 0xE0) == 0x80 ? 1 : 0;
    if (!algum) return s;
    // Each byte became exactly one character, so the fix can be made in place without moving the
    // text.
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] >= 0x80 && d[i] < 0xA0) d[i] = kCp1252[d[i] - 0x80];
    return s;
}

bool temBom(const char* p, qsizetype n) {
    return n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
           static_cast<unsigned char>(p[2]) == 0xBF;
}

QString decodificar(const char* p, qsizetype n) {
    // The three bytes of the mark are skipped, or every position in the first line would be
    // shifted.
    if (temBom(p, n)) return QString::fromUtf8(p + 3, n - 3);
    return decodificar1252(p, n);
}

// Where the line starting at `ini` ends (its break excluded) and where the
// next one starts: lines end at CR LF, LF or CR.
template <typename C>
std::pair<qsizetype, qsizetype> linhaEm(const C* p, qsizetype n, qsizetype ini) {
    qsizetype fim = ini;
    if constexpr (sizeof(C) == 1) {
        // Records are long: pass 32 bytes at a time while none is a break
        // (a loop the compiler vectorises).
        while (fim + 32 <= n) {
            // Only tells whether the block holds a break, not where; the loop after this one finds
            // the place, and also handles the last bytes when fewer than 32 remain.
            unsigned char quebra = 0;
            for (int k = 0; k < 32; ++k) quebra |= (p[fim + k] == '\r') | (p[fim + k] == '\n');
            if (quebra) break;
            fim += 32;
        }
    }
    while (fim < n && p[fim] != C('\r') && p[fim] != C('\n')) ++fim;
    // Without a break at the end both values are n, which ends the callers' loops. CR LF counts as
    // one break, so it does not produce an empty line.
    qsizetype proxima = fim;
    if (fim < n) {
        proxima = fim + 1;
        if (p[fim] == C('\r') && proxima < n && p[proxima] == C('\n')) ++proxima;
    }
    return {fim, proxima};
}

// Where the lines of a text are. With a record length (`registro` > 0) the
// lines stop at the first one of another length, kept with the line after
// it; empty lines at the end are dropped.
template <typename C>
TbsLinhas::Trechos trechos(const C* p, qsizetype n, qsizetype registro = 0) {
    TbsLinhas::Trechos linhas;
    if (registro > 0) linhas.reserve(static_cast<size_t>(n / registro + 1));
    const auto linha = [&](qsizetype ini, qsizetype fim) { linhas.emplace_back(ini, fim); };
    qsizetype vazias = 0;  // empty lines not kept yet: dropped when nothing follows
    qsizetype inicioVazias = 0;
    for (qsizetype ini = 0; ini < n;) {
        const auto [fim, proxima] = linhaEm(p, n, ini);
        if (registro == 0) {
            linha(ini, fim);
        } else if (fim == ini) {
            // Remembers where the run of empty lines began. If a record follows, the run was in
            // the middle of the file and is an error; if nothing follows, it is dropped.
            if (vazias++ == 0) inicioVazias = ini;
        } else if (vazias > 0 || fim - ini != registro) {
            // The first line out of place, and the one after it.
            const qsizetype de = vazias > 0 ? inicioVazias : ini;
            const auto [fim1, prox1] = linhaEm(p, n, de);
            linha(de, fim1);
            if (prox1 < n) linha(prox1, linhaEm(p, n, prox1).first);
            break;
        } else {
            linha(ini, fim);
        }
        ini = proxima;
    }
    return linhas;
}

// The lines of a text: copies, or views into the text (`vistas`).
QStringList dividir(const QString& texto, bool vistas, qsizetype registro = 0) {
    const auto t = trechos(reinterpret_cast<const char16_t*>(texto.constData()), texto.size(), registro);
    QStringList linhas;
    linhas.reserve(static_cast<qsizetype>(t.size()));
    for (const auto& [ini, fim] : t) {
        const QChar* c = texto.constData() + ini;
        // fromRawData copies nothing: such lines point into the text's buffer, which must stay
        // alive and unchanged as long as they are used.
        linhas.append(vistas ? QString::fromRawData(c, fim - ini) : QString(c, fim - ini));
    }
    return linhas;
}

// The end of the first three lines: they decide whether the rest is worth reading.
qsizetype tresLinhas(const char* p, qsizetype n) {
    // Gives the offset just after the third line's break, or n when the text has fewer lines.
    qsizetype inicio = 0;
    for (int i = 0; i < 3 && inicio < n; ++i) inicio = linhaEm(p, n, inicio).second;
    return inicio;
}

char codificar(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kCp1252[i] == u) return static_cast<char>(0x80 + i);
    // A character that Windows-1252 lacks still takes one byte, so the record keeps its length and
    // the later fields their positions.
    return '?';
}

}  // namespace

// --- pieces of a return's text -----------------------------------------------------

TbsTrecho TbsTrecho::aparar() const {
    // Narrows the view only; no text is copied.
    qsizetype ini = 0;
    qsizetype fim = n_;
    while (ini < fim && QChar::isSpace((*this)[ini])) ++ini;
    while (fim > ini && QChar::isSpace((*this)[fim - 1])) --fim;
    return mid(ini, fim - ini);
}

bool TbsTrecho::Contem(qsizetype pos, std::string_view ascii) const {
    // A range that does not fit in the piece counts as not found, so callers need not check the
    // length first.
    if (pos < 0 || pos + static_cast<qsizetype>(ascii.size()) > n_) return false;
    for (size_t i = 0; i < ascii.size(); ++i)
        if ((*this)[pos + static_cast<qsizetype>(i)] != static_cast<unsigned char>(ascii[i])) return false;
    return true;
}

bool TbsTrecho::Igual(QStringView texto) const {
    if (texto.size() != n_) return false;
    // A piece views either UTF-16 text or file bytes. Bytes are translated one at a time for the
    // comparison, which avoids building a QString.
    if (!b_) return QStringView(u_, n_) == texto;
    const char16_t* t = reinterpret_cast<const char16_t*>(texto.data());
    for (qsizetype i = 0; i < n_; ++i)
        if (CaractereCp1252(b_[i]) != t[i]) return false;
    return true;
}

QString TbsTrecho::toString() const { return b_ ? decodificar1252(b_, n_) : QStringView(u_, n_).toString(); }

QStringList TbsLinhas::Texto() const {
    // Lines that came from a list are returned as that list; lines viewed in a file's bytes are
    // decoded one by one.
    if (texto_) return *texto_;
    QStringList r;
    r.reserve(size());
    for (qsizetype i = 0; i < size(); ++i) r.append((*this)[i].toString());
    return r;
}

// --- the file on disk ----------------------------------------------------------------

QStringList DecodificarLinhas(const QByteArray& dados) {
    // The lines must be copies here, because the decoded text is a temporary. No record length is
    // given, so empty lines and lines of any length are kept.
    return dividir(decodificar(dados.constData(), dados.size()), false);
}

QByteArray CodificarLinhas(const QStringList& linhas) {
    qsizetype total = 0;
    // Exact, not an estimate: each character becomes one byte, and every line, the last included,
    // ends in CR LF.
    for (const QString& l : linhas) total += l.size() + 2;
    QByteArray r;
    r.reserve(total);
    for (const QString& l : linhas) {
        for (QChar c : l) r.append(codificar(c.unicode()));
        r.append("\r\n", 2);
    }
    return r;
}

namespace {

// The file's bytes, mapped rather than read (no second copy of a large
// file) when the file system allows; `lidos` holds them otherwise.
std::pair<const char*, qsizetype> abrir(QFile& f, uchar*& mapa, QByteArray& lidos) {
    if (!f.open(QIODevice::ReadOnly))
        throw EbsErro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(f.fileName(), f.errorString()));
    const qint64 tamanho = f.size();
    // An empty file is not mapped. It goes to readAll, as does a file whose mapping fails. The
    // pointer returned is good only while the caller keeps the mapping or lidos.
    mapa = tamanho > 0 ? f.map(0, tamanho) : nullptr;
    if (mapa) return {reinterpret_cast<const char*>(mapa), tamanho};
    lidos = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EbsErro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(f.fileName(), f.errorString()));
    return {lidos.constData(), lidos.size()};
}

}  // namespace

TbsArquivoTexto LerArquivo(const QString& nomeArquivo) {
    QFile f(nomeArquivo);
    uchar* mapa = nullptr;
    QByteArray lidos;
    const auto [p, n] = abrir(f, mapa, lidos);
    TbsArquivoTexto r = LinhasDoArquivo(p, n);
    // Can be released here because LinhasDoArquivo decoded the bytes into a text of its own.
    if (mapa) f.unmap(mapa);
    return r;
}

TbsArquivoTexto LinhasDoArquivo(const char* p, qsizetype n) {
    const qsizetype inicio = tresLinhas(p, n);
    TbsArquivoTexto r;
    // Only the first three lines are decoded to begin with, so a large file that is no bank return
    // costs little.
    r.texto = decodificar(p, inicio);
    // Measured after decoding, so an accented letter stored as two UTF-8 bytes counts as one
    // position.
    const qsizetype registro = linhaEm(reinterpret_cast<const char16_t*>(r.texto.constData()), r.texto.size(), 0).first;
    if (registro == 240 || registro == 400) {
        // Decoded before splitting, because the lines are views into r.texto, which travels with
        // them in the result.
        if (inicio < n) r.texto = decodificar(p, n);
        r.linhas = dividir(r.texto, true, registro);
    } else {
        // With any other record length the result holds just the first three lines, enough for the
        // reader to refuse the file.
        r.linhas = dividir(r.texto, true);
    }
    return r;
}

std::optional<TbsLinhas> LinhasDosBytes(const char* p, qsizetype n) {
    // With the mark the bytes are UTF-8, where a character may take several bytes and byte offsets
    // are no longer positions. The caller then has to take the decoding route.
    if (temBom(p, n)) return std::nullopt;
    // One byte a character: the record length is the first line's byte count.
    const qsizetype registro = linhaEm(p, n, 0).first;
    if (registro == 240 || registro == 400) return TbsLinhas(p, trechos(p, n, registro));
    return TbsLinhas(p, trechos(p, tresLinhas(p, n)));
}

// The lines point into the mapping, lidos_ or texto_, so this object must outlive every use of
// them. texto_ is filled before linhas_ is made from it.
TbsArquivoRetorno::TbsArquivoRetorno(const QString& nomeArquivo) : arquivo_(nomeArquivo) {
    const auto [p, n] = abrir(arquivo_, mapa_, lidos_);
    if (auto linhas = LinhasDosBytes(p, n)) {
        linhas_ = std::move(*linhas);
    } else {
        texto_ = LinhasDoArquivo(p, n);
        linhas_ = TbsLinhas(texto_.linhas);
    }
}

TbsArquivoRetorno::~TbsArquivoRetorno() {
    if (mapa_) arquivo_.unmap(mapa_);
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves an existing file as it was.
void GravarLinhas(const QString& nomeArquivo, const QStringList& linhas) {
    QSaveFile f(nomeArquivo);
    const QByteArray dados = CodificarLinhas(linhas);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw EbsErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nomeArquivo, f.errorString()));
}

}  // namespace korva::bankslips::cnab

namespace korva::bankslips {

// The registry's default, kept with the lines it decodes.
bool TbsBancoClasse::LerRetornoLinhas(TbsCobranca& c, const cnab::TbsLinhas& linhas) const {
    // For banks that read a QStringList: every line is decoded before their LerRetorno is called.
    // A bank that reads the pieces directly overrides this method and avoids that cost.
    return LerRetorno(c, linhas.Texto());
}

}  // namespace korva::bankslips
