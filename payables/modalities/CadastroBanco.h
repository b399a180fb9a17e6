#pragma once
// The bank register's rules without widgets: defaults of a new bank, its
// default account among its own agencies' accounts, the code-layout rows
// (order of a new row, field-name check, copy between banks) and the bank and
// supplier-account look-ups of the modality window, with the write-back of a
// modality's account or PIX key into the supplier's registration.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "modalities/RegrasModalidade.h"

namespace korva::payables {

// Cheque columns a new bank stores as 0 when left empty (QUANTIDADE_CHEQUES: 1).
const std::vector<QString>& ColunasChequeBanco();
void AplicaPadroesNovoBanco(LinhaModalidade& banco);

// The default account numbered `numeroConta` among the accounts of the bank's
// own agencies: its SEQUENCIAL_CONTA_CORRENTE, nullopt when there is none.
// A number two of the bank's accounts share raises Erro.
std::optional<double> ContaPadraoBanco(double banco, const QString& numeroConta);
// The account's name, or "" when the bank has no such account.
QString NomeContaBanco(double banco, const QString& numeroConta);

// The barcode type whose layout the register edits: the bank's default type,
// created when the bank has none yet.
double TipoLeiauteBanco(double banco);
// ORDEM of a new layout row: the largest of all layout rows + 1, 0 for the first.
int ProximaOrdemLeiaute();
// Columns a layout row may name: those of the modality row the split fills.
QStringList CamposLeiaute();
// Whether `nome` is one of CamposLeiaute() (case-insensitive, no blanks
// around). The name is looked up, never run.
bool CampoLeiauteValido(const QString& nome);

// Copies the layout rows of `origem` onto `destino`, asking as the register
// does; delete and inserts run in one transaction. Needs the insert and delete
// rights and leaves an audit row. Returns whether anything was copied.
struct CopiaLeiaute {
    double origem = 0;
    double destino = 0;
    bool codigoBarras = true;
    bool linhaDigitavel = true;
};
bool CopiaLeiauteBanco(CopiaLeiaute c);

// Bank name (BuscaValor over KORVA_FIN.BANCO), "" when not found.
QString NomeBanco(double banco);
// LEIAUTE_PAGFOR of a paying bank: "" when the bank is missing, takes no
// electronic remittance or has no layout.
QString LeiautePagamentoBanco(double banco);

// Leaving the supplier-bank edit of a credit sub-tab: the bank's name goes to
// BANCO_CREDITO, by the tab's variant. `nome` looks a bank up ("" when missing).
enum class VarianteBancoCredito {
    A,  // PagFor, HSBC: the name, whatever it is
    B,  // Banco do Brasil: an empty bank keeps the name; bank 1 has no clearing house
    C,  // the name, or empty for an empty bank
    D,  // as C; a bank not found is reported and the edit refocused
    E,  // view-driven banks: a bank not found is refused
};
VarianteBancoCredito VarianteCredito(const QString& sufixo);
std::optional<Recusa> SaidaBancoCredito(VarianteBancoCredito v, LinhaModalidade& linha, const QString& textoEdit,
                                        const std::function<QString(double)>& nome);
// Leaving the paying bank of a row being edited: the supplier bank returns to
// `salvo` (the saved row's, else the supplier's registered bank); a new row
// takes it only when it has none. BANCO_CREDITO then names the row's bank.
void BancoFornecedorNaSaidaPagador(LinhaModalidade& linha, bool insercao, std::optional<double> salvo,
                                   const std::function<QString(double)>& nome);
// Whether leaving a slip sub-tab's bank edit takes the bank's default barcode
// type: a new bank (other than the one whose default was last taken), or no
// type chosen yet.
bool TomaTipoCodBarPadrao(const LinhaModalidade& linha, const QString& textoEdit, double novoCodBanco);

// "&Atualizar Fornecedor": asks (saying what will be written), then writes the
// row's bank account, or its PIX key for the PIX forms of 341, 237, 041 and
// 637, into supplier `fornecedor`. A QR-code row ("47") has no key to write;
// a key is never replaced by an empty one. Needs the update right; leaves an
// audit row. Every failure ends in one warning and an Abort.
void AtualizaCadastroFornecedor(const LinhaModalidade& linha, double fornecedor);

}  // namespace korva::payables
