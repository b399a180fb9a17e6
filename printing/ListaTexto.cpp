/*
 * Runs a text list as one printer job, ending in a preview or a text file, and gives the lists
 * their shared helpers for page breaks, queries and formatting.
 */
#include "printing/ListaTexto.h"

#include "printing/VisualizacaoTexto.h"
#include "shared/RotinasBanco.h"
#include "textprinter/Mascaras.h"

namespace korva::printing {

using korva::textprinter::TextPrinter;

void ExecutaLista(TextPrinter& rd, int colunas, bool paraImpressora, const QString& arquivo,
                  const std::function<void()>& lista, bool fonte12cpp) {
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = colunas;
    rd.UsaGerenciadorImpr = true;
    rd.TamanhoQteLPP = korva::textprinter::Lpp::Seis;
    // Without the flag the printer keeps the default font it already had.
    if (fonte12cpp) rd.FonteTamanhoPadrao = korva::textprinter::FonteTamanho::S12cpp;
    try {
        rd.Abrir();
        lista();
        // The list is seen before it is printed (and can be saved without a printer).
        if (paraImpressora)
            VisualizaLista(rd);
        else
            rd.gerarTXT(arquivo);
    } catch (...) {
        // A list that fails midway still closes the job before the error reaches the caller.
        rd.Fechar();
        throw;
    }
    rd.Fechar();
}

bool ListaTexto::quebra() {
    if (linha_ < kLimitePagina) return false;
    rd_.Novapagina();
    linha_ = 1;
    imp(linha_, 1, QString());
    linha_ = 2;
    return true;
}

korva::db::Cursor ListaTexto::consulta(const char* sql, const korva::db::Params& params) {
    return korva::frame::ConexaoDataBase().query(sql, params);
}

double ListaTexto::num(const korva::db::Cursor& c, std::string_view coluna) {
    const auto v = c.value(coluna);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString ListaTexto::txt(const korva::db::Cursor& c, std::string_view coluna) { return c.value(coluna).toQString(); }

QString ListaTexto::ff(const QString& mascara, double valor) { return korva::textprinter::FormatFloat(mascara, valor); }

}  // namespace korva::printing
