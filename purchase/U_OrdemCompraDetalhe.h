#pragma once
// TF_OrdemCompraDetalhe: the modal editor of one purchase order. It edits the
// register's row in place (the session's MainTable): the header of parties
// and places, the status tool bar and the tabs, whose content comes from
// providers (AbasDetalhe.h). Opening, status locks and closing follow the
// order's status and the company's parameters (RegrasDetalhe.h).
#include <QMap>
#include <QPointer>

#include "forms/C_DetailGrid5.h"
#include "purchase/CabecalhoOrdemCompra.h"
#include "purchase/Ganchos.h"
#include "purchase/RegrasDetalhe.h"

class QTabWidget;
class QToolButton;
class QWidget;

class QLabel;

namespace korva::widgets {
class Memo;
class CxDBRadioGroup;
class DBCheckBox;
class DBEdit;
class Panel;
}  // namespace korva::widgets

namespace korva::purchase {

class LotesDetalhe;
class SessaoOrdemCompra;
class TransicoesOrdemCompra;

class TF_OrdemCompraDetalhe : public korva::frame::TF_DetailGrid5, public DetalheAberto {
    Q_OBJECT
public:
    explicit TF_OrdemCompraDetalhe(SessaoOrdemCompra& sessao, QWidget* parent = nullptr);
    ~TF_OrdemCompraDetalhe() override;

    SessaoOrdemCompra& Sessao;
    CabecalhoOrdemCompra Cabecalho;

    // Public fields the other subjects of the window read.
    bool v_modifica = false;
    double v_id_modifica_oc = 0;
    int vAssessorAnterior = 0;
    bool forma_pagamento = false;
    double v_aliquota_funrural = 0;
    QString GuardaEntradaUF, GuardaSaidaUF;
    // What the company's parameters show, read when the window is shown (the lots tab applies the bonus
    // programme's part).
    VisibilidadeDetalhe Visibilidade;
    // The lots tab, when the window has one.
    LotesDetalhe* Lotes = nullptr;

    // Header.
    korva::widgets::Panel* Panel25;
    korva::widgets::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit7, *DBEDT_ResponsavelAbate;
    korva::widgets::DBEdit *DBText3, *DBText4, *DBText5, *DBTXT_ResponsavelAbate;
    QToolButton *SpeedButton12, *SpeedButton9, *SpeedButton10, *SpeedButton14, *BTN_ResponsavelAbate;
    korva::widgets::Panel *Panel5, *PNL_ResponsavelAbate;
    korva::widgets::Memo* cxDBRoteiro;
    QLabel* lblValidadeOc;
    korva::widgets::DBEdit* DBTextValidade;
    // Status tool bar.
    QWidget* ToolBar2;
    QToolButton *SpeedButton25, *SpeedButton28, *btnCalcularAcerto_OLD, *SpeedButton38, *btnModificar;
    // Tabs.
    QTabWidget *PageControl2, *PageControl1, *pageControlItens, *pgContratos;
    // Geral and Transporte.
    korva::widgets::DBEdit *DBEdit4, *DBEdt_Procedencia, *DBEdit6;
    QToolButton *b_moeda, *b_destino_abate, *b_transportadora;
    korva::widgets::Panel* pnlchecks;
    korva::widgets::DBCheckBox *DBCheckBox2, *DBCheckBox1, *DBCheckBox5, *DBCheckDesconsideraDespesaAcessoria,
        *DBCheckBoxEtiquetaCouro, *DBCheckRastreado;

    // The page of a tab by its objectName (every tab exists, shown or not).
    QWidget* Aba(const QString& nome) const { return abas_.value(nome); }
    bool AbaVisivel(const QString& nome) const;

    // The status buttons and locks of the row's status.
    void AtivaBotoes();
    // The carrier follows who pays the freight ("P" producer: no carrier).
    void RegraFrete();
    // The property's route into cxDBRoteiro.
    void AbrePropriedadeRural();
    // The accessory-expense check box is open only while the order has no live settlement.
    void VerificaAcertoOrdemCompra(double idOrdem);
    korva::widgets::CxDBRadioGroup* cxDBRadioGroupFrete;
    // The negotiated-value column of "Preços Negociados" (where that tab was built) open or locked.
    void ValorNegociadoEditavel(bool editavel);

signals:
    // After a status action of the tool bar, once the buttons follow the new status.
    void SituacaoAlterada();

public:
    // DetalheAberto.
    bool Mostrando() const override { return isVisible(); }
    void Foca(CampoDetalhe campo) override;
    bool habilitaBotaoInclui() const override;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* novaAba(QTabWidget* pai, const char* nome, const QString& titulo);
    void mostraAba(const QString& nome, bool visivel);
    void aplicaTrava(bool naAbertura);
    void pagamentoEditavel(bool botoes, bool grade);
    bool AcertoFechadoNoLoteAtual() const;
    void somenteLeitura();
    void PageControl2Change();
    void saida(QWidget* controle, std::function<void()> fn);
    void acaoSituacao(const std::function<void(TransicoesOrdemCompra&)>& acao);
    void busca(QToolButton* botao, const char* campo, const QString& sql, std::function<void()> saida);
    void escolhe(const char* campo, const QString& sql, const std::function<void()>& saida);

    QMap<QString, QWidget*> abas_;
    QMap<QString, QPair<QTabWidget*, QString>> titulos_;
    bool fechando_ = false;
    bool somenteLeitura_ = false;  // a closed settlement of the current lot left only the exit
};

// The detail window while one of the register's actions runs.
extern QPointer<TF_OrdemCompraDetalhe> F_OrdemCompraDetalhe;

}  // namespace korva::purchase
