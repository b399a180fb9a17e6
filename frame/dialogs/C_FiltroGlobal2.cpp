/*
 * Lets the user filter a query by rows of criteria and rewrites that query's SQL from them. The
 * rows live in Q_Criterio; a fixed set of panels shows a window of them starting at topo_, edits
 * in a panel go straight back to the row, and a dataset listener redraws the panels after changes.
 * Filtro ties one run together: it loads the field names, shows the dialog, and after OK hands
 * over to AplicaCriterios. There SecaoWhere turns the rows into text, QryTeste tries the
 * statement, and the caller's query is changed only if that opened.
 */
#include "dialogs/C_FiltroGlobal2.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::frame {

using korva::db::Dataset;

namespace {

const QString ErroCriterio = QStringLiteral("Erro no Critério de Seleção!");

// Returns a copy, so AplicaCriterios can cut and extend the lines while the query itself stays as
// it was until the test has passed.
QStringList linhasDe(const Dataset& q) {
    QStringList l;
    for (const std::string& s : q.SQL()) l << QString::fromStdString(s);
    return l;
}

void defineLinhas(Dataset& q, const QStringList& linhas) {
    q.SQL().clear();
    for (const QString& s : linhas) q.SQL().add(s.toStdString());
}

// Values by position, as the dialog keeps them.
void defineParametros(Dataset& q, const std::vector<ParametroFiltro>& p) {
    // Stops at the shorter of the two lists: with three parameters and two kept values, parameters
    // 0 and 1 are set and parameter 2 is left alone.
    for (int i = 0; i < q.ParamCount() && i < static_cast<int>(p.size()); ++i)
        q.Params(i).SetValue(p[static_cast<std::size_t>(i)].valor);
}

// Trimmed because the criteria columns are declared with rpad and may carry blanks, while the
// callers compare the text with plain words such as "E" or "ENTRE".
QString texto(const Dataset& q, const char* campo) { return q.FieldByName(campo).Value().toQString().trimmed(); }

QToolButton* botao(QWidget* pai, const char* nome, const QString& titulo) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(titulo);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

// The lengths given to rpad set the room for each column: 2 holds "OU", 15 holds the longest
// operator, "MAIOR IGUAL" with 11 characters, and 40 matches the length limit of the value edits.
// The condition 1 = 0 makes the query open with its columns and no rows.
void PreparaCriterios(Dataset& q) {
    q.SetDatabaseName("Data_base");
    q.SQL().clear();
    for (const char* l :
         {"select  rpad(' ',2) conector, ", "        rpad(' ',30) campo,", "        rpad(' ',15) operador,",
          "        rpad(' ',40) valor1,", "        rpad(' ',40) valor2", "from dual", "where 1 = 0"})
        q.SQL().add(l);
    q.SetCachedUpdates(true);
    q.UpdateObject().ModifySQL().setText("/* inserido para permitir alterar */");
    q.UpdateObject().InsertSQL().setText("/* inserido para permitir inserir */");
    q.UpdateObject().DeleteSQL().setText("/* inserido para permitir excluir */");
}

// These words are stored in the rows and compared literally in SecaoWhere, mostraLinhas and
// DBComboBox2Change. An operator added here without a branch in SecaoWhere is refused there with
// the criterion error.
QStringList OperadoresFiltro() {
    return {"CONTENDO", "DENTRO", "DIFERENTE",   "ENTRE", "FINALIZADO",  "IGUAL",
            "INICIADO", "MAIOR",  "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"};
}

// The order of construction matters: the panels and the scroll bar must exist before the listener
// is added and Q_Criterio is opened, since either may lead to mostraLinhas, which uses them all.
TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : QDialog(parent) {
    setObjectName("F_FiltroGlobal2");
    setWindowTitle(QStringLiteral("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    Q_Criterio = new Dataset(this);
    Q_Criterio->setObjectName("Q_Criterio");
    PreparaCriterios(*Q_Criterio);
    Q_Criterio->AfterInsert = [this](Dataset&) { Q_CriterioAfterInsert(); };
    QryTeste = new Dataset(this);
    QryTeste->setObjectName("QryTeste");
    QryTeste->SetDatabaseName("Data_Base");

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QFrame(this);
    barra->setObjectName("ToolBar1");
    barra->setStyleSheet("background: white;");
    auto* lb = new QHBoxLayout(barra);
    B_OK = botao(barra, "B_OK", QStringLiteral("&OK"));
    B_Cancela = botao(barra, "B_Cancela", QStringLiteral("&Cancela"));
    lb->addWidget(B_OK);
    lb->addWidget(B_Cancela);
    lb->addStretch();
    raiz->addWidget(barra);
    connect(B_OK, &QToolButton::clicked, this, Protegido([this] { B_OK1Click(); }));
    connect(B_Cancela, &QToolButton::clicked, this, Protegido([this] { B_Cancela1Click(); }));

    auto* cabecalho = new QFrame(this);
    cabecalho->setObjectName("Panel1");
    auto* lc = new QGridLayout(cabecalho);
    lc->addWidget(new QLabel(QStringLiteral("Critério de Seleção"), cabecalho), 0, 0, 1, 4);
    // Column titles over the panels' controls (connector, field, operator, values).
    lc->setColumnMinimumWidth(0, 56);
    lc->setColumnMinimumWidth(1, 186);
    lc->setColumnMinimumWidth(2, 116);
    lc->setColumnStretch(3, 1);
    lc->addWidget(new QLabel(QStringLiteral("Campo"), cabecalho), 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Operador"), cabecalho), 1, 2);
    lc->addWidget(new QLabel(QStringLiteral("Valor"), cabecalho), 1, 3);
    DBNavigator1 = new QFrame(cabecalho);
    DBNavigator1->setObjectName("DBNavigator1");
    auto* ln = new QHBoxLayout(DBNavigator1);
    ln->setContentsMargins(0, 0, 0, 0);
    B_Insere = botao(DBNavigator1, "B_Insere", QStringLiteral("+"));
    B_Insere->setToolTip(QStringLiteral("Inserir"));
    B_Apaga = botao(DBNavigator1, "B_Apaga", QStringLiteral("-"));
    B_Apaga->setToolTip(QStringLiteral("Excluir"));
    ln->addWidget(B_Insere);
    ln->addWidget(B_Apaga);
    lc->addWidget(DBNavigator1, 0, 4, 2, 1);
    raiz->addWidget(cabecalho);
    // The navigator appends, so the rows keep the order in which they were typed.
    connect(B_Insere, &QToolButton::clicked, this, Protegido([this] {
                Q_Criterio->Append();
                Q_Criterio->Post();
                // With 9 rows and 8 panels the highest scroll position is 1, so the last panel
                // shows the row just added. While the rows still fit, the maximum is 0 and nothing
                // scrolls.
                BarraRolagem->setValue(BarraRolagem->maximum());
                // Called as well as the scroll handler because Qt emits valueChanged only when the
                // value really changes, which it does not while the rows fit.
                mostraLinhas();
            }));
    // Deleting asks for no confirmation.
    connect(B_Apaga, &QToolButton::clicked, this, Protegido([this] {
                if (!Q_Criterio->IsEmpty()) Q_Criterio->Delete();
            }));

    auto* corpo = new QHBoxLayout;
    DBCtrlGrid1 = new QFrame(this);
    DBCtrlGrid1->setObjectName("DBCtrlGrid1");
    DBCtrlGrid1->setFrameShape(QFrame::StyledPanel);
    auto* lg = new QVBoxLayout(DBCtrlGrid1);
    lg->setSpacing(0);
    lg->setContentsMargins(0, 0, 0, 0);
    // Created in index order, because criaPainel appends to Paineis and the handlers later find
    // their panel there by this same index.
    for (int i = 0; i < LinhasVisiveis; ++i) criaPainel(i);
    BarraRolagem = new QScrollBar(Qt::Vertical, this);
    BarraRolagem->setObjectName("BarraRolagem");
    // Also runs from inside mostraLinhas when setRange has to move the value. The nested call to
    // mostraLinhas then returns at once through mostrando_.
    connect(BarraRolagem, &QScrollBar::valueChanged, this, Protegido([this](int v) {
                topo_ = v;
                mostraLinhas();
            }));
    corpo->addWidget(DBCtrlGrid1, 1);
    corpo->addWidget(BarraRolagem);
    raiz->addLayout(corpo);

    // Only finished changes are shown (an "about to" event comes before the rows agree).
    ouvinte_ = Q_Criterio->addListener([this](const korva::db::DataEvent& e) {
        using K = korva::db::DataEvent::Kind;
        if (e.kind != K::AboutToReset && e.kind != K::AboutToInsertRow && e.kind != K::AboutToRemoveRow) mostraLinhas();
    });
    Q_Criterio->Open();
    mostraLinhas();
}

// Q_Criterio is a child object, destroyed by the QObject base after the dialog's own members are
// gone. The listener captures this, so it must be removed while Paineis and the other members
// still exist.
TF_FiltroGlobal2::~TF_FiltroGlobal2() { Q_Criterio->removeListener(ouvinte_); }

// Builds panel i and connects its controls. The handlers capture the index and look the panel up
// in Paineis when they run, because p is a local that is copied into the vector only at the end.
void TF_FiltroGlobal2::criaPainel(int i) {
    Painel p;
    p.painel = new QFrame(DBCtrlGrid1);
    p.painel->setObjectName(QStringLiteral("Painel%1").arg(i));
    p.painel->setFrameShape(QFrame::Box);
    auto* l = new QHBoxLayout(p.painel);
    l->setContentsMargins(2, 1, 2, 1);
    auto combo = [&](const char* nome, const QStringList& itens, int largura) {
        auto* c = new QComboBox(p.painel);
        c->setObjectName(nome);
        c->addItems(itens);
        c->setMinimumWidth(largura);
        l->addWidget(c);
        return c;
    };
    auto edit = [&](const char* nome) {
        auto* e = new QLineEdit(p.painel);
        e->setObjectName(nome);
        // Same size as the VALOR1 and VALOR2 columns made by PreparaCriterios.
        e->setMaxLength(40);
        l->addWidget(e);
        return e;
    };
    p.DBComboBox3 = combo("DBComboBox3", {"E", "OU"}, 50);
    // Left empty here; Filtro fills it with the fields of the query being filtered.
    p.DBComboBox1 = combo("DBComboBox1", {}, 180);
    p.DBComboBox2 = combo("DBComboBox2", OperadoresFiltro(), 110);
    p.DBEdit1 = edit("DBEdit1");
    p.DBEdit2 = edit("DBEdit2");
    DBCtrlGrid1->layout()->addWidget(p.painel);

    // The handlers use activated for combos and textEdited for edits, which Qt emits for the
    // user's actions but not for setCurrentIndex or setText. With the general change signals,
    // mostraLinhas would write back to the rows whatever it displays.
    connect(p.DBComboBox3, &QComboBox::activated, this, Protegido([this, i] {
                escreve(i, "CONECTOR", Paineis[static_cast<std::size_t>(i)].DBComboBox3->currentText());
            }));
    connect(p.DBComboBox1, &QComboBox::activated, this, Protegido([this, i] {
                escreve(i, "CAMPO", Paineis[static_cast<std::size_t>(i)].DBComboBox1->currentText());
            }));
    connect(p.DBComboBox2, &QComboBox::activated, this, Protegido([this, i] {
                escreve(i, "OPERADOR", Paineis[static_cast<std::size_t>(i)].DBComboBox2->currentText());
                // Must follow escreve, which has made this panel's row the current one and stored
                // the new operator; DBComboBox2Change reads both from the dataset.
                DBComboBox2Change(i);
            }));
    connect(p.DBEdit1, &QLineEdit::textEdited, this,
            Protegido([this, i](const QString& t) { escreve(i, "VALOR1", t); }));
    connect(p.DBEdit2, &QLineEdit::textEdited, this,
            Protegido([this, i](const QString& t) { escreve(i, "VALOR2", t); }));
    for (QWidget* w :
         {static_cast<QWidget*>(p.DBComboBox3), static_cast<QWidget*>(p.DBComboBox1),
          static_cast<QWidget*>(p.DBComboBox2), static_cast<QWidget*>(p.DBEdit1), static_cast<QWidget*>(p.DBEdit2)}) {
        // The index travels with the widget as a property, so one event filter serves the controls
        // of all panels.
        w->setProperty("painel", i);
        w->installEventFilter(this);
    }
    Paineis.push_back(p);
}

// Gives a zero-based row: with topo_ at 3, panel 2 stands for row 5. The result can lie past the
// last row, so callers compare it with the row count before using it.
int TF_FiltroGlobal2::linhaDoPainel(int p) const { return topo_ + p; }

// Makes the row of a control current as soon as it gets the focus or a mouse press. The event is
// then passed on, so the control still reacts to it as usual.
bool TF_FiltroGlobal2::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonPress) {
        const QVariant p = o->property("painel");
        if (p.isValid()) Protege([&] { vaiParaPainel(p.toInt()); });
    }
    return QDialog::eventFilter(o, e);
}

void TF_FiltroGlobal2::vaiParaPainel(int p) {
    const int linha = linhaDoPainel(p);
    // currentRow counts from 0 and SetRecNo from 1, hence the + 1: row 5 is record 6. A panel
    // without a row is ignored.
    if (linha < Q_Criterio->rowCount() && Q_Criterio->currentRow() != linha) Q_Criterio->SetRecNo(linha + 1);
}

// Stores one column of the row shown in panel p and posts at once, so no edit is left pending
// between two keystrokes or when the user moves to another row. Does nothing for a panel that has
// no row.
void TF_FiltroGlobal2::escreve(int p, const char* campo, const QString& valor) {
    const int linha = linhaDoPainel(p);
    if (linha >= Q_Criterio->rowCount()) return;
    if (Q_Criterio->currentRow() != linha) Q_Criterio->SetRecNo(linha + 1);
    Q_Criterio->Edit();
    Q_Criterio->FieldByName(campo).SetValue(valor.toStdString());
    Q_Criterio->Post();
}

void TF_FiltroGlobal2::mostraLinhas() {
    // mostrando_ stops the function from entering itself, since setRange below can fire the scroll
    // handler, which calls it again. An inactive dataset has no columns to look up yet.
    if (mostrando_ || !Q_Criterio->Active()) return;
    mostrando_ = true;
    const int n = Q_Criterio->rowCount();
    // The range is the number of rows that do not fit: 11 rows give 0 to 3, 5 rows give 0 to 0.
    BarraRolagem->setRange(0, std::max(0, n - LinhasVisiveis));
    // Read back after setRange, which may have lowered it. With 10 rows scrolled to 2, deleting
    // one makes the maximum 1, and topo_ has to follow or the panels would show the wrong rows.
    topo_ = BarraRolagem->value();
    auto defineCombo = [](QComboBox* c, const QString& t) {
        const int i = c->findText(t);
        if (i >= 0)
            c->setCurrentIndex(i);
        else
            c->setCurrentIndex(-1);
    };
    auto defineEdit = [](QLineEdit* e, const QString& t) {
        // setText moves the cursor to the end, so an edit that already shows the right text is
        // left untouched.
        if (e->text() != t) e->setText(t);
    };
    // The column positions are looked up once per redraw. Cells are then read with valueAt by row
    // and column, so drawing does not move the current row that the user is working on.
    const int cCon = Q_Criterio->FieldByName("CONECTOR").Index();
    const int cCam = Q_Criterio->FieldByName("CAMPO").Index();
    const int cOpe = Q_Criterio->FieldByName("OPERADOR").Index();
    const int cV1 = Q_Criterio->FieldByName("VALOR1").Index();
    const int cV2 = Q_Criterio->FieldByName("VALOR2").Index();
    for (int p = 0; p < LinhasVisiveis; ++p) {
        Painel& pn = Paineis[static_cast<std::size_t>(p)];
        const int linha = linhaDoPainel(p);
        const bool existe = linha < n;
        // Panels past the last row are disabled, so nothing can be entered where there is no row
        // to hold it.
        for (QWidget* w : pn.painel->findChildren<QWidget*>()) w->setEnabled(existe);
        auto val = [&](int c) { return existe ? Q_Criterio->valueAt(linha, c).toQString().trimmed() : QString(); };
        defineCombo(pn.DBComboBox3, val(cCon));
        defineCombo(pn.DBComboBox1, val(cCam));
        const QString op = val(cOpe);
        defineCombo(pn.DBComboBox2, op);
        defineEdit(pn.DBEdit1, val(cV1));
        defineEdit(pn.DBEdit2, val(cV2));
        // A value the operator does not take cannot be typed.
        pn.DBEdit1->setReadOnly(op == "NULO");
        pn.DBEdit1->setCursor(op == "NULO" ? Qt::ForbiddenCursor : Qt::IBeamCursor);
        // ENTRE is the one operator with a second value. A panel without a row has an empty
        // operator, so its second edit is read-only too.
        pn.DBEdit2->setReadOnly(op != "ENTRE");
        pn.DBEdit2->setCursor(op != "ENTRE" ? Qt::ForbiddenCursor : Qt::IBeamCursor);
        // The selector names this one frame, so the highlight of the current row is not inherited
        // by the labels and frames inside it.
        pn.painel->setStyleSheet(existe && linha == Q_Criterio->currentRow()
                                     ? "QFrame#" + pn.painel->objectName() + " { background: #FFFFE1; }"
                                     : QString());
    }
    mostrando_ = false;
}

// Runs for each row inserted, giving it a usable start: connector E, operator IGUAL, and the
// query's first field unless CAMPO already has a value.
void TF_FiltroGlobal2::Q_CriterioAfterInsert() {
    Q_Criterio->FieldByName("CONECTOR").SetValue("E");
    Q_Criterio->FieldByName("OPERADOR").SetValue("IGUAL");
    if (Q_Criterio->FieldByName("CAMPO").Value().toQString().trimmed().isEmpty())
        Q_Criterio->FieldByName("CAMPO").SetValue(CampoDefault.toStdString());
}

// Drops values that the new operator does not use and that could no longer be edited. Going from
// ENTRE with 1 and 10 to MAIOR keeps 1 and clears 10; NULO clears both; ENTRE clears nothing.
// Works on the current row, so escreve must have run first.
void TF_FiltroGlobal2::DBComboBox2Change(int p) {
    const int linha = linhaDoPainel(p);
    if (linha >= Q_Criterio->rowCount()) return;
    const QString op = texto(*Q_Criterio, "OPERADOR");
    if (op == "ENTRE") return;
    Q_Criterio->Edit();
    if (op == "NULO") Q_Criterio->FieldByName("VALOR1").Clear();
    Q_Criterio->FieldByName("VALOR2").Clear();
    Q_Criterio->Post();
}

void TF_FiltroGlobal2::B_OK1Click() {
    Q_Criterio->CheckBrowseMode();
    // A refused value keeps the dialog open with every criterion typed
    // (SecaoWhere shows its message and aborts before the dialog closes).
    if (tabela_) SecaoWhere(*tabela_);
    accept();
}

void TF_FiltroGlobal2::B_Cancela1Click() { reject(); }

// Cancelling returns with OK false and MTable unchanged. The rows in Q_Criterio are not cleared,
// so they are there again at the next call.
void TF_FiltroGlobal2::Filtro(Dataset& MTable) {
    QStringList campos;
    for (int i = 0; i < MTable.FieldCount(); ++i) campos << QString::fromStdString(MTable.Fields(i).FieldName());
    for (Painel& p : Paineis) {
        p.DBComboBox1->clear();
        p.DBComboBox1->addItems(campos);
    }
    // Gives an empty name when the query has no fields, as value() does for a missing index.
    CampoDefault = campos.value(0);
    ParametersValues = ParametrosDe(MTable);
    if (Q_Criterio->Active() && !Q_Criterio->IsEmpty()) Q_Criterio->First();
    OK = false;
    // Needed after the combos were refilled: adding items to an empty combo selects the first one,
    // and this puts back the field each row really holds.
    mostraLinhas();
    // Undoes the per-run state on every way out, including cancel and an exception, so neither the
    // old parameter values nor a pointer to the caller's query outlives the call.
    struct Limpa {
        std::vector<ParametroFiltro>& p;
        korva::db::Dataset*& t;
        ~Limpa() {
            p.clear();
            t = nullptr;
        }
    } limpa{ParametersValues, tabela_};
    tabela_ = &MTable;
    if (exec() != QDialog::Accepted) return;
    AplicaCriterios(MTable);
}

// Writes one line per row. Apart from how the helpers write names and values, the rows E NOME
// INICIADO ANA and OU CODIGO ENTRE 1 10 give NOME LIKE ANA% and then OR CODIGO BETWEEN 1 AND 10.
// No parentheses are added, so SQL binds AND before OR. It moves the current row, and a refusal
// leaves it on the refused row.
QStringList TF_FiltroGlobal2::SecaoWhere(Dataset& MTable) {
    QStringList secao;
    Q_Criterio->CheckBrowseMode();
    bool primeira = true;
    for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next()) {
        const QString con = texto(*Q_Criterio, "CONECTOR");
        const QString campo = texto(*Q_Criterio, "CAMPO");
        const QString op = texto(*Q_Criterio, "OPERADOR");
        const QString v1 = texto(*Q_Criterio, "VALOR1");
        const QString v2 = texto(*Q_Criterio, "VALOR2");
        // Only the query's own fields reach the statement.
        korva::db::Field* f = nullptr;
        // The name must match exactly, including case, so a blank field or one kept from another
        // query finds nothing and is refused.
        for (int i = 0; i < MTable.FieldCount() && !f; ++i)
            if (QString::fromStdString(MTable.Fields(i).FieldName()) == campo) f = &MTable.Fields(i);
        if (!f) {
            korva::ui::error(ErroCriterio);
            throw korva::Abort();
        }
        const ClasseCampo classe = ClasseDoCampo(f->DataType());
        auto valor = [&](const QString& t) { return FormataValorFiltro(classe, t, campo, DataInvalidaFormato); };
        // A pattern is text whatever the field (a number is compared by its text);
        // on a date field it must still read as a date.
        auto padrao = [&](const QString& t) { return classe == ClasseCampo::Data ? valor(t) : LiteralTexto(t); };
        QString sqlOp, parte;
        if (op == "IGUAL")
            sqlOp = "=", parte = valor(v1);
        else if (op == "DIFERENTE")
            sqlOp = "<>", parte = valor(v1);
        else if (op == "MAIOR")
            sqlOp = ">", parte = valor(v1);
        else if (op == "MAIOR IGUAL")
            sqlOp = ">=", parte = valor(v1);
        else if (op == "MENOR")
            sqlOp = "<", parte = valor(v1);
        else if (op == "MENOR IGUAL")
            sqlOp = "<=", parte = valor(v1);
        else if (op == "INICIADO")
            sqlOp = "LIKE", parte = padrao(v1 + "%");
        else if (op == "FINALIZADO")
            sqlOp = "LIKE", parte = padrao("%" + v1);
        else if (op == "CONTENDO")
            sqlOp = "LIKE", parte = padrao("%" + v1 + "%");
        else if (op == "ENTRE")
            sqlOp = "BETWEEN", parte = valor(v1) + " AND " + valor(v2);
        else if (op == "DENTRO")
            sqlOp = "IN", parte = FormataListaFiltro(classe, v1, campo, DataInvalidaFormato);
        else if (op == "NULO")
            sqlOp = "IS NULL";
        else {
            korva::ui::error(ErroCriterio);
            throw korva::Abort();
        }
        // The first row's connector is dropped, even when it is OU, because its condition comes
        // straight after WHERE.
        const QString conector = primeira      ? QString()
                                 : con == "E"  ? QStringLiteral("AND")
                                 : con == "OU" ? QStringLiteral("OR")
                                               : QString();
        // Written together with the first condition, so that without rows the list stays empty;
        // AplicaCriterios relies on that to tell whether a WHERE exists.
        if (primeira) secao << MarcadorWhere << QStringLiteral("WHERE ");
        secao << conector + "  " + CampoEntreAspas(campo) + " " + sqlOp + (parte.isEmpty() ? QString() : " " + parte);
        primeira = false;
    }
    return secao;
}

// Assembles the statement from the lines left in L, the new section and the lines K that were cut
// off and are put back at the end. MTable is not rewritten until the test query has opened.
void TF_FiltroGlobal2::AplicaCriterios(Dataset& MTable) {
    // Empty when called outside Filtro or when the query has no parameters. The values are read
    // before the SQL is replaced and put back by position afterwards.
    if (ParametersValues.empty()) ParametersValues = ParametrosDe(MTable);
    QStringList L = linhasDe(MTable);
    const QStringList K = CortaSecoesSQL(L);
    const QStringList secao = SecaoWhere(MTable);
    L << secao;

    // The closing condition joins an existing WHERE with AND and otherwise has to start one
    // itself. K is left out of the test.
    defineLinhas(*QryTeste,
                 L + QStringList{secao.isEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0")});
    defineParametros(*QryTeste, ParametersValues);
    try {
        QryTeste->Open();
    } catch (const std::exception&) {
        // The test only asks whether the statement opens.
    }
    // Since the exception was swallowed, the active state is what tells whether the statement
    // opened. It has to be read before Close.
    const bool passou = QryTeste->Active();
    QryTeste->Close();
    if (!passou) {
        korva::ui::error(ErroCriterio);
        return;
    }
    defineLinhas(MTable, L + K);
    defineParametros(MTable, ParametersValues);
    MTable.Open();
    // Reached only when MTable opened without an exception, so callers can take OK as proof that
    // the filter was applied.
    OK = true;
}

}  // namespace korva::frame
