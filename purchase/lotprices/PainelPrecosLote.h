#pragma once
// "Preços do Lote": the focused lot's price rows under the lot grid of the
// detail window's "Acerto" tab. Two pages choose carcass or live rows; the
// banded grid cxGrid1 is read-only (but for the tax-reference species) until a
// re-login opens the edit mode, which opens the columns the company's
// parameters and the user's right allow. A row is checked and written when the
// user leaves it; the lot's value summary sits under the grid.
#include <QString>
#include <optional>

#include "purchase/AbaLotesAbate.h"
#include "purchase/Ganchos.h"
#include "purchase/lotprices/RegrasPrecosLote.h"

class QAction;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::db {
class Dataset;
}
namespace korva::widgets {
class CxGrid;
}

namespace korva::purchase {

class ModeloPrecosLote;

class PainelPrecosLote : public PainelLote {
    Q_OBJECT
public:
    PainelPrecosLote(TF_OrdemCompraDetalhe& janela, QWidget* pai);

    void MudouLote(std::optional<qint64> lote) override;
    void AbaMostrada() override;
    void GravaPendente() override { gravaPendente(); }

    // The edit mode behind the re-login (SpeedButton1).
    void SpeedButton1Click();
    // The hidden "Visualizar Tudo" item: after the billing re-login the
    // carcass-weighing generator (SpeedButton2) is shown or hidden again.
    void Visualizar1Click();
    // The page change: the list follows the page's weight type.
    void PageControlPrecosLoteChange();
    // The search of a class, typification or quality cell (live-weight orders).
    void BuscaCelula(const QString& campo);
    // Whether a field's cell may be typed into now.
    bool CampoEditavel(const QString& campo) const;

    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton4;
    QAction* Visualizar1;
    QTabWidget* PageControlPrecosLote;
    QWidget *TabSheetPesoMorto, *TabSheetPesoVivo;
    korva::widgets::CxGrid* cxGrid1;
    korva::db::Dataset* Q_LoteAbatePreco;
    QLabel* lblRodape;  // the footer sums
    QLabel *lblValorBruto, *lblCabecas, *lblValorLiquido, *lblDesconto, *lblBonusFidelidade, *lblBonusUe,
        *lblBonusQualidade;

    // The window's fields.
    double quantidade_anterior = 0;
    double quantidade_inicial = 0;
    bool permite_alterar_precos_lote = false;
    bool login_alteracao_LoteAbatePreco = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void abrePrecos();
    void abreResumo();
    void aplicaDireitos(MomentoDireitos momento);
    void atualizaPesoLiquido();
    void atualizaFunrural();
    void validacaoCabecas();
    void ligaValidacoes();
    void calculaCampos();
    void antesDeGravar();
    void depoisDeGravar();
    void gravaPendente();
    void ferramenta(FerramentaLote f);
    qint64 ordemAtual() const;

    TF_OrdemCompraDetalhe& janela_;
    std::optional<qint64> lote_;
    OrdemPrecos ordem_;
    ParametrosPrecos parametros_;
    bool agruparPorIdade_ = false;  // the age column shows
    TotaisGravados gravados_;
    std::optional<TotaisLista> totais_;
    DireitosColunas direitos_;
    ModeloPrecosLote* modelo_;
    QString usuarioLogin_;
    bool editando_ = false;
    bool calculando_ = false;
    bool mostraGerador_ = false;  // SpeedButton2 is hidden until the billing re-login shows it
};

// Registers the panel under the lot grid and the negotiation pages (the module's load and tests call it).
void InicializaPrecosLote();

}  // namespace korva::purchase
