/*
 * Prints the weighing report of one slaughter lot: a header, the carcasses in two columns and a
 * summary by product with totals. The header row is read first because cabecalho prints those
 * fields again on each new page. colunas and resumo then run their own queries, each going on from
 * the line that the step before left in linha_, so the order of calls in imprime is fixed.
 */
#include "printing/U_RomaneioPesagemLote.h"

#include <map>
#include <vector>

#include "printing/ConsultasRomaneio.h"
#include "printing/ListaTexto.h"
#include "shared/RotinasTexto.h"
#include "textprinter/Mascaras.h"

namespace korva::printing {

namespace {

using korva::frame::RepeteCaractere;
using korva::textprinter::Fonte;
using korva::textprinter::TextPrinter;

// Carcasses per column of a page (lines 9 to 64) and per page.
const int kPorPagina = 112;

// Summary rows fill this by position, so the field order must match the push_back in resumo. It
// also adds up totals, hence the zero defaults.
struct Grupo {
    QString especie;
    int condenado = 0;
    double peso = 0, quantidade = 0, media = 0;
};

class RomaneioPesagens : public ListaTexto {
public:
    RomaneioPesagens(TextPrinter& rd, double lote, bool arquivo) : ListaTexto(rd), lote_(lote), arquivo_(arquivo) {}

    void imprime() {
        leCabecalho();
        cabecalho();
        colunas();
        resumo();
    }

private:
    // Without a header row the texts stay empty and the number zero, and the report still prints.
    // lote_ is the key for the queries, lote_numero_ the number shown.
    void leCabecalho() {
        auto c = consulta(sql::CabecalhoPesagens, {{"id_lote_abate", lote_}});
        if (!c.next()) return;
        const auto abate = c.value("DATA_ABATE");
        if (!abate.isNull())
            dataAbate_ = korva::textprinter::FormatDateTime("DD/MM/YYYY", abate.toDateTime().toQDateTime());
        lote_numero_ = num(c, "lote");
        assessor_ = txt(c, "assessor");
        pecuarista_ = txt(c, "pecuarista");
        // Already "HH:MM" texts; a lot not started shows nothing.
        inicio_ = txt(c, "HORA_INICIO");
        fim_ = txt(c, "HORA_FIM");
    }

    void cabecalho() {
        linha_ = 1;
        impF(1, 20, "RELATORIO DE PESAGENS", Fonte::Expandido);
        imp(3, 1, "DATA......:");
        imp(3, 14, dataAbate_);
        imp(3, 60, "LOTE...:");
        imp(3, 70, ff("0000", lote_numero_));
        imp(4, 1, "FORNECEDOR:");
        imp(4, 14, assessor_);
        imp(4, 60, "INICIO.:");
        imp(4, 70, inicio_);
        imp(5, 1, "PECUARISTA:");
        imp(5, 14, pecuarista_);
        if (!fim_.trimmed().isEmpty()) {
            imp(5, 60, "TERMINO:");
            imp(5, 70, fim_);
        }
        linha_ = 6;
    }

    // At line 64: a new page with the header, back in the left column.
    void quebraComCabecalho() {
        if (linha_ < kLimitePagina) return;
        rd_.Novapagina();
        linha_ = 1;
        contador_ = 1;
        offset_ = 0;
        direita_ = false;
        imp(1, 1, QString());
        cabecalho();
    }

    void comp(int coluna, const QString& texto) { impF(linha_, coluna, texto, Fonte::Comp17); }

    void colunas() {
        struct Carcaca {
            QString especie;
            double peso1, peso2, total;
        };
        // Read in full before printing, because the split into columns needs the count.
        std::vector<Carcaca> carcacas;
        {
            auto c = consulta(sql::CarcacasPesagens, {{"id_lote_abate", lote_}});
            while (c.next()) carcacas.push_back({txt(c, "Espécie"), num(c, "Peso"), num(c, "Peso2"), num(c, "TOTAL")});
        }
        const int n = static_cast<int>(carcacas.size());
        // The last page splits its carcasses in halves, the left one rounded up.
        const int ultimaPagina = n - kPorPagina * ((n + kPorPagina - 1) / kPorPagina - 1);
        // With 130 carcasses, page 1 takes 1 to 56 on the left and 57 to 112 on the right. The
        // last page holds 18, so equilibrio is 130 - 9 = 121: 113 to 121 go left, 122 to 130
        // right.
        const int equilibrio = n - ultimaPagina / 2;
        contador_ = 1;
        offset_ = 0;
        direita_ = false;
        int fechamento = 0;
        int paginaFechamento = 0;
        for (int i = 1; i <= n; ++i) {
            const auto& k = carcacas[static_cast<std::size_t>(i - 1)];
            if (contador_ == 1) {
                linha_ = 6;
                imp(6, offset_ + 1, RepeteCaractere(u'=', 40));
                impF(7, offset_ + 1, "SEQ  PRODUTO             PESO KGS", Fonte::Comp17);
                imp(8, offset_ + 1, RepeteCaractere(u'=', 40));
                linha_ = 9;
            }
            comp(offset_ + 1, ff("000", i) + "  " + k.especie.left(20) + ff("000.0", k.peso1) + " + " +
                                  ff("000.0", k.peso2) + " = " + ff("000.0", k.total));
            ++contador_;
            // The left column ends when half the lot is done, the page is full or the last page's
            // left half is done. Resetting linha_ here keeps the quebraComCabecalho below from
            // starting a new page before the right column is filled.
            if (!direita_ && (contador_ > n / 2 + n % 2 || linha_ >= kLimitePagina || i == equilibrio)) {
                fechamento = linha_ + 1;
                // Remembers the page as a page count: if the count has grown by the end of the
                // loop, the line in fechamento belongs to an earlier page.
                paginaFechamento = static_cast<int>(rd_.Paginas().size());
                linha_ = 8;
                contador_ = 1;
                offset_ = 40;
                direita_ = true;
            }
            quebraComCabecalho();
            ++linha_;
        }
        // The rule closes the left column; when the last carcass filled the
        // page it goes below the new page's header instead of past the page,
        // and a lot without carcasses has it under the header.
        if (fechamento == 0 || fechamento > kLimitePagina || paginaFechamento != static_cast<int>(rd_.Paginas().size()))
            fechamento = linha_;
        imp(fechamento, 1, RepeteCaractere(u'=', 80));
        linha_ = fechamento;
    }

    void totais(const char* rotulo, double quantidade, double peso, double media) {
        comp(1, rotulo);
        comp(25, ff(quantidades(), quantidade));
        comp(41, ff("00000.0", peso));
        comp(60, ff("0000.0", media));
    }

    // arquivo_ changes nothing but this picture, which product rows and totals share so that their
    // quantities look alike.
    QString quantidades() const { return arquivo_ ? QStringLiteral("0000") : QStringLiteral("0000.0"); }

    void resumo() {
        std::vector<Grupo> grupos;
        {
            auto c = consulta(sql::ResumoPesagens, {{"id_lote_abate", lote_}});
            while (c.next())
                grupos.push_back({txt(c, "ESPECIE"), static_cast<int>(num(c, "CONDENADO")), num(c, "PESO"),
                                  num(c, "QUANTIDADE"), num(c, "MEDIA")});
        }
        // Group and report totals, as the summary's analytic columns give them.
        std::map<int, Grupo> porGrupo;
        std::map<int, int> linhasGrupo;
        Grupo geral;
        for (const auto& g : grupos) {
            porGrupo[g.condenado].peso += g.peso;
            porGrupo[g.condenado].quantidade += g.quantidade;
            ++linhasGrupo[g.condenado];
            geral.peso += g.peso;
            geral.quantidade += g.quantidade;
        }
        // Weighted by quantity, not a mean of the rows' means: 10 animals with 2500 kg and 30 with
        // 6000 kg give 8500 / 40 = 212.5, not 225. A zero quantity gives 0 instead of a division
        // by zero.
        auto media = [](const Grupo& g) { return g.quantidade > 0 ? g.peso / g.quantidade : 0.0; };

        quebraComCabecalho();
        ++linha_;
        offset_ = 0;
        // Rows of the current group; a page break (which restarts the carcass
        // columns' counter) must not lose the group's place.
        int linhaGrupo = 1;
        int i = 1;
        const int ultima = static_cast<int>(grupos.size());
        // Marks the groups whose heading is printed; rows carried over to a new page follow the
        // report header without a second heading.
        std::map<int, bool> titulado;
        for (const auto& g : grupos) {
            quebraComCabecalho();
            if (!titulado[g.condenado]) {
                titulado[g.condenado] = true;
                if (g.condenado == 0)
                    impF(linha_, 20, "RESUMO DE PESAGENS", Fonte::Expandido);
                else
                    impF(linha_, 10, "RESUMO DE ANIMAIS SEQUESTRADOS", Fonte::Expandido);
                ++linha_;
                imp(linha_, 1, RepeteCaractere(u'=', 80));
                ++linha_;
                comp(1, "TIPO");
                comp(21, "QTD.ANIMAIS");
                comp(41, "PESO KGS");
                comp(60, " MEDIA");
                ++linha_;
                imp(linha_, 1, RepeteCaractere(u'=', 80));
                ++linha_;
            }
            comp(1, g.especie);
            comp(25, ff(quantidades(), g.quantidade));
            comp(41, ff("00000.0", g.peso));
            comp(60, ff("0000.0", g.media));
            // Needs rows with the same CONDENADO value to arrive together, as linhaGrupo counts
            // consecutive rows and restarts at 1 after the totals. Values 0, 0, 1 give totals
            // after the second and the third row.
            if (linhaGrupo == linhasGrupo[g.condenado]) {
                const Grupo& t = porGrupo[g.condenado];
                ++linha_;
                imp(linha_, 1, RepeteCaractere(u'-', 80));
                ++linha_;
                totais("TOTAIS:", t.quantidade, t.peso, media(t));
                ++linha_;
                imp(linha_, 1, RepeteCaractere(u'=', 80));
                linhaGrupo = 0;
            }
            ++linha_;
            // Looks one line ahead: if the next line reaches the limit the page breaks now,
            // otherwise the step is taken back and the increment at the end of the loop moves down
            // once.
            if (linha_ >= kLimitePagina)
                quebraComCabecalho();
            else
                --linha_;
            // Printed from inside the loop, so a lot without summary rows gets no grand total.
            if (i == ultima) {
                ++linha_;
                totais("TOTAL GERAL:", geral.quantidade, geral.peso, media(geral));
                ++linha_;
                imp(linha_, 1, RepeteCaractere(u'*', 80));
                i = 1;
            }
            ++linhaGrupo;
            ++linha_;
            ++i;
        }
    }

    double lote_;
    bool arquivo_;
    QString dataAbate_, assessor_, pecuarista_, inicio_, fim_;
    double lote_numero_ = 0;
    int contador_ = 1;
    bool direita_ = false;
};

}  // namespace

void ImprimeRomaneioPesagemLote(TextPrinter& RDprint1, double IdLoteAbate) {
    RomaneioPesagens lista(RDprint1, IdLoteAbate, false);
    lista.imprime();
}

void ImprimeRomaneioCarcacas(TextPrinter& Componente, bool ParaImpressora, const QString& NomeArquivo,
                             double IdLoteAbate) {
    ExecutaLista(Componente, 80, ParaImpressora, NomeArquivo, [&] {
        RomaneioPesagens lista(Componente, IdLoteAbate, true);
        lista.imprime();
    });
}

}  // namespace korva::printing
