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
    if (!data.isValid()) return Zeros(ini, fim);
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

QString TbsRegistro::Texto() const {
    if (linha_.size() != tamanho_)
        throw EbsErro(QStringLiteral("Erro interno no leiaute do arquivo: registro de %1 caracteres (esperados %2)")
                          .arg(linha_.size())
                          .arg(tamanho_));
    return linha_;
}

// --- reading a record ------------------------------------------------------------

QString TbsUltimosCampos::Texto(QStringView campo, int ini) {
    for (int i = 0; i < usados_; ++i) {
        Campo& c = campos_[i];
        if (c.ini != ini) continue;
        if (c.texto != campo) c.texto = campo.toString();
        return c.texto;
    }
    if (usados_ == static_cast<int>(std::size(campos_))) return campo.toString();
    Campo& c = campos_[usados_++];
    c.ini = ini;
    c.texto = campo.toString();
    return c.texto;
}

QStringView TbsLeitor::Campo(int ini, int fim) const {
    const qsizetype a = ini - 1;
    if (a >= linha_.size()) return {};
    return linha_.mid(a, std::min<qsizetype>(fim - ini + 1, linha_.size() - a));
}

QChar TbsLeitor::Caractere(int pos) const { return pos >= 1 && pos <= linha_.size() ? linha_[pos - 1] : QChar(); }

void TbsLeitor::invalido(const char* oque, int ini, int fim) const {
    throw EbsErro(QStringLiteral("%1 na linha %2, posições %3 a %4: \"%5\"")
                      .arg(QString::fromUtf8(oque))
                      .arg(numero_)
                      .arg(ini)
                      .arg(fim)
                      .arg(Campo(ini, fim).toString()));
}

qint64 TbsLeitor::Inteiro(int ini, int fim) const {
    const QStringView c = Campo(ini, fim).trimmed();
    if (c.isEmpty() || c.size() > 18) invalido("Número inválido", ini, fim);
    qint64 n = 0;
    for (QChar ch : c) {
        if (ch.unicode() < '0' || ch.unicode() > '9') invalido("Número inválido", ini, fim);
        n = n * 10 + (ch.unicode() - '0');
    }
    return n;
}

QDate TbsLeitor::Data(int ini, int fim) const {
    const QStringView c = Campo(ini, fim);
    const int largura = fim - ini + 1;
    bool vazia = true;
    for (QChar ch : c)
        if (ch.unicode() != ' ' && ch.unicode() != '0') vazia = false;
    if (vazia && c.size() == largura) return {};
    if (c.size() != largura) invalido("Data inválida", ini, fim);
    int v[8];
    for (int i = 0; i < largura; ++i) {
        const QChar ch = c[i];
        if (ch.unicode() < '0' || ch.unicode() > '9') invalido("Data inválida", ini, fim);
        v[i] = ch.unicode() - '0';
    }
    const int dia = v[0] * 10 + v[1];
    const int mes = v[2] * 10 + v[3];
    int ano;
    if (largura == 6) {
        ano = v[4] * 10 + v[5];
        ano += ano > 69 ? 1900 : 2000;
    } else {
        ano = v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7];
    }
    const QDate d(ano, mes, dia);
    if (!d.isValid()) invalido("Data inválida", ini, fim);
    return d;
}

void ExigirTamanho(QStringView linha, int numeroLinha, int tamanho) {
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

TTipoInscricao InscricaoDe2(QStringView codigo) {
    if (codigo == u"01") return tiPessoaFisica;
    if (codigo == u"02") return tiPessoaJuridica;
    return tiOutro;
}

void ExigirBancoTitulo(const TbsTitulo& t, const QString& codigo, const QString& nome) {
    if (CodigoBancoFormatado(t.Cedente.ContaBancaria->Banco.Codigo()) != codigo)
        throw EbsErro(QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(codigo, nome));
}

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

void IniciarRetorno(TbsCobranca& c, const QStringList& linhas) {
    c.Titulos.Clear();
    if (linhas.isEmpty()) throw EbsErro(QStringLiteral("O retorno está vazio. Não há dados para processar"));
}

void ExigirBancoRetorno(QStringView campo, const QString& codigo, const QString& nome) {
    if (campo != codigo)
        throw EbsErro(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2").arg(codigo, nome));
}

void ExigirTamanhos(const QStringList& linhas, int tamanho) {
    for (int i = 1; i < linhas.size(); ++i) ExigirTamanho(linhas[i], i + 1, tamanho);
}

void SemTrailer(int numeroLinha, const char* oque) {
    throw EbsErro(QStringLiteral("Retorno incompleto: a linha %1 não é o trailer do %2")
                      .arg(numeroLinha)
                      .arg(QString::fromUtf8(oque)));
}

void ExigirContagem(const TbsLeitor& trailer, int ini, int fim, qint64 registros, const char* oque) {
    const qint64 contados = trailer.Inteiro(ini, fim);
    if (contados != registros)
        throw EbsErro(QStringLiteral("Retorno incompleto: o trailer do %1 na linha %2 conta %3 registros, mas há %4")
                          .arg(QString::fromUtf8(oque))
                          .arg(trailer.NumeroLinha())
                          .arg(contados)
                          .arg(registros));
}

void ConcluirRetorno(TbsCobranca& c, const QDate& dataArquivo, int numeroArquivo, TbsTituloList lidos) {
    c.DataArquivo = dataArquivo.isValid() ? QDateTime(dataArquivo, QTime(0, 0)) : QDateTime();
    c.NumeroArquivo = numeroArquivo;
    c.Titulos = std::move(lidos);
}

bool LerRetorno400(TbsCobranca& c, const QStringList& linhas, const TbsRetorno400& b) {
    IniciarRetorno(c, linhas);
    const QString& header = linhas[0];
    if (!header.startsWith(QLatin1String("02RETORNO01COBRANCA"))) throw EbsErro(c.NomeArquivo + b.naoERetorno);
    ExigirBancoRetorno(QStringView(header).mid(76, 3), b.codigo, b.nome);
    ExigirTamanho(header, 1, 400);

    const TbsLeitor h(header, 1);
    const QString nomeCedente = h.Aparado(47, 76);
    const QDate dataArquivo = h.Data(95, 100);
    const int numeroArquivo = static_cast<int>(h.Inteiro(b.numeroArquivoIni, b.numeroArquivoFim));

    // The trailer carries its own sequence number, the file's record count.
    ExigirTamanhos(linhas, 400);
    const int n = static_cast<int>(linhas.size());
    if (n < 2 || !linhas[n - 1].startsWith(QLatin1Char('9'))) SemTrailer(n, "arquivo");
    ExigirContagem(TbsLeitor(linhas[n - 1], n), 395, 400, n, "arquivo");

    TbsTituloList lidos;
    TbsBanco banco;
    banco.SetCodigo(b.codigo);
    TbsUltimosCampos ultimos;
    for (int i = 1; i < linhas.size() - 1; ++i) {
        const QString& linha = linhas[i];
        if (!linha.startsWith(QLatin1Char('1'))) continue;
        const TbsLeitor l(linha, i + 1, &ultimos);
        auto t = std::make_unique<TbsTitulo>();
        TbsCedente& ce = t->Cedente;
        TbsContaBancaria& cb = *ce.ContaBancaria;
        ce.Nome = nomeCedente;
        cb.Banco = banco;  // a plain copy: no formatting per record
        ce.TipoInscricao = InscricaoDe2(l.Campo(2, 3));
        ce.NumeroCPFCGC = l.Texto(4, 17);
        cb.CodigoAgencia = l.Texto(18, 21);
        t->SeuNumero = l.Texto(38, 62);
        b.lerDetalhe(l, *t);
        lidos.Insert(lidos.Count(), std::move(t));
    }

    ConcluirRetorno(c, dataArquivo, numeroArquivo, std::move(lidos));
    return true;
}

void LerValores400(const TbsLeitor& l, TbsTitulo& t) {
    t.ValorDespesaCobranca = l.Valor(176, 188);
    t.ValorIOF = l.Valor(215, 227);
    t.ValorAbatimento = l.Valor(228, 240);
    t.ValorDesconto = l.Valor(241, 253);
    t.ValorMoraJuros = l.Valor(267, 279);
    t.ValorOutrosCreditos = l.Valor(280, 292);
}

namespace {

// Windows-1252 bytes 0x80-0x9F; the five unassigned bytes keep their code point.
constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodificar(const char* p, qsizetype n) {
    if (n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
        return QString::fromUtf8(p + 3, n - 3);
    QString s = QString::fromLatin1(p, n);
    // Bank files are mostly plain ASCII: look for the bytes that differ from
    // Latin-1 first (a loop the compiler vectorises), fix them up only then.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    unsigned char algum = 0;
    for (qsizetype i = 0; i < n; ++i) algum |= (b[i] & 0xE0) == 0x80 ? 1 : 0;
    if (!algum) return s;
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] >= 0x80 && d[i] < 0xA0) d[i] = kCp1252[d[i] - 0x80];
    return s;
}

// Where the line starting at `ini` ends (its break excluded) and where the
// next one starts: lines end at CR LF, LF or CR.
template <typename C>
std::pair<qsizetype, qsizetype> linhaEm(const C* p, qsizetype n, qsizetype ini) {
    qsizetype fim = ini;
    while (fim < n && p[fim] != C('\r') && p[fim] != C('\n')) ++fim;
    qsizetype proxima = fim;
    if (fim < n) {
        proxima = fim + 1;
        if (p[fim] == C('\r') && proxima < n && p[proxima] == C('\n')) ++proxima;
    }
    return {fim, proxima};
}

// The lines of a text: copies, or views into the text (`vistas`). With a
// record length (`registro` > 0) the lines stop at the first one of another
// length, kept with the line after it; empty lines at the end are dropped.
QStringList dividir(const QString& texto, bool vistas, qsizetype registro = 0) {
    const char16_t* p = reinterpret_cast<const char16_t*>(texto.constData());
    const qsizetype n = texto.size();
    QStringList linhas;
    if (registro > 0) linhas.reserve(n / registro + 1);
    const auto linha = [&](qsizetype ini, qsizetype fim) {
        const QChar* c = texto.constData() + ini;
        linhas.append(vistas ? QString::fromRawData(c, fim - ini) : QString(c, fim - ini));
    };
    qsizetype vazias = 0;  // empty lines not kept yet: dropped when nothing follows
    qsizetype inicioVazias = 0;
    for (qsizetype ini = 0; ini < n;) {
        const auto [fim, proxima] = linhaEm(p, n, ini);
        if (registro == 0) {
            linha(ini, fim);
        } else if (fim == ini) {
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

char codificar(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kCp1252[i] == u) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QStringList DecodificarLinhas(const QByteArray& dados) {
    return dividir(decodificar(dados.constData(), dados.size()), false);
}

QByteArray CodificarLinhas(const QStringList& linhas) {
    qsizetype total = 0;
    for (const QString& l : linhas) total += l.size() + 2;
    QByteArray r;
    r.reserve(total);
    for (const QString& l : linhas) {
        for (QChar c : l) r.append(codificar(c.unicode()));
        r.append("\r\n", 2);
    }
    return r;
}

TbsArquivoTexto LerArquivo(const QString& nomeArquivo) {
    QFile f(nomeArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EbsErro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(nomeArquivo, f.errorString()));
    // Mapped rather than read: no second copy of a large file.
    const qint64 tamanho = f.size();
    const uchar* m = tamanho > 0 ? f.map(0, tamanho) : nullptr;
    QByteArray lidos;
    if (!m) {
        lidos = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw EbsErro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(nomeArquivo, f.errorString()));
    }
    const char* p = m ? reinterpret_cast<const char*>(m) : lidos.constData();
    TbsArquivoTexto r = LinhasDoArquivo(p, m ? tamanho : lidos.size());
    if (m) f.unmap(const_cast<uchar*>(m));
    return r;
}

TbsArquivoTexto LinhasDoArquivo(const char* p, qsizetype n) {
    // The first three lines decide whether the rest is worth decoding.
    qsizetype inicio = 0;
    for (int i = 0; i < 3 && inicio < n; ++i) inicio = linhaEm(p, n, inicio).second;
    TbsArquivoTexto r;
    r.texto = decodificar(p, inicio);
    const qsizetype registro = linhaEm(reinterpret_cast<const char16_t*>(r.texto.constData()), r.texto.size(), 0).first;
    if (registro == 240 || registro == 400) {
        if (inicio < n) r.texto = decodificar(p, n);
        r.linhas = dividir(r.texto, true, registro);
    } else {
        r.linhas = dividir(r.texto, true);
    }
    return r;
}

void GravarLinhas(const QString& nomeArquivo, const QStringList& linhas) {
    QSaveFile f(nomeArquivo);
    const QByteArray dados = CodificarLinhas(linhas);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw EbsErro(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(nomeArquivo, f.errorString()));
}

}  // namespace korva::bankslips::cnab
