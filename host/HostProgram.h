#pragma once
// The stand-in host program: opens (first run: creates) the database, logs a
// user in, hands the connection parameters over in korva.korva_session, loads
// the module and drives its three exports:
//   DBSync(nullptr, connection handle) -> Ex_F_OrdemCompra(nullptr, modal)
//   -> event loop (non-modal: until the last window closes) -> LibExit -> unload.
#include <QString>
#include <QStringList>
#include <optional>

namespace korva::host {

struct HostOptions {
    QString database;  // database file; empty: the demo database under the user's data folder
    QString user = QStringLiteral("ANA");
    int language = 1;  // 1 Portuguese, 2 Spanish, 3 English
    int company = 1;   // DEFAULT COMPANY
    bool modal = false;
    QString module;  // the module library; empty: lib/libkorva_oc.so beside the program's folder
};

// Exit codes of the host.
inline constexpr int kExitOk = 0;
inline constexpr int kExitLogin = 1;     // login refused or cancelled, no demo password
inline constexpr int kExitModule = 2;    // the module could not be loaded or lacks an export
inline constexpr int kExitDatabase = 3;  // the database could not be created or opened
inline constexpr int kExitUsage = 64;    // bad command line

// Reads the command line (argv[0] first). Prints help or version and returns
// the exit code in `exitCode` when the program should stop at once.
std::optional<HostOptions> parseOptions(const QStringList& arguments, int& exitCode);

// The module path used when none is given: <program folder>/../lib/libkorva_oc.so.
QString defaultModulePath();

// Runs the host with a QApplication already created; returns the exit code.
// Every prompt and message goes through korva::ui::service().
int runHost(const HostOptions& options);

}  // namespace korva::host
