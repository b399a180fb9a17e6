/*
 * Runs the installers of the purchase, payables, weighing and settlement units one after another,
 * then loads the service field maps. It keeps no state and reads no result, so an exception from
 * one installer leaves those below it uninstalled. A new unit joins the module by adding its
 * header above and its call at its place in the sequence.
 */
#include "module/Unidades.h"

#include "modalities/PaginaModalidadeTitulo.h"
#include "purchase/AbaLotesAbate.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/advances/AbasAdiantamentos.h"
#include "purchase/items/AbaItens.h"
#include "purchase/lotprices/PainelPrecosLote.h"
#include "purchase/receiving/AbasMonitoramento.h"
#include "purchase/release/AbasLiberacao.h"
#include "purchase/settlement/AbaAcerto.h"
#include "purchase/statement/ImpressaoAcerto.h"
#include "purchase/terms/AbaFormaPagamento.h"
#include "purchase/weighings/FerramentasPesagem.h"
#include "services/UMapeamentoDadosParaJSON.h"

namespace korva::modulo {

// Each call runs the whole sequence again, since nothing here remembers an earlier one.
void InicializaUnidades() {
    korva::purchase::InicializaU_OrdemCompra();
    korva::purchase::InicializaAbaLotesAbate();
    korva::payables::InicializaU_Titulo_Pagar_Detalhe_Modalidade();
    korva::purchase::RegistraAbasAdiantamentos();
    korva::purchase::weighings::InicializaPesagens();
    korva::purchase::acerto::InicializaImpressaoAcerto();
    korva::purchase::RegistraAbaItens();
    korva::purchase::RegistraAbaFormaPagamento();
    korva::purchase::RegistraAbasMonitoramento();
    korva::purchase::InicializaPrecosLote();
    korva::purchase::RegistraAbasLiberacao();
    korva::purchase::InicializaAbaAcerto();
    // The API clients' field maps exist from load to unload, never changed.
    korva::services::CarregaMapeamentos();
}

}  // namespace korva::modulo
