#pragma once
// The PDF writer of slip documents. It writes the pages straight from the
// form model: rules and bars as filled paths, texts in the standard Helvetica
// faces (WinAnsi encoding), logos as images written once per document. What
// is the same on many pages (the grid, captions and fixed texts of a form) is
// written once as a form object and drawn by each page that has it, so a
// batch of a thousand slips costs little more than the data that differs.
//
// Texts are placed as the painter places them (bsPintorBoleto.h): the font's
// pixel size is its point size at 96 units per inch rounded to a whole unit,
// glyph advances are cut to 1/64 of a unit, the line's top is the box's top.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <vector>

#include "bankslips/bsFormulario.h"

namespace korva::bankslips {

// The bytes of a text in WinAnsi encoding. Letters outside it lose their
// accent ("ă" -> "a"); what has no near form becomes "?". Line breaks and
// tabs become spaces; other control characters are dropped.
QByteArray TextoWinAnsi(const QString& texto);
// Advance of WinAnsi bytes in 1/64 form unit at a whole pixel size, pairs
// such as "AV" moved closer as the painter moves them.
int LarguraWinAnsi(const QByteArray& texto, int tamanhoPixels, bool negrito);

class TbsEscritorPDF {
public:
    // Raises EbsErro when the file cannot be created.
    explicit TbsEscritorPDF(const QString& caminho);
    ~TbsEscritorPDF();
    TbsEscritorPDF(const TbsEscritorPDF&) = delete;
    TbsEscritorPDF& operator=(const TbsEscritorPDF&) = delete;

    QString Titulo;  // written into the document's information
    void AdicionarPagina(const TbsPagina& pagina);
    // Writes the pages' tree, the shared resources and the cross-reference
    // table, and closes the file; a document without pages gets one blank
    // page. Raises EbsErro when the file cannot be written.
    void Finalizar();
    bool Finalizado() const { return finalizado_; }
    int Paginas() const { return static_cast<int>(paginas_.size()); }

private:
    int novoObjeto();
    void iniciarObjeto(int numero);
    void gravarFluxo(int numero, const QByteArray& dicionario, const QByteArray& dados, bool compactar = true);
    int imagem(const QImage& img);
    void gravar(const QByteArray& bytes);
    void descarregar();

    QString caminho_;
    QFile arquivo_;
    QByteArray buffer_;
    qint64 posicao_ = 0;  // bytes written so far, the buffer included
    bool falhou_ = false;
    bool finalizado_ = false;
    std::vector<qint64> deslocamentos_;  // of each object; index 0 unused
    std::vector<int> paginas_;
    QHash<QByteArray, int> molduras_;  // content of a page's fixed layer -> its form object
    QHash<qint64, int> imagens_;       // QImage::cacheKey -> image object
    std::vector<int> xobjetos_;        // every form and image object, named /X<number>
    QByteArray fixo_, variavel_;       // scratch buffers of a page
};

}  // namespace korva::bankslips
