#pragma once
// The order header's look-ups: adviser, rancher, property, buyer,
// provenance, slaughter responsible, carrier and currency. Each runs when its
// code edit is left, on the register row of the session: it fills the row's
// id and name fields, refuses what is not valid with its message (focus back
// through the session's open detail window) and aborts on an inactive party.
#include <QString>

namespace korva::purchase {

class SessaoOrdemCompra;

class CabecalhoOrdemCompra {
public:
    explicit CabecalhoOrdemCompra(SessaoOrdemCompra& sessao) : s_(sessao) {}

    void SaiAssessor();
    void SaiPecuarista();
    // `textoEntrada`: the property edit's text when it was entered; a change
    // refreshes the items' tax reference values.
    void SaiPropriedade(const QString& textoEntrada);
    void SaiComprador();
    void SaiProcedencia();
    void SaiResponsavelAbate();
    void SaiTransportadora();
    void SaiMoeda();
    // The slaughter-responsible rule for the row's slaughter type.
    void RegraResponsavelAbate(bool editavel);

    // What the window shows after a look-up.
    bool funruralVisivel = false;
    bool painelResponsavelVisivel = false;
    bool digita_comissao = false;
    // Items whose tax reference value was refreshed by the last property change.
    int itensPautaAtualizados = 0;

private:
    void editaLinha();
    SessaoOrdemCompra& s_;
};

}  // namespace korva::purchase
