/*
 * Builds modal search windows over a query and turns the typed value, operator and case mode into
 * a WHERE line. AbrePesquisa wraps the caller's SELECT, puts marker lines after it, opens it and
 * ends in Executa, which shows the window, reads one column and closes the query. Meanwhile
 * AplicaCondicao and TituloClicado each rewrite the section at their own marker and reopen. The
 * query's current row is the shared state: grid and dataset keep each other in step, and the
 * result comes from the dataset. Descendants decide what the keys do.
 */
#include "dialogs/PesquisaComum.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/IconesBarra.h"

namespace korva::frame {

namespace {

const QStringList& operadoresDeComparacao() {
    static const QStringList ops{"=", "<", "<=", ">", ">=", "<>"};
    return ops;
}

std::string utf8(const QString& s) { return s.toStdString(); }

}  // namespace

// Qt stacks override cursors, so each construction must be matched by one destruction; the
// destructor does this even when an exception leaves the scope.
Ampulheta::Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Ampulheta::~Ampulheta() { QApplication::restoreOverrideCursor(); }

QString LiteralSql(const QString& valor) {
    QString v = valor;
    v.replace('\'', QLatin1String("''"));
    return '\'' + v + '\'';
}

// The operator goes into the SQL unquoted, which is why anything outside the list is refused.
// "Iniciado" with " ab " gives LIKE 'ab%' and a closing space. A % or _ typed by the user still
// acts as a wildcard in the three LIKE forms.
QString Predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo")) return "LIKE " + LiteralSql('%' + v + '%') + ' ';
    if (operador == QLatin1String("Iniciado")) return "LIKE " + LiteralSql(v + '%') + ' ';
    if (operador == QLatin1String("Finalizado")) return "LIKE " + LiteralSql('%' + v) + ' ';
    if (!operadoresDeComparacao().contains(operador)) throw Erro("Operador de pesquisa inválido: " + operador);
    return operador + ' ' + LiteralSql(v) + ' ';
}

// Both sides must get the same case change or nothing would match: column NOME, Maiusculas,
// "Iniciado" and "ana" give WHERE Upper("NOME") LIKE 'ANA%'.
QString LinhaCondicao(const QString& coluna, ModoCaixa modo, const QString& operador, const QString& valor) {
    const QString campo = CampoEntreAspas(coluna);
    switch (modo) {
        case ModoCaixa::Maiusculas:
            return "WHERE Upper(" + campo + ") " + Predicado(operador, valor.toUpper());
        case ModoCaixa::Minusculas:
            return "WHERE Lower(" + campo + ") " + Predicado(operador, valor.toLower());
        case ModoCaixa::Identico:
            break;
    }
    return "WHERE " + campo + ' ' + Predicado(operador, valor);
}

void TrocaCondicao(db::SqlLines& sql, const QString& linha) {
    const std::string where = utf8(MarcadorWhere), order = utf8(MarcadorOrderBy);
    int w = sql.lastIndexOfContaining(where);
    const int o = sql.lastIndexOfContaining(order);
    if (w >= 0) {
        // Up to, not including, the sort marker (to the end when it is missing or above).
        const int fim = o > w ? o : sql.count();
        // Runs from the bottom up so that the indexes still to be erased stay valid.
        for (int i = fim - 1; i >= w; --i) sql.erase(i);
    } else {
        w = o >= 0 ? o : sql.count();
    }
    sql.insert(w, where);
    sql.insert(w + 1, utf8(linha));
}

void OrdenaPorCampo(db::SqlLines& sql, const QString& campo) {
    const int o = sql.lastIndexOfContaining(utf8(MarcadorOrderBy));
    if (o >= 0) sql.eraseFrom(o);
    sql.add(utf8(MarcadorOrderBy));
    sql.add(utf8("ORDER BY " + CampoEntreAspas(campo)));
}

// The offsets skip the keyword and one separator: 6 for "where", 9 for "order by". For field NOME,
// "select * from T" gains order by "NOME" ASC and its comment mark; the next click finds that text
// and turns it to DESC, and a third returns to ASC.
QString TextoOrdenadoPorTitulo(const QString& texto, const QString& campo) {
    QString s = texto;
    if (s.endsWith('\n')) s.chop(1);
    const QString minusculo = s.toLower();
    const qsizetype w = minusculo.indexOf(QLatin1String("where"));
    const qsizetype o = minusculo.indexOf(QLatin1String("order by"));
    QString base = s, condicao, ordem;
    if (w >= 0 && (o < 0 || o > w)) {
        condicao = o < 0 ? s.mid(w + 6) : s.mid(w + 6, o - (w + 6));
        base = s.left(w);
    }
    if (o >= 0 && (w < 0 || o > w)) {
        ordem = s.mid(o + 9);
        if (w < 0) base = s.left(o);
    }
    // An ORDER BY above the first WHERE (inside a sub-query) is left in the
    // base: the text is only given a sort of its own.
    QString novo = base;
    if (!condicao.trimmed().isEmpty()) novo += " where " + condicao.trimmed();
    const QString nome = CampoEntreAspas(campo);
    // Only the exact text written here counts as ascending, so a sort spelled differently, or by
    // another field, starts again with ASC.
    const QString direcao =
        s.contains(" order by " + nome + " ASC /* ORDER ASC */") ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
    if (ordem != nome) novo += " order by " + nome + direcao;
    return novo;
}

// The old text is taken before the change so the catch can put it back. An error while reopening
// with the old text is not caught here and reaches the caller.
void OrdenaGradeTitulo(db::Dataset& query, const QString& campo) {
    Ampulheta a;
    const std::string antigo = query.SQL().text();
    try {
        query.SQL().setText(utf8(TextoOrdenadoPorTitulo(QString::fromStdString(antigo), campo)));
        query.Close();
        query.Open();
    } catch (const std::exception&) {
        ui::error(QStringLiteral("Erro no filtro!"));
        query.SQL().setText(antigo);
        query.Close();
        query.Open();
    }
}

// ---------------------------------------------------------------------------

PesquisaBase::PesquisaBase(QWidget* parent, const QString& nome, int largura, int altura) : QDialog(parent) {
    // Texts and the key filter are left out here because both depend on controls that descendants
    // have yet to create: Traduz is virtual, and InstalaTeclas reaches only the children that
    // exist when it runs.
    setObjectName(nome);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(largura, altura);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setAutoFillBackground(true);
    QPalette branco = ToolBar1->palette();
    branco.setColor(QPalette::Window, Qt::white);
    ToolBar1->setPalette(branco);
    auto* barra = new QHBoxLayout(ToolBar1);
    barra->setContentsMargins(4, 2, 4, 2);
    auto botao = [&](const char* objeto) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(objeto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        barra->addWidget(b);
        return b;
    };
    B_OK = botao("B_OK");
    B_Cancela = botao("B_Cancela");
    B_Tabela = botao("B_Tabela");
    B_Tabela->setVisible(false);
    B_Tabela->setEnabled(false);
    barra->addStretch(1);
    raiz->addWidget(ToolBar1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* painel = new QVBoxLayout(Panel1);
    painel->setContentsMargins(6, 4, 6, 4);
    areaPainel = new QWidget(Panel1);
    painel->addWidget(areaPainel);
    raiz->addWidget(Panel1);

    Query = new db::Dataset(this);
    Query->setObjectName("Query");
    Query->SetDatabaseName("Data_Base");
    DataSource1 = new db::DatasetModel(Query, this);
    DataSource1->setObjectName("DataSource1");
    DataSource1->setReadOnly(true);
    DBGrid1 = new grid::Grid(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont negrito = DBGrid1->view()->horizontalHeader()->font();
    negrito.setBold(true);
    DBGrid1->view()->horizontalHeader()->setFont(negrito);
    DBGrid1->setModel(DataSource1);
    raiz->addWidget(DBGrid1, 1);

    // Both directions are needed: moves in the dataset must show in the grid, and a row picked in
    // the grid must become the dataset's current row, since Executa reads its result there.
    connect(DataSource1, &db::DatasetModel::currentRowChanged, DBGrid1, &grid::Grid::setCurrentRow);
    connect(DBGrid1, &grid::Grid::currentRowChanged, DataSource1, &db::DatasetModel::setCurrentRow);
    // Columns come first, as they may differ after a reopening; then the grid is put back on the
    // dataset's row.
    connect(DataSource1, &QAbstractItemModel::modelReset, this, [this] {
        MontaColunas();
        SincronizaGrade();
    });
    connect(DataSource1, &db::DatasetModel::failed, this, [](const QString& m) { ui::error(m); });
    connect(DBGrid1, &grid::Grid::titleClicked, this, [this](int coluna) {
        // The field name is copied before the handler runs, because reopening the query rebuilds
        // the grid's columns and a reference to the clicked one would no longer hold.
        const QString campo = DBGrid1->column(coluna).field;
        Guardado([&] { TituloClicado(campo); });
    });
    connect(DBGrid1->view(), &QAbstractItemView::doubleClicked, this, [this] { Guardado([this] { DuploClique(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Localizar1 = PopupMenu1->addAction(QString());
    Localizar1->setObjectName("Localizar1");
    Localizar1->setShortcut(Qt::Key_F3);
    OK1 = PopupMenu1->addAction(QString());
    OK1->setObjectName("OK1");
    OK1->setShortcut(Qt::Key_Return);
    Cancela1 = PopupMenu1->addAction(QString());
    Cancela1->setObjectName("Cancela1");
    Cancela1->setShortcut(Qt::Key_Escape);
    // The menu's shortcuts are shown, not registered: the key table decides.
    for (QAction* a : {Localizar1, OK1, Cancela1}) a->setShortcutContext(Qt::WidgetShortcut);
    connect(Localizar1, &QAction::triggered, this, [this] { Guardado([this] { Pesquisa(); }); });
    connect(OK1, &QAction::triggered, this, [this] { B_OKClick(); });
    connect(Cancela1, &QAction::triggered, this, [this] { B_CancelaClick(); });
    // The grid's view needs its own connection so that a right-click over the rows also opens this
    // menu.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(DBGrid1->view())}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& p) { PopupMenu1->popup(w->mapToGlobal(p)); });
    }

    connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });
}

PesquisaBase::~PesquisaBase() = default;

void PesquisaBase::Traduz() {
    setWindowTitle(tr("Pesquisa "));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Tabela->setText(tr("&Tabela"));
    Localizar1->setText(tr("&Localizar"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
}

void PesquisaBase::showEvent(QShowEvent* e) {
    korva::widgets::MostraIcones(this);
    QDialog::showEvent(e);
}

void PesquisaBase::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) Traduz();
}

void PesquisaBase::Guardado(const std::function<void()>& fn) { Protege(fn); }

void PesquisaBase::B_OKClick() { accept(); }
void PesquisaBase::B_CancelaClick() { reject(); }

// The value is read before Close, while the row is still there. A column out of range is only
// noted at first and raised after Close, so the query does not stay open: with 5 fields, 1 to 5
// are valid and 0 or 6 raise Erro. A cancelled dialog or an empty query returns Null without
// checking the column.
db::Value PesquisaBase::Executa(int coluna) {
    const int resultado = exec();
    db::Value valor;
    bool foraDaLista = false;
    if (resultado == QDialog::Accepted && Query->Active() && !Query->IsEmpty()) {
        Query->CheckBrowseMode();
        if (coluna >= 1 && coluna <= Query->FieldCount())
            valor = Query->Fields(coluna - 1).Value();
        else
            foraDaLista = true;
    }
    Query->Close();
    if (foraDaLista) throw Erro(QStringLiteral("Coluna de resultado inexistente: %1").arg(coluna));
    return valor;
}

bool PesquisaBase::CampoVisivel(const db::Field&) const { return true; }

// Clearing comes before the Active test, so a closed query leaves the grid without columns. Fields
// refused by CampoVisivel are still added, only hidden, and modelColumn keeps pointing at the
// field's own position.
void PesquisaBase::MontaColunas() {
    DBGrid1->clearColumns();
    if (!Query->Active()) return;
    const QFontMetrics fm(DBGrid1->view()->font());
    for (int i = 0; i < Query->FieldCount(); ++i) {
        const db::Field& f = Query->Fields(i);
        const QString nome = QString::fromStdString(f.FieldName());
        const QString rotulo = QString::fromStdString(f.DisplayLabel());
        // Sizes the column by its content within limits: a display width of 200 counts as 40
        // characters and 1 counts as 4, while the label plus 16 pixels sets the minimum.
        const int caracteres = std::clamp(f.DisplayWidth(), 4, 40);
        const int largura = std::max(fm.horizontalAdvance(QString(caracteres, 'x')), fm.horizontalAdvance(rotulo) + 16);
        DBGrid1->addColumn({.name = nome,
                            .caption = rotulo,
                            .field = nome,
                            .modelColumn = i,
                            .width = largura,
                            .visible = CampoVisivel(f)});
    }
}

void PesquisaBase::SincronizaGrade() {
    if (Query->Active() && !Query->IsEmpty()) DBGrid1->setCurrentRow(Query->currentRow());
}

// Guardado shows a failed search's error instead of letting it out, so the focus still moves to
// the grid afterwards.
void PesquisaBase::PesquisaEFocaGrade() {
    Guardado([this] { Pesquisa(); });
    if (isVisible()) DBGrid1->view()->setFocus();
}

// Panel1 itself does not count as part of the panel, because isAncestorOf is false for the widget
// itself; the grid test adds that case explicitly.
bool PesquisaBase::ehDoPainel(const QWidget* w) const { return w && Panel1->isAncestorOf(w); }
bool PesquisaBase::ehDaGrade(const QWidget* w) const { return w && (w == DBGrid1 || DBGrid1->isAncestorOf(w)); }

// The window test leaves out children that are windows of their own, such as the context menu, so
// they keep their normal keys.
void PesquisaBase::InstalaTeclas() {
    for (QWidget* w : findChildren<QWidget*>())
        if (w->window() == this) w->installEventFilter(this);
}

bool PesquisaBase::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* foco = QApplication::focusWidget();
        // Seen once, where it was sent: not again on its way up the parents.
        const bool repassado = w && foco && foco != w && w->isAncestorOf(foco);
        // The keypad's Enter is treated as Return. It arrives with KeypadModifier, so that
        // modifier is let through below, while Ctrl, Shift or Alt combinations go on to the widget
        // untouched.
        const int key = k->key() == Qt::Key_Enter ? Qt::Key_Return : k->key();
        if (w && !repassado && !(k->modifiers() & ~Qt::KeypadModifier) &&
            (key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_F3) && Tecla(w, key))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Gets the keys that the filter and the focused widget left unhandled. Tecla receives the dialog
// itself here, for which ehDoPainel and ehDaGrade are both false, so a key table that goes by
// those tests sees neither area.
void PesquisaBase::keyPressEvent(QKeyEvent* e) {
    const int key = e->key() == Qt::Key_Enter ? Qt::Key_Return : e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_F3) && Tecla(this, key)) return;
    // Keys the table does not give a meaning (Esc in the first dialog outside
    // the grid) do nothing, not the dialog's default Esc.
    if (key == Qt::Key_Escape || key == Qt::Key_Return) return;
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------

PesquisaComOperador::PesquisaComOperador(QWidget* parent, const QString& nome, const QStringList& operadores)
    : PesquisaBase(parent, nome, 426, 336), operadores_(operadores) {
    // linha1 must stay the first item of this layout, because CriaBotaoPesquisa finds the row by
    // index 0. The radio buttons share one parent, which makes them exclude each other.
    auto* grade = new QVBoxLayout(areaPainel);
    grade->setContentsMargins(0, 0, 0, 0);
    auto* linha1 = new QHBoxLayout;
    ComboBox1 = new QComboBox(areaPainel);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox2 = new QComboBox(areaPainel);
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->setEditable(false);
    ComboBox2->addItems(operadores_);
    Word_Search = new QLineEdit(areaPainel);
    Word_Search->setObjectName("Word_Search");
    linha1->addWidget(ComboBox1, 2);
    linha1->addWidget(ComboBox2, 1);
    linha1->addWidget(Word_Search, 3);
    grade->addLayout(linha1);
    auto* linha2 = new QHBoxLayout;
    RB_Maiusculas = new QRadioButton(areaPainel);
    RB_Maiusculas->setObjectName("RB_Maiusculas");
    RB_Maiusculas->setChecked(true);
    RB_Minusculas = new QRadioButton(areaPainel);
    RB_Minusculas->setObjectName("RB_Minusculas");
    RB_Identico = new QRadioButton(areaPainel);
    RB_Identico->setObjectName("RB_Identico");
    linha2->addWidget(RB_Maiusculas);
    linha2->addWidget(RB_Minusculas);
    linha2->addWidget(RB_Identico);
    linha2->addStretch(1);
    grade->addLayout(linha2);
}

// The cast relies on the constructor having put a QHBoxLayout first. The click handler is
// connected as given, without Guardado, so it has to deal with its own errors.
QToolButton* PesquisaComOperador::CriaBotaoPesquisa(const char* nome, std::function<void()> clique) {
    auto* b = new QToolButton(areaPainel);
    b->setObjectName(nome);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QHBoxLayout*>(areaPainel->layout()->itemAt(0)->layout())->addWidget(b);
    botaoPesquisa = b;
    connect(b, &QToolButton::clicked, this, std::move(clique));
    return b;
}

// F3 is consumed even when Localizar1 is disabled, so it does nothing rather than reaching the
// focused control. Return is left to the caller.
bool PesquisaComOperador::TeclaDeMenu(int key) {
    if (key == Qt::Key_F3) {
        if (Localizar1->isEnabled()) Guardado([this] { Pesquisa(); });
        return true;
    }
    if (key == Qt::Key_Escape) {
        B_CancelaClick();
        return true;
    }
    return false;
}

// Maiusculas is also the answer when no button is checked, matching the constructor's default.
ModoCaixa PesquisaComOperador::Modo() const {
    if (RB_Minusculas->isChecked()) return ModoCaixa::Minusculas;
    if (RB_Identico->isChecked()) return ModoCaixa::Identico;
    return ModoCaixa::Maiusculas;
}

void PesquisaComOperador::Traduz() {
    PesquisaBase::Traduz();
    RB_Maiusculas->setText(tr("&Maiúsculas"));
    RB_Minusculas->setText(tr("Mi&núsculas"));
    RB_Identico->setText(tr("&Idêntico"));
}

db::Value PesquisaComOperador::AbrePesquisa(const QString& SQL, int resultField, int DefaultField, int DefaultOperator,
                                            pgStyle Style, const QString& OrderField) {
    Query->Close();
    db::SqlLines& sql = Query->SQL();
    sql.clear();
    // As a sub-query, the caller's SELECT may have its own WHERE or ORDER BY, and conditions added
    // outside refer to its result columns. The two markers stand on separate lines because the
    // rewrites work on whole lines.
    sql.add("SELECT * FROM (");
    sql.add(utf8(SQL));
    sql.add(")");
    sql.add(utf8(MarcadorWhere));
    sql.add(utf8(MarcadorOrderBy));
    if (!OrderField.trimmed().isEmpty()) sql.add(utf8("ORDER BY " + CampoEntreAspas(OrderField.trimmed())));
    Query->Open();

    // In pgSingle the panel and button are hidden and Localizar1 is disabled, which also stops the
    // F3 search in TeclaDeMenu.
    const bool busca = Style == pgWordSearch;
    Panel1->setVisible(busca);
    if (botaoPesquisa) botaoPesquisa->setVisible(busca);
    Localizar1->setEnabled(busca);
    if (busca) {
        ComboBox1->clear();
        for (int i = 0; i < Query->FieldCount(); ++i)
            ComboBox1->addItem(QString::fromStdString(Query->Fields(i).FieldName()));
        // Callers count from 1, so 1 selects the first column and 0 gives index -1, no selection,
        // in which case AplicaCondicao does nothing.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    AjustaListas(Style);
    return Executa(resultField);
}

// LinhaCondicao is evaluated before TrocaCondicao starts, so a refused operator throws while the
// SQL is still unchanged.
void PesquisaComOperador::AplicaCondicao() {
    if (ComboBox1->currentIndex() < 0) return;
    TrocaCondicao(Query->SQL(),
                  LinhaCondicao(ComboBox1->currentText(), Modo(), ComboBox2->currentText(), Word_Search->text()));
    Query->Open();
}

// The condition sits above the ORDER BY marker and survives the new sort; a later search likewise
// stops at that marker and keeps the sort.
void PesquisaComOperador::TituloClicado(const QString& campo) {
    OrdenaPorCampo(Query->SQL(), campo);
    Query->Open();
}

}  // namespace korva::frame
