/*
 * Runs the older register: showing it records the base SQL, applies the user's rights to the
 * buttons and opens the main query. Filters are built from that recorded SQL plus the remembered
 * criterion, sort and extra condition, and the result replaces the query's text. Title clicks feed
 * their sort into the same memory, so sorting and filtering build on each other.
 */
#include "forms/C_EntryGrid2.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QToolButton>
#include <memory>

#include "db/Dataset.h"
#include "forms/FiltroRegistro.h"
#include "forms/OrdenacaoTitulo.h"
#include "frame/Excecoes.h"

namespace korva::frame {

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : RegistroBase(parent, Geracao::G2) {
    setObjectName(QStringLiteral("F_EntryGrid2"));
}

QString TF_EntryGrid2::PrefixoListagem() const { return QStringLiteral("Listagem "); }

void TF_EntryGrid2::FormShow() {
    RegistroBase::FormShow();
    // A query set by the descendant wins over MainTable. Its SQL is recorded before any sort or
    // filter rewrites it, since later filters start from this text.
    if (!MainTableFiltro) MainTableFiltro = MainTable;
    if (MainTableFiltro) SQL_INICIAL_Filtro = QString::fromStdString(MainTableFiltro->SQL().text());
    // Lets the window paint before the rights and the query are read; user input is held back, so
    // no button is pressed before its state is set.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LeDireitos();
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right Change still opens the record, to look at it.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::OnCliqueTitulo(korva::grid::Grid* grade, int coluna) {
    korva::db::Dataset* ds = nullptr;
    QString campo;
    if (grade && CampoDaColuna(*grade, coluna, ds, campo)) OnCliqueTitulo(*ds, campo);
}

void TF_EntryGrid2::OnCliqueTitulo(korva::db::Dataset& ds, const QString& campo) {
    const QString f = OrdenaTitulo2(ds, campo);
    if (&ds == MainTableFiltro.data()) ULTIMO_ORDER_BY_Filtro = f;  // the next filter starts with this sort
}

void TF_EntryGrid2::B_FiltroClick() { filtra(false, nullptr); }
void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { filtra(true, &Condicao); }

// Shared by the button and AplicaFiltro: oculto asks for no dialog, and a null condicao means the
// last extra condition is used again.
void TF_EntryGrid2::filtra(bool oculto, const QString* condicao) {
    const FabricaFiltroExpressao& fabrica = FabricaFiltroExpressaoAtual();
    if (!fabrica || !MainTableFiltro) return;  // no filter dialog installed: nothing changes
    korva::db::Dataset& tabela = *MainTableFiltro;
    const QString atual = QString::fromStdString(tabela.SQL().text());
    std::unique_ptr<DialogoFiltroExpressao> dialogo = fabrica();
    if (!dialogo) return;
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->Criterio = ULTIMO_CRITERIO_Filtro;
    dialogo->CONDICAO_EXTRA = condicao ? *condicao : ULTIMA_CONDICAO_EXTRA;
    dialogo->Ordem = ULTIMO_ORDER_BY_Filtro;
    const QString novo = dialogo->Filtro(tabela, oculto);
    // An unchanged statement ends here, before the remembered criterion and sort are overwritten
    // or the query is reopened.
    if (novo.compare(atual, Qt::CaseInsensitive) == 0) return;
    ULTIMO_CRITERIO_Filtro = dialogo->Criterio;
    ULTIMO_ORDER_BY_Filtro = dialogo->Ordem;
    if (oculto) ULTIMA_CONDICAO_EXTRA = dialogo->CONDICAO_EXTRA;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back even when Open throws.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    tabela.SQL().setText(novo.toStdString());
    // Parameters are looked up after the new text is set; a name the query does not have is
    // skipped.
    for (const DialogoFiltroExpressao::Parametro& p : dialogo->Parametros)
        if (korva::db::Param* alvo = tabela.FindParam(p.nome.toStdString())) alvo->SetValue(p.valor);
    tabela.Open();
}

// Fetches the row through a second query on the recorded SQL, copies the values into the current
// row as an edit, then applies that edit with a statement that changes nothing.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    korva::db::Dataset& tabela = *MainTable;
    // The no-op statement would mark every other cached change as stored
    // without writing it: refuse rather than lose them.
    if (tabela.UpdatesPending() || tabela.State() != korva::db::DatasetState::Browse)
        throw Erro(QStringLiteral("Há alterações pendentes no registro; grave-as ou cancele-as antes de atualizar."));
    korva::db::SqlLines& modifica = tabela.UpdateObject().ModifySQL();
    const std::string lembrada = modifica.text();
    // Puts the real update statement back on every way out, the early return and exceptions
    // included. It refers to lembrada, which is declared earlier and so outlives it.
    struct Restaura {
        korva::db::SqlLines& modifica;
        const std::string& texto;
        ~Restaura() { modifica.setText(texto); }
    } restaura{modifica, lembrada};

    korva::db::Dataset consulta;
    consulta.SetDatabaseName("Data_Base");
    consulta.SQL().add(("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )").toStdString());
    consulta.SQL().add((" WHERE " + pChaveUnica + " = :pChaveUnica").toStdString());
    // The recorded SQL comes first in the wrapped text, so its parameters keep their positions:
    // with one of its own, index 0 is copied from the register and index 1 is the key.
    for (int i = 0; i < consulta.ParamCount(); ++i) {
        korva::db::Param& p = consulta.Params(i);
        if (QString::fromStdString(p.Name()).compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0)
            p.SetValue(tabela.FieldByName(pChaveUnica.toStdString()).Value());
        else if (i < tabela.ParamCount())
            p.SetValue(tabela.Params(i).Value());
    }
    consulta.Open();
    // The row is no longer found in the database; the register keeps what it shows.
    if (consulta.IsEmpty()) return;
    modifica.setText("UPDATE DUAL SET DUMMY = DUMMY");
    tabela.Edit();
    // Fields are matched by position, up to the shorter of the two lists, and only those of kind
    // Data are filled.
    const int n = std::min(tabela.FieldCount(), consulta.FieldCount());
    for (int i = 0; i < n; ++i)
        if (tabela.Fields(i).Kind() == korva::db::FieldKind::Data)
            tabela.Fields(i).SetValue(consulta.Fields(i).Value());
    tabela.ApplyUpdates();
    // Clears the applied edit from the cache, so the refreshed row does not count as a pending
    // change.
    tabela.CommitUpdates();
}

}  // namespace korva::frame
