/*
 * Runs the occurrence list of a title, the dialog that edits one occurrence, a read-only text
 * viewer and the list of cancelled settlements. The page and the dialog share one
 * OcorrenciasTitulo and the editor's title dataset. Adding or deleting first stores pending title
 * changes where its conditions ask for it, then lets the dialog act on the occurrence, and finally
 * rereads the title and returns it to Edit. Inside the dialog, the type code decides how the
 * complement can be typed, and the typed text is copied to the row by hand.
 */
#include "titles/PaginaOcorrencias.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialogs/C_PesquisaGlobal.h"
#include "forms/SaidaControle.h"
#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "shared/RotinasBanco.h"
#include "titles/GradeTitulo.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/DataControls.h"
#include "widgets/DatasetFieldBinding.h"

namespace korva::payables {

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::db::Value;
using namespace korva::frame;
using namespace korva::widgets;

// ---- dialog ----

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(OcorrenciasTitulo& ocorrencias, Dataset& titulo,
                                                                       QWidget* parent)
    : TF_DetailGrid2(parent), ocorrencias_(ocorrencias), titulo_(titulo) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Ocorrencia"));
    setWindowTitle(QStringLiteral("Detalhes Ocorrências"));
    resize(560, 360);
    Dataset& q = ocorrencias_.Q_HistoricoOcorrencia;
    MainTable = &q;
    auto* area = areaCliente();
    auto* form = new QFormLayout(area);
    // Names a control and binds it to a field of the occurrence row. Being generic, it returns the
    // control's own type, so the result can be assigned to a DBEdit or a DBMemo pointer without a
    // cast.
    auto liga = [&](auto* w, const char* nome, const char* campo) {
        w->setObjectName(QString::fromLatin1(nome));
        w->setBinding(new DatasetFieldBinding(q, QString::fromLatin1(campo), w));
        return w;
    };
    dbData = liga(new DBEdit(area), "dbData", "DATA");
    form->addRow(QStringLiteral("Data"), dbData);
    auto* linha = new QHBoxLayout;
    dbOcorrencia = liga(new DBEdit(area), "dbOcorrencia", "ID_OCORRENCIA_PAGAR");
    b_ocorrencia = new QToolButton(area);
    b_ocorrencia->setObjectName(QStringLiteral("b_ocorrencia"));
    b_ocorrencia->setText(QStringLiteral("..."));
    dbDescricao = liga(new DBEdit(area), "dbDescricao", "DESCRICAO_OCORRENCIA");
    // The description follows from the type code in dbOcorrenciaExit, so the user can neither type
    // in it nor tab to it.
    dbDescricao->setReadOnly(true);
    dbDescricao->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(dbOcorrencia);
    linha->addWidget(b_ocorrencia);
    linha->addWidget(dbDescricao, 1);
    form->addRow(QStringLiteral("Ocorrência"), linha);
    // A plain edit without a binding, because its text may contain mask characters that must not
    // reach the row. edtComplementoChange does the copying.
    edtComplemento = new QLineEdit(area);
    edtComplemento->setObjectName(QStringLiteral("edtComplemento"));
    edtComplemento->setMaxLength(100);
    form->addRow(QStringLiteral("Complemento"), edtComplemento);
    dbObservacao = liga(new DBMemo(area), "dbObservacao", "OBSERVACAO");
    form->addRow(QStringLiteral("Observação"), dbObservacao);

    connect(b_ocorrencia, &QToolButton::clicked, this, Protegido([this] { b_ocorrenciaClick(); }));
    connect(edtComplemento, &QLineEdit::textChanged, this, Protegido([this] { edtComplementoChange(); }));
    DefineOnExit(dbOcorrencia, [this] { dbOcorrenciaExit(); });
    // Lets the occurrence object send the cursor back to the type field without knowing the
    // dialog. The callback captures this dialog, so it must not be called once the dialog is gone.
    ocorrencias_.FocaTipo = [this] {
        if (dbOcorrencia->isEnabled() && dbOcorrencia->isVisible()) dbOcorrencia->setFocus();
    };
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow() {
    // Set before the base FormShow runs, so the base class can already find it there.
    FirstTabField = dbData;
    TF_DetailGrid2::FormShow();
    dbData->setEnabled(false);
    // Clearing the edit emits textChanged, which would write null over the COMPLEMENTO of the row
    // being shown. The flag holds edtComplementoChange back meanwhile. The mask goes first, so no
    // separators remain in the cleared text.
    preenchendo_ = true;
    edtComplemento->setInputMask({});
    edtComplemento->clear();
    preenchendo_ = false;
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::Novo() {
    if (dbOcorrencia->isEnabled() && dbOcorrencia->isVisible()) dbOcorrencia->setFocus();
    TF_DetailGrid2::Novo();
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick() {
    // Without the shared search window the button does nothing.
    if (!F_PesquisaGlobal) return;
    auto& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL().clear();
    q.SQL().add("SELECT descricao \"Descrição\", id_ocorrencia_pagar \"Código\" FROM korva_fin.ocorrencia_pagar");
    q.SQL().add(" WHERE descricao like :wordsearch ");
    // Only types the user is permitted to use are offered. A code typed by hand does not come from
    // this list, which is why dbOcorrenciaExit checks permission again.
    q.SQL().add("   AND korva_fin.pkg_ocorrencia_pagar.permissao_usuario(id_ocorrencia_pagar) = 1 ");
    // The second selected column, the code, is the result wanted; the description only helps the
    // user to choose.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const Value v = F_PesquisaGlobal->Open();
    if (v.isNull()) return;
    Dataset& o = ocorrencias_.Q_HistoricoOcorrencia;
    // A row in Browse must enter Edit before a field is set; a row being inserted stays in Insert.
    if (o.State() == DatasetState::Browse) o.Edit();
    o.FieldByName("ID_OCORRENCIA_PAGAR").SetValue(v);
    // Setting the field from code does not leave the edit, so the exit handling is run directly to
    // fill in the description and the complement.
    dbOcorrenciaExit();
}

// Reads the type behind the code and shapes the complement from it: mask, starting text, enabled
// state and colour. It works only while the row is being inserted or edited, so leaving the field
// while browsing changes nothing.
void TF_Titulo_Pagar_Detalhe_Ocorrencia::dbOcorrenciaExit() {
    Dataset& o = ocorrencias_.Q_HistoricoOcorrencia;
    if (o.State() != DatasetState::Insert && o.State() != DatasetState::Edit) return;
    const TipoOcorrencia tipo = LeTipoOcorrencia(o.FieldByName("ID_OCORRENCIA_PAGAR").Value());
    if (tipo.existe) {
        // The old type's mask is dropped before anything else, so it cannot shape the text of the
        // new type.
        edtComplemento->setInputMask({});
        if (!tipo.permitido) RecusaTipoNaoPermitido(tipo.descricao, [this] { dbOcorrencia->setFocus(); });
        if (tipo.temComplemento) {
            edtComplemento->setEnabled(true);
            defineCorFundo(edtComplemento, corBranca());
        }
        // The title's two numbers are passed in because the configuration may return a starting
        // text for the complement.
        const auto c =
            ConfiguraComplemento(tipo.tipoComplemento, tipo.campoModificacao, tipo.temComplemento,
                                 QString::fromStdString(titulo_.FieldByName("NUMERO_TITULO").AsString()),
                                 QString::fromStdString(titulo_.FieldByName("NUMERO_TITULO_BANCO").AsString()));
        // The mask's own text is never stored: the field gets the digits.
        edtComplemento->setInputMask(c.mascara.isEmpty() ? QString() : QStringLiteral("99/99/9999;_"));
        // Comes after the mask, so the starting text is laid out by the new mask. Without a value
        // the current text is left to the mask.
        if (c.valor) edtComplemento->setText(*c.valor);
        edtComplemento->setEnabled(c.habilitado);
        if (!c.habilitado) defineCorFundo(edtComplemento, c.corMenu ? corMenu() : palette().color(QPalette::Button));
        // Called directly because textChanged is not emitted when the text stays the same, and
        // COMPLEMENTO must match the edit even then.
        edtComplementoChange();
    }
    // An unknown code empties the description, so the row does not keep the text of an earlier
    // type.
    o.FieldByName("DESCRICAO_OCORRENCIA").SetValue(tipo.existe ? Value(tipo.descricao.toStdString()) : Value());
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::edtComplementoChange() {
    if (preenchendo_) return;
    Dataset& o = ocorrencias_.Q_HistoricoOcorrencia;
    if (o.State() != DatasetState::Insert && o.State() != DatasetState::Edit) return;
    QString t = edtComplemento->text();
    // With a mask, 12/34/5678 is stored as 12345678, and an untouched mask shrinks to empty text
    // and is stored as null. Without a mask, slashes and underscores belong to the text and are
    // kept.
    if (!edtComplemento->inputMask().isEmpty()) t.remove('/').remove('_');
    o.FieldByName("COMPLEMENTO").SetValue(t.isEmpty() ? Value() : Value(t.toStdString()));
}

TF_Titulo_Pagar_Ocorrencia::TF_Titulo_Pagar_Ocorrencia(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Ocorrencia"));
    setWindowTitle(QStringLiteral("Observação"));
    auto* l = new QVBoxLayout(this);
    mObservacao = new QPlainTextEdit(this);
    mObservacao->setObjectName(QStringLiteral("mObservacao"));
    mObservacao->setReadOnly(true);
    mObservacao->clear();
    l->addWidget(mObservacao);
    resize(480, 260);
}

// ---- page ----

void PaginaOcorrencias::Monta(TF_Titulo_Pagar_Detalhe& editor, TabSheet* pagina) {
    editor_ = &editor;
    // Created before the dialog, which takes it by reference.
    Ocorrencias = std::make_unique<OcorrenciasTitulo>(editor.Titulo());
    Dialogo = std::make_unique<TF_Titulo_Pagar_Detalhe_Ocorrencia>(*Ocorrencias, editor.Titulo());
    auto* l = new QVBoxLayout(pagina);
    auto* barra = new QHBoxLayout;
    auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QToolButton(pagina);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        barra->addWidget(b);
        return b;
    };
    auto* add = botao("b_add_ocorrencia", "Adiciona");
    auto* del = botao("b_del_ocorrencia", "Exclui");
    // Insert adds an occurrence and Ctrl+Delete removes the current one.
    add->setShortcut(Qt::Key_Insert);
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    barra->addStretch(1);
    l->addLayout(barra);
    auto* grade = CriaGrade(pagina, QStringLiteral("DBGrid4"), Ocorrencias->Q_HistoricoOcorrencia,
                            {{"ID_HISTORICO_OCORRENCIA", "Id"},
                             {"DATA", "Data"},
                             {"USUARIO", "Usuário"},
                             {"ID_OCORRENCIA_PAGAR", "Ocorrência"},
                             {"DESCRICAO_OCORRENCIA", "Descrição"},
                             {"COMPLEMENTO", "Complemento"},
                             {"OBSERVACAO_MOSTRAR", "Observação"}});
    l->addWidget(grade, 1);
    QObject::connect(add, &QToolButton::clicked, pagina, Protegido([this] { b_add_ocorrenciaClick(); }));
    QObject::connect(del, &QToolButton::clicked, pagina, Protegido([this] { b_del_ocorrenciaClick(); }));
    // The model's column number is turned into the position on screen, so the handler sees the
    // order the user sees, even after columns have been moved.
    QObject::connect(grade, &QAbstractItemView::clicked, pagina, Protegido([this, grade](const QModelIndex& i) {
                         DBGrid4CellClick(grade->horizontalHeader()->visualIndex(i.column()));
                     }));
}

void PaginaOcorrencias::AoMostrar(TF_Titulo_Pagar_Detalhe&) { Ocorrencias->Abre(); }

void PaginaOcorrencias::b_add_ocorrenciaClick() {
    Dataset& t = editor_->Titulo();
    const bool aberto = t.FieldByName("DATA_BAIXA").IsNull();
    // A new title is always stored first. An existing one is stored only if it is in Edit and has
    // no DATA_BAIXA; otherwise the dialog opens without storing it.
    if ((aberto && t.State() == DatasetState::Edit) || t.State() == DatasetState::Insert) {
        editor_->Grava();
        t.Edit();
    }
    Dialogo->NovoRegistro(Ocorrencias->Q_HistoricoOcorrencia);
    // Rereads the title after the dialog, returns it to Edit so that typing can continue, and then
    // reloads the list to show the stored occurrences.
    editor_->RecarregaTitulo();
    t.Edit();
    Ocorrencias->Abre();
}

void PaginaOcorrencias::b_del_ocorrenciaClick() {
    Dataset& o = Ocorrencias->Q_HistoricoOcorrencia;
    if (!o.Active() || o.IsEmpty()) return;
    // Checked before the title is stored, so a refusal by exception leaves the pending title
    // changes as they were. The second check, below, runs only after the storing.
    Ocorrencias->VerificaPermissaoExclusao();
    Dataset& t = editor_->Titulo();
    // Here a title in Insert is not stored, unlike when adding.
    if (t.FieldByName("DATA_BAIXA").IsNull() && t.State() == DatasetState::Edit) {
        editor_->Grava();
        t.Edit();
    }
    Ocorrencias->VerificaOcorrenciaLogistica();
    Dialogo->ExcluiRegistro(o);
    editor_->RecarregaTitulo();
    t.Edit();
}

void PaginaOcorrencias::DBGrid4CellClick(int coluna) {
    if (coluna != 4) return;
    Dataset& o = Ocorrencias->Q_HistoricoOcorrencia;
    // A click can arrive while the list is closed or has no row, and then there is no text to
    // read.
    if (!o.Active() || o.IsEmpty()) return;
    const QString texto = QString::fromStdString(o.FieldByName("OBSERVACAO_MOSTRAR").AsString());
    if (texto.isEmpty()) return;
    TF_Titulo_Pagar_Ocorrencia viewer;
    viewer.mObservacao->setPlainText(texto);
    viewer.exec();
    if (o.State() == DatasetState::Browse) o.Edit();
}

void PaginaCancelamentoBaixa::Monta(TF_Titulo_Pagar_Detalhe&, TabSheet* pagina) {
    // The dataset is prepared before the grid is built on it; the query itself opens only when the
    // page is shown.
    ConfiguraHistoricoCancelamento(Q_HistoricoCancelamento);
    auto* l = new QVBoxLayout(pagina);
    l->addWidget(
        CriaGrade(pagina, QStringLiteral("DBGrid7"), Q_HistoricoCancelamento,
                  {{"Cancelamento", "Cancelamento"}, {"Usuário", "Usuário"}, {"Baixa", "Baixa"}, {"Valor", "Valor"}}));
}

void PaginaCancelamentoBaixa::AoMostrar(TF_Titulo_Pagar_Detalhe& editor) {
    // Closed before the parameter changes and then opened again, so each showing runs the query
    // for the title now in the editor.
    Q_HistoricoCancelamento.Close();
    Q_HistoricoCancelamento.ParamByName("sequencial_titulo_pagar")
        .SetValue(editor.Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_HistoricoCancelamento.Open();
}

}  // namespace korva::payables
