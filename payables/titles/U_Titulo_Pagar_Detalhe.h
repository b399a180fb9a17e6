#pragma once
// TF_Titulo_Pagar_Detalhe: the modal editor of one title payable, over the
// current row of the register's Q_TituloPagar. A shell: the header fields,
// the "Documento" and "Favorecido" pages and the two history pages are its
// own; every other page is filled by a page provider registered under the
// page's name (RegistraPaginaTitulo), so each later part lands in a file of
// its own. A page without a provider stays empty.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "db/Dataset.h"
#include "forms/C_DetailGrid2.h"
#include "titles/CalculosTitulo.h"
#include "titles/PlanoModosTitulo.h"
#include "titles/RegistroTituloPagar.h"

class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::widgets {
class DBEdit;
class DBDateEdit;
class DBMemo;
class DBComboBox;
class DBRadioGroup;
class DBGrid;
class PageControl;
class TabSheet;
class Panel;
}  // namespace korva::widgets

namespace korva::payables {

class TF_Titulo_Pagar_Detalhe;
class TF_GerarParcelasContasPagar;

// One page of the editor, filled by the part that specifies it.
class PaginaTitulo {
public:
    virtual ~PaginaTitulo() = default;
    // Creates the page's controls under their component names.
    virtual void Monta(TF_Titulo_Pagar_Detalhe& editor, korva::widgets::TabSheet* pagina) = 0;
    // Show step: the page's queries reopened for the title.
    virtual void AoMostrar(TF_Titulo_Pagar_Detalhe&) {}
    // The page became the current one.
    virtual void AoEntrar(TF_Titulo_Pagar_Detalhe&) {}
    // After the show's modes were applied: the page's own controls.
    virtual void AplicaModos(TF_Titulo_Pagar_Detalhe&, const PlanoModos&) {}
    // Cost lines of the title (the distribution page), for the due-date ceiling.
    virtual int LinhasCusto() const { return 0; }
    // The title was posted: the distribution page generates the title's costs.
    virtual void GeraCustoTituloPagar(TF_Titulo_Pagar_Detalhe&) {}
    // Close and new title: the distribution page checks the apportionment
    // (may show a message and throw korva::Abort to keep the editor open).
    virtual void Verifica_Rateio(TF_Titulo_Pagar_Detalhe&) {}
};

using FabricaPaginaTitulo = std::function<std::unique_ptr<PaginaTitulo>()>;
// Whether a provider is installed for the page.
bool PaginaTituloRegistrada(const QString& nomePagina);
// Installs the provider of a page ("TabSheet2", "TabSheet4", ...) for editors
// created afterwards; an empty factory removes it.
void RegistraPaginaTitulo(const QString& nomePagina, FabricaPaginaTitulo fabrica);

class TF_Titulo_Pagar_Detalhe : public korva::frame::TF_DetailGrid2, public EditorTitulo {
    Q_OBJECT
public:
    // Created by the register (its owner); installs itself as its editor.
    explicit TF_Titulo_Pagar_Detalhe(RegistroTituloPagar& registro, QWidget* parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe() override;

    RegistroTituloPagar& Registro() { return registro_; }
    korva::db::Dataset& Titulo() { return registro_.Q_TituloPagar; }

    // Fields of the editor.
    bool aprovacao = false;
    bool altera_distribuicao = false;
    int gerou_parcela = 0;
    QString numero;
    int plano_contas_unificado = 0;
    int oldOrigem = -1;
    QString sql_baixa;
    bool AdiantamentoFornecedorDetalhe = false;
    // Set while the register window is on screen (the register's view sets it).
    bool RegistroVisivel = false;
    // The last plan the show applied.
    PlanoModos Plano;
    // The register's search for a title number, run by the close after
    // instalments (the register window sets it; a hidden register has none).
    std::function<void(const QString&)> PesquisaRegistro;

    korva::widgets::PageControl* PageControl1;
    korva::widgets::DBRadioGroup* RG_Origem;
    korva::widgets::DBEdit* DBEdit20;  // company
    QToolButton* b_Empresa;
    korva::widgets::DBEdit* DBEdit13;  // place of payment
    QToolButton* B_Local;
    korva::widgets::DBEdit* DBEdit15;  // species
    QToolButton* B_Especie;
    korva::widgets::DBEdit* DBEdit1;  // number
    korva::widgets::DBEdit* DBEdit2;  // supplier
    QToolButton* b_Fornecedor;
    korva::widgets::DBDateEdit* DBDateEdit1;  // emission
    korva::widgets::DBDateEdit* DBDateEdit2;  // first due date
    korva::widgets::DBDateEdit* DBDateEdit3;  // due date
    korva::widgets::DBDateEdit* DBDateEdit4;  // discount date
    korva::widgets::DBEdit* DBEdit4;          // currency
    QToolButton* b_indice;
    korva::widgets::DBEdit* DBEdit7;  // value
    korva::widgets::DBEdit* DBEdit8;  // fine
    korva::widgets::DBEdit* dbMultaPerc;
    korva::widgets::DBEdit* DBEdit9;  // daily interest
    korva::widgets::DBEdit* dbMoraPerc;
    korva::widgets::DBEdit* DBEdit12;  // interest value
    korva::widgets::DBEdit* DBEdit16;  // daily discount
    korva::widgets::DBEdit* edtDesconto;
    korva::widgets::DBComboBox* DBComboBox1;
    korva::widgets::DBEdit* DBEdit10;  // bank
    QToolButton* b_Banco;
    korva::widgets::DBEdit* DBEdit11;  // bank number
    korva::widgets::DBEdit* DBEdit14;  // expenses
    korva::widgets::DBEdit* dbEdtTaxaBoleto;
    korva::widgets::DBEdit* DBEdit18;  // contract
    QToolButton* B_Contrato;
    korva::widgets::DBEdit* dbdtDocumento;
    QToolButton* b_Matricula;
    QLabel* Label32;                   // emission of the note, for the origins with notes
    QLabel* Label45;                   // "Cotação Dia"
    korva::widgets::DBEdit* DBText28;  // COTACAO_DIA
    korva::widgets::Panel* pnlFechamentoCambio;
    korva::widgets::DBDateEdit* DBDateEdit5;  // exchange closing date
    korva::widgets::DBEdit* DBEdit3;          // exchange closing rate
    QTabWidget* pgcObservacao;
    korva::widgets::DBMemo* DBMemo1;  // OBSERVACAO
    korva::widgets::DBMemo* DBMemo2;  // OBSERVACAO_PAGFOR
    QToolButton* b_parcela;
    korva::widgets::DBEdit* edtFavorecido;
    QToolButton* btnFavorecido;
    QLabel* lblCNPJ;
    korva::widgets::DBGrid* DBGrid6;
    korva::widgets::DBGrid* grdHistoricoAprovacaoTB;
    korva::db::Dataset Q_HistoricoCancelamentoPagFor;
    korva::db::Dataset Q_HistoricoAprovacao;
    korva::db::Dataset Q_Baixa;

    // The page of that name (nullptr when unknown) and its provider.
    korva::widgets::TabSheet* Pagina(const QString& nome) const;
    PaginaTitulo* Provedor(const QString& nome) const;

    // EditorTitulo
    int LinhasCusto() const override;
    void FocaDataDesconto() override;
    void FocaEspecie() override;
    void BloqueiaDataEmissao() override;
    void HabilitaParcela(bool sim) override;
    void GeraCustoTituloPagar() override;
    void BloqueiaEmpresa() override;
    void AjustaItensOrigem() override;
    void NovoRegistro(korva::db::Dataset& t) override;
    void AlteraRegistro(korva::db::Dataset& t) override;
    void ConsultaRegistro(korva::db::Dataset& t) override;
    void ExcluiRegistro(korva::db::Dataset& t) override;

    // Computations of the editor over its row.
    korva::Money CalculaValorAtualizado();
    void Calcula_Valor_Liquido();
    korva::Money TotalPagoSemModalidade();
    void AjustaLocalCobranca();
    void AjustaFechamentoCambio();
    void AjustaDataEmissao();
    // The currency panels of the payment history: the rate and the foreign
    // panels shown or not (the national one always is).
    void AjustaPaineisMoeda(bool Visivel);
    // The rate line: shown for a currency that is neither the national nor
    // the first foreign one.
    void AjustaLinhaCotacao();

    void B_GravaClick();
    void B_NovoClick();
    // "G&erar Parcelas": the instalment dialog, then the editor on the last one.
    void b_parcelaClick();
    // The distribution check of the pages (the close, the new title, each instalment).
    void VerificaRateio();
    // A refused distribution: the instalment dialog forgets its last key.
    void NovaParcelaEsquecida();
    TF_GerarParcelasContasPagar* F_GerarParcelas = nullptr;
    void PageControl1Change();
    // The origin group: pages and controls by origin; leaving a goods-receipt
    // origin unlinks the notes (after a question).
    void RG_OrigemChange();
    void RG_OrigemClick();
    // Re-reads the title (after an occurrence) and locks its main fields.
    void RecarregaTitulo();

    // The situation of the current row the modes are computed from.
    SituacaoTitulo Situacao();
    // Applies a plan to the controls by name.
    void AplicaPlano(const PlanoModos& plano);

    // Exit handlers of the fields.
    void ligaBuscas();
    void DBEdit1Exit();
    void DBDateEdit2Exit();
    void DBDateEdit3Exit();
    void DBDateEdit4Exit();
    void EmpresaExit(korva::widgets::DBEdit* edit);
    void DBEdit15Exit();
    void DBEdit2Exit();
    void DBEdit10Exit();
    void DBEdit4Exit();
    void DBEdit18Exit();
    void DBEdit7Exit();
    void edtFavorecidoExit();
    void EncargoExit(void (*regra)(Encargos&));
    void edtDescontoExit();

    // Lookups.
    void b_EmpresaClick(korva::widgets::DBEdit* edit);
    void b_FornecedorClick();
    void btnFavorecidoClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void montaCabecalho(QWidget* area);
    void montaDocumento(korva::widgets::TabSheet* p);
    void montaFavorecido(korva::widgets::TabSheet* p);
    void montaHistoricos();
    void ligaSaidas();
    bool fechaTitulo();
    void restauraControles();
    bool editavel() const;
    QWidget* controle(const QString& nome) const;
    void metodoC();
    // The payee's document takes the configured mask of its person type.
    void mascaraFavorecido(const QString& tipo);

    RegistroTituloPagar& registro_;
    std::vector<std::pair<QString, std::unique_ptr<PaginaTitulo>>> provedores_;
    QStringList origens_;
};

}  // namespace korva::payables
