#pragma once
// The model of a slip form: bands of boxes (labels, memos, rules, pictures and
// the bar code) at positions in form units (794 x 1123 to an A4 page, 96 units
// per inch). Fillers write the model; the painter (bsPintorBoleto.h) turns it
// into pages. Keeping the two apart lets tests read a filled slip box by box
// without rendering anything.
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <vector>

namespace korva::bankslips {

enum class TbsTipoItem : unsigned char {
    Rotulo,        // one line of text
    Memo,          // several lines, word-wrapped and cut at the box
    Linha,         // a filled rule (its rectangle is the rule)
    Tracejado,     // the dashed cut line between two parts
    Imagem,        // a picture scaled into the box (bank logos)
    CodigoBarras,  // the bars of an interleaved 2 of 5 pattern, as vector rectangles
};

struct TbsItemFormulario {
    QString Nome;
    TbsTipoItem Tipo = TbsTipoItem::Rotulo;
    QRectF Retangulo;    // form units, relative to the band's top left
    QString Texto;       // Rotulo
    QStringList Linhas;  // Memo
    Qt::Alignment Alinhamento = Qt::AlignLeft;
    double TamanhoFonte = 8;  // points
    bool Negrito = false;
    QString NomeFonte = QStringLiteral("Arial");
    bool Visivel = true;
    // A text of the form's design (a caption), the same on every slip of the
    // form; the PDF writer shares such texts between pages.
    bool Fixo = false;
    QImage Imagem;   // Imagem: nothing is painted while it is null
    QString Barras;  // CodigoBarras: "0" narrow, "1" wide elements (TbsCobCodBar::GerarBarras)
};

struct TbsBandaFormulario {
    QString Nome;
    double Topo = 0;  // design top on the page
    double Altura = 0;
    bool Habilitada = true;
    std::vector<std::unique_ptr<TbsItemFormulario>> Itens;  // in paint order (last in front)
};

// Where a box's picture goes: scaled to fit, keeping its proportions, centred.
QRectF AreaDaImagem(const QSize& imagem, const QRectF& caixa);
// The bars of an interleaved 2 of 5 pattern ("0" narrow, "1" wide, bars and
// spaces alternating) across a box: the box's width fixes the module.
QVector<QRectF> RetangulosDasBarras(const QString& barras, const QRectF& caixa);

// A band placed on a page by the pagination.
struct TbsBandaNaPagina {
    const TbsBandaFormulario* Banda = nullptr;
    double Topo = 0;  // form units from the top of the page
};
using TbsPagina = std::vector<TbsBandaNaPagina>;

class TbsFormularioBoleto {
public:
    static constexpr double kLargura = 794;
    static constexpr double kAltura = 1123;
    static constexpr double kMargemSuperior = 19;
    static constexpr double kMargemInferior = 19;
    static constexpr double kMargemEsquerda = 38;
    static constexpr double kLarguraBanda = 718;

    explicit TbsFormularioBoleto(QString nomeClasse);
    virtual ~TbsFormularioBoleto();
    TbsFormularioBoleto(const TbsFormularioBoleto&) = delete;
    TbsFormularioBoleto& operator=(const TbsFormularioBoleto&) = delete;

    QString NomeClasse() const { return nomeClasse_; }

    QString Titulo;      // the report title (print job and PDF title)
    QString Impressora;  // the form's printer; empty: the default one

    TbsBandaFormulario& AdicionarBanda(const QString& nome, double topo, double altura);
    // Adds an item to a band; names are unique in the whole form.
    TbsItemFormulario& Adicionar(TbsBandaFormulario& banda, TbsItemFormulario item);

    const std::vector<std::unique_ptr<TbsBandaFormulario>>& Bandas() const { return bandas_; }
    TbsBandaFormulario& Banda(const QString& nome);
    const TbsBandaFormulario& Banda(const QString& nome) const;

    // The item of that name; EbsErro when the form has none.
    TbsItemFormulario& Item(const QString& nome);
    const TbsItemFormulario& Item(const QString& nome) const;
    TbsItemFormulario* Procurar(const QString& nome);
    const TbsItemFormulario* Procurar(const QString& nome) const;
    bool Existe(const QString& nome) const { return Procurar(nome) != nullptr; }
    // A label's text, or a memo's lines joined by "\n".
    QString Texto(const QString& nome) const;
    // The band an item lies on.
    const TbsBandaFormulario& BandaDe(const QString& nome) const;

    // Paint order within the item's band.
    void TrazerParaFrente(const QString& nome);
    void EnviarParaTras(const QString& nome);
    // Position of the item in its band's paint order (0 = at the back).
    int Ordem(const QString& nome) const;

    // Lays the enabled bands out from the top margin, one under the other; a
    // band that does not fit above the bottom margin starts a new page. A
    // form without enabled bands still gives one (empty) page.
    std::vector<TbsPagina> Paginas() const;

private:
    struct Local {
        TbsBandaFormulario* banda;
        TbsItemFormulario* item;
    };
    const Local& local(const QString& nome) const;

    QString nomeClasse_;
    std::vector<std::unique_ptr<TbsBandaFormulario>> bandas_;
    QHash<QString, Local> indice_;
};

}  // namespace korva::bankslips
