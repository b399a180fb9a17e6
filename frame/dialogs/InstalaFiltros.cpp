/*
 * Puts the two filter dialogs behind interfaces and registers a factory for each, so a register
 * can ask for a filter without naming the dialog class. The criteria adapter holds one dialog for
 * its whole life, so its criteria dataset can be reached before and after a run. The expression
 * adapter builds a new dialog per call and carries the state between calls in its own fields.
 */
#include "dialogs/InstalaFiltros.h"

#include <memory>

#include "dialogs/C_FiltroGlobal.h"
#include "dialogs/C_FiltroGlobal2.h"
#include "forms/FiltroRegistro.h"
#include "widgets/Controls.h"

namespace korva::frame {

namespace {

class AdaptadorCriterios : public DialogoFiltroCriterios {
public:
    explicit AdaptadorCriterios(QWidget* dono) : dialogo_(std::make_unique<TF_FiltroGlobal2>(dono)) {}
    korva::db::Dataset& Criterios() override { return *dialogo_->Q_Criterio; }
    void Filtro(korva::db::Dataset& tabela) override { dialogo_->Filtro(tabela); }
    bool OK() const override { return dialogo_->OK; }

private:
    std::unique_ptr<TF_FiltroGlobal2> dialogo_;
};

class AdaptadorExpressao : public DialogoFiltroExpressao {
public:
    QString Filtro(korva::db::Dataset& tabela, bool oculto) override {
        // Lives on the stack, without a parent window.
        TF_FiltroGlobal d;
        d.SQL_MAINTABLE = SQL_MAINTABLE;
        d.CONDICAO_EXTRA = CONDICAO_EXTRA;
        d.MemoWhere->setPlainText(Criterio);
        d.DefineOrdemTextoVirgulas(Ordem);
        const QString novo = d.Filtro(tabela, oculto);
        // Copied back only after Filtro returns: if it throws, the criterion, order and parameters
        // of the previous call stay.
        Criterio = d.MemoWhere->toPlainText();
        Ordem = d.OrdemTextoVirgulas();
        CONDICAO_EXTRA = d.CONDICAO_EXTRA;
        Parametros.clear();
        for (const ParametroFiltro& p : d.ParametersValues) Parametros.push_back({p.nome, p.valor});
        return novo;
    }
};

}  // namespace

void InstalaDialogosFiltro() {
    DefineFabricaFiltroCriterios([](QWidget* dono) -> std::unique_ptr<DialogoFiltroCriterios> {
        return std::make_unique<AdaptadorCriterios>(dono);
    });
    DefineFabricaFiltroExpressao(
        []() -> std::unique_ptr<DialogoFiltroExpressao> { return std::make_unique<AdaptadorExpressao>(); });
}

}  // namespace korva::frame
