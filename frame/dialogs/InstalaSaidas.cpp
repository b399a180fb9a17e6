/*
 * Fills one table with the functions that produce listings, previews, spreadsheets and exports,
 * and hands it to the base forms in a single step. Listing reports travel wrapped in an adapter
 * that owns them, so forms see only the interface; RelatorioDaListagem goes the other way and
 * finds the report again.
 */
#include "dialogs/InstalaSaidas.h"

#include "dialogs/Planilha.h"
#include "dialogs/U_Listagem.h"
#include "dialogs/U_Listagem5.h"
#include "dialogs/U_Preview.h"
#include "dialogs/U_RelatorioExportar.h"

namespace korva::frame {

namespace {

class Listagem : public ListagemRegistro {
public:
    explicit Listagem(std::unique_ptr<TF_Relatorio_Default> relatorio) : relatorio_(std::move(relatorio)) {}
    QString Titulo() const override { return relatorio_->QRLabel1.text; }
    void DefineTitulo(const QString& titulo) override { relatorio_->QRLabel1.text = titulo; }
    void Visualiza(QWidget* dono) override { relatorio_->Visualiza(dono); }
    TF_Relatorio_Default& relatorio() { return *relatorio_; }

private:
    std::unique_ptr<TF_Relatorio_Default> relatorio_;
};

// Grade2 gets TF_Listagem and any other model TF_Listagem5, where only Grade5 takes the
// CriaRelatorioGrade path. The columns are laid out from the grid before the wrapping, so the
// caller receives a filled report.
std::unique_ptr<ListagemRegistro> CriaListagem(ModeloListagem modelo, korva::grid::Grid& grade) {
    if (modelo == ModeloListagem::Grade2) {
        auto r = std::make_unique<TF_Listagem>();
        r->CriaRelatorio(grade);
        return std::make_unique<Listagem>(std::move(r));
    }
    auto r = std::make_unique<TF_Listagem5>();
    if (modelo == ModeloListagem::Grade5)
        r->CriaRelatorioGrade(grade);
    else
        r->CriaRelatorio(grade);
    return std::make_unique<Listagem>(std::move(r));
}

}  // namespace

// The report still belongs to the listing, so the pointer must not be used after the listing is
// destroyed.
TF_Relatorio_Default* RelatorioDaListagem(ListagemRegistro& listagem) {
    auto* l = dynamic_cast<Listagem*>(&listagem);
    return l ? &l->relatorio() : nullptr;
}

void InstalaDialogosSaida() {
    SaidasFormulario s;
    s.listagem = CriaListagem;
    s.visualiza = [](korva::report::Report& relatorio) {
        auto preview = std::make_unique<TF_Preview>();
        preview->Execute(relatorio);
    };
    s.planilha = EscrevePlanilha;
    s.exporta = [](korva::db::Dataset* q, korva::report::Report* relatorio, int colunas) {
        auto dialogo = std::make_unique<TF_RelatorioExportar>();
        dialogo->Q_Registro = q;
        dialogo->ppRelatorio = relatorio;
        dialogo->NumeroTotalColunas = colunas;
        dialogo->exec();
    };
    DefineSaidasFormulario(std::move(s));
}

}  // namespace korva::frame
