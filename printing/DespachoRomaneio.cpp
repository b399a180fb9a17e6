/*
 * Picks the text list or window report for a slaughter lot from one configuration setting and
 * starts it. The setting becomes an enum value on which both entry points switch: one shows a
 * single lot for the print button, the other writes a file per lot and returns the names. The
 * print path reads the carcasses first, because an empty lot must stop there and the last head
 * number has to be in the context before a list runs.
 */
#include "printing/DespachoRomaneio.h"

#include <QDir>
#include <cmath>
#include <memory>

#include "printing/ConsultasRomaneio.h"
#include "printing/ListaTexto.h"
#include "printing/U_OrdemCompraDetalheRomaneioAbate.h"
#include "printing/U_RomaneioDesconto.h"
#include "printing/U_RomaneioPesagem.h"
#include "printing/U_RomaneioPesagemLote.h"
#include "shared/RotinasBanco.h"
#include "textprinter/TextPrinter.h"
#include "ui/UiService.h"

namespace korva::printing {

using korva::textprinter::TextPrinter;

LayoutRomaneio LayoutRomaneioDe(const korva::db::Value& valor) {
    const QString v = valor.isNull() ? QString() : valor.toQString().toUpper();
    static const std::pair<const char*, LayoutRomaneio> tabela[] = {
        {"LAYOUT_G", LayoutRomaneio::G}, {"LAYOUT_H", LayoutRomaneio::H}, {"LAYOUT_I", LayoutRomaneio::I},
        {"LAYOUT_J", LayoutRomaneio::J}, {"LAYOUT_K", LayoutRomaneio::K}, {"LAYOUT_L", LayoutRomaneio::L},
        {"LAYOUT_M", LayoutRomaneio::M}, {"LAYOUT_N", LayoutRomaneio::N},
    };
    for (const auto& [nome, layout] : tabela)
        if (v == QLatin1String(nome)) return layout;
    return LayoutRomaneio::Padrao;
}

LayoutRomaneio LayoutRomaneioConfigurado() {
    return LayoutRomaneioDe(korva::frame::ValorConfiguracao("LAYOUT_ROMANEIO_ORDEM_COMPRA"));
}

namespace {

// Entries whose job the print button opens and closes around them.
void trabalhoDaJanela(ContextoImpressao& contexto, int colunas, const std::function<void()>& lista) {
    // The list goes to the preview, so the file name stays empty: ExecutaLista uses it only when
    // writing a text file.
    ExecutaLista(*contexto.RDprint1, colunas, true, QString(), lista);
}

// Whole decimal numbers as the file names carry them.
QString numero(double v) { return QString::number(v, 'f', v == std::floor(v) ? 0 : 6); }

}  // namespace

// Whole numbers lose their decimals: order 123 and lot 45 give
// ROMANEIO_DE_ABATE_ACERTO_OC123LOTE_45.txt, while a lot of 45.5 would end in LOTE_45.500000.txt.
QString NomeArquivoAcerto(double idOrdemCompra, double idLoteAbate) {
    return QStringLiteral("ROMANEIO_DE_ABATE_ACERTO_OC") + numero(idOrdemCompra) + QStringLiteral("LOTE_") +
           numero(idLoteAbate) + QStringLiteral(".txt");
}

void ImprimeRomaneioLote(ContextoImpressao& contexto, const RelatoriosJanela& janela) {
    const LayoutRomaneio layout = LayoutRomaneioConfigurado();
    // Leaves before the carcass query, so this layout neither shows the no-data message nor
    // changes ultima_cabeca.
    if (layout == LayoutRomaneio::H) {
        if (janela.relatorioProprio) janela.relatorioProprio();
        return;
    }
    double ultima = 0;
    bool temCarcaca = false;
    {
        // With layout I, a lot whose carcasses all lack a register row counts as empty.
        auto c = korva::frame::ConexaoDataBase().query(
            sql::Principal,
            {{"ID_LOTE_ABATE", contexto.IdLoteAbate}, {"SO_REGISTRADAS", layout == LayoutRomaneio::I ? 1 : 0}});
        // Rows come in ascending ID, so the last one read holds the highest: 101, 102 and 105
        // leave 105.
        while (c.next()) {
            temCarcaca = true;
            ultima = c.value("ID_CARCACA_PESAGEM").toDouble();
        }
    }
    if (!temCarcaca) {
        korva::ui::info(QStringLiteral("Não há dados para impressão do relatório!"));
        return;
    }
    contexto.ultima_cabeca = ultima;

    switch (layout) {
        case LayoutRomaneio::K:
            trabalhoDaJanela(contexto, 90, [&] { ImprimePesagemCarcacaMatricial(contexto); });
            return;
        // Unlike H, this window report runs only once the lot is known to have carcasses.
        case LayoutRomaneio::M:
            if (janela.relatorioProprio) janela.relatorioProprio();
            return;
        case LayoutRomaneio::N:
            if (janela.romaneioAbate) {
                janela.romaneioAbate(contexto.IdLoteAbate);
            } else {
                // The form is destroyed as soon as visualizarRomaneio returns, even when it has a
                // parent window.
                auto form = std::make_unique<TF_OrdemCompraDetalheRomaneioAbate>(janela.dono);
                form->visualizarRomaneio(contexto.IdLoteAbate);
            }
            return;
        case LayoutRomaneio::L:
            trabalhoDaJanela(contexto, 90, [&] { ImprimeRomaneioPesagemSimples(contexto); });
            return;
        case LayoutRomaneio::I:
            ImprimeRomaneioDescontoI(*contexto.RDprint1, true, QString(), contexto.IdLoteAbate);
            return;
        case LayoutRomaneio::J:
            ImprimeRomaneioDescontoJ(*contexto.RDprint1, true, QString(), contexto.IdLoteAbate);
            return;
        case LayoutRomaneio::G:
            trabalhoDaJanela(contexto, 80,
                             [&] { ImprimeRomaneioPesagemLote(*contexto.RDprint1, contexto.IdLoteAbate); });
            return;
        // H has already returned above; Padrao goes on to the list after the switch.
        case LayoutRomaneio::H:
        case LayoutRomaneio::Padrao:
            break;
    }
    trabalhoDaJanela(contexto, 90, [&] { ImprimeRomaneioPesagem(contexto); });
}

QStringList GeraArquivosAcerto(TextPrinter& componente, const QString& pasta, double idOrdemCompra,
                               const std::vector<double>& lotes, double codigoEmpresa) {
    QStringList arquivos;
    const LayoutRomaneio layout = LayoutRomaneioConfigurado();
    if (layout == LayoutRomaneio::H) return arquivos;
    for (double lote : lotes) {
        const QString arquivo = QDir(pasta).filePath(NomeArquivoAcerto(idOrdemCompra, lote));
        switch (layout) {
            case LayoutRomaneio::G:
                // For G the file holds a different list from the one the print button shows.
                ImprimeRomaneioCarcacas(componente, false, arquivo, lote);
                break;
            case LayoutRomaneio::I:
                ImprimeRomaneioDescontoI(componente, false, arquivo, lote);
                break;
            case LayoutRomaneio::J:
                ImprimeRomaneioDescontoJ(componente, false, arquivo, lote);
                break;
            // K, L, M, N and Padrao share this list; H never gets here.
            default:
                ImprimeRomaneioAcerto(componente, false, arquivo, lote, codigoEmpresa);
        }
        arquivos << arquivo;
    }
    return arquivos;
}

}  // namespace korva::printing
