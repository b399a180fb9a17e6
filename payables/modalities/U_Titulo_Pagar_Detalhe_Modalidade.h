#pragma once
// TF_Titulo_Pagar_Detalhe_Modalidade: the payment modality of one title
// payable, one tab per paying bank. The window edits the current row of the
// title editor's modality rows (ModalidadesTitulo); the tab shown follows the
// row's bank, the sub-tab and panels its form of payment (AjusteBanco.h).
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "forms/C_DetailGrid2.h"
#include "modalities/AbasBanco.h"
#include "modalities/AjusteBanco.h"
#include "modalities/DadosModalidade.h"

class QSerialPort;
class QTabWidget;
class QToolButton;

namespace korva::db {
class DatasetModel;
}

namespace korva::payables {

// What the window reads of the title being edited.
struct TituloJanela {
    double codigoFornecedor = 0;
    QString observacaoPagFor;
    QDate dataEmissao;
    double codigoEmpresaLocal = 0;
    TituloFavorecido favorecido;
};

class TF_Titulo_Pagar_Detalhe_Modalidade : public korva::frame::TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Modalidade(ModalidadesTitulo& dados, QWidget* parent = nullptr);

    std::function<TituloJanela()> titulo = [] { return TituloJanela{}; };

    QString leiaute_pagfor;
    double NovoCodBanco = 0;
    QString V_ModalidadePagamento;
    QString SQL_TipoDocUnb;
    QString SQL_FilialCitiBank;
    QString SQL_Boleto;

    QTabWidget* PageControl1;
    QToolButton* B_AtualizaCadForn;
    QToolButton* B_Leitor;

    void MostraTabBanco();
    // Brings the bank tab into line with the row. `escreve`: the row may take
    // the tab's column fills (after a choice of the user, never on show).
    void AjustaFormaLancamentoBanco(bool escreve = true);
    void AbreListasModalidadeBanco();
    void Grava() override;
    // The layout grid of the slip sub-tab: rebuilt from the row, written back.
    void CarregaCamposBoleto();
    void SetaValorCampoBoleto(bool todosCampos);
    korva::db::Dataset* Q_Grid;

    // The serial barcode reader: opened on show with the workstation's
    // settings; each packet (one code) goes into the bank tab's code edit.
    QSerialPort* ComPortLeitor;
    void AbreLeitorCodBar();
    void ComDataPacketLeitorPacket(const QString& pacote);
    void B_LeitorClick();

    // The title row the window's short purpose group edits (FINALIDADE_DOC of
    // the title, as the PagFor DOC of the same holder asks it there).
    void DefineTitulo(korva::db::Dataset& titulo);

protected:
    void FormShow() override;

private:
    korva::db::Dataset& linha() const { return *dados_.Q_Titulo_Modalidade; }
    bool insercao() const;
    bool editando() const;
    int bancoModalidade() const;
    QString codigo() const;
    const AbaBanco* abaAtual() const;
    QWidget* controle(const QString& nome) const;
    void aplicaEstado(const AbaBanco& a, const EstadoBanco& e, bool escreve);
    void mostraSubAba(const AbaBanco& a, SubAba s, bool tambemTributo, bool ativa);
    void seletorFixo(const AbaBanco& a, int indice);
    // HSBC's sheet for a code: shown, captioned, its branch and account pairs,
    // purpose group, INSS code group and value edit set; after a choice of the
    // user (`escolha`) the value edit follows the selector's entries.
    void mostraHSBC(const QString& codigo, bool escolha, const QString& legenda = {});
    // The view-driven banks name the supplier's bank of the sub-tab shown.
    void saidasBancoAoMostrar(const AbaBanco& a, SubAba s);
    // What the clearing routine of a view-driven bank asks of the controls.
    void aplicaLimpeza(const AbaBanco& a, const LimpezaBanco& r);
    void seletorVisao(const AbaBanco& a);
    void camaraBanrisulClick();
    void tipoChaveBanrisulClick();
    void DBEdit2Exit();
    void B_AtualizaCadFornClick();
    void ligaHandlers();
    // The code entries of the slip, bill and tax sub-tabs (EntradaCodigoJanela.cpp).
    void ligaEntradas();
    void saidaCodigoBoleto(const AbaBanco& a, const ControlesBoleto& c);
    void enterCodigoBoleto(const AbaBanco& a, const ControlesBoleto& c);
    void saidaCodigoContas(const AbaBanco& a, const ControlesContas& c);
    void saidaBlocoContas(const AbaBanco& a, const ControlesContas& c, int bloco);
    void ajustaEdicaoCodBarTributo(const AbaBanco& a, const QString& forma);
    void saidaCodigoPagamento();
    void saidaTipoCodBar(const AbaBanco& a, const ControlesBoleto& c);
    // The barcode-type, tax-code and GPS searches (BuscasJanela.cpp).
    void ligaBuscas();
    // The supplier-bank edits and their searches (BancosJanela.cpp).
    void ligaBancos();
    void saidaBancoCredito(const AbaBanco& a, QWidget* edit);
    void saidaBancoBoleto(const AbaBanco& a, const ControlesBoleto& c);
    void pesquisaBanco(QWidget* edit, const std::function<void()>& saida, bool soRemessa = false);
    // The PagFor tab's selector and fields, and the payee exits other tabs share.
    void ligaPagFor();
    void dbeFilialCitiBankExit();
    void DBEdit11Exit();
    void seletorPagFor(const AbaBanco& a, int indice);
    // "Tipo DOC/TED": the same holder shows the short purpose group, another the full one.
    void tipoDocTedClick();
    // The saved row's supplier bank, else the supplier's registered one.
    std::optional<double> bancoFornecedorSalvo();
    bool gradeOcupada_ = false;
    void montaSqls();

    ModalidadesTitulo& dados_;
    korva::db::Dataset* Q_ModalidadePagFor;
    korva::db::Dataset* Q_FinalidadeDocPagto;
    korva::db::Dataset* Q_CompTipoServicoPagto;
    korva::db::Dataset* Q_FinalidadeTedPagto;
    korva::db::DatasetModel* DS_ModalidadePagFor;
    korva::db::DatasetModel* DS_Grid;
    bool mostrando_ = false;
    QByteArray bufferLeitor_;
    void mostraEstadoLeitor();
};

}  // namespace korva::payables
