/*
 * Builds a browsing window around one main query whose open, post and delete events all lead to
 * the same routine that recomputes the button states. Showing the window opens the criteria store,
 * then reads the user's rights, then opens the main query, so the states computed on opening
 * already use the rights just read. The filter dialog receives the stored criteria as copied rows
 * and hands them back the same way when confirmed, so they last until the window closes.
 */
#include "forms/C_EntryGrid5.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolButton>
#include <algorithm>

#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "forms/FiltroRegistro.h"
#include "forms/Idioma.h"
#include "forms/OrdenacaoTitulo.h"
#include "frame/Guarda.h"

namespace korva::frame {

namespace {
// The dataset is handed its owner on construction and is not deleted here. Cached updates keep
// posted rows local until they are applied.
korva::db::Dataset* novaConsulta(QObject* dono, const char* nome) {
    auto* q = new korva::db::Dataset(dono);
    q->setObjectName(QString::fromLatin1(nome));
    q->SetDatabaseName("Data_Base");
    q->SetCachedUpdates(true);
    return q;
}
}  // namespace

// UPD_MainTable is a reference and has to be bound in the initializer list, so the query is
// created right there, after the base has been built and before the body uses it.
TF_EntryGrid5::TF_EntryGrid5(QWidget* parent)
    : RegistroBase(parent, Geracao::G5), UPD_MainTable((MainTable = novaConsulta(this, "MainTable"))->UpdateObject()) {
    setObjectName(QStringLiteral("F_EntryGrid5"));
    B_Localiza = findChild<QToolButton*>(QStringLiteral("B_Localiza"));
    B_Pesquisa_Principal = findChild<QToolButton*>(QStringLiteral("B_Pesquisa_Principal"));
    connect(B_Localiza, &QToolButton::clicked, this, Protegido([this] { B_LocalizaClick(); }));

    DS_MainTable = new korva::db::DatasetModel(MainTable, this);
    DS_MainTable->setObjectName(QStringLiteral("DS_MainTable"));
    MainTable->AfterOpen = [this](korva::db::Dataset&) { MainTableAfterOpen(); };
    MainTable->AfterPost = [this](korva::db::Dataset&) { MainTableAfterPost(); };
    MainTable->AfterDelete = [this](korva::db::Dataset&) { MainTableAfterDelete(); };

    Q_Criterio_Filtro2 = novaConsulta(this, "Q_Criterio_Filtro2");
    // The condition 1 = 0 never yields a row; the select only describes five text columns of 2,
    // 30, 15, 40 and 40 characters for the rows appended later.
    for (const char* linha :
         {"select  rpad(' ',2) conector, ", "        rpad(' ',30) campo,", "        rpad(' ',15) operador,",
          "        rpad(' ',40) valor1,", "        rpad(' ',40) valor2", "        from dual", "        where 1 = 0"})
        Q_Criterio_Filtro2->SQL().add(linha);
    // Upd_Criterio: rows are appended and posted in memory and never reach the database.
    Q_Criterio_Filtro2->UpdateObject().ModifySQL().add("/* inserido para permitir alterar */");
    Q_Criterio_Filtro2->UpdateObject().InsertSQL().add("/* inserido para permitir inserir */");
    Q_Criterio_Filtro2->UpdateObject().DeleteSQL().add("/* inserido para permitir excluir */");
}

QString TF_EntryGrid5::PrefixoListagem() const { return Traducao({"Listagem ", "Listado", "Report"}); }

void TF_EntryGrid5::FormShow() {
    RegistroBase::FormShow();
    Q_Criterio_Filtro2->Open();
    // Lets the window paint before the queries run, while clicks and keys wait until the rights
    // and rows are known.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    LeDireitos();
    MainTable->Open();  // its AfterOpen sets the buttons too
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose() { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    B_Novo->setEnabled(!NO_Insert);
    // A null or closed query counts as having no row, and IsEmpty() is asked only of an open one.
    const bool temLinha = MainTable && MainTable->Active() && !MainTable->IsEmpty();
    if (!B_Altera->isHidden()) B_Altera->setEnabled(temLinha);
    if (!B_Print->isHidden()) B_Print->setEnabled(temLinha);
    if (!B_Exclui->isHidden()) B_Exclui->setEnabled(temLinha && !NO_Delete);
    // The menu items copy the buttons' final state, so these lines must stay after the button
    // lines.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_EntryGrid5::MainTableAfterOpen() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost() { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete() { Ativa_Desativa_Botoes(); }

void TF_EntryGrid5::B_LocalizaClick() { LimpaControleAtivo(); }

void TF_EntryGrid5::CliqueTitulo(korva::grid::Grid* grade, int coluna) { OrdenaTituloGrade5(grade, coluna); }

void TF_EntryGrid5::CliqueTitulo(korva::db::Dataset& ds, const QString& campo) { OrdenaTitulo5(ds, campo); }

void CopiaCriterios(korva::db::Dataset& origem, korva::db::Dataset& destino) {
    destino.Close();
    destino.Open();
    // A closed source leaves the target open and empty.
    if (!origem.Active()) return;
    // Only positions present on both sides are copied: with 5 and 6 fields, the first 5.
    const int n = std::min(origem.FieldCount(), destino.FieldCount());
    for (origem.First(); !origem.Eof(); origem.Next()) {
        destino.Append();
        for (int i = 0; i < n; ++i) destino.Fields(i).SetValue(origem.Fields(i).Value());
        destino.Post();
    }
}

void TF_EntryGrid5::B_FiltroClick() {
    const FabricaFiltroCriterios& fabrica = FabricaFiltroCriteriosAtual();
    if (!fabrica) return;  // no filter dialog installed: nothing changes
    std::unique_ptr<DialogoFiltroCriterios> dialogo = fabrica(this);
    if (!dialogo) return;
    // Clears the member on every exit, exceptions included. It is declared after `dialogo`, so it
    // runs before the dialog is destroyed and the pointer never dangles.
    struct Solta {
        DialogoFiltroCriterios*& campo;
        ~Solta() { campo = nullptr; }
    } solta{F_FiltroGlobal2};
    F_FiltroGlobal2 = dialogo.get();
    CopiaCriterios(*Q_Criterio_Filtro2, dialogo->Criterios());
    dialogo->Filtro(*MainTable);
    // Without OK the stored criteria stay as they were before the dialog.
    if (dialogo->OK()) CopiaCriterios(dialogo->Criterios(), *Q_Criterio_Filtro2);
}

}  // namespace korva::frame
