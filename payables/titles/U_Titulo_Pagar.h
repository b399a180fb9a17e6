#pragma once
// TF_Titulo_Pagar: the register window of titles payable over the register
// (RegistroTituloPagar): company, search field, operator and text, the
// payment-state boxes, the coloured list, the printed listing and the cheque
// request of the selected titles.
#include <QDate>
#include <QImage>
#include <QStringList>
#include <memory>
#include <optional>

#include "forms/C_EntryGrid2.h"
#include "report/Layout.h"
#include "report/Report.h"
#include "titles/RegistroTituloPagar.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace korva::widgets {
class DBGrid;
}

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_DataPagamento;

// The search fields of the register, in block order.
const QStringList& CamposPesquisaTitulo();
// The operators offered for a search field.
QStringList OperadoresPesquisaTitulo(const QString& campo);

// How a row of the list is drawn.
enum class CorTitulo { Padrao, Vencido, Aberto };
CorTitulo CorLinhaTitulo(const korva::db::Value& dataBaixa, const korva::db::Value& vencimento, const QDate& hoje);

// The state boxes and the company of the printed listing.
struct FiltroListagem {
    bool abertos = false, liquidados = false, vencidos = false, pagfor = false;
    QString empresa, usuario;
    QImage logotipo;
};
// "Listagem de Títulos a Pagar" over the source set on `r`.
void MontaListagemTitulos(korva::report::Report& r, const FiltroListagem& f);
// The cheque-request print over the source set on `r`.
void MontaSolicitacaoCheque(korva::report::Report& r);
// The cheque request's query for the keys (comma-separated numbers).
QString SqlSolicitacaoCheque(const QStringList& chaves);

class TF_Titulo_Pagar : public korva::frame::TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget* parent = nullptr);
    ~TF_Titulo_Pagar() override;

    RegistroTituloPagar Registro;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe> Editor;

    QComboBox* Combo_Empresa;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QToolButton* B_Pesquisa;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    QToolButton* B_Recibo;
    QToolButton* b_solicitacao;
    korva::widgets::DBGrid* DBGrid1;

    void B_PesquisaClick();
    void Combo_EmpresaCloseUp();
    void ComboBox1Change();
    void CheckBox4Click();
    void CheckBox2Click();
    void B_PrintTitulosClick();
    void b_solicitacaoClick();
    // The payment receipt of the titles selected, in the layout of the setting.
    void B_ReciboClick();
    TF_Titulo_Pagar_DataPagamento* F_Titulo_Pagar_DataPagamento;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_FiltroClick() override {}

    // Shows the report in the preview (tests replace it to look at the pages).
    std::function<void(korva::report::Report&)> MostraRelatorio;
    // Asks for the printer and prints; false when cancelled or failed (then
    // the text says why).
    std::function<bool(const korva::report::Document&, QString*)> ImprimeDocumento;

protected:
    void FormShow() override;
    QString PrefixoListagem() const override { return QStringLiteral("Listagem "); }
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Reopens the list from the designed text; the search sets PagFor too.
    void abreLista(bool pagfor);
    QString flag(QCheckBox* c) const;
    // The company logo of the receipts, read once.
    QImage logotipo();
    std::optional<QImage> logotipo_;
    double empresa() const;
};

}  // namespace korva::payables
