/*
 * Shows a lot's weighings in a grid where species, typification and quality are picked from
 * look-up lists, then saves them or closes the lot. FormShow loads the rows and lists into
 * ModeloPesagens; edits pass from the combo delegate through setData, which validates each value
 * before it enters the model's copy. GravaReclassificacao sends that copy to the database and
 * always reloads afterwards. btnEncerrarLoteClick has the dead animals confirmed in their own form
 * before the lot counts as closed. The half-B setting must be known before the load, since the
 * model's validation uses it.
 */
#include "purchase/weighings/U_ReclassificacaoPesagens.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "frame/Guarda.h"
#include "purchase/weighings/U_LoteAbateQuantidadeMortos.h"
#include "shared/RotinasBanco.h"
#include "ui/UiService.h"
#include "widgets/Controls.h"

namespace korva::purchase::weighings {

using db::Value;
using korva::frame::Protegido;

namespace {

QString textoDe(const Value& v) { return v.isNull() ? QString() : QString::fromStdString(v.toText()); }
// Null equals nothing, not even another null. Keys are compared as numbers, so 54 read from the
// database matches 54.0 parsed from the editor.
bool iguais(const Value& a, const Value& b) { return !a.isNull() && !b.isNull() && a.toDouble() == b.toDouble(); }

// Translates a grid column into the one the validation rule knows. Whatever is not listed falls to
// Classe, so only look-up columns should be passed in.
ColunaPesagem colunaDaRegra(int coluna) {
    switch (coluna) {
        case ModeloPesagens::Especie:
            return ColunaPesagem::Especie;
        case ModeloPesagens::TipificacaoA:
            return ColunaPesagem::TipificacaoA;
        case ModeloPesagens::QualidadeA:
            return ColunaPesagem::QualidadeA;
        case ModeloPesagens::TipificacaoB:
            return ColunaPesagem::TipificacaoB;
        case ModeloPesagens::QualidadeB:
            return ColunaPesagem::QualidadeB;
        default:
            return ColunaPesagem::Classe;
    }
}

QString peso(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2); }

// Look-up cells are edited in a list of the descriptions, with an empty entry first.
class DelegadoConsulta : public QStyledItemDelegate {
public:
    DelegadoConsulta(ModeloPesagens* m, QObject* pai) : QStyledItemDelegate(pai), m_(m) {}
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const ListaConsulta* l = m_->Lista(i.column());
        if (!l) return QStyledItemDelegate::createEditor(pai, o, i);
        auto* c = new QComboBox(pai);
        c->addItem(QString(), QVariant());
        // The key is kept as text because the model's EditRole also answers with text, and
        // findData in setEditorData has to compare like with like.
        for (const auto& [chave, descricao] : *l) c->addItem(descricao, QString::fromStdString(chave.toText()));
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override {
        auto* c = qobject_cast<QComboBox*>(e);
        if (!c) return QStyledItemDelegate::setEditorData(e, i);
        // findData gives -1 for a key that is not in the list; it is raised to 0, the empty entry,
        // so the combo does not show a wrong description.
        c->setCurrentIndex(std::max(0, c->findData(i.data(Qt::EditRole))));
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override {
        auto* c = qobject_cast<QComboBox*>(e);
        if (!c) return QStyledItemDelegate::setModelData(e, m, i);
        // The key is handed over, not the description. The empty entry carries an invalid
        // QVariant, which setData turns into a null Value.
        m->setData(i, c->currentData(), Qt::EditRole);
    }

private:
    ModeloPesagens* m_;
};

}  // namespace

// Replaces rows and lists together inside one model reset, so the view never pairs new rows with
// old lists. The changed mark is cleared because the rows are now as loaded.
void ModeloPesagens::Define(std::vector<PesagemReclassificacao> linhas, ListasReclassificacao listas, bool bandaB) {
    beginResetModel();
    linhas_ = std::move(linhas);
    listas_ = std::move(listas);
    bandaB_ = bandaB;
    alterado_ = false;
    endResetModel();
}

const ListaConsulta* ModeloPesagens::Lista(int coluna) const {
    switch (coluna) {
        case Especie:
            return &listas_.especies;
        case TipificacaoA:
        case TipificacaoB:
            return &listas_.tipificacoes;
        case QualidadeA:
        case QualidadeB:
            return &listas_.qualidades;
        case Classe:
            return &listas_.classes;
        default:
            return nullptr;
    }
}

// Gives the field behind a look-up column, for reading or writing. Any other column would land on
// the class, so callers must sort out the sequence and weight columns first.
Value& ModeloPesagens::celula(PesagemReclassificacao& p, int coluna) const {
    switch (coluna) {
        case Especie:
            return p.especie;
        case TipificacaoA:
            return p.tipificacaoA;
        case QualidadeA:
            return p.qualidadeA;
        case TipificacaoB:
            return p.tipificacaoB;
        case QualidadeB:
            return p.qualidadeB;
        default:
            return p.classe;
    }
}

QVariant ModeloPesagens::data(const QModelIndex& i, int papel) const {
    if (!i.isValid() || (papel != Qt::DisplayRole && papel != Qt::EditRole && papel != Qt::TextAlignmentRole))
        return {};
    const auto& p = linhas_[static_cast<std::size_t>(i.row())];
    const bool numerica = i.column() == Seq || i.column() == PesoA || i.column() == PesoB || i.column() == PesoTotal;
    if (papel == Qt::TextAlignmentRole)
        return numerica ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    switch (i.column()) {
        case Seq:
            return p.seq;
        case PesoA:
            return peso(p.pesoA);
        case PesoB:
            return peso(p.pesoB);
        case PesoTotal:
            return peso(p.pesoTotal);
        default:
            break;
    }
    // celula hands out a writable reference, hence the const_cast; the value is only read here.
    const Value& v = celula(const_cast<PesagemReclassificacao&>(p), i.column());
    if (papel == Qt::EditRole) return v.isNull() ? QVariant() : QVariant(textoDe(v));
    // Only look-up columns get this far, and Lista has a list for each of them, so the pointer is
    // not null. A key without an entry is displayed as the key itself, and a null as empty text.
    for (const auto& [chave, descricao] : *Lista(i.column()))
        if (iguais(chave, v)) return descricao;
    return textoDe(v);
}

QVariant ModeloPesagens::headerData(int secao, Qt::Orientation o, int papel) const {
    if (o != Qt::Horizontal || papel != Qt::DisplayRole) return QAbstractTableModel::headerData(secao, o, papel);
    // The titles follow the order of the Coluna enum, one for each column; a column added or moved
    // there needs the same change here.
    static const char* titulos[] = {"Seq.",        "Espécie",   "Tipificação",  "Qualidade",  "Peso Banda A",
                                    "Tipificação", "Qualidade", "Peso Banda B", "Peso Total", "Classificação Pesagem"};
    return QString::fromUtf8(titulos[secao]);
}

Qt::ItemFlags ModeloPesagens::flags(const QModelIndex& i) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // The class is always found again from the weight when confirming.
    if (Lista(i.column()) && i.column() != Classe) f |= Qt::ItemIsEditable;
    return f;
}

// Writes one look-up cell. Columns without the editable flag, the class among them, are turned
// away first. A refused value returns false before anything is written, so the cell and the
// changed mark stay as they were.
bool ModeloPesagens::setData(const QModelIndex& i, const QVariant& v, int papel) {
    if (papel != Qt::EditRole || !(flags(i) & Qt::ItemIsEditable)) return false;
    // The editor sends the key as text: "54" becomes the number 54, and empty text becomes null,
    // which is left to ValidaCelula to judge.
    const Value novo = v.isNull() || v.toString().isEmpty() ? Value() : Value(v.toString().toDouble());
    if (const auto recusa = ValidaCelula(colunaDaRegra(i.column()), novo, bandaB_)) {
        korva::ui::error(*recusa);
        return false;
    }
    celula(linhas_[static_cast<std::size_t>(i.row())], i.column()) = novo;
    alterado_ = true;
    emit dataChanged(i, i);
    return true;
}

TF_ReclassificacaoPesagens::TF_ReclassificacaoPesagens(QWidget* owner, qint64 idLote)
    : TF_Single_Form5(owner), lote_(idLote) {
    setObjectName("F_ReclassificacaoPesagens");
    setModal(true);
    B_Confirma = new korva::widgets::SpeedButton(ToolBar1);
    B_Confirma->setObjectName("B_Confirma");
    btnEncerrarLote = new korva::widgets::SpeedButton(ToolBar1);
    btnEncerrarLote->setObjectName("btnEncerrarLote");
    for (auto* b : {B_Confirma, btnEncerrarLote}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        adicionaNaBarra(b);
    }
    auto* layout = new QVBoxLayout(areaCliente());
    GroupBox1 = new korva::widgets::GroupBox(QStringLiteral("Pesagens"), areaCliente());
    GroupBox1->setObjectName("GroupBox1");
    auto* dentro = new QVBoxLayout(GroupBox1);
    CXG_Pesagens = new korva::widgets::CxGrid(GroupBox1);
    CXG_Pesagens->setObjectName("CXG_Pesagens");
    Q_Pesagens = new ModeloPesagens(this);
    Q_Pesagens->setObjectName("Q_Pesagens");
    CXG_Pesagens->setModel(Q_Pesagens);
    // A Qt view does not take ownership of its delegate, so the form is given as the parent that
    // deletes it.
    CXG_Pesagens->setItemDelegate(new DelegadoConsulta(Q_Pesagens, this));
    CXG_Pesagens->setEditTriggers(QAbstractItemView::AllEditTriggers);
    pnlmensagem = new QLabel(QStringLiteral("... Aguarde atualizando registros para precificação do lote"), GroupBox1);
    pnlmensagem->setObjectName("pnlmensagem");
    pnlmensagem->setAlignment(Qt::AlignCenter);
    pnlmensagem->setVisible(false);
    dentro->addWidget(pnlmensagem);
    dentro->addWidget(CXG_Pesagens);
    layout->addWidget(GroupBox1);
    connect(B_Confirma, &QToolButton::clicked, this, Protegido([this] { GravaReclassificacao(); }));
    connect(btnEncerrarLote, &QToolButton::clicked, this, Protegido([this] { btnEncerrarLoteClick(); }));
    resize(900, 480);
    Traduz();
}

void TF_ReclassificacaoPesagens::Traduz() {
    TF_Single_Form5::Traduz();
    setWindowTitle(QCoreApplication::translate("TF_ReclassificacaoPesagens", "Reclassificação Pesagens"));
    // The button texts can be set only once the buttons exist; until then just the title is
    // translated.
    if (!B_Confirma) return;
    B_Confirma->setText(QCoreApplication::translate("TF_ReclassificacaoPesagens", "&Confirmar Alterações"));
    btnEncerrarLote->setText(QCoreApplication::translate("TF_ReclassificacaoPesagens", "&Encerrar Lote"));
}

void TF_ReclassificacaoPesagens::FormShow() {
    TF_Single_Form5::FormShow();
    // The order matters: the load passes bandaB_ to the model, so it has to be settled first.
    ConfiguraBandaB();
    AbrePesagensReclassificacao();
}

// Without a current company, half B counts as not used. Only its typification and quality columns
// are hidden; its weight stays visible.
void TF_ReclassificacaoPesagens::ConfiguraBandaB() {
    auto& c = korva::frame::ConexaoDataBase();
    const Value empresa = korva::frame::EmpresaAtual();
    bandaB_ = !empresa.isNull() && UsaBandaB(c, empresa.toInt());
    CXG_Pesagens->setColumnHidden(ModeloPesagens::TipificacaoB, !bandaB_);
    CXG_Pesagens->setColumnHidden(ModeloPesagens::QualidadeB, !bandaB_);
}

void TF_ReclassificacaoPesagens::AbrePesagensReclassificacao() {
    auto& c = korva::frame::ConexaoDataBase();
    // The full name is needed because the method of the same name hides the free function. The
    // rows come before the lists, since the lists are read for the company found with the lot.
    dados_ = korva::purchase::weighings::AbrePesagensReclassificacao(c, lote_);
    Q_Pesagens->Define(dados_.linhas, AbreListas(c, dados_.codigoEmpresa), bandaB_);
    // A lot that already has a closing date cannot be closed again from here.
    btnEncerrarLote->setEnabled(dados_.dataEncerramento.isNull());
    CXG_Pesagens->resizeColumnsToContents();
}

void TF_ReclassificacaoPesagens::GravaReclassificacao() {
    auto& c = korva::frame::ConexaoDataBase();
    if (CXG_Pesagens->currentIndex().isValid()) CXG_Pesagens->setCurrentIndex(CXG_Pesagens->currentIndex());
    CXG_Pesagens->setEnabled(false);
    // The destructor runs on success and on an exception alike: it reloads the rows from the
    // database and gives the grid back. After a failed save the grid therefore shows the stored
    // values, not the edits. An exception escaping a destructor would end the program, so the
    // reload goes through Protege.
    struct Sempre {
        TF_ReclassificacaoPesagens* j;
        ~Sempre() {
            korva::frame::Protege([this] { j->AbrePesagensReclassificacao(); });
            j->CXG_Pesagens->setEnabled(true);
            j->pnlmensagem->setVisible(false);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    } sempre{this};
    pnlmensagem->setVisible(true);
    // Lets the waiting message be painted before the save blocks the event loop. User input is
    // held back, so a second click cannot start another save in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    korva::purchase::weighings::GravaReclassificacao(c, lote_, dados_.codigoEmpresa, Q_Pesagens->Linhas(), bandaB_);
    pnlmensagem->setVisible(false);
    korva::ui::info(QStringLiteral("Carcaças Abatidas atualizadas com Sucesso!"));
}

void TF_ReclassificacaoPesagens::btnEncerrarLoteClick() {
    auto& c = korva::frame::ConexaoDataBase();
    // The callback decides whether the closing may go on. It opens the lot's row, puts it in edit,
    // fills it from the loaded data and lets the user correct it; anything but a confirmed save
    // returns false.
    const bool encerrado = EncerraLote(c, lote_, dados_, [this] {
        TF_LoteAbateQuantidadeMortos mortos(this);
        mortos.AbreLote(lote_);
        auto& t = mortos.Q_Lote;
        t.Edit();
        t.FieldByName("QTDE_MORTOS_VIAGEM").SetValue(static_cast<double>(dados_.quantidadeMorto));
        t.FieldByName("QTDE_MORTOS_SEQUESTRO").SetValue(static_cast<double>(dados_.quantidadeMortosSequestro));
        t.FieldByName("TOTAL_MORTOS")
            .SetValue(static_cast<double>(dados_.quantidadeMorto + dados_.quantidadeMortosSequestro));
        t.FieldByName("PESO_MORTOS_VIAGEM").SetValue(dados_.pesoMortosViagem);
        t.FieldByName("PESO_MORTOS_SEQUESTRO").SetValue(dados_.pesoMortosSequestro);
        t.FieldByName("PESO_TOTAL_MORTOS").SetValue(dados_.pesoMortosViagem + dados_.pesoMortosSequestro);
        // These two have no edit on the form, but its BeforePost check reads them from the row, so
        // they must be set before AlteraRegistro.
        t.FieldByName("CODIGO_EMPRESA").SetValue(static_cast<double>(dados_.codigoEmpresa));
        t.FieldByName("QTDE_PESADAS").SetValue(static_cast<double>(dados_.pesadas));
        mortos.AlteraRegistro(t);
        return mortos.vConfirmado;
    });
    if (!encerrado) return;
    // Set before close(), so that closeEvent does not ask about unconfirmed changes once the lot
    // is closed.
    fechando_ = true;
    close();
}

// The question comes only when there are edits and the lot was not just closed. Answering no
// ignores the event and the window stays open with the edits intact.
void TF_ReclassificacaoPesagens::closeEvent(QCloseEvent* e) {
    // Changes not confirmed are lost on closing: the user decides.
    if (!fechando_ && Q_Pesagens->Alterado() &&
        !korva::ui::confirm(QStringLiteral("As alterações realizadas não serão salvas. Deseja realmente sair?"))) {
        e->ignore();
        return;
    }
    TF_Single_Form5::closeEvent(e);
}

}  // namespace korva::purchase::weighings
