#pragma once
// The road from a purchase order's advance to a title payable, as the
// purchase orders call it:
//
//   RegistroTituloPagar registro;                 // hidden register
//   NovoTituloAdiantamento(registro, dados);      // a new row with the advance's columns
//   registro.Grava();                             // or EditaTituloAdiantamento(editor)
//   Value chave = ChaveTitulo(registro);          // the title now stored under this key
//
// and, for an advance that already has a title:
//
//   if (AbreTituloAdiantamento(registro, chave)) registro.B_AlteraClick();
#include "db/Value.h"

namespace korva::payables {

class RegistroTituloPagar;
class TF_Titulo_Pagar_Detalhe;

// What an advance writes into its new title.
struct DadosTituloAdiantamento {
    korva::db::Value codigoEmpresa;          // the order's company
    korva::db::Value codigoEmpresaLocal;     // the advance's place of payment
    korva::db::Value codigoFornecedor;       // supplier of the order's property owner (may be Null)
    korva::db::Value razaoSocialFornecedor;  // that supplier's name
    korva::db::Value dataEmissao;            // the server's date and time
    korva::db::Value dataVencimento;         // the advance's payment date (first and current due date)
    korva::db::Value valor;
    korva::db::Value numeroTitulo;  // the order number
    korva::db::Value codigoEmpenho;
    korva::db::Value sequencialEspecieTitulo;
    // APROVACAO_ORDEM_COMPRA of the order's parameters equals 1: the title
    // waits for the order's approval (COMPRA_GADO_APROVADA 0).
    bool aprovacaoOrdemCompra = false;
};

// Opens the register's company list and its title list on key 1, marks the
// register as the purchase orders' (titulo), inserts a row (the defaults of a
// new title) and writes the advance's columns over them. The row is left in
// insert state for the editor or for RegistroTituloPagar::Grava.
void NovoTituloAdiantamento(RegistroTituloPagar& registro, const DadosTituloAdiantamento& dados);

// Shows the title editor on the new row as the purchase orders do: editing
// mode, the origin group read-only and disabled, supplier and new title
// disabled, the value read-only. Returns when the editor closes (saved, or
// the row cancelled).
void EditaTituloAdiantamento(TF_Titulo_Pagar_Detalhe& editor);

// Opens the register on an existing title (every state); false when the
// title is not there for this user.
bool AbreTituloAdiantamento(RegistroTituloPagar& registro, double chave);

// The key of the register's current title (readable after the editor closed).
korva::db::Value ChaveTitulo(const RegistroTituloPagar& registro);

}  // namespace korva::payables
