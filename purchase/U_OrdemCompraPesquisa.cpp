/*
 * Turns what the user enters in the search window into one CriteriosPesquisa and reopens the
 * register's MainTable with it. A code typed or picked in an entity field goes through
 * aceitaCodigo, which puts the matching entity id in assessor or proprietario; the search then
 * filters by those ids, not by the codes on screen. The two rancher fields share proprietario, so
 * a code in one locks the other. MainTable is closed before the criteria go in and opened after
 * them, and the calendar's period source is refreshed last.
 */
#include "purchase/U_OrdemCompraPesquisa.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"
#include "dialogs/C_PesquisaGlobal5.h"
#include "frame/Busca.h"
#include "frame/Guarda.h"
#include "frame/Modulo.h"
#include "planner/DatasetPeriodSource.h"
#include "purchase/RegrasEscala.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompra.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"
#include "widgets/ExtendedEditors.h"
#include "widgets/NumEdit.h"

namespace korva::purchase {

using korva::widgets::Label;
using korva::widgets::TNumEdit;

namespace {

// Whole-number field for codes, without decimals or separator, so 12345 is shown as 12345. Zero
// stands for "no code": aceitaCodigo accepts it as no filter.
TNumEdit* campoCodigo(QWidget* pai, const char* nome) {
    auto* e = new TNumEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDecimals(0);
    e->SetShowSeparator(false);
    e->SetValue(0);
    e->setMaximumWidth(90);
    return e;
}

// The button gets no handler here; the constructor connects it to pesquisaEntidade and ties it to
// its field through LigaF3.
QToolButton* botaoPesquisa(QWidget* pai, const char* nome, const QString& dica) {
    auto* b = new korva::widgets::SpeedButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    return b;
}

// A locked code field takes the menu colour, an open one the window colour.
void trava(TNumEdit* campo, QToolButton* botao, bool travado) {
    // Field and button change together, since an enabled button could still put a code into a
    // locked field.
    campo->setEnabled(!travado);
    botao->setEnabled(!travado);
    QPalette p = campo->palette();
    // The locked colour is read from the field's own palette, so it follows the theme, while the
    // open colour is a fixed white.
    p.setColor(QPalette::Base, travado ? p.color(QPalette::Button) : QColor(Qt::white));
    campo->setPalette(p);
}

}  // namespace

// The register is handed to the base as owner, and MostraPesquisaOrdemCompra counts on that when
// it looks for the dialog among the register's direct children. The signals are connected after
// the widgets and queries that their handlers use have been created.
TF_OrdemCompraPesquisa::TF_OrdemCompraPesquisa(TF_OrdemCompra* registro)
    : TF_Single_Form5(registro), registro_(registro) {
    setObjectName("F_OrdemCompraPesquisa");
    setModal(false);
    // setWindowFlags replaces the whole set of flags, so the close button has to be named here
    // along with the window type.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);

    SpeedButton1 = new korva::widgets::SpeedButton(ToolBar1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("&Localizar"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    adicionaNaBarra(SpeedButton1);
    Localizar1 = new QAction(QStringLiteral("&Localizar"), this);
    Localizar1->setObjectName("Localizar1");
    Localizar1->setShortcut(Qt::Key_F9);
    // The shortcut works while this window is the active one. The action sits in no menu or
    // toolbar, so without addAction on the dialog F9 would not fire.
    Localizar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Localizar1);

    auto* coluna = new QVBoxLayout(areaCliente());
    PageControl1 = new korva::widgets::PageControl(areaCliente());
    PageControl1->setObjectName("PageControl1");
    coluna->addWidget(PageControl1);

    // Details: order, adviser, the two ranchers, species.
    auto* detalhes = PageControl1->addSheet(QStringLiteral("Detalhes"), "TabSheet1");
    auto* g = new QGridLayout(detalhes);
    NumEdit6 = campoCodigo(detalhes, "NumEdit6");
    NumEdit4 = campoCodigo(detalhes, "NumEdit4");
    NumEdit5 = campoCodigo(detalhes, "NumEdit5");
    NumEdit1 = campoCodigo(detalhes, "NumEdit1");
    SpeedButton2 = botaoPesquisa(detalhes, "SpeedButton2", QStringLiteral("Pesquisa assessores"));
    SpeedButton3 = botaoPesquisa(detalhes, "SpeedButton3", QStringLiteral("Pesquisa proprietários"));
    SpeedButton4 = botaoPesquisa(detalhes, "SpeedButton4", QStringLiteral("Pesquisa proprietários"));
    Label6 = new Label(QString(), detalhes);
    Label6->setObjectName("Label6");
    Label7 = new Label(QString(), detalhes);
    Label7->setObjectName("Label7");
    Label8 = new Label(QString(), detalhes);
    Label8->setObjectName("Label8");
    DBLookupComboBox1 = new korva::widgets::ComboBoxBase(detalhes);
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    struct Linha {
        const char* rotulo;
        TNumEdit* campo;
        QToolButton* botao;
        Label* nome;
    };
    // A null button or label marks a row without lookup, as for the order number. The table copies
    // the pointers, so it has to come after the widgets are created.
    const Linha linhas[] = {{"Número OC", NumEdit6, nullptr, nullptr},
                            {"Assessor", NumEdit4, SpeedButton2, Label6},
                            {"Pecuarista OC", NumEdit5, SpeedButton3, Label7},
                            {"Pecuarista Nota", NumEdit1, SpeedButton4, Label8}};
    int r = 0;
    for (const auto& l : linhas) {
        auto* rotulo = new Label(QString::fromUtf8(l.rotulo), detalhes);
        rotulo->setBuddy(l.campo);
        g->addWidget(rotulo, r, 0);
        g->addWidget(l.campo, r, 1);
        if (l.botao) g->addWidget(l.botao, r, 2);
        if (l.nome) g->addWidget(l.nome, r, 3);
        if (l.botao) korva::frame::LigaF3(l.campo, l.botao);
        ++r;
    }
    auto* rotuloEspecie = new Label(QStringLiteral("Espécie"), detalhes);
    rotuloEspecie->setBuddy(DBLookupComboBox1);
    // After the loop r is 4, so the species goes in row 4, its combo spans columns 1 to 3, and the
    // stretch on row 5 pushes the rows to the top.
    g->addWidget(rotuloEspecie, r, 0);
    g->addWidget(DBLookupComboBox1, r, 1, 1, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(r + 1, 1);

    // Period.
    auto* periodo = PageControl1->addSheet(QStringLiteral("Período"), "TabSheet2");
    auto* gp = new QGridLayout(periodo);
    CheckBox7 = new korva::widgets::CheckBox(QStringLiteral("Selecionar Data"), periodo);
    CheckBox7->setObjectName("CheckBox7");
    RadioGroup1 = new korva::widgets::RadioGroup(QString(), periodo);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setItems({QStringLiteral("Ordem de Compra"), QStringLiteral("Abate"), QStringLiteral("Fechamento"),
                           QStringLiteral("Emissão")});
    // Abate is preselected. The index itself goes into the criteria as tipoData, so reordering the
    // items changes what a search filters on.
    RadioGroup1->setItemIndex(1);
    edtDataInicial = new korva::widgets::CxDateEdit(periodo);
    edtDataInicial->setObjectName("edtDataInicial");
    edtDataFinal = new korva::widgets::CxDateEdit(periodo);
    edtDataFinal->setObjectName("edtDataFinal");
    gp->addWidget(CheckBox7, 0, 0, 1, 2);
    gp->addWidget(RadioGroup1, 1, 0, 1, 2);
    gp->addWidget(new Label(QStringLiteral("Data Inicial"), periodo), 2, 0);
    gp->addWidget(new Label(QStringLiteral("Data Final"), periodo), 2, 1);
    gp->addWidget(edtDataInicial, 3, 0);
    gp->addWidget(edtDataFinal, 3, 1);
    gp->setRowStretch(4, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, edtDataInicial, edtDataFinal}) w->setEnabled(false);

    // Statuses.
    auto* situacao = PageControl1->addSheet(QStringLiteral("Situação"), "TabSheet3");
    auto* gs = new QGridLayout(situacao);
    const char* caixas[] = {"Pendentes", "Fechadas", "Recebidas", "Calculadas", "Aprovadas", "Canceladas"};
    // Addresses of the members, so that the loop can create and store each box. Position i has to
    // mean the same status here, in caixas and in the array of SpeedButton1Click.
    QCheckBox** destinos[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5, &CheckBox6};
    for (int i = 0; i < 6; ++i) {
        auto* c = new korva::widgets::CheckBox(QString::fromUtf8(caixas[i]), situacao);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Pendentes, Fechadas and Recebidas start ticked. The grid fills by column: i = 4,
        // Aprovadas, lands in row 1, column 1.
        c->setChecked(i < 3);
        gs->addWidget(c, i % 3, i / 3);
        *destinos[i] = c;
    }
    gs->setRowStretch(3, 1);

    // Joins two single lookups without a condition between them, so one row carries both type ids.
    // If either type code does not exist there is no row at all, and tipoEntidade then returns 0.
    Q_Tipo_Entidade = NovaConsultaEscala(this, "Q_Tipo_Entidade",
                                         "SELECT A.ID_TIPO_ENTIDADE \"Assessor\", P.ID_TIPO_ENTIDADE \"Pecuarista\"\n"
                                         "  FROM KORVA_VEN.TIPO_ENTIDADE A, KORVA_VEN.TIPO_ENTIDADE P\n"
                                         " WHERE A.CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_ASSESSOR\n"
                                         "   AND P.CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_PECUARISTA");
    Q_Entidade =
        NovaConsultaEscala(this, "Q_Entidade",
                           "SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME FROM KORVA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = "
                           ":ENTIDADE");
    // The extra row with id 0 means no species filter. ORDER BY 1 puts it ahead of the positive
    // ids, which is why FormShow can select index 0.
    Q_EspecieGado = NovaConsultaEscala(this, "Q_EspecieGado",
                                       "SELECT 0 id_especie_gado, '<Todas>' descricao FROM DUAL\n"
                                       "UNION ALL\n"
                                       "SELECT id_especie_gado, descricao FROM korva_pec.especie_gado\n"
                                       " ORDER BY 1");

    using korva::frame::Protegido;
    connect(SpeedButton1, &QToolButton::clicked, this, Protegido([this] { SpeedButton1Click(); }));
    connect(Localizar1, &QAction::triggered, this, Protegido([this] { SpeedButton1Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, Protegido([this] { pesquisaEntidade(NumEdit4, true); }));
    connect(SpeedButton3, &QToolButton::clicked, this, Protegido([this] { pesquisaEntidade(NumEdit5, false); }));
    connect(SpeedButton4, &QToolButton::clicked, this, Protegido([this] { pesquisaEntidade(NumEdit1, false); }));
    connect(NumEdit4, &TNumEdit::exited, this, Protegido([this] { NumEdit4Exit(); }));
    connect(NumEdit5, &TNumEdit::exited, this, Protegido([this] { NumEdit5Exit(); }));
    connect(NumEdit1, &TNumEdit::exited, this, Protegido([this] { NumEdit1Exit(); }));
    // clicked comes from the user and not from setChecked, so code that sets the box must call
    // CheckBox7Click itself to keep dates and enabling in step.
    connect(CheckBox7, &QCheckBox::clicked, this, Protegido([this] { CheckBox7Click(); }));
    resize(520, 260);
    Traduz();
}

void TF_OrdemCompraPesquisa::Traduz() {
    TF_Single_Form5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_OrdemCompraPesquisa", "Pesquisa Ordem de Compra"));
    SpeedButton1->setToolTip(QCoreApplication::translate("TF_OrdemCompraPesquisa", "Localizar informações - Use F9"));
}

void TF_OrdemCompraPesquisa::FormShow() {
    TF_Single_Form5::FormShow();
    const QDate hoje = korva::ui::today();
    edtDataInicial->setDate(hoje);
    edtDataFinal->setDate(hoje);
    Q_EspecieGado->Close();
    // Closed and opened again at each showing, so the combo picks up species added since the last
    // one.
    Q_EspecieGado->Open();
    DBLookupComboBox1->clear();
    for (Q_EspecieGado->First(); !Q_EspecieGado->Eof(); Q_EspecieGado->Next())
        DBLookupComboBox1->addItem(
            Q_EspecieGado->FieldByName("descricao").DisplayText(),
            QVariant::fromValue<qlonglong>(Q_EspecieGado->FieldByName("id_especie_gado").AsInteger()));
    DBLookupComboBox1->setCurrentIndex(0);
    for (auto* c : {NumEdit6, NumEdit4, NumEdit5, NumEdit1}) c->SetValue(0);
    for (auto* l : {Label6, Label7, Label8}) l->clear();
    // The ids are cleared with their fields, and both rancher fields are unlocked because neither
    // holds a code now. The statuses, CheckBox7 and the date kind are not reset here.
    assessor = 0;
    proprietario = 0;
    trava(NumEdit1, SpeedButton4, false);
    trava(NumEdit5, SpeedButton3, false);
}

void TF_OrdemCompraPesquisa::CheckBox7Click() {
    const bool ligado = CheckBox7->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, edtDataInicial, edtDataFinal}) w->setEnabled(ligado);
    // Ticking fills both dates with today; unticking hands both editors a null date. The search
    // copies the range only if neither editor is empty.
    const QDate d = ligado ? korva::ui::today() : QDate();
    edtDataInicial->setDate(d);
    edtDataFinal->setDate(d);
}

double TF_OrdemCompraPesquisa::tipoEntidade(bool ehAssessor) {
    // Read once per dialog: later calls find the query active and go straight to the row.
    if (!Q_Tipo_Entidade->Active()) {
        Q_Tipo_Entidade->ParamByName("CODIGO_TIPO_ASSESSOR").SetValue(6);
        Q_Tipo_Entidade->ParamByName("CODIGO_TIPO_PECUARISTA").SetValue(5);
        Q_Tipo_Entidade->Open();
    }
    if (Q_Tipo_Entidade->IsEmpty()) return 0;
    return Q_Tipo_Entidade->FieldByName(ehAssessor ? "Assessor" : "Pecuarista").AsFloat();
}

bool TF_OrdemCompraPesquisa::aceitaCodigo(TNumEdit* campo, Label* nome, double& id, bool ehAssessor) {
    const double codigo = campo->Value();
    // Zero is accepted as "all": the id becomes 0 too, so no earlier entity stays behind in the
    // filter.
    if (codigo == 0) {
        nome->setText(QStringLiteral("<Todos>"));
        id = 0;
        return true;
    }
    const auto chave = korva::db::Value(static_cast<long long>(codigo));
    nome->setText(
        korva::frame::BuscaValor("KORVA_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", QString(), chave).toQString());
    Q_Entidade->Close();
    Q_Entidade->ParamByName("ENTIDADE").SetValue(chave);
    Q_Entidade->Open();
    // An unknown code gives id 0. The count below still runs with it, but the test on id refuses
    // the code whatever the count is.
    id = Q_Entidade->IsEmpty() ? 0 : Q_Entidade->FieldByName("ID_ENTIDADE").AsFloat();
    korva::db::Dataset rel;
    rel.SetDatabaseName("Data_Base");
    rel.SQL().setText(
        "SELECT COUNT(*) N FROM KORVA_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE AND "
        "ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE");
    rel.ParamByName("ID_ENTIDADE").SetValue(id);
    rel.ParamByName("ID_TIPO_ENTIDADE").SetValue(tipoEntidade(ehAssessor));
    rel.Open();
    // Existing is not enough, the entity must also be related to the wanted type: a rancher's code
    // typed as adviser finds a name and an id, but N is 0 and it is refused.
    if (id != 0 && rel.FieldByName("N").AsInteger() > 0) return true;
    korva::ui::info(ehAssessor ? QStringLiteral("O Código selecionado não é um assessor válido! ")
                               : QStringLiteral("O Código selecionado não é um pecuarista válido! "));
    campo->SetValue(0);
    nome->clear();
    id = 0;
    campo->setFocus();
    return false;
}

void TF_OrdemCompraPesquisa::NumEdit4Exit() { aceitaCodigo(NumEdit4, Label6, assessor, true); }

void TF_OrdemCompraPesquisa::pecuaristaSaiu(TNumEdit* campo, Label* nome, TNumEdit* outro, QToolButton* outroBotao) {
    // Both rancher fields write proprietario, so only one may hold a code. With 350 accepted in
    // NumEdit5, NumEdit1 is locked; setting NumEdit5 back to 0 clears the id and unlocks it.
    const bool aceito = aceitaCodigo(campo, nome, proprietario, false);
    // A refused code is cleared, so the other field opens again as for 0.
    trava(outro, outroBotao, aceito && campo->Value() != 0);
}

void TF_OrdemCompraPesquisa::NumEdit5Exit() { pecuaristaSaiu(NumEdit5, Label7, NumEdit1, SpeedButton4); }
void TF_OrdemCompraPesquisa::NumEdit1Exit() { pecuaristaSaiu(NumEdit1, Label8, NumEdit5, SpeedButton3); }

void TF_OrdemCompraPesquisa::pesquisaEntidade(TNumEdit* campo, bool ehAssessor) {
    campo->setFocus();
    const QString sql =
        QStringLiteral(
            " Select distinct e.codigo_entidade \"Entidade\", e.nome \"Nome\", e.CPF_CNPJ  from korva_ven.entidade e, "
            "korva_ven.relacionamento_entidade r  where e.id_entidade = r.id_entidade and r.id_tipo_entidade = ") +
        QString::number(static_cast<qint64>(tipoEntidade(ehAssessor)));
    if (!korva::frame::F_PesquisaGlobal5) return;
    const auto v = korva::frame::F_PesquisaGlobal5->Open(sql, 1, 2, 1, korva::frame::pgWordSearch);
    // A null result means nothing was picked, so the field, its name and its id stay as they were.
    if (v.isNull()) return;
    campo->SetValue(v.toDouble());
    // The exit handler is called directly, so that name, id and lock follow the picked code at
    // once instead of waiting for the field to be left.
    if (campo == NumEdit4)
        NumEdit4Exit();
    else if (campo == NumEdit5)
        NumEdit5Exit();
    else
        NumEdit1Exit();
}

void TF_OrdemCompraPesquisa::SpeedButton1Click() {
    auto& q = *registro_->MainTable;
    auto& sessao = *registro_->Sessao;
    q.Close();
    CriteriosPesquisa c;
    c.empresa = sessao.EmpresaLinha();
    c.linha = sessao.LinhaAtual();
    // The field says whether the filter is on, the stored id says for whom. A field at 0 therefore
    // switches the filter off.
    c.assessor = NumEdit4->Value() != 0 ? assessor : 0;
    c.pecuarista = NumEdit5->Value() != 0 || NumEdit1->Value() != 0 ? proprietario : 0;
    c.pecuaristaNota = NumEdit1->Value() != 0;
    c.especie = DBLookupComboBox1->currentText().isEmpty() ? 0 : DBLookupComboBox1->currentData().toLongLong();
    c.ordem = static_cast<qint64>(NumEdit6->Value());
    // The range needs both ends; with one date missing, neither is passed on.
    if (!edtDataInicial->isEmpty() && !edtDataFinal->isEmpty()) {
        c.inicio = edtDataInicial->date();
        c.fim = edtDataFinal->date();
    }
    // Today is taken from the server, so the workstation's clock has no influence on the criteria.
    const auto agora = korva::frame::DataHoraServidor();
    c.hojeServidor = QDate(agora.year(), agora.month(), agora.day());
    // -1 tells AplicaCriterios that no date kind was chosen; otherwise 0 to 3 follow the order of
    // the radio items.
    c.tipoData = CheckBox7->isChecked() ? RadioGroup1->itemIndex() : -1;
    QCheckBox* caixas[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    for (int i = 0; i < 6; ++i) c.situacoes[i] = caixas[i]->isChecked();
    AplicaCriterios(q, c);
    q.Open();
    registro_->DBPeriodSource1->refresh();
}

void MostraPesquisaOrdemCompra(TF_OrdemCompra& registro) {
    // The empty name matches a child of any name, so the type alone identifies the dialog. One
    // that is already open is just raised.
    auto* d = registro.findChild<TF_OrdemCompraPesquisa*>(QString(), Qt::FindDirectChildrenOnly);
    if (!d) d = new TF_OrdemCompraPesquisa(&registro);
    d->show();
    d->raise();
}

}  // namespace korva::purchase
