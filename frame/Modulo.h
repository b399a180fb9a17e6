#pragma once
// The module's load block, connection hand-over and shut-down, behind the
// three exports of libkorva_oc.so (Korva_OC.cpp). Each module-wide object is
// reached through one reference named after its component; LibExit clears each
// reference before freeing its object.
#include <QDialog>
#include <QString>
#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::frame {

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
class TF_Erro;
class TDataModule_Library;

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;

// The module's short date format, "dd/mm/yyyy" from load on. Module-wide, so
// the host's own settings are not touched.
QString ShortDateFormat();

// Creates the purchase-order register window (its unit registers it when the
// library's units initialize).
using FabricaOrdemCompra = std::function<QDialog*()>;
void RegistraOrdemCompra(FabricaOrdemCompra fabrica);

// The load block: the search dialogs, the error dialog and the data module,
// in that order; the short date format. Touches no database.
void CarregaModulo();
bool ModuloCarregado();

// DBSync: installs the error dialog as the handler of unhandled exceptions,
// adopts the host's handle, copies and deletes the hand-over rows and sets the
// language from "LANGUAGE" (1 when absent or not a number). Database errors
// reach the caller (the host).
void DBSync(void* dbHandle);
// Reads the "*BDE*" rows of korva.korva_session in order as "NAME=VALUE"
// lines and deletes them (no commit of its own).
QString CopiaParametrosSessao(korva::db::Connection& conexao);

// Opens a new register window, modal or not; errors end in the error dialog.
void Ex_F_OrdemCompra(bool Modal);
// Modal: refuses when the server's clock is more than 3 hours off the local
// one; the window is freed afterwards. Not modal: shown, it frees itself.
void AbreOrdemCompra(QDialog* Form, bool Modal);

// Frees F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5, F_Erro and
// DataModule_Library in that order, then whatever register window is still
// open (its code goes with the library).
void LibExit();
// At unload: what the application object still owns (F_PesquisaGlobal5Report).
void DescarregaModulo();

}  // namespace korva::frame
