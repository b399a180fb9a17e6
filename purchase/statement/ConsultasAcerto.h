#pragma once
// The settlement statement's data: the company's statement settings, the
// order's header, the lot price rows and settlements read from the database,
// and the figures of the chosen layout (CalculoAcerto.h) with the satellite
// lists (quality and age summaries, foetus weighings, producer invoices).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <map>
#include <vector>

#include "purchase/statement/CalculoAcerto.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase::acerto {

enum class LayoutAcerto { A, B, Contrato, Nenhum };

struct ParametrosEmpresa {
    double codigoEmpresa = 0;
    QString layoutAcerto;  // trimmed, upper case
    bool imprimeInss = false;
    bool freteComissaoGta = false;
    QString descricaoFunrural, descricaoFundepec, descricaoFundeinfra;
    bool digitaFunrural = false;
    bool unidadeArroba = false;
    bool programaBonus = false;
    bool acertoPorIdade = false;
    bool contaBancariaFavorecido = false;
    int codigoPais = 55;
};

// A bank account of the rancher.
struct ContaBancaria {
    QString banco;  // code - name
    QString codigoBanco, agencia, digitoAgencia, conta, digitoConta;
    QString tipo;  // "Corrente" or "Poupança"
    QString favorecido, cnpjCpf;
};

struct CabecalhoAcerto {
    double idOrdem = 0;
    QString assessor, pecuarista, propriedade, cidade, uf, nomeUf;
    QDateTime dataInicio;  // earliest lot start
    qint64 idLoteMenor = 0;
    QString lotes;  // lot numbers joined
    QString moeda, cifra;
    double idPecuarista = 0;
    QDate dataAbate;
    QString nomeFantasiaEmpresa, cidadeEmpresa, ufEmpresa;
    QString emailComprador, emailsPecuarista;
    QString usuario;
};

struct ResumoQualidade {
    QString qualidade;
    Money cabecas, pesoLiquido, percentual, mediaKg, mediaArroba;
};

struct ResumoIdade {
    QString idade;
    Money cabecas, peso, mediaKg, mediaArroba;
};

struct PesagemFeto {
    double sequenciaCarcaca = 0;
    Money peso, tara, bruto;
};

// What the statement window's fields hold.
struct PedidoRelatorio {
    double ordem = 0;
    Money valorAdiantamento;
    bool filtraLote = true;  // the lots listed under key 1 of KORVA.CLAUSULA_IN
    bool informaAdiantamento = false;
    bool reciboUnico = true;
    bool graxaria = false;
    bool possuiContrato = false;
    // The detail window's funrural rate (layout A) and the number its
    // funrural label shows (layouts B, C and contract; 0 when not a number).
    double aliquotaFunrural = 0;
    double aliquotaFunruralRotulo = 0;
};

struct DadosAcerto {
    LayoutAcerto layout = LayoutAcerto::Nenhum;
    PedidoRelatorio pedido;
    ParametrosEmpresa parametros;
    CabecalhoAcerto cabecalho;
    ResultadoA a;
    ResultadoB b;
    QString vencimentos;  // layout A: the due dates joined
    QDate vencimento;     // layouts B and contract: the latest due date
    QString observacoes;
    QuadroNotas notas;
    std::map<qint64, std::vector<ResumoQualidade>> qualidade;  // per group
    std::vector<ResumoIdade> idade;
    std::map<qint64, std::vector<PesagemFeto>> fetos;  // per lot
    std::vector<qint64> lotes;                         // the statement's lots, ascending
    std::vector<ContaBancaria> contasPecuarista;       // all the rancher's accounts
    std::vector<ContaBancaria> contasAcerto;           // those chosen for the order's settlement
};

// The layout of an order: contract whenever it has a supply contract, else by
// the first letter of the company's setting ("A"; "B" or "C" share layout B).
LayoutAcerto EscolheLayout(bool possuiContrato, const QString& layoutAcerto);

// Reads the order and computes the statement (PreparaRelatorioAcerto).
DadosAcerto PreparaRelatorioAcerto(korva::db::Connection& c, const PedidoRelatorio& pedido);

// The lots to print for a lot: every lot of the settlements holding it whose
// state is not "C", or the lot itself when there is none.
std::vector<double> LotesDoAcerto(korva::db::Connection& c, double idLote);

// Fills key 1 of KORVA.CLAUSULA_IN with these lots.
void ListaLotes(const std::vector<double>& lotes);

}  // namespace korva::purchase::acerto
