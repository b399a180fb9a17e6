#pragma once
// The modality rows of one title as the title editor holds them: the query
// with the account fallbacks and the totals, its cached insert, update and
// delete, and its events (defaults of a new row, the save rules). The title
// editor owns one; the modality window edits its current row.
#include <QDate>
#include <QObject>
#include <functional>
#include <vector>

#include "core/Money.h"
#include "db/Dataset.h"
#include "modalities/LeiauteCodigo.h"
#include "modalities/RegrasModalidade.h"

namespace korva::payables {

// The 73 stored columns, in the order the INSERT writes them.
const std::vector<QString>& ColunasModalidade();

// SQL of the rows of :SEQUENCIAL_TITULO_PAGAR and of their totals.
QString SQL_Titulo_Modalidade();
QString SQL_Total_Modalidade();

// What the rows need of their title (the editor's current title).
struct TituloModalidade {
    double sequencial = 0;
    double codigoFornecedor = 0;
    korva::Money valor;
    korva::Money valorAberto;
    korva::Money valorAtualizado;
    korva::Money valorLiquido;
    QDate dataEmissao;
};

// A modality row seen through a dataset's current record.
class LinhaDataset : public LinhaModalidade {
public:
    explicit LinhaDataset(korva::db::Dataset& ds) : ds_(ds) {}
    korva::db::Value valor(const QString& coluna) const override;
    void define(const QString& coluna, const korva::db::Value& v) override;

private:
    korva::db::Dataset& ds_;
};

class ModalidadesTitulo : public QObject {
    Q_OBJECT
public:
    explicit ModalidadesTitulo(QObject* parent = nullptr);

    korva::db::Dataset* Q_Titulo_Modalidade;
    korva::db::Dataset* Q_Total_Modalidade;

    // The title the rows belong to; set by the editor.
    std::function<TituloModalidade()> titulo = [] { return TituloModalidade{}; };
    // Whether the modality window's bank layout is "CNAB 240" (false without a window).
    std::function<bool()> leiauteCnab240 = [] { return false; };
    // Writes the window's layout grid back into the row (nothing without a window).
    std::function<void()> gravaGradeBoleto = [] {};
    // Focuses a control of the window after a refusal, when it can take it.
    std::function<void(const QString&)> foca = [](const QString&) {};

    // (Re)opens the rows and their totals for the title.
    void Abre(double sequencial);
    void AbreTotal(double sequencial);

private:
    void AfterInsert();
    void BeforePost();
};

// Barcode types: the bank's default (0 when it has none).
double TipoCodBarPadrao(double banco);
// Layout rows of a barcode type for a layout kind, in their order.
std::vector<CampoLeiaute> LeiauteTipoCodBar(double idTipoCodBar, int tipo);
// Splits a slip code into the current row of `ds` by the layout of its
// ID_TIPO_CODBAR; a refusal is shown and aborts (the row is unchanged).
void SetarCodBarraBoleto(korva::db::Dataset& ds, const QString& codigo, int tipo);

}  // namespace korva::payables
