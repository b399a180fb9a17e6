#pragma once
// The text printer of the matrix-printer lists: a document of pages of N
// lines by M columns, each page a list of positioned writes with their font
// set, rendered as a character grid, printed through the print dialog of the
// user-interface service with a monospaced font at the page's pitch, or
// written as a plain text file.
//
//   TextPrinter p;                       // usually a member of its window
//   p.TamanhoQteLinhas = 66; p.TamanhoQteColunas = 90;
//   p.Abrir();
//   p.Imp(1, 1, "PECUARISTA:");
//   p.ImpF(2, 30, "TOTAL GERAL", Fonte::Negrito);
//   p.Setup();                           // or p.gerarTXT(file)
//   p.Fechar();
//
// The printer never breaks pages itself: a write outside the page is kept
// (and rendered as far as the text file allows) but recorded in ForaDaPagina()
// so the lists' tests can assert there is none.
#include <QFlags>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class QPainter;
class QPrinter;

namespace korva::textprinter {

enum class Lpp { Seis, Oito };
// Characters per inch of the page's default font.
enum class FonteTamanho { S05cpp, S10cpp, S12cpp, S17cpp, S20cpp };

enum class Fonte : unsigned {
    Normal = 0,
    Expandido = 1,  // double width
    Negrito = 2,
    Comp17 = 4,  // 17 characters per inch
    Comp12 = 8,
    Italico = 16,
    Sublinhado = 32,
};
Q_DECLARE_FLAGS(Fontes, Fonte)
Q_DECLARE_OPERATORS_FOR_FLAGS(Fontes)

struct Escrita {
    int linha = 0;
    int coluna = 0;
    QString texto;  // already transliterated
    Fontes fontes;
};

struct Pagina {
    std::vector<Escrita> escritas;
};

// A write that fell (partly) outside the page, or one that landed on
// characters already written on its line.
struct Ocorrencia {
    int pagina = 0;  // 1-based
    Escrita escrita;
};

// Accents and the few symbols a matrix printer lacks become plain ASCII
// ("Ação nº 1" -> "Acao no 1"); anything else outside ASCII becomes '?'.
QString Translitera(const QString& texto);

class TextPrinter {
public:
    // Settings; read when the document opens.
    int TamanhoQteLinhas = 66;
    int TamanhoQteColunas = 80;
    bool UsaGerenciadorImpr = true;
    Lpp TamanhoQteLPP = Lpp::Seis;
    FonteTamanho FonteTamanhoPadrao = FonteTamanho::S10cpp;
    // Narrows the pitch and the line height on paper so the whole grid fits
    // the printable area (90 columns at 10 cpi are wider than A4).
    bool ReduzParaCaber = true;

    // Starts a new document with one empty page; a document still open is
    // dropped first.
    void Abrir();
    void Imp(int linha, int coluna, const QString& texto);
    void ImpF(int linha, int coluna, const QString& texto, Fontes fontes);
    void Novapagina();
    // Print dialog through the user-interface service, then the pages on the
    // printer chosen; false when cancelled. Throws std::runtime_error when the
    // printer fails.
    bool Setup();
    // Writes the document as a text file (see Texto()); throws
    // std::runtime_error when the file cannot be written.
    void gerarTXT(const QString& arquivo);
    // Ends the document; safe in any state, also when nothing was opened.
    void Fechar();

    bool Aberto() const { return aberto_; }
    int Linhas() const { return linhas_; }
    int Colunas() const { return colunas_; }
    // The pages of the open (or last closed) document.
    const std::vector<Pagina>& Paginas() const { return paginas_; }
    const std::vector<Ocorrencia>& ForaDaPagina() const { return fora_; }
    // Writes whose characters cover, on paper, characters already printed on
    // their line (compressed and expanded texts counted at their width).
    std::vector<Ocorrencia> Sobreposicoes() const;

    // A page as text lines: trailing spaces cut, trailing empty lines dropped.
    // One character per column whatever the font. Spaces of a write are
    // transparent; a write that would cover characters already there moves
    // right past them, one space apart, so no character is lost.
    QStringList Grade(int pagina) const;
    // The text file: pages in order, CR LF after every line, a form feed at
    // the start of every page after the first.
    QString Texto() const;

    // Size on the device of one column of the default font and of one line,
    // for an area and resolution: the pitch and line spacing, reduced to fit
    // the area when ReduzParaCaber was set at Abrir.
    struct Celula {
        double largura = 0, altura = 0;
    };
    Celula CelulaPagina(const QRectF& area, double dpiX, double dpiY) const;
    // Paints one page filling `area` (device units) with a monospaced font.
    void PintaPagina(int pagina, QPainter& painter, const QRectF& area) const;
    // Prints pages `de`..`ate` (1-based; 0 = first/last) on a set-up printer.
    void ImprimeEm(QPrinter& printer, int de = 0, int ate = 0) const;

private:
    void exigeAberto() const;
    void escreve(int linha, int coluna, const QString& texto, Fontes fontes);
    // Width on paper of one character, in columns of the page's default font.
    double larguraCaractere(Fontes fontes) const;

    bool aberto_ = false;
    int linhas_ = 66;
    int colunas_ = 80;
    Lpp lpp_ = Lpp::Seis;
    FonteTamanho fonte_ = FonteTamanho::S10cpp;
    bool reduz_ = true;
    std::vector<Pagina> paginas_;
    std::vector<Ocorrencia> fora_;
};

}  // namespace korva::textprinter
