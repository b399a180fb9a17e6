#pragma once
// Which list the setting LAYOUT_ROMANEIO_ORDEM_COMPRA selects, and the two
// ways in: the detail window's print button and the settlement e-mail, which
// attaches one text file per lot.
//
// The detail window calls ImprimeRomaneioLote from its print button after
// posting its lot and price datasets, with a context naming its text printer,
// the current lot and the register's company, and the window's own reports
// for the layouts it prints itself.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "db/Value.h"
#include "printing/ContextoImpressao.h"

namespace korva::textprinter {
class TextPrinter;
}

namespace korva::printing {

enum class LayoutRomaneio { Padrao, G, H, I, J, K, L, M, N };

// The setting's value as text, upper-cased; Null, empty or unknown: Padrao.
LayoutRomaneio LayoutRomaneioDe(const korva::db::Value& valor);
// Reads the setting from KORVA.CONFIG_KORVA.
LayoutRomaneio LayoutRomaneioConfigurado();

// What the print button needs of its window besides the text lists.
struct RelatoriosJanela {
    // LAYOUT_H and LAYOUT_M: the window's own report (it checks its own data).
    std::function<void()> relatorioProprio;
    // LAYOUT_N: the slaughter-list report of the lot; by default a report
    // form owned by `dono` is created, shows the lot and is released.
    std::function<void(double idLoteAbate)> romaneioAbate;
    QWidget* dono = nullptr;
};

// The print button: the carcasses of the lot are read; none shows "Não há
// dados para impressão do relatório!" and prints nothing; otherwise the last
// carcass goes to contexto.ultima_cabeca and the selected list is printed.
void ImprimeRomaneioLote(ContextoImpressao& contexto, const RelatoriosJanela& janela = {});

// The settlement e-mail: one text file per lot in `pasta`, named
// "ROMANEIO_DE_ABATE_ACERTO_OC<order>LOTE_<lot>.txt"; the names written, in
// the order of the lots. LAYOUT_H writes nothing here (the window makes its
// own PDF).
QStringList GeraArquivosAcerto(korva::textprinter::TextPrinter& componente, const QString& pasta, double idOrdemCompra,
                               const std::vector<double>& lotes, double codigoEmpresa);
QString NomeArquivoAcerto(double idOrdemCompra, double idLoteAbate);

}  // namespace korva::printing
