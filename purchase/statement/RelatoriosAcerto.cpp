/*
 * Builds the settlement statement as a banded report from data that is already loaded and
 * calculated; nothing here queries or recalculates an amount. The constructor picks one of two
 * builders by layout, and each fills the bands and the row source the report then walks. Drawing
 * helpers take a y position and most return the next free one, so blocks stack without fixed
 * coordinates. Layout A draws its whole summary at construction, while the other builder redraws
 * its footers at print time from the statement being closed. The report points back into this
 * object, which therefore has to outlive any printing.
 */
#include "purchase/statement/RelatoriosAcerto.h"

#include <map>

#include "format/DisplayFormat.h"
#include "frame/shared/RotinasBanco.h"

namespace korva::purchase::acerto {

using korva::report::Band;
using korva::report::Element;
using korva::report::PrintContext;
using korva::report::SystemVar;

namespace {

// The part after the semicolon formats negatives: layout A puts them in parentheses, so -5 shows
// as (5.00), while the B layouts use a minus sign.
const QString kDinheiroA = QStringLiteral("#,0.00;(#,0.00)");
const QString kDinheiroB = QStringLiteral("#,0.00;-#,0.00");
const QString kCabecas = QStringLiteral("#,0.0;-#,0.0");
const QString kFeto = QStringLiteral("#,0.000;-#,0.000");
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;

// Row values go to the source as plain numbers so that the column's own format applies when the
// row prints; f() below is for labels, which need finished text.
QVariant v(Money m) { return m.toDouble(); }
QString f(const QString& formato, Money m) { return korva::format::formatFloat(formato, m.toDouble()); }

// One column description serves two uses: colunas() binds campo to a row field and applies
// formato, while tabela() prints ready-made text and reads just the caption, the width and the
// alignment.
struct Coluna {
    QString titulo, campo;
    double largura;
    QString formato;
    // Decides alignment alone, not the type of the value: text columns such as BONUS_DESCONTO set
    // it too, to line up on the right.
    bool numero = false;
};

// Column captions on one band, the matching fields on another; the columns'
// spans by field, for totals printed under them.
std::map<QString, std::pair<double, double>> colunas(Band& cabecalho, double yCabecalho, Band& detalhe,
                                                     const std::vector<Coluna>& cs, double fonte,
                                                     double alturaTitulo = 4.5) {
    // Each column gives up 0.5 of its width as a gap to the next. Widths 26 and 20 give spans
    // starting at 0 and 26 that are 25.5 and 19.5 wide, and those reduced spans are what the map
    // returns.
    std::map<QString, std::pair<double, double>> posicoes;
    double x = 0;
    for (const auto& c : cs) {
        const Qt::Alignment a = c.numero ? kDireita : Qt::AlignLeft | Qt::AlignVCenter;
        cabecalho.addLabel(c.titulo, QRectF(x, yCabecalho, c.largura - 0.5, alturaTitulo))
            .bold()
            .size(fonte)
            .wrapped(alturaTitulo > 5)
            .aligned(a);
        detalhe.addField(c.campo, QRectF(x, 0, c.largura - 0.5, 4), c.formato).size(fonte).aligned(a);
        posicoes[c.campo] = {x, c.largura - 0.5};
        x += c.largura;
    }
    // The detail band gets its height here, but the caption band does not: its caller still has to
    // set one that covers yCabecalho plus alturaTitulo.
    detalhe.height = 4;
    return posicoes;
}

// A caption and its value on one line.
void par(Band& b, double x, double y, const QString& rotulo, const QString& valor, double largura = 60,
         double larguraRotulo = 28) {
    // largura is the width of the whole pair, caption included. With the defaults of 60 and 28 the
    // value gets the remaining 32, so a long caption needs a larger larguraRotulo or it runs into
    // the value.
    b.addLabel(rotulo, QRectF(x, y, larguraRotulo, 4.5)).bold().size(8);
    b.addLabel(valor, QRectF(x + larguraRotulo, y, largura - larguraRotulo, 4.5)).size(8);
}

// A caption and an amount right-aligned under each other's columns.
double valor(Band& b, double y, double x, const QString& rotulo, const QString& texto, bool visivel = true) {
    // A hidden row returns y unchanged, so the next row moves up and leaves no gap. A visible one
    // at 7 returns 11.5.
    if (!visivel) return y;
    b.addLabel(rotulo, QRectF(x, y, 40, 4.5)).bold().size(8);
    b.addLabel(texto, QRectF(x + 40, y, 30, 4.5)).size(8).aligned(kDireita);
    return y + 4.5;
}

// A small list with captions (the summaries and weighings); returns the y below it.
double tabela(Band& b, double x, double y, const QString& titulo, const std::vector<Coluna>& cs,
              const std::vector<QStringList>& linhas) {
    // The result follows from the fixed steps: 4.5 for the title, 4.2 for the captions and their
    // rule, 4 for each row and 2 of space. Starting at 1 with three rows it returns 23.7. With no
    // rows the title and captions are still drawn.
    b.addLabel(titulo, QRectF(x, y, 120, 4.5)).bold().size(8);
    y += 4.5;
    double cx = x;
    for (const auto& c : cs) {
        b.addLabel(c.titulo, QRectF(cx, y, c.largura, 4))
            .bold()
            .size(7)
            .aligned(c.numero ? kDireita : Qt::AlignLeft | Qt::AlignVCenter);
        cx += c.largura;
    }
    // After the caption loop cx is the right edge of the last column, so the rule spans exactly
    // the table's width.
    b.addLine(QPointF(x, y + 4), QPointF(cx, y + 4), 0.15);
    y += 4.2;
    for (const auto& l : linhas) {
        cx = x;
        // Stops at the shorter of columns and cells: a short row leaves its last columns blank,
        // and extra cells are ignored.
        for (size_t i = 0; i < cs.size() && i < static_cast<size_t>(l.size()); ++i) {
            b.addLabel(l[static_cast<int>(i)], QRectF(cx, y, cs[i].largura, 4))
                .size(7)
                .aligned(cs[i].numero ? kDireita : Qt::AlignLeft | Qt::AlignVCenter);
            cx += cs[i].largura;
        }
        y += 4;
    }
    return y + 2;
}

// The lots' settlement remarks closing a band, which grows with them.
void observacoes(Band& b, double y, double larguraRotulo, double w, const QString& texto) {
    // Has to be the last thing drawn on a band, because it sets the band's height from its own y
    // and overwrites any height set earlier.
    b.addLabel(QStringLiteral("Observações:"), QRectF(0, y, larguraRotulo, 4.5)).bold().size(8);
    Element& memo = b.addMemo({}, QRectF(larguraRotulo, y, w - larguraRotulo, 4.5)).size(8).wrapped();
    memo.text = texto;
    // The height given to the memo is one line; stretching lets longer remarks take more at print
    // time, so nothing may be placed below it on the same band.
    memo.stretch = true;
    b.height = y + 5;
}

// Draws the weighings with a closing total row. An empty list draws nothing, not even the title,
// and returns y as it came, so callers can use the result without a check of their own.
double fetos(Band& b, double x, double y, const std::vector<PesagemFeto>& lista) {
    if (lista.empty()) return y;
    std::vector<QStringList> linhas;
    // The totals are summed from the exact amounts, not from the rounded texts in the rows.
    Money peso, tara, bruto;
    for (const auto& p : lista) {
        linhas.push_back(
            {QString::number(p.sequenciaCarcaca, 'f', 0), f(kFeto, p.peso), f(kFeto, p.bruto), f(kFeto, p.tara)});
        peso += p.peso;
        tara += p.tara;
        bruto += p.bruto;
    }
    linhas.push_back({QStringLiteral("Total"), f(kFeto, peso), f(kFeto, bruto), f(kFeto, tara)});
    return tabela(b, x, y, QStringLiteral("Pesagem Feto"),
                  {{QStringLiteral("Sequência Carcaça"), {}, 28, {}, false},
                   {QStringLiteral("Peso Líquido"), {}, 22, {}, true},
                   {QStringLiteral("Peso Bruto"), {}, 22, {}, true},
                   {QStringLiteral("Tara"), {}, 22, {}, true}},
                  linhas);
}

}  // namespace

// The match is exact, and any other currency, an empty one included, gets no prefix. Guarani
// amounts print without decimals; the others show at least two and at most four, so 10.5 keeps two
// and 10.1234 keeps all four.
QString RelatorioAcerto::FormatoTotal(const QString& moeda) {
    if (moeda == QStringLiteral("DOLAR")) return QStringLiteral("\"USD \",#0.00##");
    if (moeda == QStringLiteral("GUARANI")) return QStringLiteral("\"GS \",#0");
    return QStringLiteral(",#0.00##");
}

// Margins and orientation come before the builders and the footer, since those read
// printableWidth() once and fix their positions from it. dados has been moved from by the time the
// body runs, so everything below reads d_.
RelatorioAcerto::RelatorioAcerto(DadosAcerto dados, bool imprimeContasCabecalho)
    : d_(std::move(dados)), contasCabecalho_(imprimeContasCabecalho) {
    r_.title = QStringLiteral("Acerto da Ordem de Compra ") + QString::number(d_.cabecalho.idOrdem, 'f', 0);
    r_.page.marginLeft = r_.page.marginRight = 10;
    r_.page.marginTop = r_.page.marginBottom = 8;
    switch (d_.layout) {
        case LayoutAcerto::A:
            montaA();
            break;
        case LayoutAcerto::B:
            montaB(false);
            break;
        case LayoutAcerto::Contrato:
            // Has to precede montaB: the contract columns add up to 261, or 267 with the age
            // column, and need the landscape width.
            r_.page.orientation = QPageLayout::Landscape;
            montaB(true);
            break;
        // Adds no bands of its own, which leaves a report with just the page footer.
        case LayoutAcerto::Nenhum:
            break;
    }
    rodape();
    // The report keeps the address of linhas_, and the print callbacks capture this, so the object
    // must stay in place while the report is in use.
    r_.source = &linhas_;
    // The logo is fetched when printing starts, not at construction, so building a statement does
    // not wait for it.
    r_.beforePrint = [this](korva::report::Report&) { carregaLogo(); };
}

void RelatorioAcerto::carregaLogo() {
    if (logoCarregado_) return;
    // Set before the attempt, so a missing or failing logo is not looked up again at each print of
    // this object.
    logoCarregado_ = true;
    // The logo is optional: an exception here is swallowed and the statement prints with the image
    // left empty.
    try {
        const QImage logo = frame::LogotipoEmpresa();
        if (logo.isNull()) return;
        // The image is matched by element name, so a builder that wants the logo only has to place
        // an image named Logo; bands without one are passed over.
        for (Band* b : r_.bands())
            if (auto* e = b->element(QStringLiteral("Logo"))) e->image = logo;
        for (auto& g : r_.groups)
            if (auto* e = g.header.element(QStringLiteral("Logo"))) e->image = logo;
    } catch (...) {
    }
}

// The page number is placed from the right edge, so it lands there in portrait and landscape
// alike. Layout A adds captions to the print time and page number, and the others print the bare
// values.
void RelatorioAcerto::rodape() {
    Band& p = r_.pageFooter;
    const double w = r_.page.printableWidth();
    p.height = 6;
    p.addLine(QPointF(0, 0.5), QPointF(w, 0.5), 0.2);
    p.addLabel(QStringLiteral("MORVELAN Software"), QRectF(0, 1, 50, 4.5)).size(7);
    if (d_.layout == LayoutAcerto::A) {
        p.addLabel(QStringLiteral("Emissão:"), QRectF(55, 1, 14, 4.5)).size(7);
        p.addSystem(SystemVar::PrintDateTime, QRectF(69, 1, 35, 4.5), QStringLiteral("dd/mm/yyyy hh:nn:ss")).size(7);
        p.addLabel(d_.cabecalho.usuario, QRectF(110, 1, 40, 4.5)).named("Usuario").size(7);
        p.addLabel(QStringLiteral("Pag.:"), QRectF(w - 22, 1, 10, 4.5)).size(7);
        p.addSystem(SystemVar::PageNumber, QRectF(w - 12, 1, 12, 4.5)).size(7).aligned(kDireita);
    } else {
        p.addLabel(d_.cabecalho.usuario, QRectF(55, 1, 40, 4.5)).size(7);
        p.addSystem(SystemVar::PrintDateTime, QRectF(100, 1, 35, 4.5), QStringLiteral("dd/mm/yyyy hh:mm")).size(7);
        p.addSystem(SystemVar::PageNumber, QRectF(w - 12, 1, 12, 4.5)).size(7).aligned(kDireita);
    }
}

void RelatorioAcerto::montaA() {
    const auto& h = d_.cabecalho;
    const auto& a = d_.a;
    // The trailing underscore keeps this name apart from the helper par(), which a plain par would
    // hide for the rest of the method.
    const auto& par_ = d_.parametros;
    const double w = r_.page.printableWidth();

    Band& t = r_.pageHeader;
    t.addImage(QImage(), QRectF(0, 0, 30, 16)).named("Logo");
    t.addLabel(QStringLiteral("Acerto"), QRectF(w / 2 - 30, 0, 60, 8)).bold().size(14).aligned(Qt::AlignCenter);
    double y = 18;
    par(t, 0, y, QStringLiteral("Ordem Compra:"), QString::number(h.idOrdem, 'f', 0), 60);
    // Date and hour both come from dataInicio here; an invalid one leaves the value blank but
    // keeps the caption.
    par(t, 62, y, QStringLiteral("Data:"), h.dataInicio.isValid() ? h.dataInicio.toString("dd/MM/yyyy") : QString(), 45,
        12);
    par(t, 110, y, QStringLiteral("Hora:"), h.dataInicio.isValid() ? h.dataInicio.toString("HH:mm:ss") : QString(), 40,
        12);
    y += 4.5;
    par(t, 0, y, QStringLiteral("Assessor Pecuário:"), h.assessor, 110);
    par(t, 110, y, QStringLiteral("Lote:"), h.lotes, w - 110, 12);
    y += 4.5;
    par(t, 0, y, QStringLiteral("Pecuarista:"), h.pecuarista, w);
    y += 4.5;
    par(t, 0, y, QStringLiteral("Propriedade:"), h.propriedade, w);
    y += 4.5;
    par(t, 0, y, QStringLiteral("Cidade:"), h.cidade, 110);
    // Prefers the full state name and falls back to the abbreviation.
    par(t, 110, y, QStringLiteral("UF:"), h.nomeUf.isEmpty() ? h.uf : h.nomeUf, w - 110, 12);
    y += 4.5;
    // Companies outside Brazil show the order's currency.
    if (par_.codigoPais != 55) {
        par(t, 0, y, QStringLiteral("Moneda:"), h.moeda, 110);
        y += 4.5;
    }
    // With no accounts the caption is dropped as well. Each account adds one line of 4.5 to the
    // page header, which is why its height is set only after this block.
    if (contasCabecalho_ && !d_.contasPecuarista.empty()) {
        t.addLabel(QStringLiteral("CONTAS BANCÁRIAS"), QRectF(0, y + 0.5, 60, 4.5))
            .bold()
            .size(8)
            .named("ContasCabecalho");
        y += 5;
        for (const auto& c : d_.contasPecuarista) {
            par(t, 0, y, QStringLiteral("Banco:"), c.banco, 70, 14);
            par(t, 72, y, QStringLiteral("Agência:"), c.agencia + QStringLiteral("-") + c.digitoAgencia, 48, 16);
            par(t, 122, y, QStringLiteral("Conta Corrente:"), c.conta + QStringLiteral("-") + c.digitoConta, 68, 26);
            y += 4.5;
        }
    }
    // y is the bottom of whatever was drawn, so the optional currency line and accounts enlarge
    // the header without further adjustment.
    t.height = y + 1;

    // The age column takes its 14 from the other text columns: 26+20+18+18 and 20+16+18+14+14 both
    // make 82. With the 108 of the numeric columns the table is 190 wide either way, so a change
    // to one width needs a matching one elsewhere.
    const bool idade = par_.acertoPorIdade;
    std::vector<Coluna> cs{{QStringLiteral("Espécie"), "ESPECIE", idade ? 20.0 : 26.0, {}},
                           {QStringLiteral("Classificação"), "CLASSIFICACAO", idade ? 16.0 : 20.0, {}},
                           {QStringLiteral("Tipificação"), "TIPIFICACAO", 18, {}},
                           {QStringLiteral("Qualidade"), "QUALIDADE", idade ? 14.0 : 18.0, {}}};
    if (idade) cs.push_back({QStringLiteral("Idade"), "IDADE", 14, {}});
    const QString total = FormatoTotal(h.moeda);
    for (const Coluna& c :
         std::initializer_list<Coluna>{{QStringLiteral("Qtde."), "QUANTIDADE", 12, kCabecas, true},
                                       {QStringLiteral("Desconto(%)"), "DESCONTO", 17, kDinheiroA, true},
                                       {QStringLiteral("Bruto"), "PESO", 18, kDinheiroA, true},
                                       {QStringLiteral("Líquido"), "PESO_LIQUIDO", 18, kDinheiroA, true},
                                       {QStringLiteral("Unitário"), "VALOR_UNITARIO", 16, kDinheiroA, true},
                                       {QStringLiteral("Total"), "TOTAL", 27, total, true}})
        cs.push_back(c);
    Band& ch = r_.columnHeader;
    // The returned spans are kept to print the totals under their own columns in the summary.
    const auto x = colunas(ch, 0.5, r_.detail, cs, 7);
    ch.height = 5.5;
    ch.addLine(QPointF(0, 5.2), QPointF(w, 5.2), 0.2);

    // addRow fills by position, so its values must follow this order of names. IDADE is supplied
    // even when its column is left out, which keeps the row shape the same in both cases.
    linhas_ =
        korva::report::TableRowSource({"ESPECIE", "CLASSIFICACAO", "TIPIFICACAO", "QUALIDADE", "IDADE", "QUANTIDADE",
                                       "DESCONTO", "PESO", "PESO_LIQUIDO", "VALOR_UNITARIO", "TOTAL"},
                                      {});
    for (const auto& g : a.grupos)
        linhas_.addRow({g.especie, g.classificacao, g.tipificacao, g.qualidade, g.idade, v(g.quantidade), v(g.desconto),
                        v(g.peso), v(g.pesoLiquido), v(g.valorUnitario), v(g.total)});

    Band& s = r_.summary;
    s.addLine(QPointF(0, 0.5), QPointF(w, 0.5), 0.2);
    s.addLabel(QStringLiteral("Totais"), QRectF(0, 1, 30, 4.5)).bold().size(8);
    // The label starts 10 to the left of the column because a total can be wider than its rows;
    // the right edges still meet. QUANTIDADE starts at 82 and is 11.5 wide, so its total runs from
    // 72 to 93.5. A field that is not among the columns makes at() throw.
    const auto sobColuna = [&](const char* campo, const QString& texto) {
        const auto [cx, largura] = x.at(QString::fromLatin1(campo));
        s.addLabel(texto, QRectF(cx - 10, 1, largura + 10, 4.5)).size(7).bold().aligned(kDireita);
    };
    sobColuna("QUANTIDADE", f(kCabecas, a.cabecas));
    sobColuna("PESO", f(kDinheiroA, a.peso));
    sobColuna("PESO_LIQUIDO", f(kDinheiroA, a.pesoLiquido));
    // The total carries the currency format of its column, unlike the plain amounts beside it.
    sobColuna("TOTAL", korva::format::formatFloat(total, a.totalGeral.toDouble()));
    y = 7;
    // Caption and amount take 70 together, so the block ends 2 short of the right edge.
    const double x1 = w - 72;
    // The amount is the same in both cases; only its caption depends on digitaFunrural.
    y = valor(s, y, x1, par_.digitaFunrural ? QStringLiteral("Descontos") : QStringLiteral("Despesas"),
              f(kDinheiroA, a.despesas));
    y = valor(s, y, x1, QStringLiteral("Adiantamento"), f(kDinheiroA, a.adiantamento));
    y = valor(s, y, x1, QStringLiteral("IRRF"), f(kDinheiroA, a.irrf));
    y = valor(s, y, x1, QStringLiteral("CSLL"), f(kDinheiroA, a.csll));
    // The one row of this stack that can be hidden. The company's own caption replaces the default
    // when there is one.
    y = valor(s, y, x1, par_.descricaoFunrural.isEmpty() ? QStringLiteral("Funrural") : par_.descricaoFunrural,
              f(kDinheiroA, a.funruralMostrado), par_.imprimeInss);
    y = valor(s, y, x1,
              a.fundesa ? QStringLiteral("Fundesa")
                        : (par_.descricaoFundepec.isEmpty() ? QStringLiteral("Fundepec") : par_.descricaoFundepec),
              f(kDinheiroA, a.fundepec));
    y = valor(s, y, x1, QStringLiteral("Fundeinfra"), f(kDinheiroA, a.fundeinfra));
    // The left stack keeps its own y and starts level with the right one, so optional rows on one
    // side do not shift the other.
    double yEsq = 7;
    if (par_.programaBonus) {
        yEsq = valor(s, yEsq, 0, QStringLiteral("Bônus U.E."), f(kDinheiroA, a.bonusUe));
        yEsq = valor(s, yEsq, 0, QStringLiteral("Bônus Qualidade"), f(kDinheiroA, a.bonusQualidade));
        yEsq = valor(s, yEsq, 0, QStringLiteral("Bônus Fidelidade"), f(kDinheiroA, a.bonusFidelidade));
    }
    if (par_.freteComissaoGta) {
        yEsq = valor(s, yEsq, 0, QStringLiteral("Valor GTA"), f(kDinheiroA, a.gta));
        yEsq = valor(s, yEsq, 0, QStringLiteral("Valor Comissão"), f(kDinheiroA, a.comissao));
        yEsq = valor(s, yEsq, 0, QStringLiteral("Valor Frete"), f(kDinheiroA, a.frete));
    }
    yEsq = valor(s, yEsq, 0, QStringLiteral("Unitário Médio"), f(QStringLiteral("#,0.0000"), a.unitarioMedio));
    // The net line goes below the longer stack. With Funrural hidden the right side ends at 34,
    // while both optional blocks take the left to 38.5, so the line is drawn at 39.5.
    y = std::max(y, yEsq) + 1;
    s.addLine(QPointF(x1, y), QPointF(w, y), 0.2);
    // The caption only with the bonus programme; the net value always.
    if (par_.programaBonus) s.addLabel(QStringLiteral("Total Geral"), QRectF(x1, y + 0.5, 40, 5)).bold().size(9);
    s.addLabel(f(kDinheiroA, a.liquido), QRectF(x1 + 40, y + 0.5, 30, 5))
        .bold()
        .size(9)
        .aligned(kDireita)
        .named("TotalGeral");
    y += 7;
    // Only the weighings of lot idLoteMenor are shown in this layout, even when the statement
    // covers several lots.
    auto itFetos = d_.fetos.find(h.idLoteMenor);
    if (itFetos != d_.fetos.end()) y = fetos(s, 0, y, itFetos->second);
    par(s, 0, y, QStringLiteral("Vencimento(s):"), d_.vencimentos, w);
    y += 5;
    // Closes this band; the bank accounts below go to a separate one because the remarks grow at
    // print time and their final height is not known here.
    observacoes(s, y, 28, w, d_.observacoes);
    // Without the accounts in the header: the settlement's chosen accounts,
    // else all of the rancher's, when the company pays into payee accounts.
    if (!contasCabecalho_ && par_.contaBancariaFavorecido) {
        const auto& contas = d_.contasAcerto.empty() ? d_.contasPecuarista : d_.contasAcerto;
        // Each row must follow the order of the eight captions given to tabela(), where the two DV
        // columns are the check digits of the branch and of the account.
        std::vector<QStringList> linhas;
        for (const auto& c : contas)
            linhas.push_back(
                {c.banco, c.agencia, c.digitoAgencia, c.conta, c.digitoConta, c.tipo, c.favorecido, c.cnpjCpf});
        // Without any account no band is added, so no empty table appears.
        if (!linhas.empty()) {
            Band& b = r_.summaryParts.emplace_back(korva::report::BandKind::Summary);
            // tabela() returns the y below its last row, and that becomes the height with 1 to
            // spare. Two accounts end at 19.7, so the band is 20.7 high.
            b.height = 1 + (tabela(b, 0, 1, QStringLiteral("Contas Bancárias"),
                                   {{QStringLiteral("Banco"), {}, 42, {}, false},
                                    {QStringLiteral("Agência"), {}, 14, {}, false},
                                    {QStringLiteral("DV"), {}, 7, {}, false},
                                    {QStringLiteral("Conta"), {}, 20, {}, false},
                                    {QStringLiteral("DV"), {}, 7, {}, false},
                                    {QStringLiteral("Tipo"), {}, 16, {}, false},
                                    {QStringLiteral("Favorecido"), {}, 52, {}, false},
                                    {QStringLiteral("CNPJ/CPF"), {}, 32, {}, false}},
                                   linhas));
        }
    }
}

// Builds both B layouts: contrato changes the columns, the caption height and one line of
// averages, while the rows and the grouping stay the same. Each value of GRUPO is one statement on
// its own page, with its header, captions and totals in the group's bands.
void RelatorioAcerto::montaB(bool contrato) {
    const auto& h = d_.cabecalho;
    const auto& par_ = d_.parametros;
    const double w = r_.page.printableWidth();
    const QString cifra = h.cifra;

    Band& t = r_.pageHeader;
    t.addImage(QImage(), QRectF(0, 0, 30, 14)).named("Logo");
    t.addLabel(QStringLiteral("Acerto"), QRectF(w / 2 - 30, 0, 60, 8)).bold().size(14).aligned(Qt::AlignCenter);
    t.height = 15;

    r_.groups.emplace_back();
    // This reference stays good only as long as no further group is added to r_.groups in this
    // method.
    auto& g = r_.groups.back();
    g.field = QStringLiteral("GRUPO");
    g.newPage = true;
    Band& gh = g.header;
    double y = 0;
    par(gh, 0, y, QStringLiteral("Ordem Compra:"), QString::number(h.idOrdem, 'f', 0), 60);
    // The date is dataAbate but the hour comes from dataInicio, unlike layout A, which takes both
    // from dataInicio.
    par(gh, 70, y, QStringLiteral("Data:"), h.dataAbate.toString("dd/MM/yyyy"), 45, 12);
    gh.addLabel(QStringLiteral("Hora:"), QRectF(120, y, 12, 4.5)).bold().size(8);
    gh.addLabel(h.dataInicio.isValid() ? h.dataInicio.toString("HH:mm") : QString(), QRectF(132, y, 20, 4.5)).size(8);
    y += 4.5;
    par(gh, 0, y, QStringLiteral("Assessor Pecuário:"), h.assessor, 120);
    gh.addLabel(QStringLiteral("Lote / Sequencia:"), QRectF(120, y, 28, 4.5)).bold().size(8);
    // The only header value bound to the rows, so it changes from one statement to the next; the
    // rest is the same text for every group.
    gh.addField(QStringLiteral("LOTE"), QRectF(148, y, 40, 4.5)).size(8);
    y += 4.5;
    par(gh, 0, y, QStringLiteral("Pecuarista:"), h.pecuarista, 120);
    y += 4.5;
    par(gh, 0, y, QStringLiteral("Propriedade:"), h.propriedade, 120);
    y += 4.5;
    par(gh, 0, y, QStringLiteral("Cidade:"), h.cidade, 120);
    par(gh, 120, y, QStringLiteral("UF:"), h.uf, 40, 12);
    y += 5.5;

    // The age column is again paid for by its neighbours in the plain layout: 26+22+18+20 and
    // 20+22+18+16+10 both make 86, and the numeric columns add 104 for a width of 190.
    const bool idade = par_.acertoPorIdade;
    std::vector<Coluna> cs;
    if (!contrato) {
        cs = {{QStringLiteral("Espécie"), "ESPECIE", idade ? 20.0 : 26.0, {}},
              {QStringLiteral("Classificação"), "CLASSIFICACAO", 22, {}},
              {QStringLiteral("Tipificação"), "TIPIFICACAO", 18, {}},
              {QStringLiteral("Qualidade"), "QUALIDADE", idade ? 16.0 : 20.0, {}}};
        if (idade) cs.push_back({QStringLiteral("Idade"), "IDADE", 10, {}});
        for (const Coluna& c : std::initializer_list<Coluna>{
                 {QStringLiteral("Qtde."), "QUANTIDADE", 11, kCabecas, true},
                 {QStringLiteral("Líquido"), "PESO_LIQUIDO", 17, kDinheiroB, true},
                 {QStringLiteral("Unitário"), "VALOR_UNITARIO", 17, QStringLiteral("#,0.0000;-#,0.0000"), true},
                 {QStringLiteral("@ Total"), "ARROBA", 15, kDinheiroB, true},
                 {QStringLiteral("Total"), "VALOR_TOTAL", 20, kDinheiroB, true},
                 {QStringLiteral("@ Média"), "ARROBA_MEDIA", 12, kDinheiroB, true},
                 {QStringLiteral("Desc."), "DESCONTO", 12, QStringLiteral("0 %"), true}})
            cs.push_back(c);
    } else {
        // The currency symbol is put in quotes so that its characters are printed as they are and
        // not read as format codes.
        const QString moeda = QStringLiteral("\"") + cifra + QStringLiteral(" \"#,0.00;-#,0.00");
        cs = {{QStringLiteral("Espécie"), "ESPECIE", 17, {}},
              {QStringLiteral("Classificação"), "CLASSIFICACAO", 16, {}},
              {QStringLiteral("Qualidade"), "QUALIDADE", 14, {}}};
        if (idade) cs.push_back({QStringLiteral("Idade"), "IDADE", 10, {}});
        for (const Coluna& c : std::initializer_list<Coluna>{
                 {QStringLiteral("Faixa de Pesagem"), "FAIXA_PESAGEM", idade ? 16.0 : 20.0, {}},
                 {QStringLiteral("Destino"), "DESTINO", 12, {}},
                 {QStringLiteral("Habilitação"), "HABILITACAO", 14, {}},
                 {QStringLiteral("Qtde."), "QUANTIDADE", 9, kCabecas, true},
                 {QStringLiteral("Líquido"), "PESO_LIQUIDO", 15, kDinheiroB, true},
                 {QStringLiteral("@ Total"), "ARROBA", 13, kDinheiroB, true},
                 {QStringLiteral("@ Média"), "ARROBA_MEDIA", 10, kDinheiroB, true},
                 {QStringLiteral("Valor Base"), "VALOR_BASE", 15, moeda, true},
                 {QStringLiteral("Bônus/Desconto"), "BONUS_DESCONTO", 15, {}, true},
                 {QStringLiteral("(+) Habilitação"), "ACRESCIMO_HABILITACAO", 15, {}, true},
                 {QStringLiteral("Negociado"), "VALOR_NEGOCIADO", 15, moeda, true},
                 {QStringLiteral("(-) Faixa Peso"), "DESCONTO_CLASSE", 14, {}, true},
                 {QStringLiteral("(-) Destino"), "DESCONTO_DESTINO", 12, {}, true},
                 {QStringLiteral("Valor Acerto"), "VALOR_ACERTO", 15, moeda, true},
                 {QStringLiteral("Valor Total"), "VALOR_TOTAL", 20, moeda, true}})
            cs.push_back(c);
    }
    // A height of 7 also turns on caption wrapping in colunas(), which the long contract captions
    // need in their narrow columns. The rule and the band height below are derived from it, so all
    // three change together.
    const double alturaTitulo = contrato ? 7 : 4.5;
    colunas(gh, y, r_.detail, cs, contrato ? 6.5 : 7, alturaTitulo);
    gh.addLine(QPointF(0, y + alturaTitulo + 0.3), QPointF(w, y + alturaTitulo + 0.3), 0.2);
    // The captions start at y 23.5, which makes the band 31.5 high for the contract and 29
    // otherwise.
    gh.height = y + alturaTitulo + 1;

    // V marks an amount in money and puts the symbol in front; any other type is a percentage. The
    // result is text, so the columns showing it have no number format.
    const auto comUnidade = [&](Money m, const QString& tipo) {
        return tipo == QStringLiteral("V") ? cifra + QStringLiteral(" ") + f(kDinheiroB, m)
                                           : f(kDinheiroB, m) + QStringLiteral(" %");
    };
    // One source serves both column sets, and each set binds just the fields it shows. The values
    // below are matched to these names by position, so a new field must go into both lists at the
    // same place.
    linhas_ = korva::report::TableRowSource({"GRUPO",
                                             "LOTE",
                                             "SEQUENCIA",
                                             "ID_LOTE_ABATE",
                                             "ESPECIE",
                                             "CLASSIFICACAO",
                                             "TIPIFICACAO",
                                             "QUALIDADE",
                                             "IDADE",
                                             "QUANTIDADE",
                                             "PESO_LIQUIDO",
                                             "VALOR_UNITARIO",
                                             "ARROBA",
                                             "VALOR_TOTAL",
                                             "ARROBA_MEDIA",
                                             "DESCONTO",
                                             "FAIXA_PESAGEM",
                                             "DESTINO",
                                             "HABILITACAO",
                                             "VALOR_BASE",
                                             "BONUS_DESCONTO",
                                             "ACRESCIMO_HABILITACAO",
                                             "VALOR_NEGOCIADO",
                                             "DESCONTO_CLASSE",
                                             "DESCONTO_DESTINO",
                                             "VALOR_ACERTO"},
                                            {});
    // The rows keep the order of d_.b.linhas; nothing here sorts them by GRUPO.
    for (const auto& l : d_.b.linhas) {
        const auto& p = l.preco;
        // Two fields change meaning with the layout: in the contract CLASSIFICACAO shows
        // linhaAbate, and classificacao itself appears under FAIXA_PESAGEM. tipoDescontoClasse
        // marks percentages with P and is translated to what comUnidade() expects, anything but P
        // becoming money. descontoTipificacao has no type and is shown as a percentage.
        linhas_.addRow(
            {QVariant::fromValue(l.grupo),
             l.lote,
             p.sequencia,
             QVariant::fromValue(p.idLote),
             p.especie,
             contrato ? p.linhaAbate : p.classificacao,
             p.tipificacao,
             p.qualidade,
             p.idade,
             v(p.quantidade),
             v(p.pesoLiquido),
             v(p.valorUnitario),
             v(l.arroba),
             v(l.valorTotal),
             v(l.arrobaMedia),
             v(l.desconto),
             p.classificacao,
             p.destino,
             p.habilitacao,
             v(l.valorBase),
             comUnidade(p.bonusDesconto, p.tipoValor),
             comUnidade(p.acrescimoHabilitacao, p.tipoAcrescimo),
             v(l.valorNegociado),
             comUnidade(p.descontoClasse, p.tipoDescontoClasse == QStringLiteral("P") ? QString("%") : QString("V")),
             f(kDinheiroB, p.descontoTipificacao) + QStringLiteral(" %"),
             v(l.valorAcerto)});
    }

    // The group footer is drawn per statement from its totals and lists.
    g.footer.height = 10;
    // Runs during printing, after this method has returned, so the local values are captured by
    // copy and the parameters are read again through this.
    g.footer.beforePrint = [this, w, contrato, cifra](Band& b, const PrintContext& ctx) {
        // The same band object is used for every group; without clearing it, each statement would
        // print on top of the previous one's totals.
        b.elements.clear();
        // With no source the key falls back to 0, which is then looked up like any other.
        const qint64 grupo = ctx.source ? ctx.source->value(QStringLiteral("GRUPO")).toLongLong() : 0;
        const auto it = d_.b.grupos.find(grupo);
        // A group without totals collapses to no height instead of printing the default one.
        if (it == d_.b.grupos.end()) {
            b.height = 0;
            return;
        }
        const TotaisGrupo& t = it->second;
        const auto& par_ = d_.parametros;
        b.addLine(QPointF(0, 0.5), QPointF(w, 0.5), 0.2);
        b.addLabel(QStringLiteral("Totais"), QRectF(0, 1, 30, 4.5)).bold().size(8);
        b.addLabel(QStringLiteral("Qtde.: ") + f(kCabecas, t.cabecas), QRectF(32, 1, 30, 4.5)).size(8);
        b.addLabel(QStringLiteral("Líquido: ") + f(kDinheiroB, t.pesoLiquido), QRectF(64, 1, 40, 4.5)).size(8);
        b.addLabel(QStringLiteral("@: ") + f(kDinheiroB, t.arrobas), QRectF(106, 1, 30, 4.5)).size(8);
        b.addLabel(QStringLiteral("Total: ") + f(kDinheiroB, t.bruto), QRectF(w - 50, 1, 50, 4.5))
            .size(8)
            .bold()
            .aligned(kDireita);
        double y = 6;
        b.addLabel(QStringLiteral("@ Média: ") + f(kDinheiroB, t.totalArroba), QRectF(0, y, 40, 4.5)).size(8);
        b.addLabel(QStringLiteral("Unitário Médio: ") + f(QStringLiteral("#,0.0000"), t.mediaUnitario),
                   QRectF(42, y, 50, 4.5))
            .size(8);
        y += 4.5;
        // This extra line pushes both stacks down: they start at 16 in the contract and at 11.5 in
        // the plain layout.
        if (contrato) {
            b.addLabel(QStringLiteral("Médias (@): Valor Base ") + cifra + " " + f(kDinheiroB, t.mediaBase) +
                           QStringLiteral("   Bônus/Desconto ") + f(kDinheiroB, t.mediaBonus) +
                           QStringLiteral("   (+) Habilitação ") + f(kDinheiroB, t.mediaHabilitacao) +
                           QStringLiteral("   Negociado ") + cifra + " " + f(kDinheiroB, t.mediaNegociado),
                       QRectF(0, y, w, 4.5))
                .size(8);
            y += 4.5;
        }
        const double x1 = w - 72;
        // yv runs down the amounts on the right and yl, further on, down the tables on the left;
        // both start at the same height.
        double yv = y + 1;
        const QString fundepec = t.temFundesa ? QStringLiteral("Fundesa:")
                                              : (par_.descricaoFundepec.isEmpty() ? QStringLiteral("FundePec:")
                                                                                  : par_.descricaoFundepec + ":");
        // These four rows are printed even when the amount is zero, since none of them passes a
        // visibility flag.
        yv = valor(b, yv, x1, QStringLiteral("Funrural:"), f(kDinheiroB, t.funrural));
        yv = valor(b, yv, x1, QStringLiteral("Adiantamento"), f(kDinheiroB, t.adiantamento));
        yv = valor(b, yv, x1, fundepec, f(kDinheiroB, t.fundepec));
        yv = valor(b, yv, x1, QStringLiteral("FundeInfra"), f(kDinheiroB, t.fundeinfra));
        b.addLine(QPointF(x1, yv), QPointF(w, yv), 0.2);
        b.addLabel(QStringLiteral("Valor Líquido:"), QRectF(x1, yv + 0.5, 40, 5)).bold().size(9);
        b.addLabel(f(kDinheiroB, t.liquido), QRectF(x1 + 40, yv + 0.5, 30, 5))
            .bold()
            .size(9)
            .aligned(kDireita)
            .named("ValorLiquido");
        yv += 6;

        double yl = y + 1;
        std::vector<QStringList> q;
        // The quality summary is looked up by group, but the weighings further down by the lot of
        // that group's totals. A group without quality rows still prints the table's title and
        // captions, whereas missing weighings print nothing.
        const auto itq = d_.qualidade.find(grupo);
        if (itq != d_.qualidade.end())
            for (const auto& r : itq->second)
                q.push_back({r.qualidade, f(kCabecas, r.cabecas), f(kDinheiroB, r.pesoLiquido),
                             QString::number(r.percentual.toDouble(), 'f', 0), f(kDinheiroB, r.mediaKg),
                             f(kDinheiroB, r.mediaArroba)});
        yl = tabela(b, 0, yl, QStringLiteral("Resumo por Acabamento de Carcaça"),
                    {{QStringLiteral("Qualidade"), {}, 26, {}, false},
                     {QStringLiteral("Qtde."), {}, 14, {}, true},
                     {QStringLiteral("Líquido"), {}, 20, {}, true},
                     {QStringLiteral("%"), {}, 10, {}, true},
                     {QStringLiteral("Média kg"), {}, 16, {}, true},
                     {QStringLiteral("Média @"), {}, 16, {}, true}},
                    q);
        const auto itf = d_.fetos.find(t.idLote);
        if (itf != d_.fetos.end()) yl = fetos(b, 0, yl, itf->second);
        // Continues below the longer side, so a long quality table cannot run into the invoice
        // box.
        y = std::max(yl, yv);
        // The producer-invoice box belongs to the company layout "C" only.
        if (par_.layoutAcerto == QStringLiteral("C")) {
            // Three lines of 4.5 starting at 1, 5.5 and 10 end at 14.5, just inside the height of
            // 15; the step of 16 leaves 1 below the frame.
            b.addShape(korva::report::ShapeKind::Rectangle, QRectF(0, y, w, 15)).named("QuadroNotas");
            par(b, 2, y + 1, QStringLiteral("Notas Recebidas: "), d_.notas.notas, w - 4, 40);
            par(b, 2, y + 5.5, QStringLiteral("Valor Notas Recebidas: "), FormataFM(d_.notas.valorNotas), w - 4, 40);
            par(b, 2, y + 10, QStringLiteral("Complemento / Devolução: "), d_.notas.diferenca, w - 4, 40);
            y += 16;
        }
        // Replaces the provisional height with the real one, which differs between statements with
        // the number of table rows.
        b.height = y + 1;
    };

    Band& s = r_.summary;
    s.height = 10;
    // Rebuilt at every print for the same reason as the group footer: clearing first keeps a
    // second printing from doubling its contents. The height of 10 set above is replaced when
    // observacoes() runs.
    s.beforePrint = [this, w](Band& b, const PrintContext&) {
        b.elements.clear();
        double y = 1;
        // This table covers the whole report, not one group, and is left out with its captions
        // when there are no age rows.
        if (!d_.idade.empty()) {
            std::vector<QStringList> l;
            for (const auto& r : d_.idade)
                l.push_back({r.idade, f(kCabecas, r.cabecas), f(kDinheiroB, r.peso), f(kDinheiroB, r.mediaKg),
                             f(kDinheiroB, r.mediaArroba)});
            y = tabela(b, 0, y, QStringLiteral("Resumo por Idade do Animal"),
                       {{QStringLiteral("Idade"), {}, 30, {}, false},
                        {QStringLiteral("Qtde."), {}, 14, {}, true},
                        {QStringLiteral("Líquido"), {}, 22, {}, true},
                        {QStringLiteral("Média kg"), {}, 18, {}, true},
                        {QStringLiteral("Média @"), {}, 18, {}, true}},
                       l);
        }
        // Shows the single date in d_.vencimento, blank when invalid, where layout A prints the
        // prepared text in d_.vencimentos.
        par(b, 0, y, QStringLiteral("Vencimento:"),
            d_.vencimento.isValid() ? d_.vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString(), 80, 22);
        y += 5;
        // Comes last because it fixes the band's height from y, which depends on whether the age
        // table was drawn.
        observacoes(b, y, 22, w, d_.observacoes);
    };
}

}  // namespace korva::purchase::acerto
