#include "frame/Modulo.h"

#include <QApplication>
#include <QPointer>
#include <cstdlib>
#include <memory>
#include <vector>

#include "db/Connection.h"
#include "dialogs/C_PesquisaGlobal.h"
#include "dialogs/C_PesquisaGlobal2.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "dialogs/C_PesquisaGlobal5Report.h"
#include "dialogs/InstalaFiltros.h"
#include "dialogs/InstalaSaidas.h"
#include "dialogs/U_Relatorio_Default.h"
#include "frame/Guarda.h"
#include "frame/U_Datamodule_Library.h"
#include "frame/U_Erro.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::frame {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
TF_Erro* F_Erro = nullptr;
TDataModule_Library* DataModule_Library = nullptr;

namespace {
bool g_carregado = false;
QString g_shortDateFormat;
FabricaOrdemCompra g_fabricaOrdemCompra;
// Register windows still alive (non-modal ones free themselves on close).
std::vector<QPointer<QDialog>> g_registros;

template <class T>
void libera(T*& referencia) {
    T* objeto = referencia;
    referencia = nullptr;
    delete objeto;
}
}  // namespace

QString ShortDateFormat() { return g_shortDateFormat; }

void RegistraOrdemCompra(FabricaOrdemCompra fabrica) { g_fabricaOrdemCompra = std::move(fabrica); }

bool ModuloCarregado() { return g_carregado; }

void CarregaModulo() {
    if (g_carregado) return;
    // The grid platform needs no start-up of its own.
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    // Still there after an earlier LibExit: it lives with the application object.
    if (!F_PesquisaGlobal5Report) F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library;
    g_shortDateFormat = QStringLiteral("dd/mm/yyyy");
    ReiniciaFlagAuditoria();
    InstalaDialogosFiltro();  // the registers' Filter button opens the filter dialogs
    InstalaDialogosSaida();   // listings, preview and exports of the base forms
    g_carregado = true;
}

QString CopiaParametrosSessao(korva::db::Connection& conexao) {
    QStringList linhas;
    korva::db::Cursor c = conexao.query("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    while (c.next()) {
        QString nome = c.value("name").toQString();
        nome.remove(QLatin1String("*BDE*"), Qt::CaseSensitive);
        linhas << nome + '=' + c.value("c_value").toQString();
    }
    conexao.execute("delete korva.korva_session where name like '*BDE*%'");
    return linhas.join('\n');
}

void DBSync(void* dbHandle) {
    CarregaModulo();
    DefineTratadorExcecao([](std::exception_ptr e) {
        if (!F_Erro) throw std::runtime_error("no error dialog");
        F_Erro->Translate(e);
    });
    Database* db = DataModule_Library->Database1;
    db->close();
    db->adoptHandle(dbHandle);
    const QString texto = CopiaParametrosSessao(*db->connection());
    db->detachHandle();
    db->Params = texto.isEmpty() ? QStringList() : texto.split('\n');
    db->adoptHandle(dbHandle);
    // The audit log's own connection opens now, outside any transaction.
    try {
        PreparaConexaoAuditoria();
    } catch (...) {
        // A failing audit connection is a failing audit insert: ignored.
    }
    // Listings print the current company's logo, read from the database.
    TF_Relatorio_Default::setCarregadorLogo([] { return LogotipoEmpresa(); });
    bool ok = false;
    int idioma = db->param(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok) idioma = 1;
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(idioma);
}

void AbreOrdemCompra(QDialog* Form, bool Modal) {
    if (!Modal) {
        Form->setAttribute(Qt::WA_DeleteOnClose);
        Form->show();
        return;
    }
    std::unique_ptr<QDialog> janela(Form);
    const korva::db::DateTime servidor = DataHoraServidor();
    const korva::db::DateTime local = korva::db::DateTime::fromQDateTime(korva::ui::now());
    constexpr long long tresHoras = 3LL * 60 * 60 * 1000;  // 0.125 day
    if (std::llabs(servidor.msecs() - local.msecs()) > tresHoras) {
        korva::ui::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    janela->exec();
}

void Ex_F_OrdemCompra(bool Modal) {
    Protege([&] {
        CarregaModulo();
        if (!g_fabricaOrdemCompra) throw std::runtime_error("TF_OrdemCompra is not registered");
        QDialog* janela = g_fabricaOrdemCompra();
        g_registros.emplace_back(janela);
        AbreOrdemCompra(janela, Modal);
    });
}

void LibExit() {
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_Erro);
    DefineTratadorExcecao({});
    libera(DataModule_Library);
    LiberaConexaoAuditoria();
    for (QPointer<QDialog>& j : g_registros) delete j.data();
    g_registros.clear();
    // The grid platform needs no shut-down of its own.
    g_carregado = false;
}

void DescarregaModulo() {
    // At process exit the application object is gone and took its windows.
    if (!QApplication::instance()) return;
    if (g_carregado) LibExit();
    libera(F_PesquisaGlobal5Report);
}

}  // namespace korva::frame
