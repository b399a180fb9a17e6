/*
 * Lets the user build a WHERE condition and an ORDER BY list for a dataset and returns the
 * resulting SQL. Filtro fills the field lists from the dataset and either shows the dialog or, in
 * hidden mode, confirms at once. The operator buttons append fragments to the memo, while the
 * second page moves field names between an available and a chosen list. B_OKClick wraps
 * SQL_MAINTABLE as a subquery, adds both parts and test-runs a variant that yields no rows before
 * accepting. SQL_MAINTABLE and CONDICAO_EXTRA therefore have to be set before Filtro is called.
 */
#include "dialogs/C_FiltroGlobal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"

namespace korva::frame {

using korva::db::Dataset;

namespace {

// The leading blank belongs to the marker: it separates the field name from the direction, and its
// size of 5 is what gets cut off when the name is recovered.
const QLatin1String Desc(" desc");

QToolButton* botao(QWidget* pai, const char* nome, const QString& titulo) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(titulo);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QListWidget* lista(QWidget* pai, const char* nome, bool ordenada) {
    auto* l = new QListWidget(pai);
    l->setObjectName(nome);
    l->setSortingEnabled(ordenada);
    return l;
}

QString sqlDe(const Dataset& q) { return QString::fromStdString(q.SQL().text()); }

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : QDialog(parent) {
    setObjectName("F_FiltroGlobal");
    setWindowTitle(QStringLiteral("Filtro"));
    Query1 = new Dataset(this);
    Query1->setObjectName("Query1");
    Query1->SetDatabaseName("Data_Base");

    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QWidget(this);
    barra->setObjectName("ToolBar1");
    auto* lb = new QHBoxLayout(barra);
    B_OK = botao(barra, "B_OK", QStringLiteral("&OK"));
    B_Cancela = botao(barra, "B_Cancela", QStringLiteral("&Cancela"));
    lb->addWidget(B_OK);
    lb->addWidget(B_Cancela);
    lb->addStretch();
    raiz->addWidget(barra);
    connect(B_OK, &QToolButton::clicked, this, Protegido([this] { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, Protegido([this] { B_CancelaClick(); }));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    raiz->addWidget(PageControl1);

    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it.
    auto* criterio = new QWidget;
    criterio->setObjectName("TabSheet1");
    auto* lc = new QGridLayout(criterio);
    lc->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), criterio), 0, 0);
    ListFieldWhere = lista(criterio, "ListFieldWhere", true);
    lc->addWidget(ListFieldWhere, 1, 0, 3, 1);
    auto* ops = new QGroupBox(QStringLiteral("Operadores"), criterio);
    ops->setObjectName("GroupBox1");
    auto* lo = new QGridLayout(ops);
    lc->addWidget(ops, 1, 1);
    struct Op {
        const char* nome;
        const char* titulo;
        const char* dica;
        const char* prompt;
        const char* operador;
    };
    const Op comparacoes[] = {
        {"SpeedButton3", "=", "Igual", "Valor igual a", "="},
        {"SpeedButton6", "<>", "Diferente", "Diferente de", "<>"},
        {"SpeedButton14", "<", "Menor", "Menor que", "<"},
        {"SpeedButton13", "<=", "Menor ou Igual", "Menor ou igual a", "<="},
        {"SpeedButton16", ">", "Maior", "Maior que", ">"},
        {"SpeedButton15", ">=", "Maior ou Igual", "Maior ou igual a", ">="},
    };
    int n = 0;
    // Places the buttons in rows of four, in the order of the calls: the tenth, with n = 9, lands
    // in row 2, column 1, counting from 0. Adding a button to the layout also moves it from the
    // dialog into the operator group.
    auto coloca = [&](QToolButton* b) {
        lo->addWidget(b, n / 4, n % 4);
        ++n;
    };
    for (const Op& o : comparacoes) {
        QToolButton* b = operador(o.nome, QString::fromUtf8(o.titulo), QString::fromUtf8(o.dica));
        // Converted to strings of their own because the lambda captures them by value and runs
        // long after this loop has ended.
        const QString prompt = QString::fromUtf8(o.prompt), op = QString::fromUtf8(o.operador);
        connect(b, &QToolButton::clicked, this, Protegido([this, prompt, op] { acrescenta(Expressao(prompt, op)); }));
        coloca(b);
    }
    // The opcao numbers are the ones ExpressaoLike tests: 1 starts with, 2 contains, 3 ends with.
    // They follow that method, not the order of the buttons.
    const struct {
        const char* nome;
        const char* titulo;
        int opcao;
    } likes[] = {
        {"SpeedButton7", "Iniciado por", 1}, {"SpeedButton10", "Finalizado por", 3}, {"SpeedButton11", "Contendo", 2}};
    for (const auto& l : likes) {
        QToolButton* b = operador(l.nome, QString::fromUtf8(l.titulo), QString::fromUtf8(l.titulo));
        const int opcao = l.opcao;
        connect(b, &QToolButton::clicked, this, Protegido([this, opcao] { acrescenta(ExpressaoLike(opcao)); }));
        coloca(b);
    }
    QToolButton* periodo = operador("SpeedButton12", QStringLiteral("Período"), QStringLiteral("Período"));
    connect(periodo, &QToolButton::clicked, this, Protegido([this] { PeriodoClick(); }));
    coloca(periodo);
    // These fragments bring their own blanks, so they can be joined to whatever the memo already
    // ends with.
    const struct {
        const char* nome;
        const char* titulo;
        const char* dica;
        const char* texto;
    } juncoes[] = {{"SpeedButton9", "E", "E", " AND "},
                   {"SpeedButton8", "OU", "OU", " OR "},
                   {"SpeedButton4", "(", "Abre Parênteses", " ( "},
                   {"SpeedButton5", ")", "Fecha Parênteses", " ) "}};
    for (const auto& j : juncoes) {
        QToolButton* b = operador(j.nome, QString::fromUtf8(j.titulo), QString::fromUtf8(j.dica));
        const QString texto = QString::fromUtf8(j.texto);
        connect(b, &QToolButton::clicked, this, Protegido([this, texto] { acrescenta(texto); }));
        coloca(b);
    }
    lc->addWidget(new QLabel(QStringLiteral("Critério"), criterio), 2, 1);
    SpeedButton1 = botao(criterio, "SpeedButton1", QStringLiteral("&Limpar"));
    SpeedButton2 = botao(criterio, "SpeedButton2", QStringLiteral("&Restaurar"));
    auto* lm = new QHBoxLayout;
    lm->addWidget(SpeedButton1);
    lm->addWidget(SpeedButton2);
    lm->addStretch();
    lc->addLayout(lm, 2, 2);
    MemoWhere = new korva::widgets::Memo(criterio);
    MemoWhere->setObjectName("MemoWhere");
    lc->addWidget(MemoWhere, 3, 1, 1, 2);
    // Clears only the typed criterion; CONDICAO_EXTRA still applies when the filter is confirmed.
    connect(SpeedButton1, &QToolButton::clicked, this, Protegido([this] { MemoWhere->clear(); }));
    // StrWhere is read at the moment of the click, so this restores the memo as it stood when
    // Filtro was last called.
    connect(SpeedButton2, &QToolButton::clicked, this, Protegido([this] { MemoWhere->setPlainText(StrWhere); }));
    PageControl1->addTab(criterio, QStringLiteral("Critério de Seleção"));

    auto* ordem = new QWidget;
    ordem->setObjectName("TabSheet2");
    auto* lr = new QGridLayout(ordem);
    lr->addWidget(new QLabel(QStringLiteral("Campos disponíveis"), ordem), 0, 0);
    lr->addWidget(new QLabel(QStringLiteral("Classificar por"), ordem), 0, 2);
    ListFieldOrder = lista(ordem, "ListFieldOrder", true);
    // Left unsorted on purpose of meaning: the position of an entry is its priority in the ORDER
    // BY, whereas the available fields are kept alphabetical.
    ListFieldOrderSelect = lista(ordem, "ListFieldOrderSelect", false);
    lr->addWidget(ListFieldOrder, 1, 0);
    auto* meio = new QVBoxLayout;
    B_adiciona = botao(ordem, "B_adiciona", QStringLiteral("&Adiciona >>"));
    B_Remove = botao(ordem, "B_Remove", QStringLiteral("<< &Remove"));
    ckDesc = new QCheckBox(QStringLiteral("Decrescente"), ordem);
    ckDesc->setObjectName("ckDesc");
    meio->addWidget(B_adiciona);
    meio->addWidget(B_Remove);
    meio->addWidget(ckDesc);
    meio->addStretch();
    lr->addLayout(meio, 1, 1);
    lr->addWidget(ListFieldOrderSelect, 1, 2);
    connect(B_adiciona, &QToolButton::clicked, this, Protegido([this] { B_adicionaClick(); }));
    connect(B_Remove, &QToolButton::clicked, this, Protegido([this] { B_RemoveClick(); }));
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this, Protegido([this] { B_adicionaClick(); }));
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this, Protegido([this] { B_RemoveClick(); }));
    PageControl1->addTab(ordem, QStringLiteral("Classificação"));
}

QToolButton* TF_FiltroGlobal::operador(const char* nome, const QString& titulo, const QString& dica) {
    QToolButton* b = botao(this, nome, titulo);
    b->setToolTip(dica);
    return b;
}

// Appends at the end of the memo, not at the cursor. An empty fragment stands for a cancelled or
// refused input and leaves the memo unchanged, which is why the expression builders can simply
// return an empty string.
void TF_FiltroGlobal::acrescenta(const QString& pedaco) {
    if (pedaco.isEmpty()) return;
    MemoWhere->setPlainText(MemoWhere->toPlainText() + pedaco);
}

QString TF_FiltroGlobal::campoSelecionado() const {
    const QListWidgetItem* i = ListFieldWhere->currentItem();
    // A list can have a current item that is not selected, so both are required. An empty result
    // means that no field is chosen, and callers test for that.
    return i && i->isSelected() ? i->text() : QString();
}

// Formats a typed value according to the type of the selected field, looked up in the dataset last
// given to Filtro. Before the first Filtro call MTable is null, and then, as for a field that is
// not found, the value is treated as text.
QString TF_FiltroGlobal::formata(const QString& texto) const {
    const QString campo = campoSelecionado();
    const korva::db::Field* f = MTable ? MTable->FindField(campo.toStdString()) : nullptr;
    const ClasseCampo classe = f ? ClasseDoCampo(f->DataType()) : ClasseCampo::Texto;
    return FormataValorFiltro(classe, texto, campo, DataInvalidaEstilo);
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& op) {
    // Cancelling and confirming an empty box give the same empty string. The prompt comes before
    // the field check, so without a selected field the user sees the error only after answering.
    const QString digitado = korva::ui::service().input(titulo, QString(), QString()).value_or(QString());
    if (campoSelecionado().isEmpty()) {
        korva::ui::error(QStringLiteral("Selecione um campo disponível!"));
        return {};
    }
    if (digitado.isEmpty()) return {};
    // The leading blank keeps the condition apart from earlier memo text. The typed value is
    // trimmed before its type decides how it is written.
    return " " + CampoEntreAspas(campoSelecionado()) + " " + op.trimmed() + " " + formata(digitado.trimmed());
}

// Builds a LIKE condition. Unlike Expressao, it refuses a missing field with an exception and
// before prompting, and it writes the pattern as a text literal whatever the type of the field.
QString TF_FiltroGlobal::ExpressaoLike(int opcao) {
    if (campoSelecionado().isEmpty()) throw Erro("Nenhum campo foi selecionado !");
    const QString titulo = opcao == 1   ? QStringLiteral("Iniciado por")
                           : opcao == 2 ? QStringLiteral("Contendo")
                                        : QStringLiteral("Finalizado por");
    const QString t = korva::ui::service().input(titulo, QString(), QString()).value_or(QString()).trimmed();
    if (t.isEmpty()) return {};
    // For the input abc, option 1 gives abc%, option 2 gives %abc% and option 3 gives %abc.
    const QString padrao = opcao == 1 ? t + "%" : opcao == 2 ? "%" + t + "%" : "%" + t;
    return " " + CampoEntreAspas(campoSelecionado()) + " like " + LiteralTexto(padrao);
}

// Asks for two bounds and appends a BETWEEN condition directly to the memo. The field is checked
// first, so neither prompt appears without one.
void TF_FiltroGlobal::PeriodoClick() {
    if (campoSelecionado().isEmpty()) {
        korva::ui::error(QStringLiteral("Selecione um campo disponível!"));
        return;
    }
    // An empty answer stays empty: the statement then fails its test.
    auto valor = [this](const QString& titulo) {
        const QString t = korva::ui::service().input(titulo, QString(), QString()).value_or(QString()).trimmed();
        return t.isEmpty() ? QString() : formata(t);
    };
    // Kept as separate statements so that the prompts appear in this order; inside one
    // concatenation the order of the two calls would not be certain.
    const QString inicial = valor(QStringLiteral("Valor Inicial"));
    const QString final_ = valor(QStringLiteral("Valor Final"));
    MemoWhere->setPlainText(MemoWhere->toPlainText() + " " + CampoEntreAspas(campoSelecionado()) + " BETWEEN " +
                            inicial + " AND " + final_);
}

void TF_FiltroGlobal::B_adicionaClick() {
    QListWidgetItem* i = ListFieldOrder->currentItem();
    // Nothing is moved unless the current entry is also selected, so a click on an empty list does
    // nothing.
    if (!i || !i->isSelected()) return;
    // The text is copied first because the next line deletes the item. takeItem only detaches it
    // from the list and leaves the caller to free it.
    const QString campo = i->text();
    delete ListFieldOrder->takeItem(ListFieldOrder->row(i));
    // The direction is stored in the entry's text itself: with the box ticked, DATA becomes "DATA
    // desc".
    ListFieldOrderSelect->addItem(ckDesc->isChecked() ? campo + Desc : campo);
}

void TF_FiltroGlobal::B_RemoveClick() {
    QListWidgetItem* i = ListFieldOrderSelect->currentItem();
    if (!i || !i->isSelected()) return;
    QString campo = i->text();
    // Strips the marker so that the plain field name returns to the available list: "DATA desc"
    // loses 5 characters and becomes DATA.
    if (campo.endsWith(Desc, Qt::CaseInsensitive)) campo.chop(Desc.size());
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(i));
    ListFieldOrder->addItem(campo);
}

// Packs the chosen order, direction markers included, into one string that
// DefineOrdemTextoVirgulas can load again.
QString TF_FiltroGlobal::OrdemTextoVirgulas() const {
    QStringList itens;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) itens << ListFieldOrderSelect->item(i)->text();
    return TextoVirgulas(itens);
}

// Replaces the chosen order only. The available list is not adjusted here; Filtro rebuilds it
// without the chosen fields, so a stored order should be loaded before Filtro runs.
void TF_FiltroGlobal::DefineOrdemTextoVirgulas(const QString& texto) {
    ListFieldOrderSelect->clear();
    ListFieldOrderSelect->addItems(ListaDeTextoVirgulas(texto));
}

// Builds the text after "order by", in list order. For the entry "DATA desc", left(4) gives the
// name to be quoted and right(5) puts " desc" back behind it; quoting the whole entry would turn
// it into a single identifier. An empty list gives an empty string, and B_OKClick then omits the
// clause.
QString TF_FiltroGlobal::ClausulaOrdem() const {
    QStringList partes;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) {
        const QString item = ListFieldOrderSelect->item(i)->text();
        // The comma text quotes an entry with a blank; " desc" moves out of the quotes.
        if (item.endsWith(Desc, Qt::CaseInsensitive))
            partes << CampoEntreAspas(item.left(item.size() - Desc.size())) + item.right(Desc.size());
        else
            partes << TextoVirgulas({item});
    }
    return partes.join(',');
}

// Entry point: returns the filtered statement, or the dataset's present SQL if the user cancels.
// The memo and the chosen order survive from earlier calls, while the field lists and parameter
// values are taken anew from MainTable. Its address is kept in MTable, so the dataset must stay
// alive while the dialog is in use.
QString TF_FiltroGlobal::Filtro(Dataset& MainTable, bool Oculto) {
    MTable = &MainTable;
    ParametersValues = ParametrosDe(MainTable);
    ParametersCount = static_cast<int>(ParametersValues.size());
    ListFieldWhere->clear();
    ListFieldOrder->clear();
    QStringList escolhidos;
    for (int i = 0; i < ListFieldOrderSelect->count(); ++i) escolhidos << ListFieldOrderSelect->item(i)->text();
    for (int i = 0; i < MainTable.FieldCount(); ++i) {
        const QString nome = QString::fromStdString(MainTable.Fields(i).FieldName());
        ListFieldWhere->addItem(nome);
        // A field already chosen, ascending or descending, is left out so that it cannot be added
        // to the order twice.
        if (!escolhidos.contains(nome) && !escolhidos.contains(nome + Desc)) ListFieldOrder->addItem(nome);
    }
    StrWhere = MemoWhere->toPlainText();
    if (Oculto) {
        // Hidden mode runs the same test as the button. If the test fails, the exception leaves
        // Filtro and no statement is returned.
        B_OKClick();
        return ResultCommand;
    }
    return exec() == QDialog::Accepted ? ResultCommand : sqlDe(MainTable);
}

// Builds two statements from the same parts, one to test and one to return, and accepts only if
// the first one opens.
void TF_FiltroGlobal::B_OKClick() {
    const QString memo = MemoWhere->toPlainText();
    const bool temMemo = !memo.trimmed().isEmpty(), temExtra = !CONDICAO_EXTRA.trimmed().isEmpty();
    QString c;
    // The parentheses keep each part whole. Without them a memo such as A OR B would bind as A OR
    // (B AND ...), so the extra condition, and the 1 = 0 of the test, would restrict only B.
    if (temMemo && temExtra)
        c = "(" + memo + ") AND (" + CONDICAO_EXTRA + ")";
    else if (temMemo)
        c = "(" + memo + ")";
    else if (temExtra)
        c = "(" + CONDICAO_EXTRA + ")";
    const QString base = "SELECT * FROM ( " + SQL_MAINTABLE + ") X";
    // No blank is needed in front: the SQL comment itself separates the clause from the text
    // before it.
    const QString ordem =
        ListFieldOrderSelect->count() > 0 ? "/* Clausula ORDER BY */ order by " + ClausulaOrdem() : QString();
    // The condition 1 = 0 lets the database check syntax, field names and ordering without
    // returning rows. With the condition (A) the test ends in "where (A) and 1 = 0".
    const QString teste =
        base + (c.trimmed().isEmpty() ? " where 1 = 0" : " where " + c.trimmed() + " and 1 = 0") + ordem;
    // Set before the test, so after a failure it holds a rejected statement. Filtro does not
    // return that one: it reads the value only once the dialog was accepted or this method
    // returned normally.
    ResultCommand = base + (c.trimmed().isEmpty() ? QString() : " where " + c.trimmed()) + ordem;

    Query1->Close();
    Query1->SQL().setText(teste.toStdString());
    // SQL_MAINTABLE may contain bind parameters, so the values Filtro took from the main dataset
    // are copied over. Those the test statement does not contain are skipped.
    for (const ParametroFiltro& p : ParametersValues)
        if (korva::db::Param* q = Query1->FindParam(p.nome.toStdString())) q->SetValue(p.valor);
    try {
        Query1->Open();
        Query1->Close();
    } catch (const std::exception& e) {
        korva::ui::error(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r") +
                         QString::fromUtf8(e.what()));
        // Throwing skips accept, so an open dialog stays on screen with the criterion intact and
        // can be corrected.
        throw korva::Abort();
    }
    accept();
}

// A rejected dialog makes Filtro return the main dataset's SQL as it is.
void TF_FiltroGlobal::B_CancelaClick() { reject(); }

}  // namespace korva::frame
