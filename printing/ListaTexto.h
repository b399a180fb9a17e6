#pragma once
// What every text list shares: its current line and column offset, the page
// break at line 64, the job protocol around a list and reading its queries.
#include <QString>
#include <functional>

#include "db/Connection.h"
#include "textprinter/TextPrinter.h"

namespace korva::printing {

// The job around one list: page settings (66 lines, `colunas`, spooler, six
// lines per inch, 12 characters per inch when asked), Abrir, the list, then
// the preview (print or save from there) or the text file `arquivo`, and
// Fechar also on failure.
void ExecutaLista(korva::textprinter::TextPrinter& rd, int colunas, bool paraImpressora, const QString& arquivo,
                  const std::function<void()>& lista, bool fonte12cpp = false);

class ListaTexto {
public:
    explicit ListaTexto(korva::textprinter::TextPrinter& rd) : rd_(rd) {}

protected:
    static constexpr int kLimitePagina = 64;

    void imp(int linha, int coluna, const QString& texto) { rd_.Imp(linha, coluna, texto); }
    void impF(int linha, int coluna, const QString& texto, korva::textprinter::Fontes f) {
        rd_.ImpF(linha, coluna, texto, f);
    }
    // At line 64 or below: a new page, going on at line 2. True when it broke.
    bool quebra();

    static korva::db::Cursor consulta(const char* sql, const korva::db::Params& params);
    // Null reads as 0 and as an empty text.
    static double num(const korva::db::Cursor& c, std::string_view coluna);
    static QString txt(const korva::db::Cursor& c, std::string_view coluna);
    static QString ff(const QString& mascara, double valor);

    korva::textprinter::TextPrinter& rd_;
    int linha_ = 1;
    int offset_ = 0;
};

}  // namespace korva::printing
