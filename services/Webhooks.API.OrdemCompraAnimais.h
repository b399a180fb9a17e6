#pragma once
// TOrdemCompraAnimais: posts a purchase order of cattle, with its payment
// terms and items, as JSON to the webhook API "MorvelanWebhooks", resource
// "OrdemCompraAnimais", when the order is approved ("I") or its approval is
// undone ("D"). A resource that is not configured counts as posted.
#include <QObject>
#include <QString>

namespace korva::db {
class Connection;
class Dataset;
}  // namespace korva::db

namespace korva::services {

class TOrdemCompraAnimais : public QObject {
public:
    // `conexao`: the module's connection; nullptr takes "Data_Base".
    explicit TOrdemCompraAnimais(db::Connection* conexao = nullptr, QObject* parent = nullptr);

    // "OK" when posted (or not configured); any other text is the failure's
    // message. Raises only when the connection is missing or the registry
    // check itself fails.
    QString Post_OrdemCompraAnimais(const QString& AId_OrdemCompraAnimais, const QString& AOperacao,
                                    const QString& AJsonRetorno);

    db::Dataset* TDadosOrdemCompraAnimais;
    db::Dataset* TFormaPagamentoOrdemCompraAnimais;
    db::Dataset* TItemOrdemCompraAnimal;

private:
    db::Connection* conexao_;
};

// What the order's status transitions call: approval posts ("I"), undoing it
// posts the delete operation ("D"); the reply's status is checked. Returns
// "OK" or the failure text to show; raises as Post_OrdemCompraAnimais does.
QString PostaOrdemCompraAnimais(qint64 idOrdemCompraGado, const QString& operacao);

}  // namespace korva::services
