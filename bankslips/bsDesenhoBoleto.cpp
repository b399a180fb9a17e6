/*
 * Lays out a bank slip as named items in four bands stacked down the form: delivery receipt,
 * payer's receipt, registration form and compensation slip. MontarBoleto works out the band tops
 * and passes the form and its description to the part builders, which open a band, wrap it in a
 * Montador and add captions, boxes and rules through it. The last three parts share one box grid,
 * shifted vertically per part, while the delivery receipt has its own. Data boxes are created
 * empty and logos hidden; an item is told apart by its name, a base name plus the part's suffix.
 */
#include "bankslips/bsDesenhoBoleto.h"

#include <algorithm>

namespace korva::bankslips {

// The payer's receipt has the empty suffix, so "txtNossoNumero" is both the base name and that
// part's item, beside "txtNossoNumeroEntrega", "txtNossoNumero2" and "txtNossoNumero3". Code that
// needs a distinguishing text for the receipt has to supply its own, as Montador::regra does with
// the band's name.
QString SufixoParte(TbsParteBoleto parte) {
    switch (parte) {
        case TbsParteBoleto::Entrega:
            return QStringLiteral("Entrega");
        case TbsParteBoleto::Recibo:
            return QString();
        case TbsParteBoleto::Ficha:
            return QStringLiteral("2");
        case TbsParteBoleto::Compensacao:
            return QStringLiteral("3");
    }
    return QString();
}

// Decides in three steps: bank 021 has names of its own, an empty key picks the general picture,
// and any other key is joined to a prefix and the part's digit. The irregular spellings below are
// part of the names, so build a name through this function rather than from a pattern.
QString NomeImagemLogo(TbsVarianteBoleto variante, const QString& logo, TbsParteBoleto parte) {
    using P = TbsParteBoleto;
    // The key plays no part for this variant: whatever is in Logos, the payer's receipt gets the
    // digit 1, the registration form 2 and the compensation slip 3. One key in Logos is therefore
    // enough; a second would add another item of the same name.
    if (variante == TbsVarianteBoleto::Banco021) {
        return parte == P::Entrega ? QStringLiteral("imgNomeBancoEntregaBanestes")
                                   : QStringLiteral("imgNomeBancoBanestes") + QString::number(parte == P::Recibo  ? 1
                                                                                              : parte == P::Ficha ? 2
                                                                                                                  : 3);
    }
    if (logo.isEmpty()) {
        switch (parte) {
            case P::Entrega:
                return QStringLiteral("imgNomeBancoEntrega");
            case P::Recibo:
                return QStringLiteral("imgNomeBanco");
            case P::Ficha:
                return QStringLiteral("imgNomeBanco2");
            case P::Compensacao:
                // The general picture of the compensation slip has a zero before its digit,
                // "imgNomeBanco03", except for bank 104, which follows the plain "imgNomeBanco3"
                // pattern of the other logos.
                return variante == TbsVarianteBoleto::Banco104 ? QStringLiteral("imgNomeBanco3")
                                                               : QStringLiteral("imgNomeBanco03");
        }
    }
    switch (parte) {
        case P::Entrega:
            return QStringLiteral("imgNomeBancoEntrega") + logo;
        case P::Recibo: {
            // These three logos carry a digit in the payer's receipt too: "Pine" gives
            // "imgNomeBancoPine1" where "Itau" gives "imgNomeBancoItau".
            const bool um =
                logo == QLatin1String("Daycoval") || logo == QLatin1String("Fibra") || logo == QLatin1String("Pine");
            return QStringLiteral("imgNomeBanco") + logo + (um ? QStringLiteral("1") : QString());
        }
        case P::Ficha:
            // Note the small b of "imgNomebancoFibra2": to a case-sensitive comparison it differs
            // from the "imgNomeBanco" prefix used for the other keys.
            return logo == QLatin1String("Fibra") ? QStringLiteral("imgNomebancoFibra2")
                                                  : QStringLiteral("imgNomeBanco") + logo + QStringLiteral("2");
        case P::Compensacao:
            return QStringLiteral("imgNomeBanco") + logo + QStringLiteral("3");
    }
    return QString();
}

namespace {

constexpr double kLegenda = 6;    // caption font, points
constexpr double kDado = 8;       // data font
constexpr double kDireita = 716;  // right edge of the boxes

// Places the items of one band, naming them with the part's suffix.
class Montador {
public:
    // Keeps references to the form, the band and the description, so the three must outlive it.
    // The suffix is fixed here and the rule counter starts at zero, so use one Montador for the
    // whole of a band: a second one on the same band would repeat the rule names.
    Montador(TbsFormularioBoleto& f, TbsBandaFormulario& b, const TbsDesenhoBoleto& d, TbsParteBoleto p)
        : f_(f), b_(b), d_(d), sufixo_(SufixoParte(p)) {}

    TbsItemFormulario& texto(const QString& base, double x, double y, double w, double h, const QString& t,
                             double tamanho, bool negrito = false, Qt::Alignment al = Qt::AlignLeft) {
        TbsItemFormulario i;
        i.Nome = base + sufixo_;
        i.Retangulo = QRectF(x, y, w, h);
        i.Texto = t;
        i.TamanhoFonte = tamanho;
        i.Negrito = negrito;
        i.Alinhamento = al;
        // A text known now is the same on all slips of the form and is marked fixed; an empty one
        // is data to come. The PDF writer puts fixed texts in a layer that pages share, so a text
        // that varies from slip to slip must not be marked.
        i.Fixo = !t.isEmpty();
        // The reference is to the item the form now holds, which is what lets memo() and the
        // callers change its type, text or visibility after it was added.
        return f_.Adicionar(b_, std::move(i));
    }
    // A fixed caption: the form's own text unless the form renames it.
    TbsItemFormulario& legenda(const QString& base, double x, double y, double w, const QString& t) {
        // Captions share one size and a height of 11, so only position, width and text vary. A
        // caption renamed to an empty text comes out as an empty item that isn't fixed.
        return texto(base, x, y, w, 11, legendaDe(base, t), kLegenda);
    }
    TbsItemFormulario& dado(const QString& base, double x, double y, double w, double h,
                            Qt::Alignment al = Qt::AlignLeft, bool negrito = false) {
        return texto(base, x, y, w, h, QString(), kDado, negrito, al);
    }
    TbsItemFormulario& memo(const QString& base, double x, double y, double w, double h, double tamanho) {
        // Added as a plain label first and turned into a memo through the returned reference. Its
        // lines go into Linhas, not Texto, and it isn't marked fixed unless the caller sets that
        // itself.
        TbsItemFormulario& i = texto(base, x, y, w, h, QString(), tamanho);
        i.Tipo = TbsTipoItem::Memo;
        return i;
    }
    void regra(double x, double y, double w, double h) {
        TbsItemFormulario i;
        // The counter comes before the suffix: the registration form's first rule is "QRImage12"
        // and the compensation slip's "QRImage13". With an empty suffix the receipt's twelfth rule
        // would be "QRImage12" as well, so that part uses the band's name and gets
        // "QRImage12QRSubDetail1".
        i.Nome = QStringLiteral("QRImage%1%2").arg(++regras_).arg(sufixo_.isEmpty() ? b_.Nome : sufixo_);
        i.Tipo = TbsTipoItem::Linha;
        i.Retangulo = QRectF(x, y, w, h);
        f_.Adicionar(b_, std::move(i));
    }
    // The last argument of horizontal() and vertical() is an end coordinate, not a length, so it
    // must lie beyond the start. The rule's thickness of 1 extends to the right of or below the
    // given coordinate.
    void horizontal(double x, double y, double ate) { regra(x, y, ate - x, 1); }
    void vertical(double x, double y, double ate) { regra(x, y, 1, ate - y); }
    // The name is taken as it stands, without the suffix, so the caller has to choose one that no
    // other part uses. The line is drawn across the middle of this box of height 2.
    void corte(const QString& nome, double y) {
        TbsItemFormulario i;
        i.Nome = nome;
        i.Tipo = TbsTipoItem::Tracejado;
        i.Retangulo = QRectF(0, y, 721, 2);
        f_.Adicionar(b_, std::move(i));
    }
    void imagem(const QString& nome, const QRectF& r) {
        TbsItemFormulario i;
        i.Nome = nome;
        i.Tipo = TbsTipoItem::Imagem;
        i.Retangulo = r;
        // The logos of a part lie over one another in the same corner, so they start hidden; a
        // picture shows once it has an image and is made visible.
        i.Visivel = false;
        f_.Adicionar(b_, std::move(i));
    }
    QString legendaDe(const QString& base, const QString& t) const {
        // The full name wins over the base name. With "lblNossoNumero" and "lblNossoNumero3" both
        // in Legendas, the compensation slip takes the second and the other parts the first. In
        // the payer's receipt the two lookups use the same key, so a renaming for that part alone
        // isn't possible by its bare name.
        if (auto it = d_.Legendas.constFind(base + sufixo_); it != d_.Legendas.cend()) return *it;
        if (auto it = d_.Legendas.constFind(base); it != d_.Legendas.cend()) return *it;
        return t;
    }

private:
    TbsFormularioBoleto& f_;
    TbsBandaFormulario& b_;
    const TbsDesenhoBoleto& d_;
    QString sufixo_;
    int regras_ = 0;
};

// Bank name, bank code, the header's right-hand text and the logos.
void cabecalho(Montador& m, const TbsDesenhoBoleto& d, TbsParteBoleto parte, double baseCabecalho) {
    m.texto(QStringLiteral("txtNomeBanco"), -1, 6, 136, 30, QString(), 10, true, Qt::AlignHCenter);
    m.texto(QStringLiteral("txtCodigoBanco"), 136, 6, 84, 30, QString(), 14, true, Qt::AlignHCenter);
    // These two separators run from 8 down to the header's base, where the first horizontal rule
    // lies. The registration form passes 32, which makes them 24 high; a fixed height would leave
    // a gap or cross into the first row in some part.
    m.regra(135, 8, 2, baseCabecalho - 8);
    m.regra(219, 8, 2, baseCabecalho - 8);
    for (const QString& logo : d.Logos) {
        // The name is also computed for the pictures skipped below; NomeImagemLogo has no side
        // effects, so that costs nothing but time.
        const QString nome = NomeImagemLogo(d.Variante, logo, parte);
        // Part E of the general form has no Daycoval nor Fibra picture.
        if (d.Variante == TbsVarianteBoleto::Geral && parte == TbsParteBoleto::Entrega &&
            (logo == QLatin1String("Daycoval") || logo == QLatin1String("Fibra")))
            continue;
        // The general picture gets a smaller box set further in, 108 by 27, and the named logos
        // 132 by 32. Bank 104's general picture takes the large box.
        m.imagem(nome, logo.isEmpty() && d.Variante != TbsVarianteBoleto::Banco104 ? QRectF(17, 6, 108, 27)
                                                                                   : QRectF(1, 4, 132, 32));
    }
}

// The box grid of the payer's receipt, the registration form and the
// compensation slip: rows at the compensation slip's tops plus dy.
void grade(Montador& m, const TbsDesenhoBoleto& d, TbsParteBoleto parte, double dy) {
    // Vertical positions in this function go through y(), so one table of numbers serves three
    // parts. With dy = -4 the first rule, 36 on the compensation slip, falls at 32 in the
    // registration form. Heights and widths aren't shifted.
    const auto y = [dy](double v) { return v + dy; };
    const double dx = d.DesvioColunas;
    const Qt::Alignment C = Qt::AlignHCenter, R = Qt::AlignRight;

    // Row 1: payment place, (instalment,) due date.
    m.horizontal(0, y(36), kDireita);
    m.legenda(QStringLiteral("lblLocalPagamento"), 2, y(37), 506,
              QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"));
    m.dado(QStringLiteral("txtLocalPagamento"), 8, y(47), 502, 15);
    // The instalment box splits the right-hand cell, 510 to 716, at 611 and leaves the due date 98
    // units instead of 179. The due date keeps its name in both cases, so code that fills it needs
    // no distinction.
    if (d.Parcela) {
        m.legenda(QStringLiteral("lblParcela"), 516, y(37), 90, QStringLiteral("Parcela"));
        m.dado(QStringLiteral("txtParcela"), 519, y(46), 78, 16, C, true);
        m.vertical(611, y(36), y(60));
        m.legenda(QStringLiteral("lblDataVencimento"), 615, y(37), 98, QStringLiteral("Vencimento"));
        m.dado(QStringLiteral("txtDataVencimento"), 615, y(46), 98, 16, R, true);
    } else {
        m.legenda(QStringLiteral("lblDataVencimento"), 516, y(37), 190, QStringLiteral("Vencimento"));
        m.dado(QStringLiteral("txtDataVencimento"), 510, y(46), 179, 16, R, true);
    }

    // Row 2: beneficiary (name, address line), agency/code.
    m.horizontal(0, y(60), kDireita);
    // With an address line, caption and name share one line, the caption cut to 44 units and the
    // name starting at 48. That frees 76 to 84, the last 8 units above the next rule, for the
    // address in 5.5 points. Without it the name sits under its caption at 72.
    const bool comEndereco = d.EnderecoCedente;
    m.legenda(QStringLiteral("lblNomeCedente"), 2, y(comEndereco ? 65 : 61), comEndereco ? 44 : 500,
              QStringLiteral("Beneficiário"));
    m.dado(QStringLiteral("txtNomeCedente"), comEndereco ? 48 : 8, y(comEndereco ? 63 : 72), comEndereco ? 457 : 497,
           15);
    if (comEndereco) m.texto(QStringLiteral("txtEnderecoCedente"), 2, y(76), 503, 8, QString(), 5.5);
    m.legenda(QStringLiteral("lblAgenciaCodigoCedente"), 516, y(61), 190,
              QStringLiteral("Agência/Código Beneficiário"));
    m.dado(QStringLiteral("txtAgenciaCodigoCedente"), 510, y(72), 179, 15, R);

    // Row 3: document date, number, kind, acceptance, processing date, own number.
    m.horizontal(0, y(84), kDireita);
    // Only the columns left of 309 move with dx, and the boxes between them are sized from the
    // differences. With dx = 0 the separators stand at 126 and 229 and the kind's caption is 309 -
    // 229 - 3 = 77 wide; a larger dx narrows it by as much.
    const double s1 = 126 + dx, s2 = 229 + dx;
    m.legenda(QStringLiteral("lblDataDocumento"), 2, y(85), s1 - 4, QStringLiteral("Data do Documento"));
    m.dado(QStringLiteral("txtDataDocumento"), 8, y(96), s1 - 9, 15, C);
    m.vertical(s1, y(84), y(108));
    m.legenda(QStringLiteral("lblNumeroDocumento"), s1 + 2, y(85), s2 - s1 - 3, QStringLiteral("Número do Documento"));
    m.dado(QStringLiteral("txtNumeroDocumento"), s1 + 2, y(96), s2 - s1 - 1, 15, C);
    m.vertical(s2, y(84), y(108));
    m.legenda(QStringLiteral("lblEspecieDocumento"), s2 + 2, y(85), 309 - s2 - 3, QStringLiteral("Espécie Doc."));
    m.dado(QStringLiteral("txtEspecieDocumento"), s2 + 1, y(96), 309 - s2 - 1, 15, C);
    m.vertical(309, y(84), y(108));
    m.legenda(QStringLiteral("lblAceite"), 311, y(85), 68, QStringLiteral("Aceite"));
    m.dado(QStringLiteral("txtAceite"), 310, y(96), 71, 15, C);
    m.vertical(380, y(84), y(108));
    m.legenda(QStringLiteral("lblDataProcessamento"), 382, y(85), 126, QStringLiteral("Data do Processamento"));
    m.dado(QStringLiteral("txtDataProcessamento"), 381, y(96), 128, 15, C);
    m.legenda(QStringLiteral("lblNossoNumero"), 516, y(85), 190, QStringLiteral("Nosso Número"));
    m.dado(QStringLiteral("txtNossoNumero"), 510, y(96), 179, 15, R);

    // Row 4: bank use, CIP, portfolio, currency, quantity, value, document value.
    m.horizontal(0, y(108), kDireita);
    // This row sets the tighter limit on DesvioColunas: the currency caption is 229 - c2 - 3 = 48
    // - dx wide, so dx has to stay below 48 for a positive width. With the CIP box on, a negative
    // dx also eats into the space between 96 and c1.
    const double c1 = 126 + dx, c2 = 178 + dx;
    if (d.CIP) {
        m.legenda(QStringLiteral("lblUsoBanco"), 2, y(109), 92, QStringLiteral("Uso do Banco"));
        m.dado(QStringLiteral("txtUsoBanco"), 2, y(120), 91, 15, C);
        m.vertical(96, y(108), y(132));
        // The suffix is still added, so the slip's caption becomes "QRLabel33", and the
        // registration form's data box "txtCip2" with small letters. A renaming in Legendas under
        // "lblCIP" therefore doesn't reach the compensation slip.
        const QString cip =
            parte == TbsParteBoleto::Compensacao ? QStringLiteral("QRLabel3") : QStringLiteral("lblCIP");
        m.legenda(cip, 98, y(109), 26, QStringLiteral("CIP"));
        m.dado(parte == TbsParteBoleto::Ficha ? QStringLiteral("txtCip") : QStringLiteral("txtCIP"), 99, y(120), 25, 15,
               C);
    } else {
        m.legenda(QStringLiteral("lblUsoBanco"), 2, y(109), c1 - 4, QStringLiteral("Uso do Banco"));
        m.dado(QStringLiteral("txtUsoBanco"), 2, y(120), c1 - 5, 15, C);
    }
    m.vertical(c1, y(108), y(132));
    m.legenda(QStringLiteral("lblCarteira"), c1 + 2, y(109), c2 - c1 - 3, QStringLiteral("Carteira"));
    m.dado(QStringLiteral("txtCarteira"), c1 + 2, y(120), 53, 15, C);
    m.vertical(c2, y(108), y(132));
    m.legenda(QStringLiteral("lblEspecieMoeda"), c2 + 2, y(109), 229 - c2 - 3, QStringLiteral("Espécie"));
    // The text is set after the item was added, when its fixed mark had already been decided on an
    // empty text. The currency sign is thus treated as data and may be overwritten for each slip.
    m.dado(QStringLiteral("txtEspecieMoeda"), c2 + 1, y(120), 229 - c2 + 1, 15, C).Texto = QStringLiteral("R$");
    m.vertical(229, y(108), y(132));
    m.legenda(QStringLiteral("lblQuantidadeMoeda"), 231, y(109), 148, QStringLiteral("Quantidade"));
    m.dado(QStringLiteral("txtQuantidadeMoeda"), 230, y(120), 153, 15, C);
    m.vertical(380, y(108), y(132));
    m.legenda(QStringLiteral("lblValorMoeda"), 382, y(109), 126, QStringLiteral("Valor"));
    m.dado(QStringLiteral("txtValorMoeda"), 381, y(120), 128, 15, C);
    m.legenda(QStringLiteral("lblValorDocumento"), 516, y(109), 190, QStringLiteral("(=) Valor do Documento"));
    m.dado(QStringLiteral("txtValorDocumento"), 510, y(119), 179, 16, R, true);

    // Instructions on the left, deductions and additions on the right.
    m.horizontal(0, y(132), kDireita);
    m.legenda(QStringLiteral("lblInstrucoes"), 2, y(133), 506,
              QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                             "beneficiário.)"));
    m.memo(QStringLiteral("txtInstrucoes"), 8, y(145), 502, d.AlturaInstrucoes, 7);
    if (d.ChaveASBACE) {
        // "txtChaveASBACE1" in the payer's receipt, then "...2" and "...3".
        const QString base =
            parte == TbsParteBoleto::Recibo ? QStringLiteral("txtChaveASBACE1") : QStringLiteral("txtChaveASBACE");
        // The key starts one unit below the instructions and is 11 high. To end at the payer's
        // rule at 252 or above it, AlturaInstrucoes may be at most 95: 146 + 95 + 11 = 252. A form
        // that turns the key on has to lower the default of 105.
        m.texto(base, 8, y(146) + d.AlturaInstrucoes, 502, 11, QString(), 7, true);
    }
    struct Linha {
        const char* legenda;
        const char* texto;
        const char* dado;
        double topo;
    };
    // The data tops are listed rather than derived because they aren't evenly spaced: four lie 12
    // below their row's start, while the third, at 191, lies 11 below 180. The texts are UTF-8
    // bytes and need fromUtf8 for their accents.
    const Linha direita[] = {
        {"lblValorDescontoAbatimento", "(-) Desconto/Abatimento", "txtValorDescontoAbatimento", 144},
        {"lblOutrasDeducoes", "(-) Outras Deduções", "txtValorDescontoAbatimentoB", 168},
        {"lblMoraMulta", "(+) Mora/Multa", "txtValorMoraMulta", 191},
        {"lblOutrosAcrescimos", "(+) Outros Acréscimos", "txtValorMoraMultaB", 216},
        {"lblValorCobrado", "(=) Valor Cobrado", "txtValorCobrado", 240},
    };
    double linha = 132;
    for (const Linha& l : direita) {
        // Rows start at 132, 156, 180, 204 and 228. The first is skipped because the full-width
        // rule at 132 is already there, and the last one closes with the payer's rule at 252.
        if (linha > 132) m.horizontal(510, y(linha), kDireita);
        m.legenda(QString::fromUtf8(l.legenda), 516, y(linha + 1), 190, QString::fromUtf8(l.texto));
        m.dado(QString::fromUtf8(l.dado), 510, y(l.topo), 179, 15, R);
        linha += 24;
    }
    m.vertical(510, y(36), y(252));

    // Payer and guarantor.
    m.horizontal(0, y(252), kDireita);
    m.legenda(QStringLiteral("lblSacado"), 2, y(256), 30, QStringLiteral("Pagador"));
    m.dado(QStringLiteral("txtSacadoNome"), 32, y(256), 475, 15);
    m.dado(QStringLiteral("txtSacadoRuaNumeroComplemento"), 32, y(270), 475, 15);
    m.dado(QStringLiteral("txtSacadoCEPBairroCidadeEstado"), 32, y(284), 475, 16);
    m.legenda(QStringLiteral("lblSacadoCPFCGC"), 516, y(254), 190, QStringLiteral("CPF/CNPJ do Pagador"));
    m.dado(QStringLiteral("txtSacadoCPFCGC"), 528, y(264), 181, 25);
    // The registration form has no guarantor boxes, so code that fills slips can't expect
    // "txtSacadoAvalistaNome2" or "txtSacadoAvalistaCPFCGC2" to exist.
    if (parte != TbsParteBoleto::Ficha) {
        m.legenda(QStringLiteral("lblSacadoAvalista"), 2, y(298), 66, QStringLiteral("Sacador / Avalista "));
        m.texto(QStringLiteral("txtSacadoAvalistaNome"), 70, y(298), 306, 11, QString(), 7, true);
        m.texto(QStringLiteral("txtSacadoAvalistaCPFCGC"), 381, y(298), 121, 11, QString(), 7, true);
    }
    m.legenda(QStringLiteral("lblCodigoBaixa"), 516, y(284), 190, QStringLiteral("Código de Baixa"));
    m.dado(QStringLiteral("txtCodigoBaixa"), 528, y(294), 181, 16);
    // montarParte places what follows the grid from this rule, as 311 + dy; move the two together.
    m.horizontal(0, y(311), kDireita);
}

void montarEntrega(TbsFormularioBoleto& f, const TbsDesenhoBoleto& d) {
    // The band covers 19 to 206, and 206 is the top MontarBoleto gives the payer's receipt. A
    // change of height here has to be repeated there.
    TbsBandaFormulario& b = f.AdicionarBanda(QStringLiteral("QRBandComprovanteEntrega"), 19, 187);
    Montador m(f, b, d, TbsParteBoleto::Entrega);
    const Qt::Alignment C = Qt::AlignHCenter;
    cabecalho(m, d, TbsParteBoleto::Entrega, 36);
    m.texto(QStringLiteral("lblTitulo"), 225, 16, 481, 19, QStringLiteral("Comprovante de Entrega"), 11, true,
            Qt::AlignRight);
    m.horizontal(0, 36, kDireita);
    // Left block: the title's data in four rows; right block: reasons for non-delivery.
    m.legenda(QStringLiteral("lblNomeCedente"), 2, 37, 296, QStringLiteral("Beneficiário"));
    m.dado(QStringLiteral("txtNomeCedente"), 8, 47, 290, 13);
    m.vertical(300, 36, 132);
    m.legenda(QStringLiteral("lblAgenciaCodigoCedente"), 302, 37, 166, QStringLiteral("Agência/Código Beneficiário"));
    m.dado(QStringLiteral("txtAgenciaCodigoCedente"), 302, 47, 164, 13, C);
    // The inner rules stop at 470, the left edge of the non-delivery block, so that its list runs
    // down unbroken. The rules at 36 and 166 cross the full width and close both blocks.
    m.horizontal(0, 60, 470);
    m.legenda(QStringLiteral("lblSacado"), 2, 61, 296, QStringLiteral("Pagador"));
    m.dado(QStringLiteral("txtSacadoNome"), 8, 71, 290, 13);
    m.legenda(QStringLiteral("lblNossoNumero"), 302, 61, 166, QStringLiteral("Nosso Número"));
    m.dado(QStringLiteral("txtNossoNumero"), 302, 71, 164, 13, C);
    m.horizontal(0, 84, 470);
    m.legenda(QStringLiteral("lblDataVencimento"), 2, 85, 86, QStringLiteral("Vencimento"));
    m.dado(QStringLiteral("txtDataVencimento"), 2, 95, 86, 13, C, true);
    m.vertical(90, 84, 108);
    m.legenda(QStringLiteral("lblNumeroDocumento"), 92, 85, 106, QStringLiteral("N. do Documento"));
    m.dado(QStringLiteral("txtNumeroDocumento"), 92, 95, 106, 13, C);
    m.vertical(200, 84, 108);
    m.legenda(QStringLiteral("lblEspecieMoeda"), 202, 85, 96, QStringLiteral("Espécie Moeda"));
    m.dado(QStringLiteral("txtEspecieMoeda"), 202, 95, 96, 13, C).Texto = QStringLiteral("R$");
    m.legenda(QStringLiteral("lblValorDocumento"), 302, 85, 166, QStringLiteral("Valor do Documento"));
    m.dado(QStringLiteral("txtValorDocumento"), 302, 95, 164, 13, C, true);
    m.horizontal(0, 108, 470);
    m.legenda(QStringLiteral("lblLocalPagamento"), 2, 109, 296, QStringLiteral("Local de Pagamento"));
    m.dado(QStringLiteral("txtLocalPagamento"), 8, 119, 290, 13);
    m.legenda(QStringLiteral("lblDataProcessamento"), 302, 109, 166, QStringLiteral("Data Processamento"));
    m.dado(QStringLiteral("txtDataProcessamento"), 302, 119, 164, 13, C);
    m.horizontal(0, 132, 470);
    // Signature row.
    struct Campo {
        const char* nome;
        const char* texto;
        double x, w;
    };
    // Position and width have to chain up without gaps: 0 + 130 = 130, 130 + 60 = 190, 190 + 140 =
    // 330, 330 + 60 = 390, and 390 + 80 = 470, the block's right edge.
    const Campo assinatura[] = {{"lblRecebemos", "Recebi(emos) o bloqueto", 0, 130},
                                {"lblDataRecebimento", "Data", 130, 60},
                                {"lblAssinatura", "Assinatura", 190, 140},
                                {"lblDataEntrega", "Data", 330, 60},
                                {"lblEntregador", "Entregador", 390, 80}};
    for (const Campo& c : assinatura) {
        // A separator is drawn at a field's left side; the first field needs none at the form's
        // edge.
        if (c.x > 0) m.vertical(c.x, 132, 166);
        m.legenda(QString::fromUtf8(c.nome), c.x + 2, 133, c.w - 4, QString::fromUtf8(c.texto));
    }
    m.horizontal(0, 166, kDireita);
    m.vertical(470, 36, 166);
    m.legenda(QStringLiteral("lblMotivos"), 474, 37, 240,
              QStringLiteral("Motivos de não entrega(para uso da empresa entregadora)"));
    const char* motivos[] = {"(  ) Mudou-se",
                             "(  ) Recusado",
                             "(  ) Desconhecido",
                             "(  ) Ausente",
                             "(  ) Não Procurado",
                             "(  ) Endereço insuficiente",
                             "(  ) Não existe n. indicado",
                             "(  ) Falecido",
                             "(  ) Outros(anotar no verso)"};
    // Fills two columns downwards, five reasons and then four. The seventh, i = 6, lands at x =
    // 590 and y = 54 + 1 * 22 = 76; the lowest, i = 4, ends at 142 + 11 = 153, above the rule at
    // 166. The bound 9 has to match the array.
    for (int i = 0; i < 9; ++i) {
        const double x = i < 5 ? 478 : 590;
        const double yy = 54 + (i % 5) * 22;
        m.texto(QStringLiteral("lblMotivo%1").arg(i + 1), x, yy, i < 5 ? 110 : 126, 11, QString::fromUtf8(motivos[i]),
                kLegenda);
    }
    m.corte(QStringLiteral("QRShape3"), 173);
}

// The payer's receipt, the registration form and the compensation slip.
void montarParte(TbsFormularioBoleto& f, const TbsDesenhoBoleto& d, TbsParteBoleto parte, const QString& banda,
                 double topo, double altura) {
    TbsBandaFormulario& b = f.AdicionarBanda(banda, topo, altura);
    Montador m(f, b, d, parte);
    const bool recibo = parte == TbsParteBoleto::Recibo;
    // The receipt's grid lies 2 above the slip's unless DesvioRecibo lowers it, and the
    // registration form's 4 above.
    const double dy = parte == TbsParteBoleto::Recibo ? d.DesvioRecibo - 2 : parte == TbsParteBoleto::Ficha ? -4 : 0;
    // The header's base follows the grid upwards but not downwards. With DesvioRecibo 0 both meet
    // at 34; with 30 the grid starts at 64 while the header still ends at 36, leaving the space
    // between for the address.
    const double baseCabecalho = 36 + std::min(dy, 0.0);
    cabecalho(m, d, parte, baseCabecalho);
    const Qt::Alignment CT = Qt::AlignHCenter;
    switch (parte) {
        case TbsParteBoleto::Recibo:
            if (d.Variante == TbsVarianteBoleto::Banco104) {
                // In bank 104's receipt the typed line takes the place of the title, under a name
                // that ends in 4 although the part's suffix is empty; the title moves below the
                // grid.
                m.texto(QStringLiteral("txtLinhaDigitavel4"), 225, 16, 481, 19, QString(), 11, true, CT);
            } else {
                m.texto(QStringLiteral("lblReciboSacado"), 225, 16, 481, 19,
                        m.legendaDe(QStringLiteral("lblReciboSacado"), QStringLiteral("Recibo do Pagador")), 11, true,
                        Qt::AlignRight);
                if (d.Variante != TbsVarianteBoleto::SemRegistro)
                    m.texto(QStringLiteral("txtLinhaDigitavel"), 225, 16, 481, 19, QString(), 11, true, CT);
            }
            break;
        case TbsParteBoleto::Ficha:
            m.texto(QStringLiteral("lblFichaCaixa"), 225, 16, 481, 19, QStringLiteral("Ficha de Registro"), 11, true,
                    Qt::AlignRight);
            break;
        case TbsParteBoleto::Compensacao:
            m.texto(QStringLiteral("txtLinhaDigitavel"), 225, 16, 481, 19, QString(), 11, true, CT);
            break;
        case TbsParteBoleto::Entrega:
            break;
    }
    // The two address lines end at 64, so DesvioRecibo has to be at least 30 for the grid's first
    // rule, at 34 + DesvioRecibo, to clear them. The extra rule at 36 closes the header, as the
    // grid no longer does.
    if (recibo && d.DesvioRecibo > 0) {
        // The beneficiary's address in two lines between the header and the boxes.
        m.horizontal(0, 36, kDireita);
        m.dado(QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), 8, 40, 700, 12);
        m.dado(QStringLiteral("txtCedenteCEPEstado"), 8, 52, 700, 12);
    }
    grade(m, d, parte, dy);

    const double fim = 311 + dy;  // the grid's last rule
    if (recibo) {
        const QString sacado = d.Variante == TbsVarianteBoleto::SemRegistro ? QStringLiteral("banco sacado.")
                                                                            : QStringLiteral("banco pagador.");
        m.texto(QStringLiteral("lblCheque1"), 8, fim + 1, 480, 9,
                QStringLiteral("Recebimento através do cheque núm.                             do banco"), kLegenda);
        m.texto(QStringLiteral("lblCheque2"), 8, fim + 10, 480, 9,
                QStringLiteral("Esta quitação só terá validade após o pagamento do cheque pelo"), kLegenda);
        m.texto(QStringLiteral("lblCheque3"), 8, fim + 19, 480, 9, sacado, kLegenda);
        m.legenda(QStringLiteral("lblAutenticacao"), 516, fim + 2, 190, QStringLiteral("Autenticação mecânica"));
        if (d.Variante == TbsVarianteBoleto::Banco104) {
            m.texto(QStringLiteral("lblReciboSacado"), 380, fim + 2, 130, 11, QStringLiteral("Recibo do Pagador"),
                    kLegenda, true);
            // This memo ends at fim + 68 and the cut follows at fim + 70. With DesvioRecibo 0 that
            // is 379, beyond the default AlturaRecibo of 367, so a bank 104 form needs a taller
            // receipt or its cut falls into the registration form's band.
            TbsItemFormulario& memo = m.memo(QStringLiteral("QRMemo1"), 43, fim + 32, 633, 36, 6.5);
            memo.Linhas = d.MemoServico;
            // Set by hand because memo() creates its item with no text and hence not fixed. The
            // lines come from the form's description and are the same on each slip.
            memo.Fixo = true;
            memo.Alinhamento = Qt::AlignHCenter;
            m.corte(QStringLiteral("QRShape1"), fim + 70);
        } else {
            if (d.Variante != TbsVarianteBoleto::SemRegistro) {
                TbsItemFormulario& pagador =
                    m.texto(QStringLiteral("lblReciboPagador"), 380, fim + 2, 130, 11, QString(), kLegenda, true);
                // Both empty and hidden: the box appears only after a text is set and it is made
                // visible.
                pagador.Visivel = false;
            }
            m.corte(QStringLiteral("QRShape1"), fim + 34);
        }
    } else if (parte == TbsParteBoleto::Ficha) {
        m.legenda(QStringLiteral("lblAutenticacao"), 516, fim + 2, 190, QStringLiteral("Autenticação mecânica"));
        m.corte(QStringLiteral("QRShape2"), fim + 23);
    } else {
        m.texto(QStringLiteral("lblAutenticacaoMecanica"), 420, fim + 2, 296, 11,
                QStringLiteral("Autenticação mecânica - Ficha de Compensação"), kLegenda, true, Qt::AlignRight);
        TbsItemFormulario i;
        // Built without texto(), so the part's suffix 3 is written into the name by hand. The box
        // comes straight from the description and isn't shifted, which fits because dy is 0 here;
        // its default top of 316 lies 5 below the grid.
        i.Nome = QStringLiteral("imgCodigoBarras3");
        i.Tipo = TbsTipoItem::CodigoBarras;
        i.Retangulo = d.CodigoBarras;
        f.Adicionar(b, std::move(i));
    }
}

}  // namespace

// Stacks the bands so that each starts where the one before ends. With the default heights the
// receipt starts at 206, the registration form at 206 + 367 = 573 and the compensation slip at 573
// + 339 = 912; a taller receipt pushes the two below it down. The form should be passed in once,
// as a second call would add the same names again.
void MontarBoleto(TbsFormularioBoleto& f, const TbsDesenhoBoleto& d) {
    montarEntrega(f, d);
    const double topoRecibo = 206;
    const double topoFicha = topoRecibo + d.AlturaRecibo;
    const double topoDetalhe = topoFicha + 339;
    montarParte(f, d, TbsParteBoleto::Recibo, QStringLiteral("QRSubDetail1"), topoRecibo, d.AlturaRecibo);
    montarParte(f, d, TbsParteBoleto::Ficha, QStringLiteral("QRFichaRegistro"), topoFicha, 339);
    montarParte(f, d, TbsParteBoleto::Compensacao, QStringLiteral("bandDetalhe"), topoDetalhe, d.AlturaDetalhe);
}

}  // namespace korva::bankslips
