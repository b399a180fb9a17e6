#pragma once
// Payee bank accounts: the order's links to the rancher's registered
// accounts (KORVA_PEC.ACERTO_CONTA_BANCARIA over
// KORVA_FIN.CONTA_CORRENTE_ENTIDADE) and what saving one keeps in step: the
// account register and the rancher's supplier row.
#include <QObject>
#include <QString>
#include <optional>

#include "db/Dataset.h"
#include "db/Value.h"

namespace korva::purchase {

// The bank data a link or an advance names.
struct DadosConta {
    korva::db::Value banco;
    QString agencia, digitoAgencia, conta, digitoConta;
    QString favorecido, cnpjCpf;
    QString tipoPessoa = QStringLiteral("J");
    korva::db::Value tipoConta = 1;
};

// The refusal of missing data ("ATENÇÃO: ..."), empty when the data will do.
QString FaltaDadosConta(const DadosConta& d);

// The rancher's account with this bank, agency and account: found (its
// taxpayer number brought up to date when one is given) or registered
// active under the payee's name. Returns its key.
korva::db::Value RegistraContaEntidade(const korva::db::Value& idEntidade, const DadosConta& d);

// The rancher's supplier row takes the account's bank data (no row: nothing).
void AtualizaFornecedorConta(const korva::db::Value& idEntidade, const DadosConta& d);

// The payee type chosen goes to every registered account of the entity.
void AtualizaTipoPessoaConta(const korva::db::Value& idEntidade, const DadosConta& d);

// The bank search (code and name of KORVA_FIN.BANCO); Null when cancelled.
korva::db::Value PesquisaBanco();

// The account search of the rancher's payee accounts: the active registered
// accounts, then the supplier row's bank data while no registered account has
// them, numbered in list order ("Seq").
QString SqlContasFavorecido();
// The row numbered `seq` of that list (nullopt when there is none).
std::optional<DadosConta> ContaDaLista(const korva::db::Value& idEntidade, const korva::db::Value& seq);

class ContasFavorecidoOrdem : public QObject {
    Q_OBJECT
public:
    explicit ContasFavorecidoOrdem(QObject* parent = nullptr);

    korva::db::Dataset Q_AcertoContasBancarias;
    korva::db::Value idOrdem;
    korva::db::Value idEntidadeProprietario;

    void Abre(const korva::db::Value& ordem, const korva::db::Value& entidade);

    // "&Grava" of the payee-account window: the inactivity test, the data
    // checks, then in one transaction the account (found or registered), the
    // supplier row, the payee type and the link. False when refused (the
    // message was shown); nothing is written then.
    bool Grava(const DadosConta& d);
    // btn_ExcluiContaBancaria: asks, then deletes the current link (the account stays).
    void Exclui();
};

}  // namespace korva::purchase
