#pragma once
// The payment-form selectors of the fixed-list banks as data: per bank its
// entries (text, code and what the entry writes), the prologue every change
// runs first and the epilogue it runs last. One handler (AplicaSeletor)
// applies any bank's entry to the row.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "db/Value.h"
#include "modalities/Recusa.h"
#include "modalities/RegrasModalidade.h"

namespace korva::payables {

// One change a selector makes to the row.
struct Acao {
    enum class Tipo {
        Define,      // column := value
        DefineNovo,  // only for a new row
        Limpa,       // column := Null
        LimpaTexto,  // column := "" (stored as Null)
        ChavePix,    // the supplier's PIX key and key type where empty
        Banco399,    // HSBC: the bank edit defaults to 399, then its exit runs
    };
    Tipo tipo;
    QString coluna;
    korva::db::Value valor;
};

struct EntradaSeletor {
    EntradaSeletor() = default;
    EntradaSeletor(QString t, QString c, std::vector<Acao> a = {})
        : texto(std::move(t)), codigo(std::move(c)), acoes(std::move(a)) {}

    QString texto;
    QString codigo;
    std::vector<Acao> acoes;
    bool envioEletronico = true;  // Santander: the electronic-payment remark may go with it
    QString subAbaHSBC;           // HSBC: sheet shown ("TabSheet1"/"TabSheet2")
    QString legendaHSBC;
};

struct SeletorBanco {
    int banco;
    QString nome;  // objectName of the selector
    std::vector<Acao> prologo;
    std::vector<EntradaSeletor> entradas;
};

// The selectors of 001, 033, 237 (CNAB 240), 341, 356, 399, 409 and 745.
const std::vector<SeletorBanco>& SeletoresFixos();
const SeletorBanco* SeletorDoBanco(int banco);

// What the window lends the handler: the supplier's PIX data and bank restore
// are database look-ups; the title's remark decides Santander's warning.
struct ContextoSeletor {
    bool insercao = false;
    bool edicaoOuInsercao = true;
    QString observacaoPagFor;                                     // the title's OBSERVACAO_PAGFOR
    std::function<QString(const QString&)> dadoFornecedor;        // column of the title's supplier
    std::function<std::optional<double>()> bancoFornecedorSalvo;  // Santander's restore
    std::function<QString(double)> nomeBanco;                     // KORVA_FIN.BANCO.NOME
};

// What the window must do after the handler.
struct ResultadoSeletor {
    std::vector<Recusa> mensagens;   // shown in order; none aborts
    bool executaSaidaBanco = false;  // run the bank edit's exit (HSBC)
    QString subAba;                  // sheet to show (HSBC), or "Pix"
};

// The handler of every fixed-list selector: prologue, the entry's actions,
// epilogue. `indice` -1 is no entry chosen.
ResultadoSeletor AplicaSeletor(const SeletorBanco& s, int indice, LinhaModalidade& linha, const ContextoSeletor& c);

}  // namespace korva::payables
