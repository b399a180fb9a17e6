/*
 * Links the detail window's lot tools to the two weighing windows. The installed hook picks a
 * window by tool and passes on the lot; the order number is not used. Both windows are modal and
 * live on the stack, so they are gone when the call returns.
 */
#include "purchase/weighings/FerramentasPesagem.h"

#include "db/Connection.h"
#include "purchase/Ganchos.h"
#include "purchase/weighings/U_GeraPesagemCarcaca.h"
#include "purchase/weighings/U_ReclassificacaoPesagens.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::purchase::weighings {

namespace {

class PesagensDaJanela : public FerramentasLote {
public:
    bool Disponivel(FerramentaLote) const override { return true; }
    void Executa(FerramentaLote f, QWidget* dono, qint64 /*ordem*/, qint64 idLote) override {
        // Any tool other than GeraPesagens opens the reclassification, so a new tool needs its own
        // branch.
        if (f == FerramentaLote::GeraPesagens)
            AbreGeraPesagemCarcaca(dono, idLote);
        else
            AbreReclassificacaoPesagens(dono, idLote);
    }
};

}  // namespace

void AbreGeraPesagemCarcaca(QWidget* dono, qint64 idLote) {
    TF_GeraPesagemCarcaca janela(dono, idLote);
    janela.exec();
}

void AbreReclassificacaoPesagens(QWidget* dono, qint64 idLote) {
    // Read before the window is built. Only the value 1 refuses; a NULL flag counts as not
    // released.
    const db::Value liberado = korva::frame::ConexaoDataBase().queryValue(
        "SELECT O.LIBERADO_PARA_ACERTO FROM KORVA_PEC.ORDEM_COMPRA_GADO O JOIN KORVA_PEC.LOTE_ABATE L ON "
        "L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO WHERE L.ID_LOTE_ABATE = :L",
        {{"L", static_cast<double>(idLote)}});
    if (!liberado.isNull() && liberado.toInt() == 1) {
        korva::ui::error(QStringLiteral("Atenção! Acerto liberado!"));
        return;
    }
    TF_ReclassificacaoPesagens janela(dono, idLote);
    janela.exec();
}

void InicializaPesagens() { InstalaFerramentasLote(std::make_unique<PesagensDaJanela>()); }

}  // namespace korva::purchase::weighings
