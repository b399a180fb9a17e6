/*
 * Runs a search for one or several rows and returns the chosen column as texts, optionally
 * filtered by an active flag. Open reads parametrosPesquisa, runs the query once to learn its
 * columns, builds the lists and the grid, and starts the modal loop. The show event then queues
 * the first filtered search, and every Pesquisa rebuilds the SQL from the same parameters. They
 * must therefore stay filled until exec has returned and Resultado has read them. With multiple
 * selection, field 0 of the query holds the ticks, 1 or 0.
 */
#include "dialogs/C_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"

namespace korva::frame {

namespace {
// Number of text columns in the grid; fields beyond it still enter the column list and can be
// searched.
constexpr int kColunasTexto = 9;
const char* const kSel = "SEL";
bool mesmoNome(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : TF_PesquisaGlobal5(parent) {
    setObjectName("F_PesquisaGlobal5Report");
    resize(526, 380);

    // The cast relies on the inherited panel having a QVBoxLayout; changing that layout's type in
    // the base requires a change here.
    auto* painel = static_cast<QVBoxLayout*>(areaPainel->layout());
    pnlAtivo = new QFrame(areaPainel);
    pnlAtivo->setObjectName("pnlAtivo");
    auto* ativo = new QHBoxLayout(pnlAtivo);
    ativo->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(pnlAtivo);
    chkAtivos->setObjectName("chkAtivos");
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(pnlAtivo);
    chkInativos->setObjectName("chkInativos");
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    ativo->addStretch(1);
    painel->addWidget(pnlAtivo);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
    auto* botoes = new QHBoxLayout(pnlMultiplasSelecao);
    botoes->setContentsMargins(4, 2, 4, 2);
    auto botao = [&](const char* nome) {
        auto* b = new QToolButton(pnlMultiplasSelecao);
        b->setObjectName(nome);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        botoes->addWidget(b);
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos");
    b_DesmarcarTodos = botao("b_DesmarcarTodos");
    b_InverterSelecao = botao("b_InverterSelecao");
    botoes->addStretch(1);
    layout()->addWidget(pnlMultiplasSelecao);

    // clicked fires on user action and not on setChecked, so the resets in showEvent do not start
    // extra searches.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { Guardado([this] { Pesquisa(); }); });
    connect(chkInativos, &QCheckBox::clicked, this, [this] { Guardado([this] { Pesquisa(); }); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });

    // Ticks stay in the local copy: the update object has no statements.
    Query->SetCachedUpdates(true);
    // The painter ignores the column, so all cells of a row look alike.
    DBGrid1->setCellPainter([this](int row, int, QStyleOptionViewItem& o) { PintaCelula(row, o); });

    // Repeated although the base constructor already called it: that call ran before these widgets
    // existed and could not reach this class's override.
    Traduz();
    InstalaTeclas();
    ReiniciaParametros();
}

void TF_PesquisaGlobal5Report::Traduz() {
    TF_PesquisaGlobal5::Traduz();
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
    b_SelecionarTodos->setText(tr("Selecionar Todos"));
    b_SelecionarTodos->setToolTip(tr("Selecionar Todos"));
    b_DesmarcarTodos->setText(tr("Desmarcar Todos"));
    b_DesmarcarTodos->setToolTip(tr("Desmarcar Todos"));
    b_InverterSelecao->setText(tr("Inverter Seleção"));
    b_InverterSelecao->setToolTip(tr("Inverter Seleção"));
}

void TF_PesquisaGlobal5Report::ReiniciaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

bool TF_PesquisaGlobal5Report::MostraAtivo() const { return !campoAtivo_.empty(); }

// Wraps the caller's SQL in a subselect, so conditions can be added outside whatever WHERE it
// contains. Starting from an empty text each time keeps conditions of earlier searches from piling
// up.
void TF_PesquisaGlobal5Report::MontaSql() {
    db::SqlLines& sql = Query->SQL();
    sql.clear();
    sql.add("SELECT T.*  FROM (");
    sql.add(parametrosPesquisa.Sql.toStdString());
    sql.add(") T ");
    sql.add(MarcadorWhere.toStdString());
    sql.add(MarcadorOrderBy.toStdString());
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> resultado;
    const bool semErro = Protege([&] {
        const TParametrosPesquisa& p = parametrosPesquisa;
        multipla_ = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla_);
        QString ativo = p.nomeCampoAtivo;
        // When no flag column is named, ATIVO is assumed if that word occurs in the SQL. An empty
        // campoAtivo_ means there is no active filter.
        if (ativo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO"))) ativo = QStringLiteral("ATIVO");
        campoAtivo_ = ativo.toStdString();
        pnlAtivo->setVisible(MostraAtivo());
        Panel1->setVisible(true);
        Localizar1->setEnabled(true);
        // Makes the inherited showEvent put the focus in Word_Search.
        Tag = 1;

        Query->Close();
        MontaSql();
        colunasTexto_.clear();
        // This run supplies the field names needed for the lists and columns; the rows are fetched
        // again by the search that showEvent queues.
        Query->Open();

        // The list: every column but the active flag and SEL. The grid's text
        // columns show the same columns in order (never the flag in place of
        // a data column); columns past the ninth are searchable, not shown.
        ComboBox1->clear();
        for (int i = 0; i < Query->FieldCount(); ++i) {
            const std::string& nome = Query->Fields(i).FieldName();
            if (MostraAtivo() && mesmoNome(nome, campoAtivo_)) continue;
            // Skipped by position and not by name, so SQL for multiple selection has to return the
            // tick column first.
            if (multipla_ && i == 0) continue;  // SEL feeds the check-box column
            ComboBox1->addItem(QString::fromStdString(nome));
            if (static_cast<int>(colunasTexto_.size()) < kColunasTexto) colunasTexto_.push_back(nome);
        }
        // In single selection a SEL column has no use as a criterion, so it is taken out of the
        // list by name, going backwards to keep the indexes valid.
        if (!multipla_)
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).compare(QLatin1String(kSel), Qt::CaseInsensitive) == 0)
                    ComboBox1->removeItem(i);
        MontaColunas();
        // The defaults are 1-based and count the list built above, not the query's fields. With
        // SEL, ID, NOME and ATIVO in multiple selection the list is ID, NOME, so DefaultField 2
        // gives index 1, NOME. A value of 0 selects nothing, and Pesquisa then adds no column
        // condition.
        ComboBox1->setCurrentIndex(static_cast<int>(p.DefaultField.toInt()) - 1);
        ComboBox2->setCurrentIndex(static_cast<int>(p.DefaultOperator.toInt()) - 1);

        if (exec() == QDialog::Accepted) {
            // Read before the parameters are reset, as Resultado takes ResultField from them.
            resultado = Resultado();
            ReiniciaParametros();
        } else {
            ReiniciaParametros();
        }
    });
    // Closed only after Resultado has copied the texts, and also when an error interrupted the
    // search.
    Query->Close();
    if (!semErro) {
        // Never a partial list in place of the user's choice.
        ReiniciaParametros();
        resultado.reset();
    }
    return resultado;
}

// Adds the same eleven columns each time: the check box, nine text columns and the hidden flag.
// Unused text columns are hidden rather than left out, so positions stay fixed and the check box
// is always section 0.
void TF_PesquisaGlobal5Report::MontaColunas() {
    DBGrid1->clearColumns();
    if (!Query->Active()) return;
    const bool editavel = multipla_ && Query->FieldCount() > 0;
    DataSource1->setReadOnly(!editavel);
    // Only the tick field may be edited, and only in multiple selection; all other fields are
    // read-only.
    for (int i = 0; i < Query->FieldCount(); ++i) Query->Fields(i).SetReadOnly(!(editavel && i == 0));
    grid::Column sel{.name = "grdColunSelecionado", .caption = QString(), .modelColumn = -1, .width = 24};
    sel.checkBox = true;
    sel.checkedValue = 1;
    sel.uncheckedValue = 0;
    sel.visible = multipla_;
    if (multipla_) sel.modelColumn = 0;  // unbound (no field) otherwise
    DBGrid1->addColumn(sel);
    for (int c = 0; c < kColunasTexto; ++c) {
        grid::Column col{.name = QStringLiteral("grdColuna%1").arg(c + 1)};
        if (c < static_cast<int>(colunasTexto_.size())) {
            const QString nome = QString::fromStdString(colunasTexto_[static_cast<std::size_t>(c)]);
            col.caption = nome;
            col.field = nome;
        } else {
            col.visible = false;
        }
        DBGrid1->addColumn(col);
    }
    DBGrid1->addColumn({.name = "grdAtivo",
                        .caption = QString::fromStdString(campoAtivo_),
                        .field = QString::fromStdString(campoAtivo_),
                        .visible = false});
    // SEL is still counted here, as the grid has it as a column.
    const int nomes = static_cast<int>(colunasTexto_.size()) + (multipla_ ? 1 : 0);
    QHeaderView* h = DBGrid1->view()->horizontalHeader();
    // Three text columns share the width in single selection. With multiple selection the same
    // three count as four, so they are sized to their contents and can be resized by the user.
    if (nomes > 3) {
        h->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->view()->resizeColumnsToContents();
    } else {
        h->setSectionResizeMode(QHeaderView::Stretch);
        if (multipla_) h->setSectionResizeMode(0, QHeaderView::ResizeToContents);  // the check box stays narrow
    }
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* e) {
    TF_PesquisaGlobal5::showEvent(e);
    if (e->spontaneous()) return;
    // Every showing starts with active rows only. These resets happen before the queued search
    // runs, so it already uses them.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    // Run once the modal loop is up, so a search that chooses its one row
    // can close the dialog.
    QTimer::singleShot(0, this, [this] {
        // The dialog may have been closed before the timer fires; a search then would reopen the
        // query for nothing.
        if (isVisible()) Guardado([this] { Pesquisa(); });
    });
}

void TF_PesquisaGlobal5Report::Pesquisa() {
    // Returning before Query->Close keeps the rows of the previous search on screen.
    if (MostraAtivo() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::info(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        Ampulheta a;
        Query->Close();
        MontaSql();
        const bool temCondicao = ComboBox1->currentIndex() >= 0;
        if (temCondicao)
            TrocaCondicao(Query->SQL(), LinhaCondicao(ComboBox1->currentText(), Modo(), ComboBox2->currentText(),
                                                      Word_Search->text()));
        // Both boxes ticked means no restriction, so the flag is added only when they differ. With
        // just the active box ticked and a column condition present, the added line is " AND ATIVO
        // = 1 "; without one it begins with WHERE.
        if (MostraAtivo() && chkAtivos->isChecked() != chkInativos->isChecked()) {
            const QString valor = chkAtivos->isChecked() ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 ");
            const QString nome = QString::fromStdString(campoAtivo_);
            // This line lands at the end of the text, after the order marker, so no sort may be
            // placed there before it. TituloClicado is empty in this class, so title clicks add
            // none.
            Query->SQL().add(((temCondicao ? " AND " : "WHERE ") + nome + valor).toStdString());
        }
        Query->Open();
    }
    ResultadoDaPesquisa();
}

bool TF_PesquisaGlobal5Report::Tecla(QWidget* foco, int key) {
    if (TF_PesquisaGlobal5::Tecla(foco, key)) return true;
    // Return accepts from other widgets too, as long as the dialog itself does not hold the focus.
    if (key == Qt::Key_Return && foco != this) {
        B_OKClick();
        return true;
    }
    return false;
}

void TF_PesquisaGlobal5Report::DuploClique() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // Ticks the row before accepting, because Resultado collects ticked rows and could otherwise
    // miss the one double-clicked. Rows ticked earlier stay in the result.
    if (multipla_) {
        if (Query->State() != db::DatasetState::Edit) Query->Edit();
        Query->Fields(0).SetValue(1);
        Query->Post();
    }
    B_OKClick();
}

// Walks all rows of the current search and writes the tick of each one. Rows excluded by the
// filter are not reached.
void TF_PesquisaGlobal5Report::MarcaLinhas(Marca m) {
    if (!Query->Active() || Query->IsEmpty()) return;
    Query->CheckBrowseMode();
    // Saved because the walk ends past the last row; the user's position is restored afterwards.
    const db::Bookmark onde = Query->GetBookmark();
    Query->DisableControls();
    try {
        for (Query->First(); !Query->Eof(); Query->Next()) {
            db::Field& sel = Query->Fields(0);
            // For Inverte, 1 - value turns 1 into 0 and 0 into 1, which relies on ticks holding
            // only those two values.
            const std::int64_t valor = m == Marca::Todos ? 1 : m == Marca::Nenhum ? 0 : 1 - sel.AsInteger();
            Query->Edit();
            sel.SetValue(static_cast<long long>(valor));
            Query->Post();
        }
        Query->GotoBookmark(onde);
    } catch (...) {
        // Controls must be enabled again on the error path too, or the grid would stay cut off
        // from the query.
        Query->EnableControls();
        throw;
    }
    Query->EnableControls();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    Guardado([this] { MarcaLinhas(Marca::Todos); });
}
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    Guardado([this] { MarcaLinhas(Marca::Nenhum); });
}
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    Guardado([this] { MarcaLinhas(Marca::Inverte); });
}

// ResultField counts differently in the two modes. With SEL, ID, NOME in multiple selection, 1
// means ID at index 1; with ID, NOME in single selection, 1 means ID at index 0. A column outside
// the range throws, which Open turns into nullopt.
QStringList TF_PesquisaGlobal5Report::Resultado() {
    QStringList lista;
    if (!Query->Active()) return lista;
    Query->CheckBrowseMode();
    const int coluna = static_cast<int>(parametrosPesquisa.ResultField.toInt());
    if (multipla_) {
        // SEL is column 0, so ResultField counts the columns after it.
        if (coluna < 0 || coluna >= Query->FieldCount()) throw Erro(QStringLiteral("Coluna de resultado inexistente"));
        // A lone row is returned even without a tick, because ResultadoDaPesquisa accepts such a
        // search before the user can tick anything.
        if (Query->RecordCount() == 1) {
            Query->First();
            lista << QString::fromStdString(Query->Fields(coluna).Value().toText());
            return lista;
        }
        // valueAt reads by row number, so the cursor need not move. If nothing is ticked the list
        // is empty, which differs from the nullopt of a cancelled dialog.
        for (int r = 0; r < Query->rowCount(); ++r)
            if (Query->valueAt(r, 0).toInt() == 1) lista << QString::fromStdString(Query->valueAt(r, coluna).toText());
        return lista;
    }
    if (Query->IsEmpty()) return lista;
    if (coluna < 1 || coluna > Query->FieldCount()) throw Erro(QStringLiteral("Coluna de resultado inexistente"));
    lista << QString::fromStdString(Query->Fields(coluna - 1).Value().toText());
    return lista;
}

void TF_PesquisaGlobal5Report::PintaCelula(int row, QStyleOptionViewItem& o) const {
    const QColor azul(10, 36, 106);
    // The current row takes its colours here and returns, so its flag colour is not shown.
    if (row == DBGrid1->currentRow()) {
        o.backgroundBrush = azul;
        o.palette.setColor(QPalette::Text, Qt::white);
        o.palette.setColor(QPalette::Highlight, azul);
        o.palette.setColor(QPalette::HighlightedText, Qt::white);
        return;
    }
    QColor texto = Qt::black;
    if (MostraAtivo() && Query->Active()) {
        const db::Field* f = Query->FindField(campoAtivo_);
        // Reads the flag of the row being painted, not of the query's current row. Any text other
        // than 1 gives red; without a flag field the text stays black.
        if (f && QString::fromStdString(Query->valueAt(row, f->Index()).toText()) != QLatin1String("1"))
            texto = Qt::red;
    }
    o.palette.setColor(QPalette::Text, texto);
}

}  // namespace korva::frame
