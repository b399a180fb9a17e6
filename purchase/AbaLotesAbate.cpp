#include "purchase/AbaLotesAbate.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "frame/Guarda.h"
#include "purchase/AbasDetalhe.h"
#include "purchase/Ganchos.h"
#include "purchase/LotesAbateOrdem.h"
#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "widgets/Controls.h"

namespace korva::purchase {

namespace {

std::function<PainelLote*(TF_OrdemCompraDetalhe&, QWidget*)>& fabricaPainel() {
    static std::function<PainelLote*(TF_OrdemCompraDetalhe&, QWidget*)> f;
    return f;
}

// The grid's columns in their order with their captions; the other fields stay hidden.
const std::pair<const char*, const char*> kColunas[] = {
    {"NUMERO_LOTE", "Lote"},
    {"PECUARISTA", "Pecuarista"},
    {"PROCEDENCIA", "Procedência"},
    {"ESPECIE", "Espécie(s)"},
    {"QUANTIDADE", "Qtde Recebida"},
    {"quantidade_graxaria", "Graxaria"},
    {"DATA", "Data Abate"},
    {"SEQUENCIA", "Sequência"},
    {"SITUACAO_LOTE_GRID", "Situação"},
    {"HABILITADO_UE", "Habilitado União Européia"},
    {"SITUACAO_LOTE_ABATE", "Situação  Faturamento"},
    {"SITUACAO_LOTE_DESCRICAO", "Cancelado"},
};

// The lot list under the grid's captions.
class ModeloLotes : public db::DatasetModel {
public:
    using db::DatasetModel::DatasetModel;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole) {
            const std::string campo = db::DatasetModel::headerData(secao, o, papel).toString().toStdString();
            for (const auto& [nome, titulo] : kColunas)
                if (campo == nome) return QString::fromUtf8(titulo);
        }
        return db::DatasetModel::headerData(secao, o, papel);
    }
};

// Cells of a lot cancelled for invoicing are drawn in red.
class CorDoLote : public QStyledItemDelegate {
public:
    CorDoLote(db::DatasetModel* modelo, QObject* pai) : QStyledItemDelegate(pai), modelo_(modelo) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        const int coluna = modelo_->columnOf("SITUACAO_LOTE_ABATE");
        const QString situacao = modelo_->index(indice.row(), coluna).data().toString();
        opcao->palette.setColor(QPalette::Text, CorLote(situacao));
    }

private:
    db::DatasetModel* modelo_;
};

// The lot grid, its tools and the order it shows.
class AbaLotes : public QObject {
public:
    AbaLotes(TF_OrdemCompraDetalhe& janela, QWidget* pagina) : QObject(pagina), janela_(janela), pagina_(pagina) {
        Q_LoteAbate.SetDatabaseName("Data_Base");
        Q_LoteAbate.SQL().add(SqlLotesAbate());
        auto* layout = new QVBoxLayout(pagina);
        auto* Panel51 = new QWidget(pagina);
        Panel51->setObjectName("Panel51");
        auto* barra = new QHBoxLayout(Panel51);
        btnCancelaLote = botao(Panel51, "btnCancelaLote", QStringLiteral("Cancelar Lote"),
                               QStringLiteral("Cancelar o Lote para o faturamento"));
        btnRetornaLote = botao(Panel51, "btnRetornaLote", QStringLiteral("Retornar Lote"),
                               QStringLiteral("Retornar o Lote para o faturamento"));
        barra->addWidget(btnCancelaLote);
        barra->addWidget(btnRetornaLote);
        SpeedButton5 =
            botao(Panel51, "SpeedButton5", QStringLiteral("Imprimir Acerto"), QStringLiteral("Imprimir Acerto"));
        cbxReciboUnico = new QCheckBox(QStringLiteral("Imprimir recibo único"), Panel51);
        cbxReciboUnico->setObjectName("cbxReciboUnico");
        barra->addWidget(SpeedButton5);
        barra->addWidget(cbxReciboUnico);
        barra->addStretch();
        cxGrid2 = new korva::widgets::CxGrid(pagina);
        cxGrid2->setObjectName("cxGrid2");
        modelo_ = new ModeloLotes(&Q_LoteAbate, this);
        modelo_->setReadOnly(true);
        cxGrid2->setModel(modelo_);
        cxGrid2->setItemDelegate(new CorDoLote(modelo_, this));
        cxGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
        cxGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
        layout->addWidget(Panel51);
        layout->addWidget(cxGrid2);
        if (fabricaPainel()) {
            painel_ = fabricaPainel()(janela, pagina);
            layout->addWidget(painel_, 1);
        }
        connect(btnCancelaLote, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { mudaLote(&CancelaLote); }));
        connect(btnRetornaLote, &QToolButton::clicked, this,
                korva::frame::Protegido([this] { mudaLote(&RetornaLote); }));
        connect(SpeedButton5, &QToolButton::clicked, this, korva::frame::Protegido([this] { imprimeAcerto(); }));
        connect(cxGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& atual) {
                    korva::frame::Protegido([this, atual] {
                        if (atual.isValid()) modelo_->setCurrentRow(atual.row());
                        botoes();
                    })();
                });
        pagina->installEventFilter(this);
        abre();
    }

    db::Dataset Q_LoteAbate;
    korva::widgets::CxGrid* cxGrid2;
    QToolButton *btnCancelaLote, *btnRetornaLote, *SpeedButton5;
    QCheckBox* cbxReciboUnico;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == pagina_ && e->type() == QEvent::Show)
            korva::frame::Protegido([this] {
                if (painel_) painel_->AbaMostrada();
                abre();
            })();
        return false;
    }

private:
    static QToolButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(pai);
        b->setObjectName(nome);
        b->setText(texto);
        b->setToolTip(dica);
        return b;
    }
    db::Connection& conexao() const { return *db::Connection::byName("Data_Base"); }
    qint64 ordem() const { return janela_.Sessao.MainTable->FieldByName("Número Ordem Compra").AsInteger(); }

    // The focused lot's row as the lot actions read it.
    std::optional<LoteDaOrdem> loteAtual() const {
        if (!Q_LoteAbate.Active() || Q_LoteAbate.IsEmpty()) return std::nullopt;
        LoteDaOrdem l;
        l.id = Q_LoteAbate.FieldByName("ID_LOTE_ABATE").AsInteger();
        l.numeroLote = QString::fromStdString(Q_LoteAbate.FieldByName("NUMERO_LOTE").AsString());
        if (!Q_LoteAbate.FieldByName("QUANTIDADE").IsNull())
            l.quantidade = Q_LoteAbate.FieldByName("QUANTIDADE").AsFloat();
        l.situacaoLoteAbate = QString::fromStdString(Q_LoteAbate.FieldByName("SITUACAO_LOTE_ABATE").AsString());
        return l;
    }

    void abre() {
        Q_LoteAbate.Close();
        Q_LoteAbate.ParamByName("ID_ORDEM_COMPRA").SetValue(db::Value(static_cast<double>(ordem())));
        Q_LoteAbate.Open();
        for (int c = 0; c < modelo_->columnCount(); ++c) cxGrid2->setColumnHidden(c, true);
        int posicao = 0;
        for (const auto& [nome, titulo] : kColunas) {
            const int c = modelo_->columnOf(nome);
            if (c < 0) continue;
            cxGrid2->setColumnHidden(c, false);
            cxGrid2->horizontalHeader()->moveSection(cxGrid2->horizontalHeader()->visualIndex(c), posicao++);
        }
        cxGrid2->resizeColumnsToContents();
        botoes();
    }

    void botoes() {
        const auto lote = loteAtual();
        const int ativa = janela_.Sessao.Q_Parametros->FieldByName("ATIVA_ALCADA_COMPRA").AsInteger();
        const bool temPrecos =
            lote &&
            !conexao()
                 .queryValue("SELECT 1 FROM KORVA_PEC.LOTE_ABATE_PRECO WHERE ID_LOTE_ABATE = :L", {{"L", lote->id}})
                 .isNull();
        const BotoesLoteAlcada b = AtivaBotoesLoteAlcada(ativa, lote ? &*lote : nullptr, temPrecos);
        btnCancelaLote->setVisible(b.cancelaVisivel);
        btnRetornaLote->setVisible(b.retornaVisivel);
        btnCancelaLote->setEnabled(b.habilitados);
        btnRetornaLote->setEnabled(b.habilitados);
        SpeedButton5->setEnabled(lote.has_value());
        if (painel_) painel_->MudouLote(lote ? std::optional<qint64>(lote->id) : std::nullopt);
    }

    // The settlement statement of the focused lot, or of the chosen lots with one statement for all.
    void imprimeAcerto() {
        PedidoImpressaoAcerto p;
        p.idOrdemCompra = static_cast<double>(ordem());
        if (const auto lote = loteAtual()) p.idLoteAtual = static_cast<double>(lote->id);
        for (const QModelIndex& i : cxGrid2->selectionModel()->selectedRows())
            p.lotesSelecionados.push_back(
                modelo_->index(i.row(), modelo_->columnOf("ID_LOTE_ABATE")).data().toDouble());
        p.reciboUnico = cbxReciboUnico->isChecked();
        p.possuiContrato = conexao()
                               .queryValue(
                                   "SELECT NVL(ID_CONTRATO_MP, 0) FROM KORVA_PEC.ORDEM_COMPRA_GADO WHERE "
                                   "ID_ORDEM_COMPRA_GADO = :O",
                                   {{"O", ordem()}})
                               .toDouble() > 0;
        p.aliquotaFunrural = janela_.v_aliquota_funrural;
        p.dono = &janela_;
        impressaoAcerto().Imprime(p);
    }

    void mudaLote(bool (*acao)(db::Connection&, const LoteDaOrdem&, qint64)) {
        const auto lote = loteAtual();
        if (!lote) return;
        cxGrid2->setEnabled(false);
        struct Reativa {
            QWidget* w;
            ~Reativa() { w->setEnabled(true); }
        } reativa{cxGrid2};
        if (acao(conexao(), *lote, ordem())) abre();
    }

    TF_OrdemCompraDetalhe& janela_;
    QWidget* pagina_;
    db::DatasetModel* modelo_ = nullptr;
    PainelLote* painel_ = nullptr;
};

}  // namespace

void RegistraPainelLote(std::function<PainelLote*(TF_OrdemCompraDetalhe&, QWidget*)> fabrica) {
    fabricaPainel() = std::move(fabrica);
}

void InicializaAbaLotesAbate() {
    RegistraProvedorAba(QStringLiteral("TabSheet4"),
                        [](TF_OrdemCompraDetalhe& janela, QWidget* pagina) { new AbaLotes(janela, pagina); });
}

}  // namespace korva::purchase
