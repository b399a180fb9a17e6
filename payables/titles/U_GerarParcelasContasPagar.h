#pragma once
// Instalments of a title: the numbering, the due dates of the three modes,
// the cost copy scaled to each instalment, and the generation itself (each
// instalment with its cost rows committed on its own).
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "core/Money.h"
#include "db/Value.h"
#include "forms/C_Form.h"

class QLabel;
class QLineEdit;
class QDateEdit;
class QWidget;

namespace korva::widgets {
class RadioGroup;
}

namespace korva::payables {

// The parts of a title number "PREFIX-INSTALMENT/SUFFIX" ("/" read as "-").
struct NumeroParcela {
    QString prefixo;
    QString sufixo;
    QString parcela;  // "1" when there is none
};
NumeroParcela DecompoeNumero(const QString& numero);
// The numbers of the next `quantidade` instalments after `numero`.
QStringList NumerosParcelas(const QString& numero, int quantidade);

enum class ModoVencimento { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };
// The database's month arithmetic: the last day of a month stays the last day,
// a day the target month lacks becomes its last day.
QDate SomaMeses(const QDate& data, int meses);
QList<QDate> VencimentosParcelas(ModoVencimento modo, const QDate& base, int dias, int quantidade);

// The source distribution brought to `total`: the rows as they are with the
// whole difference on the last one; when that would make the last row
// negative, each row in proportion instead, rounded to cents, the remainder
// on the last row (a last row that comes to nothing goes to the largest).
std::vector<korva::Money> EscalaCustos(const std::vector<korva::Money>& origem, korva::Money total);

struct PedidoParcelas {
    int quantidade = 1;
    ModoVencimento modo = ModoVencimento::ProjecaoDias;
    QDate base{};
    int dias = 30;
    bool previsao = false;  // origin "P" with the local company and emission below
    korva::db::Value empresaLocal{};
    QDate emissao{};
};

struct ResultadoParcelas {
    std::vector<std::int64_t> geradas;  // keys of the instalments stored, in order
    bool concluido = false;             // false when a duplicate number stopped it
};

// Generates the instalments of the stored title `chave`. `verificaRateio`
// runs before each instalment (it may throw to stop). Refusals show their
// message and throw korva::Abort; a duplicate number stops with its warning
// and no success message. Instalments stored before a stop stay.
ResultadoParcelas GeraParcelas(const korva::db::Value& chave, const PedidoParcelas& pedido,
                               const std::function<void()>& verificaRateio = {});

// Copies the cost rows of `origem` to the new title scaled to `total`;
// nothing when the new title already has cost rows.
void CopiaCustoTituloPagar(korva::Money total, const korva::db::Value& novo, const korva::db::Value& origem);

class TF_Titulo_Pagar_Detalhe;

// The dialog "Gerar Parcelas Contas Pagar" of the title editor.
class TF_GerarParcelasContasPagar : public korva::frame::TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_GerarParcelasContasPagar(TF_Titulo_Pagar_Detalhe& editor, QWidget* parent = nullptr);

    QLineEdit* Edit1;  // number of instalments
    korva::widgets::RadioGroup* RG_Vencimento;
    QDateEdit* cxDateEdit1;  // base date
    QLineEdit* Edit2;        // days
    korva::widgets::RadioGroup* cxRadioGroup1;
    QWidget* Panel2;
    QLineEdit* EditEmpresaLocal;
    QLabel* LabelEmpresaLocal;
    QDateEdit* cxDateEdit2;  // emission of forecasts
    QLabel* Label7;          // value of an instalment
    QToolButton* B_OK;

    QString v_numero_titulo;
    double v_new_sequencial = 0;

    void B_OKClick();
    void Edit1Exit();

protected:
    void FormShow() override;

private:
    void ajustaModo();
    void ajustaOrigem();
    TF_Titulo_Pagar_Detalhe& editor_;
};

}  // namespace korva::payables
