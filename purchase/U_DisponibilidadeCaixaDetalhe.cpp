/*
 * Fills a grid with one row per day of the cash planned, bought, invoiced, to pay, realised and
 * still available, and closes it with a row of totals. The constructor builds the widgets and
 * takes the company from the session; B_LocalizaClick then passes that company and the base date
 * to DiasDisponibilidade and writes the result into the cells as text. The grid has no dataset
 * behind it, so a changed date shows only after the next search. The date check runs on its own,
 * when editing of the date field ends.
 */
#include "purchase/U_DisponibilidadeCaixaDetalhe.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "frame/Guarda.h"
#include "purchase/DisponibilidadeCaixa.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"

namespace korva::purchase {

namespace {
// The date part of the server's clock, so that neither the default date nor the lower limit
// depends on the clock of the workstation.
QDate hojeServidor() {
    const auto d = korva::frame::DataHoraServidor();
    return QDate(d.year(), d.month(), d.day());
}
// Brazilian format with two decimals: 1234.5 becomes "1.234,50". The conversion to double is for
// display only; the sums are added up as Money before they get here.
QString dinheiro(const korva::Money& m) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m.toDouble(), 'f', 2);
}
}  // namespace

TF_DisponibilidadeCaixaDetalhe::TF_DisponibilidadeCaixaDetalhe(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName("F_DisponibilidadeCaixaDetalhe");
    setWindowTitle(QStringLiteral("Detalhes Disponibilidade Caixa para os próximos 7 dias úteis"));
    resize(900, 360);
    b_detalhe->hide();
    b_imprime->hide();
    auto* coluna = new QVBoxLayout(areaCliente());
    auto* topo = new QHBoxLayout;
    topo->addWidget(new korva::widgets::Label(QStringLiteral("Data Base"), areaCliente()));
    cxDatalInicioVigencia = new korva::widgets::CxDateEdit(areaCliente());
    cxDatalInicioVigencia->setObjectName("cxDatalInicioVigencia");
    cxDatalInicioVigencia->setMaximumWidth(110);
    topo->addWidget(cxDatalInicioVigencia);
    topo->addStretch(1);
    coluna->addLayout(topo);
    grd_AlcadaCompraDiaria = new QTableWidget(0, 8, areaCliente());
    grd_AlcadaCompraDiaria->setObjectName("grd_AlcadaCompraDiaria");
    grd_AlcadaCompraDiaria->setHorizontalHeaderLabels({"Data", "Caixa Previsto", "Valor Comprado", "Valor Faturado",
                                                       "Total a Pagar", "Realizado ", "Caixa Disponível",
                                                       QStringLiteral("Alçada Compra")});
    // With this column hidden seven remain visible, which is what the band shares 2 + 3 + 1 + 1
    // add up to. Showing it, or adding another column, puts the bands out of line unless the
    // shares change too.
    grd_AlcadaCompraDiaria->setColumnHidden(7, true);
    grd_AlcadaCompraDiaria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_AlcadaCompraDiaria->setAlternatingRowColors(true);
    grd_AlcadaCompraDiaria->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grd_AlcadaCompraDiaria->verticalHeader()->hide();
    // The bands over the columns: the three amounts to pay under "Valor a Pagar"
    // (the columns share the width equally, so the bands take 2, 3, 1 and 1 shares).
    auto* bandas = new QWidget(areaCliente());
    bandas->setObjectName("view_CompraDiaria_Bandas");
    auto* linhaBandas = new QHBoxLayout(bandas);
    linhaBandas->setContentsMargins(0, 0, 0, 0);
    linhaBandas->setSpacing(0);
    // In column order the bands cover the date and the planned cash, then the three amounts to
    // pay, then the realised and the available cash.
    for (const auto& [texto, partes] :
         {std::pair{"", 2}, std::pair{"Valor a Pagar", 3}, std::pair{"", 1}, std::pair{"", 1}}) {
        auto* banda = new korva::widgets::Label(QString::fromUtf8(texto), bandas);
        banda->setAlignment(Qt::AlignCenter);
        banda->setFrameShape(QFrame::StyledPanel);
        // An empty text begins with its terminating zero, so the test is true only for the band
        // that has a caption.
        if (*texto) banda->setObjectName("bandValorPagar");
        linhaBandas->addWidget(banda, partes);
    }
    coluna->addWidget(bandas);
    coluna->addWidget(grd_AlcadaCompraDiaria);
    // Read once here: a later change of the current company does not reach an open window, but a
    // caller can set the public field before a search.
    vCodigoEmpresa = korva::frame::EmpresaAtual().toDouble();
    cxDatalInicioVigencia->setDate(hojeServidor());
    connect(cxDatalInicioVigencia, &QLineEdit::editingFinished, this,
            korva::frame::Protegido([this] { cxDatalInicioVigenciaPropertiesEditValueChanged(); }));
}

void TF_DisponibilidadeCaixaDetalhe::cxDatalInicioVigenciaPropertiesEditValueChanged() {
    // An empty date passes, since the search then uses today, and so does today itself. With the
    // server on 10 March, 9 March is put back to 10 March after the warning.
    if (cxDatalInicioVigencia->isEmpty() || cxDatalInicioVigencia->date() >= hojeServidor()) return;
    korva::ui::warning(QStringLiteral("A Data Base não pode ser menor que a data de hoje!"));
    cxDatalInicioVigencia->setDate(hojeServidor());
}

void TF_DisponibilidadeCaixaDetalhe::B_LocalizaClick() {
    TF_Consult_Form5::B_LocalizaClick();
    const QDate base = cxDatalInicioVigencia->isEmpty() ? hojeServidor() : cxDatalInicioVigencia->date();
    const auto dias = DiasDisponibilidade(korva::frame::ConexaoDataBase(), vCodigoEmpresa, base);
    // One row more than there are days, for the totals. The rows must exist before setItem is
    // called, because the table ignores items outside its range. Without days only the total row
    // remains.
    grd_AlcadaCompraDiaria->setRowCount(static_cast<int>(dias.size()) + 1);
    korva::Money somas[6];
    for (int r = 0; r < static_cast<int>(dias.size()); ++r) {
        const DiaCaixa& d = dias[static_cast<std::size_t>(r)];
        // The order must match the headers of columns 1 to 6, as the position alone decides the
        // column and the sum.
        const korva::Money valores[] = {d.previsto, d.comprado, d.faturado, d.total, d.realizado, d.disponivel};
        // The table owns its items and deletes the one it replaces, so repeated searches leave
        // none behind.
        grd_AlcadaCompraDiaria->setItem(r, 0, new QTableWidgetItem(d.data.toString("dd/MM/yyyy")));
        for (int c = 0; c < 6; ++c) {
            somas[c] = somas[c] + valores[c];
            auto* it = new QTableWidgetItem(dinheiro(valores[c]));
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grd_AlcadaCompraDiaria->setItem(r, c + 1, it);
        }
    }
    // The footer sums.
    const int ultima = static_cast<int>(dias.size());
    // Rows count from 0: seven days fill rows 0 to 6 and the totals go to row 7.
    grd_AlcadaCompraDiaria->setItem(ultima, 0, new QTableWidgetItem(QStringLiteral("Total")));
    for (int c = 0; c < 6; ++c) {
        auto* it = new QTableWidgetItem(dinheiro(somas[c]));
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grd_AlcadaCompraDiaria->setItem(ultima, c + 1, it);
    }
}

}  // namespace korva::purchase
