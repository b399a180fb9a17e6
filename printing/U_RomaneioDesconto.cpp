/*
 * Prints one lot's carcasses and a summary by class as fixed-column text, in two layouts told
 * apart by a flag. The two public functions run the list inside ExecutaLista, which opens and
 * closes the print job around it. The list reads its header data once, prints it, then writes the
 * carcass rows and the summary from queries of their own. The current line is shared by these
 * steps: each leaves it at the next free line, and a page break sets it back to the line under the
 * header.
 */
#include "printing/U_RomaneioDesconto.h"

#include "printing/ConsultasRomaneio.h"
#include "printing/ListaTexto.h"
#include "shared/RotinasTexto.h"
#include "textprinter/Mascaras.h"

namespace korva::printing {

namespace {

using korva::frame::RepeteCaractere;
using korva::textprinter::Fonte;
using korva::textprinter::Fontes;
using korva::textprinter::TextPrinter;

// Matches the 90 columns the job is opened with in imprime; the two have to change together.
const int kLarguraRegua = 90;

class RomaneioDesconto : public ListaTexto {
public:
    RomaneioDesconto(TextPrinter& rd, bool layoutJ, double lote) : ListaTexto(rd), j_(layoutJ), lote_(lote) {}

    void imprime() {
        // Must come first: cabecalho prints only stored members, which is also what lets a page
        // break repeat the header without a query.
        leCabecalho();
        cabecalho();
        carcacas();
        resumo();
    }

private:
    void leCabecalho() {
        auto c = consulta(sql::CabecalhoAbate, {{"id_lote_abate", lote_}});
        // With no row for the lot the texts stay empty and the lot number 0, and the list goes on
        // with a blank header.
        if (!c.next()) return;
        empresa_ = txt(c, "razao_empresa");
        numeroLote_ = num(c, "lote");
        dataAbate_ = data(c.value("data_abate"));
        impresso_ = data(c.value("data_impressa"));
        usuario_ = txt(c, "usuario");
        assessor_ = txt(c, "assessor");
        contrato_ = txt(c, "CONTRATO");
        pecuarista_ = txt(c, "pecuarista");
        fazenda_ = txt(c, "FAZENDA");
        cidade_ = txt(c, "CIDADE");
        if (j_) return;
        // LAYOUT_I names rancher, property and city as the weighing header of
        // the same lot does, whichever lot the window shows.
        auto p = consulta(sql::PesagemCarcaca, {{"ID_LOTE_ABATE", lote_}});
        // Without a weighing row the three names from the first query remain.
        if (!p.next()) return;
        pecuarista_ = txt(p, "Pecuarista");
        fazenda_ = txt(p, "Propriedade Rural");
        cidade_ = txt(p, "Cidade");
    }

    static QString data(const korva::db::Value& v) {
        return v.isNull() ? QString() : korva::textprinter::FormatDateTime("DD/MM/YYYY", v.toDateTime().toQDateTime());
    }

    void cabecalho() {
        linha_ = 1;
        offset_ = 0;
        impF(1, 2, empresa_, Fonte::Expandido);
        impF(2, 25, "ROMANEIO DE ABATE", Fonte::Expandido);
        imp(3, 1, "LOTE......:");
        imp(3, 13, ff("00000", numeroLote_));
        imp(3, 20, "DATA:");
        imp(3, 27, dataAbate_);
        imp(3, 50, "IMPRESSO EM:");
        imp(3, 63, impresso_);
        imp(4, 1, "PECUARISTA:");
        // Cut to 36 characters so that it ends at column 48, before the label at 50. The city is
        // cut to 24 for the same reason: from column 63 it ends at 86, inside the 90.
        imp(4, 13, pecuarista_.left(36));
        imp(4, 50, "USUARIO....:");
        imp(4, 63, usuario_);
        imp(5, 1, "FAZENDA...:");
        imp(5, 13, fazenda_.left(36));
        imp(5, 50, "CIDADE.....:");
        imp(5, 63, cidade_.left(24));
        imp(6, 1, "COMPRADOR.:");
        imp(6, 13, assessor_.left(36));
        imp(6, 50, "CONTRATO...:");
        imp(6, 63, contrato_);
        imp(7, 1, RepeteCaractere(u'-', kLarguraRegua));
        linha_ = 8;
    }

    // The page break of these lists repeats the header.
    void quebraComCabecalho() {
        if (!quebra()) return;
        cabecalho();
    }

    void texto(int coluna, const QString& t, Fontes f = {}) { impF(linha_, coluna, t, f); }

    void carcacas() {
        linha_ = 8;
        // The heading columns here and the row columns in the loop below are separate numbers for
        // each layout; moving one means moving the other.
        if (j_) {
            texto(1, "SEQ");
            texto(5, "DESCRICAO");
            texto(15, "BANDA1");
            texto(22, "BANDA2");
            texto(29, "PESO");
            texto(36, "BANDA1", Fonte::Negrito);
            texto(43, "BANDA2", Fonte::Negrito);
            texto(50, "PESO", Fonte::Negrito);
            texto(57, "@/CAB");
            texto(63, "DESTINO");
            texto(73, "CLASSIFICACAO");
        } else {
            texto(1, "SEQ");
            texto(5, "DESCRICAO");
            texto(15, "BANDA1");
            texto(22, "BANDA2");
            texto(29, "PESO");
            texto(36, "@/CAB");
            texto(44, "CLASSIFICACAO");
        }
        imp(9, 1, RepeteCaractere(u'-', kLarguraRegua));
        linha_ = 10;
        auto c = consulta(sql::CarcacasDesconto, {{"id_lote_abate", lote_}});
        while (c.next()) {
            texto(1, ff("000", num(c, "SEQUENCIA_ABATE")));
            texto(5, txt(c, "ESPECIE").left(10));
            texto(15, ff("000.00", num(c, "PESO1")));
            texto(22, ff("000.00", num(c, "PESO2")));
            texto(29, ff("000.00", num(c, "PESO_TOTAL")));
            if (j_) {
                texto(36, ff("000.00", num(c, "PESO1_DESCONTADO")), Fonte::Negrito);
                texto(43, ff("000.00", num(c, "PESO2_DESCONTADO")), Fonte::Negrito);
                texto(50, ff("000.00", num(c, "PESO_TOTAL_DESCONTADO")), Fonte::Negrito);
                texto(57, ff("00.00", num(c, "PESO_ARROBA")));
                // The cuts keep neighbours apart: 9 characters from column 63 end at 71, before
                // 73, and 17 from 73 end at 89.
                texto(63, txt(c, "CLASSIFICACAO").left(9));
                texto(73, txt(c, "FAIXA_PESO").left(17));
            } else {
                texto(36, ff("00.00", num(c, "PESO_ARROBA")));
                texto(44, txt(c, "FAIXA_PESO").left(17));
            }
            ++linha_;
            // Checked after the line has moved on, so the next row, or the closing rule, starts
            // above the limit.
            quebraComCabecalho();
        }
        imp(linha_, 1, RepeteCaractere(u'-', kLarguraRegua));
        ++linha_;
    }

    void resumo() {
        auto c = consulta(sql::ResumoDesconto, {{"id_lote_abate", lote_}});
        // The closing rule of the carcass list may have left linha_ at 64, so the break is checked
        // before the title.
        quebraComCabecalho();
        ++linha_;
        texto(36, "RESUMO DO ROMANEIO", Fonte::Negrito);
        ++linha_;
        if (j_) {
            const std::pair<int, const char*> titulos[] = {
                {1, "ESPECIE"}, {9, "DESTINO"},       {19, "CLASSIFICACAO"}, {37, "CBCS"},  {42, "PESO BRUTO"},
                {54, "QUEBRA"}, {62, "PESO LIQUIDO"}, {76, "MED. KG"},       {84, "MED. @"}};
            for (const auto& [coluna, titulo] : titulos) texto(coluna, titulo);
        } else {
            const std::pair<int, const char*> titulos[] = {
                {1, "ESPECIE"}, {9, "CLASSIFICACAO"}, {27, "CBCS"},  {32, "PESO BRUTO"},
                {46, "@"},      {54, "MED. KG"},      {62, "MED. @"}};
            for (const auto& [coluna, titulo] : titulos) texto(coluna, titulo);
        }
        ++linha_;
        // The totals come with every row; the last one read gives the total line.
        double cabecas = 0, bruto = 0, quebraTotal = 0, liquido = 0, media = 0;
        while (c.next()) {
            quebraComCabecalho();
            texto(1, txt(c, "ESPECIE").left(8));
            if (j_) {
                texto(9, txt(c, "DESTINO").left(9));
                texto(19, txt(c, "CLASSIFICACAO").left(17));
                texto(37, ff("0000", num(c, "QTDE_CABECAS")));
                texto(42, ff("0000.00", num(c, "PESO_BRUTO")));
                texto(54, ff("000.00", num(c, "QUEBRA_PESO")));
                texto(62, ff("0000.00", num(c, "PESO_LIQUIDO")));
                texto(76, ff("000.00", num(c, "MEDIA_KG")));
                texto(84, ff("00.00", num(c, "MEDIA_KG_ARROBA")));
            } else {
                texto(9, txt(c, "CLASSIFICACAO").left(17));
                texto(27, ff("0000", num(c, "QTDE_CABECAS")));
                texto(32, ff("0000.00", num(c, "PESO_BRUTO")));
                // One arroba is 15 kg, so 300 kg print as 20.00. The average in arrobas comes
                // ready from the query on the rows, while the total line divides its own average
                // by 15.
                texto(46, ff("00.00", num(c, "PESO_BRUTO") / 15));
                texto(54, ff("000.00", num(c, "MEDIA_KG")));
                texto(62, ff("00.00", num(c, "MEDIA_KG_ARROBA")));
            }
            cabecas = num(c, "QTDE_CABECAS_TOTAL");
            bruto = num(c, "PESO_BRUTO_TOTAL");
            quebraTotal = num(c, "QUEBRA_PESO_TOTAL");
            liquido = num(c, "PESO_LIQUIDO_TOTAL");
            media = num(c, "MEDIA_KG_TOTAL");
            ++linha_;
        }
        imp(linha_, 1, RepeteCaractere(u'-', kLarguraRegua));
        ++linha_;
        quebraComCabecalho();
        if (j_) {
            texto(19, "TOTAL:", Fonte::Negrito);
            texto(37, ff("0000", cabecas));
            texto(42, ff("0000.00", bruto));
            texto(54, ff("000.00", quebraTotal));
            texto(62, ff("0000.00", liquido));
            texto(76, ff("000.00", media));
        } else {
            texto(9, "TOTAL:", Fonte::Negrito);
            texto(27, ff("0000", cabecas));
            texto(32, ff("0000.00", bruto));
            texto(46, ff("00.00", bruto / 15));
            texto(54, ff("000.00", media));
            texto(62, ff("00.00", media / 15));
        }
    }

    bool j_;
    double lote_;
    QString empresa_, dataAbate_, impresso_, usuario_, assessor_, contrato_, pecuarista_, fazenda_, cidade_;
    double numeroLote_ = 0;
};

// The list object is created inside the callback, so its queries and printing run within the open
// job. Capturing by reference works because the callback is used during this call. The last
// argument asks for 12 characters per inch, which the 90 columns need.
void imprime(TextPrinter& rd, bool paraImpressora, const QString& arquivo, double lote, bool layoutJ) {
    ExecutaLista(
        rd, 90, paraImpressora, arquivo,
        [&] {
            RomaneioDesconto lista(rd, layoutJ, lote);
            lista.imprime();
        },
        true);
}

}  // namespace

void ImprimeRomaneioDescontoJ(TextPrinter& Componente, bool ParaImpressora, const QString& NomeArquivo,
                              double IdLoteAbate) {
    imprime(Componente, ParaImpressora, NomeArquivo, IdLoteAbate, true);
}

void ImprimeRomaneioDescontoI(TextPrinter& Componente, bool ParaImpressora, const QString& NomeArquivo,
                              double IdLoteAbate) {
    imprime(Componente, ParaImpressora, NomeArquivo, IdLoteAbate, false);
}

}  // namespace korva::printing
