/*
 * Keeps a document as pages of positioned writes and turns it, on request, into text lines, a file
 * or painted pages. Abrir copies the settings and starts the first page; Imp and ImpF append to
 * the last page through escreve, which throws unless a document is open. The rendering methods
 * work from the stored writes, which Fechar leaves in place, so a closed document can still be
 * read. Two measures coexist: the text grid gives each character one column, while the edge check,
 * the overlap check and the painter use its width on paper.
 */
#include "textprinter/TextPrinter.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <map>
#include <stdexcept>

#include "ui/UiService.h"

namespace korva::textprinter {

namespace {

const QChar kEspaco = QLatin1Char(' ');

// S10cpp leaves the switch and shares the final return with values outside the enum, so the result
// is never zero and callers can divide by it.
double cpi(FonteTamanho f) {
    switch (f) {
        case FonteTamanho::S05cpp:
            return 5.0;
        case FonteTamanho::S12cpp:
            return 12.0;
        case FonteTamanho::S17cpp:
            return 17.0;
        case FonteTamanho::S20cpp:
            return 20.0;
        case FonteTamanho::S10cpp:
            break;
    }
    return 10.0;
}

// Puts `texto` on `linha` from `coluna` (1-based). Spaces are transparent, as
// on a matrix printer, and a text that would cover characters already there
// moves right past them, one space apart, so the file never loses a
// character (compressed texts, narrower on paper, land here side by side).
void coloca(QString& linha, int coluna, const QString& texto) {
    int inicio = std::max(coluna, 1) - 1;
    // Each pass finds the rightmost collision and restarts two places after it. With "ABCDEF" on
    // the line and "X" for column 4, the start goes from index 3 to 5, still on a letter, then to
    // 7, giving "ABCDEF X". The start only grows, so the loop ends at the latest beyond the end of
    // the line.
    for (;;) {
        int ocupada = -1;
        for (int i = 0; i < texto.size(); ++i) {
            const int pos = inicio + i;
            if (texto[i] != kEspaco && pos < linha.size() && linha[pos] != kEspaco) ocupada = pos;
        }
        if (ocupada < 0) break;
        inicio = ocupada + 2;
    }
    // The line must reach the end of the text before characters are assigned by index.
    if (linha.size() < inicio + texto.size()) linha.append(QString(inicio + texto.size() - linha.size(), kEspaco));
    for (int i = 0; i < texto.size(); ++i)
        if (texto[i] != kEspaco) linha[inicio + i] = texto[i];
}

}  // namespace

// On a 10 cpi page Comp17 gives 10/17, about 0.59 of a column, and Expandido doubles that to 1.18.
// Comp12 is tested last, so it wins when both compressed fonts are set.
double TextPrinter::larguraCaractere(Fontes fontes) const {
    double largura = 1.0;
    if (fontes.testFlag(Fonte::Comp17)) largura = cpi(fonte_) / 17.0;
    if (fontes.testFlag(Fonte::Comp12)) largura = cpi(fonte_) / 12.0;
    if (fontes.testFlag(Fonte::Expandido)) largura *= 2.0;
    return largura;
}

// Gives exactly one character for each QChar, so the columns a caller worked out stay valid. A
// letter followed by a separate combining mark therefore becomes the letter and a '?'.
QString Translitera(const QString& texto) {
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        if (c.unicode() < 128) {
            out.append(c);
            continue;
        }
        // These signs have no canonical decomposition, so without their own cases they would end
        // as '?'.
        if (c == QChar(0x00BA) || c == QChar(0x00B0)) {  // º °
            out.append(QLatin1Char('o'));
            continue;
        }
        if (c == QChar(0x00AA)) {  // ª
            out.append(QLatin1Char('a'));
            continue;
        }
        // Letters with accents decompose into the base letter and marks.
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        // The letter test keeps out symbols that decompose to ASCII: U+2260 yields '=' plus a mark
        // and becomes '?', not a misleading '='.
        if (!base.isEmpty() && base[0].unicode() < 128 && base[0].isLetter())
            out.append(base[0]);
        else
            out.append(QLatin1Char('?'));
    }
    return out;
}

void TextPrinter::Abrir() {
    paginas_.assign(1, Pagina{});
    fora_.clear();
    // A size of zero or less becomes 1. Later changes to the public settings wait for the next
    // Abrir.
    linhas_ = std::max(1, TamanhoQteLinhas);
    colunas_ = std::max(1, TamanhoQteColunas);
    lpp_ = TamanhoQteLPP;
    fonte_ = FonteTamanhoPadrao;
    reduz_ = ReduzParaCaber;
    aberto_ = true;
}

void TextPrinter::exigeAberto() const {
    if (!aberto_) throw std::logic_error("impressora de texto: documento não aberto");
}

void TextPrinter::Imp(int linha, int coluna, const QString& texto) { escreve(linha, coluna, texto, Fonte::Normal); }

void TextPrinter::ImpF(int linha, int coluna, const QString& texto, Fontes fontes) {
    escreve(linha, coluna, texto, fontes);
}

void TextPrinter::escreve(int linha, int coluna, const QString& texto, Fontes fontes) {
    exigeAberto();
    // Transliteration comes first, so the text measured here is the one later rendered.
    Escrita e{linha, coluna, Translitera(texto), fontes};
    const int pagina = static_cast<int>(paginas_.size());
    // On paper a compressed text is narrower and an expanded one wider.
    const double fim = (coluna - 1) + e.texto.size() * larguraCaractere(fontes);
    // The record takes a copy, so it has to come before the move on the next line.
    if (linha < 1 || linha > linhas_ || coluna < 1 || fim > colunas_ + 1e-9) fora_.push_back({pagina, e});
    paginas_.back().escritas.push_back(std::move(e));
}

void TextPrinter::Novapagina() {
    exigeAberto();
    paginas_.emplace_back();
}

QStringList TextPrinter::Grade(int pagina) const {
    QStringList linhas;
    if (pagina < 1 || pagina > static_cast<int>(paginas_.size())) return linhas;
    for (const auto& e : paginas_[static_cast<std::size_t>(pagina - 1)].escritas) {
        if (e.linha < 1) continue;  // recorded as outside the page; no line to put it on
        while (linhas.size() < e.linha) linhas.append(QString());
        coloca(linhas[e.linha - 1], e.coluna, e.texto);
    }
    for (auto& l : linhas) {
        int fim = l.size();
        while (fim > 0 && l[fim - 1] == kEspaco) --fim;
        l.truncate(fim);
    }
    while (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

std::vector<Ocorrencia> TextPrinter::Sobreposicoes() const {
    std::vector<Ocorrencia> out;
    struct Trecho {
        double de, ate;
    };
    for (int p = 1; p <= static_cast<int>(paginas_.size()); ++p) {
        std::map<int, std::vector<Trecho>> linhas;  // printed stretches on paper, per line
        for (const auto& e : paginas_[static_cast<std::size_t>(p - 1)].escritas) {
            const double largura = larguraCaractere(e.fontes);
            auto& ocupados = linhas[e.linha];
            // The write's own stretches are held back until it has been checked, so it is compared
            // with earlier writes only.
            std::vector<Trecho> novos;
            bool cobre = false;
            for (int i = 0; i < e.texto.size(); ++i) {
                if (e.texto[i] == kEspaco) continue;
                const Trecho t{(e.coluna - 1) + i * largura, (e.coluna - 1) + (i + 1) * largura};
                // Stretches that merely touch do not count. Six expanded characters from column 1
                // cover 0 to 12: a character on column 12 covers 11 to 12 and overlaps, one on
                // column 13 does not.
                for (const auto& o : ocupados) cobre = cobre || (t.de < o.ate - 1e-9 && o.de < t.ate - 1e-9);
                novos.push_back(t);
            }
            // A write is reported once however many characters it covers, with the position asked
            // for, not the one Grade moves it to.
            if (cobre) out.push_back({p, e});
            ocupados.insert(ocupados.end(), novos.begin(), novos.end());
        }
    }
    return out;
}

QString TextPrinter::Texto() const {
    QString out;
    for (int p = 1; p <= static_cast<int>(paginas_.size()); ++p) {
        if (p > 1) out.append(QLatin1Char('\f'));
        for (const auto& l : Grade(p)) out.append(l + QLatin1String("\r\n"));
    }
    return out;
}

void TextPrinter::gerarTXT(const QString& arquivo) {
    exigeAberto();
    QFile f(arquivo);
    // Opened without the Text flag, so the CR LF pairs from Texto reach the disk unchanged on
    // every platform.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.toStdString() + ": " +
                                 f.errorString().toStdString());
    // Translitera left only ASCII in the writes, so the conversion loses nothing and gives one
    // byte per character.
    const QByteArray dados = Texto().toLatin1();
    if (f.write(dados) != dados.size())
        throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.toStdString());
}

TextPrinter::Celula TextPrinter::CelulaPagina(const QRectF& area, double dpiX, double dpiY) const {
    // At 600 dpi, 10 cpi and six lines per inch a cell is 60 by 100 units.
    Celula c{dpiX / cpi(fonte_), dpiY / (lpp_ == Lpp::Oito ? 8.0 : 6.0)};
    if (reduz_) {
        // Width and height shrink independently and are never enlarged. Ninety columns of 60 units
        // need 5400; on an area 4500 wide each column becomes 50.
        if (colunas_ * c.largura > area.width()) c.largura = area.width() / colunas_;
        if (linhas_ * c.altura > area.height()) c.altura = area.height() / linhas_;
    }
    return c;
}

void TextPrinter::PintaPagina(int pagina, QPainter& painter, const QRectF& area) const {
    if (pagina < 1 || pagina > static_cast<int>(paginas_.size())) return;
    const double dpiX = painter.device()->logicalDpiX();
    const Celula celula = CelulaPagina(area, dpiX, painter.device()->logicalDpiY());
    const double alturaLinha = celula.altura;
    const double larguraPadrao = celula.largura;
    // Compressed pitches keep their ratio to the (possibly reduced) default.
    const double escala = larguraPadrao / (dpiX / cpi(fonte_));
    painter.save();
    painter.setPen(Qt::black);
    for (const auto& e : paginas_[static_cast<std::size_t>(pagina - 1)].escritas) {
        // Lines below the page are not painted, although Grade still shows them.
        if (e.linha < 1 || e.linha > linhas_) continue;
        double largura = larguraPadrao;
        if (e.fontes.testFlag(Fonte::Comp17)) largura = escala * dpiX / 17.0;
        if (e.fontes.testFlag(Fonte::Comp12)) largura = escala * dpiX / 12.0;
        if (e.fontes.testFlag(Fonte::Expandido)) largura *= 2.0;
        QFont fonte(QStringLiteral("Courier New"));
        fonte.setStyleHint(QFont::Monospace);
        fonte.setHintingPreference(QFont::PreferNoHinting);
        // A monospaced glyph is about 0.6 of its size wide: it stays in its cell.
        const double cheia = e.fontes.testFlag(Fonte::Expandido) ? largura / 2.0 : largura;
        // The tighter limit wins: a cell of 60 by 100 allows 80 by height and 100 by width, so 80
        // is used. The floor of 1 is needed because QFont rejects a pixel size of zero.
        fonte.setPixelSize(std::max(1, static_cast<int>(std::min(alturaLinha * 0.8, cheia / 0.6))));
        fonte.setBold(e.fontes.testFlag(Fonte::Negrito));
        fonte.setItalic(e.fontes.testFlag(Fonte::Italico));
        fonte.setUnderline(e.fontes.testFlag(Fonte::Sublinhado));
        if (e.fontes.testFlag(Fonte::Expandido)) fonte.setStretch(200);
        painter.setFont(fonte);
        const double y = area.top() + (e.linha - 1) * alturaLinha;
        // The start column is counted in default columns whatever the write's own font; only the
        // advance between characters uses the font's width. Columns below 1 start at the left
        // edge, as in coloca.
        const double x0 = area.left() + (std::max(e.coluna, 1) - 1) * larguraPadrao;
        // One character per cell keeps the columns whatever the font's metrics.
        for (int i = 0; i < e.texto.size(); ++i) {
            if (e.texto[i] == kEspaco) continue;
            const QRectF celula(x0 + i * largura, y, largura, alturaLinha);
            painter.drawText(celula, Qt::AlignHCenter | Qt::AlignBottom, QString(e.texto[i]));
        }
    }
    painter.restore();
}

void TextPrinter::ImprimeEm(QPrinter& printer, int de, int ate) const {
    const int total = static_cast<int>(paginas_.size());
    // Both ends are clamped to the document: pages 5 to 9 of a three-page document print page 3.
    const int primeira = de > 0 ? std::min(de, total) : 1;
    const int ultima = ate > 0 ? std::min(ate, total) : total;
    // The margins come first because the printable area read below depends on them.
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Impressora não disponível");
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int p = primeira; p <= ultima; ++p) {
        // The painter starts on a fresh sheet, so a new page is requested only between pages.
        if (p > primeira) printer.newPage();
        // The painter's origin is already the corner of the printable area, so only the size of
        // the area is used, not its offset.
        PintaPagina(p, painter, QRectF(0, 0, area.width(), area.height()));
    }
    painter.end();
}

bool TextPrinter::Setup() {
    exigeAberto();
    korva::ui::PrintSetup proposta;
    proposta.toPage = static_cast<int>(paginas_.size());
    const auto escolha = korva::ui::service().choosePrinter(proposta);
    if (!escolha) return false;
    QPrinter printer(QPrinter::HighResolution);
    if (!escolha->outputFile.isEmpty()) {
        // Printing into a PDF file needs no printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(escolha->outputFile);
    } else {
        if (!escolha->printerName.isEmpty()) printer.setPrinterName(escolha->printerName);
        printer.setCopyCount(std::max(1, escolha->copies));
        // Checked after the name is set, so the test applies to the chosen printer.
        if (!printer.isValid()) throw std::runtime_error("Impressora não disponível");
    }
    ImprimeEm(printer, escolha->fromPage, escolha->toPage);
    return true;
}

void TextPrinter::Fechar() { aberto_ = false; }

}  // namespace korva::textprinter
