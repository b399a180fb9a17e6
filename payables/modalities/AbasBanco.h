#pragma once
// The bank tabs of the modality window as data: per tab its bank, names,
// selector and sub-tabs; and the builder that makes a tab's controls, named
// as the window's handlers and tests find them.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "modalities/AjusteBanco.h"

class QWidget;
class QTabWidget;

namespace korva::db {
class Dataset;
}

namespace korva::payables {

enum class TipoSeletor { Fixo, Visao };

struct AbaBanco {
    int banco;
    bool cnab240;     // bank 237: the CNAB 240 tab (false: PagFor)
    QString aba;      // objectName of the tab sheet
    QString titulo;   // its caption
    QString sufixo;   // suffix of the tab's own control names
    QString seletor;  // objectName of the form-of-payment selector
    TipoSeletor tipo;
    QString paginas;  // objectName of the sub-tab page control
    std::vector<SubAba> subAbas;
};

const std::vector<AbaBanco>& AbasBancos();
const AbaBanco* AbaDoBanco(int banco, const QString& leiaute);

// objectName of a tab's sub-tab (the names other handlers bind to where the
// sub-tab has one of its own).
QString NomeSubAba(const AbaBanco& a, SubAba s);
// objectName of a logical panel or control of a tab.
QString NomePainel(const AbaBanco& a, const QString& chave);

// Names of the slip sub-tab's controls of a tab (by its suffix).
struct ControlesBoleto {
    QString codigo, layout, rotulo, tipo, pesquisa, descricao, banco, nomeBanco, pesquisaBanco;
};
std::optional<ControlesBoleto> ControlesBoletoDe(const QString& sufixo);
// Names of the bills sub-tab's controls (banks 033, 041, 237 CNAB 240, 637, 756).
struct ControlesContas {
    QString layout, codigo;
    QStringList blocos;
    QString vencimento, valor;
};
std::optional<ControlesContas> ControlesContasDe(const QString& sufixo);
// The payment-code edit of a tax sub-tab.
QString EditCodigoPagamento(const QString& sufixo);

// Builds the tab's controls into `aba`, bound to the rows' dataset.
void MontaAba(const AbaBanco& a, QWidget* aba, korva::db::Dataset& ds);

}  // namespace korva::payables
