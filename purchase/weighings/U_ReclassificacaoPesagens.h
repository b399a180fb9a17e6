#pragma once
// TF_ReclassificacaoPesagens ("Reclassificação Pesagens"): corrects species,
// typification and quality of a lot's weighings, confirms them with the
// class found from each weight, and closes the lot at the slaughter
// (ReclassificacaoPesagens.h).
#include <QAbstractTableModel>

#include "forms/C_Form5.h"
#include "purchase/weighings/ReclassificacaoPesagens.h"

class QTableView;
class QToolButton;
class QGroupBox;
class QLabel;

namespace korva::purchase::weighings {

// The weighings as the grid edits them: look-ups show DESCRICAO and post at once.
class ModeloPesagens : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna {
        Seq,
        Especie,
        TipificacaoA,
        QualidadeA,
        PesoA,
        TipificacaoB,
        QualidadeB,
        PesoB,
        PesoTotal,
        Classe,
        Colunas
    };
    using QAbstractTableModel::QAbstractTableModel;

    void Define(std::vector<PesagemReclassificacao> linhas, ListasReclassificacao listas, bool bandaB);
    const std::vector<PesagemReclassificacao>& Linhas() const { return linhas_; }
    // The look-up list of a column; nullptr for the others.
    const ListaConsulta* Lista(int coluna) const;
    bool Alterado() const { return alterado_; }

    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(linhas_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return Colunas; }
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    // An empty value is refused with its message (the cell keeps its value).
    bool setData(const QModelIndex& i, const QVariant& v, int papel) override;

private:
    db::Value& celula(PesagemReclassificacao& p, int coluna) const;
    std::vector<PesagemReclassificacao> linhas_;
    ListasReclassificacao listas_;
    bool bandaB_ = false;
    bool alterado_ = false;
};

class TF_ReclassificacaoPesagens : public korva::frame::TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ReclassificacaoPesagens(QWidget* owner, qint64 idLote);

    QToolButton *B_Confirma = nullptr, *btnEncerrarLote = nullptr;
    QGroupBox* GroupBox1;
    QTableView* CXG_Pesagens;
    QLabel* pnlmensagem;
    ModeloPesagens* Q_Pesagens;

    void ConfiguraBandaB();
    void AbrePesagensReclassificacao();
    void GravaReclassificacao();
    void btnEncerrarLoteClick();
    bool BandaBVisivel() const { return bandaB_; }

protected:
    void FormShow() override;
    void Traduz() override;
    void closeEvent(QCloseEvent* e) override;

private:
    qint64 lote_;
    bool bandaB_ = false;
    bool fechando_ = false;
    PesagensDoLote dados_;
};

}  // namespace korva::purchase::weighings
