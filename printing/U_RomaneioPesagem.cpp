/*
 * Prints the weighing list of a lot as fixed-column text in four variants, chosen by a Gemea value
 * and, apart from Simples, refined by a configured layout. One object writes the header, the
 * carcass lines, the overall totals, the tables per species (a single combined table in LAYOUT_D)
 * and a closing summary, all moving the same current line down. The carcass step has to precede
 * the totals, because it settles the first and last carcass id that their queries take as a range.
 * Three entry points print on the caller's printer and share the caller's range; the settlement
 * one runs its own job with a range of its own.
 */
#include "printing/U_RomaneioPesagem.h"

#include <vector>

#include "printing/ConsultasRomaneio.h"
#include "printing/ListaTexto.h"
#include "shared/RotinasBanco.h"
#include "shared/RotinasTexto.h"
#include "textprinter/Mascaras.h"

namespace korva::printing {

namespace {

using korva::db::Params;
using korva::frame::AlinhaDireita;
using korva::frame::AlinhaEsquerda;
using korva::frame::Centraliza;
using korva::frame::RepeteCaractere;
using korva::textprinter::TextPrinter;

// Simples: the LAYOUT_L list, which shares the header of the file twin and
// the species blocks, with arroba values and a class table with prices.
enum class Gemea { Padrao, Matricial, Acerto, Simples };

// A row copied out of the query, so that the whole list is in memory and its first and last ids
// can be read before printing.
struct Carcaca {
    double id = 0;
    double numero1 = 0, peso1 = 0, numero2 = 0, peso2 = 0, total = 0;
    QString especie;
    double idTipificacao = 0;
    // Kept apart from the id because num reads null as 0, which would make a missing typification
    // look like id 0.
    bool temTipificacao = false;
    bool pesagemUnica = false;
    // Stays 0 for the settlement list, whose query is not asked for it; arroba in turn is filled
    // for Simples alone.
    double sequenciaAbate = 0;
    double arroba = 0;
};

class RomaneioPesagem : public ListaTexto {
public:
    RomaneioPesagem(TextPrinter& rd, Gemea gemea, double lote, double empresa)
        : ListaTexto(rd), gemea_(gemea), lote_(lote), empresa_(empresa) {
        // Simples leaves layout_ empty, so each test for a LAYOUT_ name fails and it takes the
        // general path: tables per species and a rule of 74.
        if (gemea != Gemea::Simples) layout_ = korva::frame::ValorConfiguracao("layout_pesagem_carcaca").toQString();
    }

    // Prints the list; the head range is read and written through the refs.
    void imprime(double& primeira, double& ultima) {
        cabecalho();
        listaCarcacas(primeira, ultima);
        // Copied after the listing, which may have changed both references. The queries of the
        // steps below read these members, so moving the copy further down would give them the
        // range 0 to 0.
        primeira_ = primeira;
        ultima_ = ultima;
        totaisItens();
        if (layout_ == QLatin1String("LAYOUT_D"))
            tabelaCombinada();
        else
            totaisPorEspecie();
        resumo();
    }

private:
    bool acerto() const { return gemea_ == Gemea::Acerto; }
    bool simples() const { return gemea_ == Gemea::Simples; }
    // The combined table of LAYOUT_D is 78 characters wide and gets the longer rule.
    int larguraRegua() const { return layout_ == QLatin1String("LAYOUT_D") ? 80 : 74; }
    QString regua() const { return RepeteCaractere(u'-', larguraRegua()); }
    // The file twin prints whole numbers where the printed lists show one decimal.
    QString qtde5() const { return acerto() ? QStringLiteral("00000") : QStringLiteral("00000.0"); }
    QString qtde4() const { return acerto() ? QStringLiteral("0000") : QStringLiteral("0000.0"); }
    // Thousands separators appear in Padrao alone; the other variants print plain digits.
    QString pesoEspecie() const {
        return gemea_ == Gemea::Padrao ? QStringLiteral("#,##0.00") : QStringLiteral("########0.00");
    }

    // The parameters shared by the total queries. Callers pass a species id for the tables of one
    // species and 0 for figures of the whole range. It is valid once imprime has set primeira_ and
    // ultima_.
    Params faixa(double especie) const {
        return {{"LOTE_ABATE", lote_},
                {"ID_ESPECIE_GADO", especie},
                {"PRIMEIRA_CABECA", primeira_},
                {"ULTIMA_CABECA", ultima_}};
    }

    void cabecalho() {
        linha_ = 1;
        // Rows weighed once are numbered by this counter, so it starts again with each list.
        unica_ = 0;
        QString empresa;
        {
            auto c = consulta(sql::NomeEmpresa, {{"CODIGO_EMPRESA", empresa_}});
            if (c.next()) empresa = txt(c, "RAZAO_SOCIAL");
        }
        if (layout_ == QLatin1String("LAYOUT_A") || simples()) {
            imp(1, 1, Centraliza(empresa, 80));
            linha_ = 2;
        }
        auto c = consulta(sql::PesagemCarcaca, {{"ID_LOTE_ABATE", lote_}});
        const bool temLote = c.next();
        // When the lot is not found every value reads as empty, and the labels are still printed.
        auto campo = [&](std::string_view nome) { return temLote ? txt(c, nome) : QString(); };

        QString data = campo("DATA_INICIO");
        QString hora = campo("HORA_INICIO");
        // Matricial prints the stored start as it is, even blank. The others fall back to the
        // slaughter date, if there is one, and to 00:00.
        if (gemea_ != Gemea::Matricial) {
            // The start date is already text; the slaughter date is a date.
            if (data.trimmed().isEmpty()) {
                const auto abate = temLote ? c.value("DATA_ABATE") : korva::db::Value();
                data = abate.isNull()
                           ? QString()
                           : korva::textprinter::FormatDateTime("DD/MM/YYYY", abate.toDateTime().toQDateTime());
            }
            if (hora.trimmed().isEmpty()) hora = QStringLiteral("00:00");
        }

        auto linha = [&](const QString& rotulo, const QString& valor) {
            // Steps first and then prints, while aDireita stays on the same line. Each aDireita
            // call must therefore follow the linha call whose line it completes.
            ++linha_;
            imp(linha_, 1, rotulo);
            imp(linha_, 14, valor);
        };
        auto aDireita = [&](int coluna, const QString& rotulo, const QString& valor) {
            imp(linha_, coluna, rotulo);
            imp(linha_, 70, valor);
        };
        // Padrao has a SEQUENCIA entry on the second line, which moves OC and UF one line down and
        // gives the date a line of its own. In the other variants date and time share the
        // QUANTIDADE line.
        if (gemea_ == Gemea::Padrao) {
            linha("PECUARISTA:", campo("Pecuarista"));
            aDireita(65, "LOTE:", campo("NUMERO_LOTE"));
            linha("PROPRIEDADE:", campo("Propriedade Rural"));
            aDireita(60, "SEQUENCIA:", campo("SEQUENCIA"));
            linha("CIDADE:", campo("Cidade"));
            aDireita(65, "OC:", campo("Ordem Compra"));
            linha("QUANTIDADE:", campo("Cabeças"));
            aDireita(65, "UF:", campo("UF"));
            linha("ESPECIE:", campo("Espécie"));
            aDireita(65, "DATA:", data);
            linha("DESTINO:", campo("DESCRICAO_DESTINO"));
            aDireita(65, "HORA:", hora);
        } else {
            linha("PECUARISTA:", campo("Pecuarista"));
            aDireita(65, "LOTE:", campo("NUMERO_LOTE"));
            linha("PROPRIEDADE:", campo("Propriedade Rural"));
            aDireita(65, "OC:", campo("Ordem Compra"));
            linha("CIDADE:", campo("Cidade"));
            aDireita(65, "UF:", campo("UF"));
            linha("QUANTIDADE:", campo("Cabeças"));
            imp(linha_, 35, "DATA:");
            imp(linha_, 41, data);
            aDireita(65, "HORA:", hora);
            linha("ESPECIE:", campo("Espécie"));
            if (acerto() || simples()) linha("DESTINO:", campo("DESCRICAO_DESTINO"));
        }
        const QString obs = campo("OBSERVACOES");
        linha("OBS:", obs.left(75));
        // A remark of 100 characters prints 75 here and 25 on the next line. The second line takes
        // up to 150, so text after character 225 is not printed.
        if (obs.size() > 75) {
            ++linha_;
            imp(linha_, 14, obs.mid(75, 150));
        }
        ++linha_;
        imp(linha_, 1, regua());
        ++linha_;
    }

    std::vector<Carcaca> leCarcacas() {
        std::vector<Carcaca> out;
        // The settlement list has its own query and is not asked for a slaughter sequence. The
        // conditional reads below keep each column to the variants that use it.
        auto c = acerto() ? consulta(sql::PrincipalAcerto, {{"ID_LOTE_ABATE", lote_}})
                          : consulta(sql::Principal, {{"ID_LOTE_ABATE", lote_}, {"SO_REGISTRADAS", 0}});
        while (c.next()) {
            Carcaca k;
            k.id = num(c, "ID_CARCACA_PESAGEM");
            k.numero1 = num(c, "Número Carcaça1");
            k.peso1 = num(c, "Peso");
            k.numero2 = num(c, "Número Carcaça2");
            k.peso2 = num(c, "Peso2");
            k.total = num(c, "Total");
            k.especie = txt(c, "Espécie");
            k.temTipificacao = !c.value("ID_TIPIFICACAO_GADO").isNull();
            k.idTipificacao = num(c, "ID_TIPIFICACAO_GADO");
            k.pesagemUnica = txt(c, "PESAGEM_UNICA") == QLatin1String("U");
            if (simples()) k.arroba = num(c, "Peso@");
            if (!acerto()) k.sequenciaAbate = num(c, "SEQUENCIA_ABATE_REGISTRO");
            out.push_back(k);
        }
        return out;
    }

    // Runs one query for each carcass that has a typification. The sign is blank without a
    // typification, when the id is not found, and for the code N.
    QString sinal(const Carcaca& k) {
        if (!k.temTipificacao) return {};
        auto c = consulta(sql::SiglaTipificacao, {{"id_tipificacao_gado", k.idTipificacao}});
        if (!c.next()) return {};
        const QString sigla = txt(c, "SIGLA");
        return sigla == QLatin1String("N") ? QString() : sigla;
    }

    // The two halves (a single-weighing row: its count and weight), "=" and
    // the total, at columns relative to the offset.
    void metades(const Carcaca& k, int numero1, int peso1, int numero2, int peso2, int igual, int total) {
        // A carcass weighed once has no second half: those columns stay blank and the running
        // count stands in place of the carcass number. The count goes up on each call, so this
        // must be called once per row.
        if (k.pesagemUnica) {
            imp(linha_, offset_ + numero1, ff("0000", ++unica_));
            imp(linha_, offset_ + peso1, ff("000.00", k.peso1));
        } else {
            imp(linha_, offset_ + numero1, ff("0000", k.numero1));
            imp(linha_, offset_ + peso1, ff("000.00", k.peso1));
            imp(linha_, offset_ + numero2, ff("0000", k.numero2));
            imp(linha_, offset_ + peso2, ff("000.00", k.peso2));
        }
        imp(linha_, offset_ + igual, "=");
        imp(linha_, offset_ + total, ff("000.00", k.total));
    }

    void listaCarcacas(double& primeira, double& ultima) {
        const auto carcacas = leCarcacas();
        // The first id is taken from the list each time, but a last id already set by the caller
        // is kept. With ids 10 to 600 and a given end of 500, the totals cover 10 to 500 while the
        // listing still prints every carcass read. An empty list leaves both values alone.
        if (!carcacas.empty()) {
            // The settlement file keeps its own range, from its own list, every time.
            if (ultima == 0 || acerto()) ultima = carcacas.back().id;
            primeira = carcacas.front().id;
        }
        bool duasColunas = false;
        offset_ = 0;
        if (simples()) {
            listaSimples(carcacas);
            return;
        }
        // LAYOUT_A puts two carcasses on a line: offset_ switches between 0 and 39, and the line
        // advances after the right-hand one.
        const bool duasPorLinha = layout_ == QLatin1String("LAYOUT_A");
        for (const auto& k : carcacas) {
            // Cannot separate a pair in LAYOUT_A: the line does not move between its two halves,
            // so the check that passed for the left one passes for the right one too.
            quebra();
            const QString sg = sinal(k);
            if (!duasPorLinha) {
                metades(k, 1, 9, 32, 40, 47, 49);
                imp(linha_, offset_ + 58, k.especie.left(10));
                if (gemea_ == Gemea::Padrao) {
                    imp(linha_, offset_ + 68, sg.left(10));
                    imp(linha_, offset_ + 71, ff("0000", k.sequenciaAbate));
                } else {
                    imp(linha_, offset_ + 69, sg.left(10));
                }
                ++linha_;
                continue;
            }
            // The left half ends with the sign at column 37, and the right half starts at 39 + 1 =
            // 40.
            metades(k, 1, 6, 13, 18, 25, 27);
            imp(linha_, offset_ + 34, k.especie.left(2));
            imp(linha_, offset_ + 37, sg);
            if (!duasColunas) {
                duasColunas = true;
                offset_ = 39;
            } else {
                duasColunas = false;
                offset_ = 0;
                ++linha_;
            }
        }
        // With an odd count the last line has just its left half and has not been advanced yet.
        // Without this step the totals would start on that line.
        if (duasColunas) ++linha_;
        offset_ = 0;
    }

    // Column-headed rows with the arroba value of each carcass.
    void listaSimples(const std::vector<Carcaca>& carcacas) {
        const std::pair<int, const char*> titulos[] = {{1, "Seq."},    {7, "Especie"},    {20, "Banda A"},
                                                       {29, "Peso A"}, {38, "Banda B"},   {46, "Peso B"},
                                                       {53, "="},      {56, "Total(KG)"}, {68, "Peso @"}};
        for (const auto& [coluna, titulo] : titulos) imp(linha_, coluna, titulo);
        ++linha_;
        imp(linha_, 1, RepeteCaractere(u'-', 74));
        ++linha_;
        // Counts every row, whereas unica_ counts the ones weighed once. A normal, a single and a
        // normal row are therefore numbered 1, 0001 and 3.
        int item = 0;
        for (const auto& k : carcacas) {
            quebra();
            ++item;
            if (k.pesagemUnica) {
                imp(linha_, 1, ff("0000", ++unica_));
                imp(linha_, 6, ff("000.00", k.peso1));
            } else {
                imp(linha_, 1, korva::frame::CompletaEspacos(ff("0", item), 5));
                imp(linha_, 7, k.especie.left(10));
                imp(linha_, 20, ff("0000", k.numero1));
                imp(linha_, 29, ff("000.00", k.peso1));
                imp(linha_, 38, ff("0000", k.numero2));
                imp(linha_, 46, ff("000.00", k.peso2));
            }
            imp(linha_, 53, "=");
            imp(linha_, 56, ff("000.00", k.total));
            imp(linha_, 68, ff("00.00", k.arroba) + " @");
            ++linha_;
        }
    }

    // The class table of the LAYOUT_L list: each class with its lot price
    // (a class priced twice gives two lines).
    void tabelaPrecos(double especie) {
        auto c = consulta(sql::ClassificacaoPreco, {{"ID_LOTE_ABATE", lote_},
                                                    {"ID_ESPECIE_GADO", especie},
                                                    {"PRIMEIRA_CABECA", primeira_},
                                                    {"ULTIMA_CABECA", ultima_}});
        // The heading waits for the first row, so a species without priced classes prints no table
        // at all.
        bool primeira = true;
        while (c.next()) {
            if (primeira) {
                primeira = false;
                cabecalhoTabela(AlinhaEsquerda("CLASSIFICACAO", 15) + AlinhaDireita("QTD.", 8) +
                                AlinhaDireita("PESO", 12) + AlinhaDireita("MEDIA", 12) + AlinhaDireita("MEDIA@", 12) +
                                AlinhaDireita("VALOR@", 12));
            }
            // The columns add up from the heading widths: 1 + 15 = 16, + 8 = 24, then steps of 12
            // up to 60. A width changed in the heading has to be changed in these positions as
            // well.
            imp(linha_, 1, AlinhaEsquerda(txt(c, "DESCRICAO"), 15));
            imp(linha_, 16, AlinhaDireita(ff("0000", num(c, "Quantidade")), 8));
            imp(linha_, 24, AlinhaDireita(ff("########0.00", num(c, "Peso")), 12));
            imp(linha_, 36, AlinhaDireita(ff("########0.00", num(c, "Média")), 12));
            imp(linha_, 48, AlinhaDireita(ff("########0.00", num(c, "Média@")), 12));
            imp(linha_, 60, AlinhaDireita(ff("########0.00", num(c, "Valor@")), 12));
            ++linha_;
            quebra();
        }
    }

    void totaisItens() {
        quebra();
        imp(linha_, 1, regua());
        quebra();
        if (layout_ == QLatin1String("LAYOUT_B") || layout_ == QLatin1String("LAYOUT_C") ||
            layout_ == QLatin1String("LAYOUT_D")) {
            ++linha_;
            auto c = consulta(sql::Totalizacao, faixa(0));
            c.next();
            // Two pieces per head: 12 heads print as 00024.0, or as 00024 in the settlement list.
            imp(linha_, 1, "Total Pecas: " + ff(qtde5(), num(c, "QTDE_CABECAS_ITENS") * 2));
            imp(linha_, 20, AlinhaDireita(ff("########0.00", num(c, "TOTAL_FINAL_ITENS")), 15) + "  Kg");
            imp(linha_, 42, "Media Arroba: " + AlinhaDireita(ff("########0.00", num(c, "MEDIA_ARROBA_ITEM")), 8));
        }
        ++linha_;
        quebra();
        ++linha_;
        imp(linha_, 1, Centraliza("TOTAL GERAL", 80));
        ++linha_;
        quebra();
    }

    // Reads the current row, so the caller has to advance the cursor first. The mask applies to
    // the total weight; the average keeps its two decimals without separators. The line is not
    // advanced.
    void linhaTotais(const korva::db::Cursor& c, const QString& mascaraTotal) {
        imp(linha_, 1, "QUANT. DE ANIMAIS:");
        imp(linha_, 20, AlinhaDireita(ff(qtde5(), num(c, "Qtde Cabeças")), 7));
        imp(linha_, 29, "TOTAL:");
        imp(linha_, 35, AlinhaDireita(ff(mascaraTotal, num(c, "Total Final")), 10));
        imp(linha_, 47, "Kg");
        imp(linha_, 51, "MEDIA:");
        imp(linha_, 57, AlinhaDireita(ff("########0.00", num(c, "Média")), 10));
        imp(linha_, 69, "Kg");
    }

    // Heading line, then the rule under it.
    void cabecalhoTabela(const QString& titulo) {
        // Leaves linha_ on the first data row. A page break can fall between heading and rows, and
        // nothing is repeated on the new page.
        imp(linha_, 1, titulo);
        ++linha_;
        quebra();
        imp(linha_, 1, RepeteCaractere(u'-', 74));
        ++linha_;
        quebra();
    }

    void totaisPorEspecie() {
        // LAYOUT_B uses wider columns, plain weights without separators and no quality table.
        const bool largo = layout_ == QLatin1String("LAYOUT_B");
        auto especies = consulta(
            sql::TotalEspecie, {{"ID_LOTE_ABATE", lote_}, {"PRIMEIRA_CABECA", primeira_}, {"ULTIMA_CABECA", ultima_}});
        while (especies.next()) {
            const double especie = num(especies, "ID_ESPECIE_GADO");
            // The same totals query as in the summary, narrowed here to one species by its id. The
            // species cursor stays open while the inner queries of each turn run.
            auto totais = consulta(sql::Totalizacao, faixa(especie));
            totais.next();
            linha_ += 2;
            quebra();
            imp(linha_, 1, txt(especies, "DESCRICAO"));
            quebra();
            ++linha_;
            imp(linha_, 1, RepeteCaractere(u'-', 74));
            ++linha_;
            quebra();
            linhaTotais(totais, largo ? QStringLiteral("########0.00") : pesoEspecie());
            // Simples adds a second line under the totals, with the total and the average per head
            // in arrobas.
            if (simples()) {
                ++linha_;
                imp(linha_, 29, "TOTAL@:");
                imp(linha_, 35, AlinhaDireita(ff("########0.00", num(totais, "TOTAL@")), 10));
                imp(linha_, 47, "@");
                imp(linha_, 51, "MÉDIA POR CAB.:");
                imp(linha_, 63, AlinhaDireita(ff("########0.00", num(totais, "Média Arroba")) + "@", 10));
            }

            linha_ += 2;
            quebra();
            if (simples())
                tabelaPrecos(especie);
            else
                tabelaClasses(especie, largo);

            ++linha_;
            quebra();
            cabecalhoTabela(
                largo ? AlinhaEsquerda("TIPIFICACAO", 15) + AlinhaDireita("QTD.", 12) + AlinhaDireita("PESO", 18)
                      : AlinhaEsquerda("TIPIFICACAO", 15) + AlinhaDireita("QTD.", 8) + AlinhaDireita("PESO", 15));
            // Settlement lists take their typification and quality totals from queries of their
            // own; the class table uses the same query in both cases.
            auto tipos = consulta(acerto() ? sql::TotalTipificacaoAcerto : sql::TotalTipificacao, faixa(especie));
            while (tipos.next()) {
                imp(linha_, 1, AlinhaEsquerda(txt(tipos, "DESCRICAO"), 15));
                if (largo) {
                    imp(linha_, 16, AlinhaDireita(ff(qtde4(), num(tipos, "Quantidade")), 12));
                    imp(linha_, 28, AlinhaDireita(ff("########0.00", num(tipos, "Peso")), 18));
                } else {
                    // No average here, to match the heading above, which has three columns.
                    linhaTabela(tipos, false);
                }
                ++linha_;
                quebra();
            }
            // Goes straight to the next species, which leaves out the quality table below.
            if (largo) continue;

            ++linha_;
            quebra();
            cabecalhoTabela(AlinhaEsquerda("QUALIDADE", 15) + AlinhaDireita("QTD.", 8) + AlinhaDireita("PESO", 15) +
                            AlinhaDireita("MEDIA", 15));
            auto qualidades = consulta(acerto() ? sql::TotalQualidadeAcerto : sql::TotalQualidade, faixa(especie));
            while (qualidades.next()) {
                imp(linha_, 1, AlinhaEsquerda(txt(qualidades, "DESCRICAO"), 15));
                linhaTabela(qualidades, true);
                ++linha_;
                quebra();
            }
        }
    }

    // The weight-class table of a species; nothing when no carcass has a class.
    void tabelaClasses(double especie, bool largo) {
        auto classes = consulta(sql::CalcTotalClassif, faixa(especie));
        bool primeira = true;
        while (classes.next()) {
            if (primeira) {
                primeira = false;
                // The wide columns start at 16, 28 and 46, the narrow ones at 16, 24 and 39. Each
                // start is the sum of the widths before it plus 1, and the rows below repeat those
                // numbers.
                cabecalhoTabela(largo ? AlinhaEsquerda("CLASSIFICACAO", 15) + AlinhaDireita("QTD.", 12) +
                                            AlinhaDireita("PESO", 18) + AlinhaDireita("MEDIA", 21)
                                      : AlinhaEsquerda("CLASSIFICACAO", 15) + AlinhaDireita("QTD.", 8) +
                                            AlinhaDireita("PESO", 15) + AlinhaDireita("MEDIA", 15));
            }
            imp(linha_, 1, AlinhaEsquerda(txt(classes, "DESCRICAO"), 15));
            if (largo) {
                const QString q = gemea_ == Gemea::Padrao ? QStringLiteral("0000.0") : QStringLiteral("0000");
                imp(linha_, 16, AlinhaDireita(ff(q, num(classes, "Quantidade")), 12));
                imp(linha_, 28, AlinhaDireita(ff("########0.00", num(classes, "Peso")), 18));
                imp(linha_, 46, AlinhaDireita(ff("########0.00", num(classes, "Média")), 21));
            } else {
                linhaTabela(classes, true);
            }
            ++linha_;
            quebra();
        }
    }

    // Quantity, weight and (when asked) average of a narrow table row.
    void linhaTabela(const korva::db::Cursor& c, bool comMedia) {
        // Fills the current line from column 16. The caller prints the description in columns 1 to
        // 15 before and advances the line afterwards.
        imp(linha_, 16, AlinhaDireita(ff(qtde4(), num(c, "Quantidade")), 8));
        imp(linha_, 24, AlinhaDireita(ff(pesoEspecie(), num(c, "Peso")), 15));
        if (comMedia) imp(linha_, 39, AlinhaDireita(ff("########0.00", num(c, "Média")), 15));
    }

    void tabelaCombinada() {
        ++linha_;
        // The widths add up to 78, inside the rule of 80, and the row columns 1, 16, 31, 43, 53,
        // 59 and 69 follow from them.
        imp(linha_, 1,
            AlinhaEsquerda("ESPECIE", 15) + AlinhaEsquerda("CLASSIFICACAO", 15) + AlinhaEsquerda("TIPIFICACAO", 12) +
                AlinhaEsquerda("QUALIDADE", 10) + AlinhaDireita("QTD.", 6) + AlinhaDireita("PESO", 10) +
                AlinhaDireita("MEDIA", 10));
        ++linha_;
        quebra();
        imp(linha_, 1, RepeteCaractere(u'-', 80));
        ++linha_;
        quebra();
        // Species is a column of this table, so one query over the whole range, with species 0,
        // replaces the loop over species.
        auto c = consulta(acerto() ? sql::TotalLayout_DAcerto : sql::TotalLayout_D, faixa(0));
        while (c.next()) {
            imp(linha_, 1, AlinhaEsquerda(txt(c, "Espécie"), 15));
            imp(linha_, 16, AlinhaEsquerda(txt(c, "Classificação"), 15));
            imp(linha_, 31, AlinhaEsquerda(txt(c, "Tipificação"), 12));
            imp(linha_, 43, AlinhaEsquerda(txt(c, "Qualidade"), 10));
            imp(linha_, 53, AlinhaDireita(ff(qtde4(), num(c, "Quantidade")), 6));
            imp(linha_, 59, AlinhaDireita(ff("########0.00", num(c, "Peso")), 10));
            imp(linha_, 69, AlinhaDireita(ff("########0.00", num(c, "Média")), 10));
            ++linha_;
            quebra();
        }
    }

    void resumo() {
        linha_ += 2;
        quebra();
        double especies = 0;
        {
            auto c = consulta(sql::QtdeEspecies,
                              {{"ID_LOTE_ABATE", lote_}, {"PRIMEIRA_CABECA", primeira_}, {"ULTIMA_CABECA", ultima_}});
            if (c.next()) especies = num(c, "QTDE");
        }
        // No species in the range means nothing to sum up, and the summary is left out with its
        // title.
        if (especies <= 0) return;
        auto totais = consulta(sql::Totalizacao, faixa(0));
        totais.next();
        imp(linha_, 1, "RESUMO");
        ++linha_;
        quebra();
        imp(linha_, 1, regua());
        quebra();
        ++linha_;
        quebra();
        linhaTotais(totais, pesoEspecie());
    }

    Gemea gemea_;
    double lote_;
    double empresa_;
    QString layout_;
    double primeira_ = 0;
    double ultima_ = 0;
    // Raised while carcass lines are printed and set back to 0 by cabecalho.
    int unica_ = 0;
};

// Prints on the printer of the context without opening or closing a job, so the caller has to do
// that around it; RDprint1 must point to a printer. The range goes in by reference, so the ids
// found are left in the context, and a later print from the same context keeps that last id.
void imprimeDaJanela(ContextoImpressao& contexto, Gemea gemea) {
    RomaneioPesagem lista(*contexto.RDprint1, gemea, contexto.IdLoteAbate, contexto.CodigoEmpresa);
    lista.imprime(contexto.primeira_cabeca, contexto.ultima_cabeca);
}

}  // namespace

void ImprimeRomaneioPesagem(ContextoImpressao& contexto) { imprimeDaJanela(contexto, Gemea::Padrao); }

void ImprimePesagemCarcacaMatricial(ContextoImpressao& contexto) { imprimeDaJanela(contexto, Gemea::Matricial); }

void ImprimeRomaneioPesagemSimples(ContextoImpressao& contexto) { imprimeDaJanela(contexto, Gemea::Simples); }

void ImprimeRomaneioAcerto(TextPrinter& Componente, bool ParaImpressora, const QString& NomeArquivo, double IdLoteAbate,
                           double CodigoEmpresa) {
    ExecutaLista(Componente, 90, ParaImpressora, NomeArquivo, [&] {
        RomaneioPesagem lista(Componente, Gemea::Acerto, IdLoteAbate, CodigoEmpresa);
        // Both start at 0 and are dropped after printing, so this list does not depend on the
        // range of a window or change it.
        double primeira = 0, ultima = 0;
        lista.imprime(primeira, ultima);
    });
}

}  // namespace korva::printing
