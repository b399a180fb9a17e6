/*
 * Shows a title's payment modality rows in a grid that cannot be edited in place, and turns three
 * buttons and a double click into calls on the modality window. Each action that goes through ends
 * in Abre, which reopens the rows, lays out the columns, works out the free value and button
 * states, and reports to the editor through aposAbrir. What concerns the title itself comes from
 * dados_ and the callbacks, so the editor should set those before the first Abre, or their neutral
 * defaults answer instead.
 */
#include "modalities/PaginaModalidades.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/DatasetModel.h"
#include "frame/Guarda.h"
#include "modalities/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "widgets/Controls.h"

namespace korva::payables {

namespace {

// The grid's titles are the fields' display labels.
class Rotulos : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Only the horizontal display text is redirected; sizes, alignment and the vertical header
        // still come from the ordinary roles.
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            return QIdentityProxyModel::headerData(section, o, korva::db::DatasetModel::DisplayLabelRole);
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

}  // namespace

PaginaModalidades::PaginaModalidades(ModalidadesTitulo& dados, TF_Titulo_Pagar_Detalhe_Modalidade& janela,
                                     QWidget* parent)
    : QWidget(parent), dados_(dados), janela_(janela) {
    setObjectName(QStringLiteral("TabModalidade"));
    auto* l = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    l->addLayout(barra);
    auto botao = [&](const char* nome, const char* texto, void (PaginaModalidades::*fn)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // fn is copied into the slot because it is a parameter of botao and no longer exists when
        // the button is clicked.
        connect(b, &QToolButton::clicked, this, korva::frame::Protegido([this, fn] { (this->*fn)(); }));
        barra->addWidget(b);
        return b;
    };
    SpeedButton1 = botao("SpeedButton1", "Ad&iciona", &PaginaModalidades::Adiciona);
    SpeedButton2 = botao("SpeedButton2", "&Modifica", &PaginaModalidades::Modifica);
    SpeedButton3 = botao("SpeedButton3", "Excl&ui", &PaginaModalidades::Exclui);
    barra->addStretch(1);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lblTotalModalidade"));
    barra->addWidget(total_);
    grade_ = new korva::widgets::DBGrid(this);
    grade_->setObjectName(QStringLiteral("DBGridModalidade"));
    modelo_ = new korva::db::DatasetModel(dados_.Q_Titulo_Modalidade, this);
    // The proxy keeps rows and columns one to one, so Abre can use a field's index as the grid's
    // column number.
    auto* rotulos = new Rotulos(this);
    rotulos->setSourceModel(modelo_);
    grade_->setModel(rotulos);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(grade_, &QAbstractItemView::doubleClicked, this, korva::frame::Protegido([this] { Modifica(); }));
    l->addWidget(grade_, 1);
}

void PaginaModalidades::Abre() {
    dados_.Abre(dados_.titulo().sequencial);
    // The grid shows what tells the rows apart; the rest is the window's.
    static const std::pair<const char*, const char*> colunas[] = {
        {"CODIGO_BANCO_MODALIDADE", "Banco"},      {"BANCO_MODALIDADE", "Nome do Banco"},
        {"DESCRICAO_MODALIDADE", "Modalidade"},    {"VALOR", "Valor"},
        {"RAZAO_SOCIAL_FAVORECIDO", "Favorecido"}, {"BANCO_CREDITO", "Banco Crédito"}};
    auto& q = *dados_.Q_Titulo_Modalidade;
    // Everything is hidden first, so a field outside the list above stays out of sight.
    for (int i = 0; i < q.FieldCount(); ++i) grade_->setColumnHidden(i, true);
    int ordem = 0;
    for (const auto& [campo, rotulo] : colunas)
        if (auto* f = q.FindField(campo)) {
            f->SetDisplayLabel(rotulo);
            grade_->setColumnHidden(f->Index(), false);
            // The visual position is looked up on every pass because each earlier move shifts the
            // other sections. A field missing from the query is skipped without using up a
            // position.
            grade_->horizontalHeader()->moveSection(grade_->horizontalHeader()->visualIndex(f->Index()), ordem++);
        }
    // The labels changed behind the model's back, so the header has to be told; with no fields the
    // range would be 0 to -1.
    if (q.FieldCount() > 0) emit modelo_->headerDataChanged(Qt::Horizontal, 0, q.FieldCount() - 1);
    grade_->resizeColumnsToContents();
    grade_->horizontalHeader()->setStretchLastSection(true);
    const korva::Money livre = ajustaBotoes();
    aposAbrir(!q.IsEmpty(), livre);
}

korva::Money PaginaModalidades::ajustaBotoes() {
    auto& q = *dados_.Q_Titulo_Modalidade;
    // The totals are columns of the rows query, read from the current row, so an empty dataset has
    // nowhere to read them and counts as zero.
    const korva::Money lancado = q.IsEmpty() ? korva::Money() : q.FieldByName("VALOR_TOTAL_LANCADO").AsMoney();
    const korva::Money rejeitado = q.IsEmpty() ? korva::Money() : q.FieldByName("VALOR_TOTAL_REJEITADO").AsMoney();
    const korva::Money livre =
        ValorDisponivel(dados_.titulo().valorAtualizado, pagoSemModalidade(), lancado, rejeitado);
    const bool edicao = tituloEmEdicao();
    SpeedButton1->setEnabled(edicao && livre > korva::Money());
    // Modifying needs only a row, not a title in edit state, unlike adding and deleting.
    SpeedButton2->setEnabled(!q.IsEmpty());
    SpeedButton3->setEnabled(edicao && !q.IsEmpty());
    total_->setText(QStringLiteral("Total: %1")
                        .arg(QString::fromStdString(
                            dados_.Q_Total_Modalidade->FieldByName("VALOR_TOTAL").AsMoney().format(2, true))));
    return livre;
}

void PaginaModalidades::Adiciona() {
    // The title is saved before the window opens, whether it is new or not; Modifica does so only
    // for a new title.
    gravaTitulo();
    janela_.NovoRegistro(*dados_.Q_Titulo_Modalidade);
    Abre();
}

void PaginaModalidades::Modifica() {
    // A double click gets here without passing through the button's enabled state, so emptiness is
    // tested again.
    if (dados_.Q_Titulo_Modalidade->IsEmpty()) return;
    if (tituloNovo()) gravaTitulo();
    janela_.AlteraRegistro(*dados_.Q_Titulo_Modalidade);
    Abre();
}

void PaginaModalidades::Exclui() {
    if (dados_.Q_Titulo_Modalidade->IsEmpty()) return;
    janela_.ExcluiRegistro(*dados_.Q_Titulo_Modalidade);
    Abre();
}

}  // namespace korva::payables
