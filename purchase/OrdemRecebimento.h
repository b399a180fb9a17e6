#pragma once
// The receiving order of a purchase order: the link controls' state, linking
// and unlinking through the database's procedures, the provenance look-up and
// the search of receiving orders still free. Plain rules over the connection;
// the receipt tab only shows their results.
#include <QString>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase {

inline const QString kVincularRecebimento = QStringLiteral("Vincular Recebimento");
inline const QString kDesfazerVinculo = QStringLiteral("Desfazer Vínculo");

// The receiving-order panel: shown with the company's setting; the edit, its
// search and the link button are enabled together.
struct BotoesOrdemRecebimento {
    bool visivel = false;
    bool habilitado = false;
    QString legenda = kVincularRecebimento;
};

// The panel's visibility from UTILIZA_ORDEM_RECEBIMENTO.
bool UtilizaOrdemRecebimento(db::Connection& c);

// Caption by the stored link, controls frozen (with a warning when `avisar`)
// once a slaughter lot of the order is released for invoicing. Does nothing
// while the panel is hidden.
void AtivaBotoesOrdemRecebimento(db::Connection& c, BotoesOrdemRecebimento& b, const db::Value& idOrdem, bool avisar);

// Links or unlinks by the caption. On a database error the caption goes back
// to its state before the call and the error goes on. Returns false when it
// asked for the number instead.
bool VinculaOrdemRecebimento(db::Connection& c, BotoesOrdemRecebimento& b, const db::Value& idOrdem,
                             const db::Value& idOrdemRecebimento);

// The link button: the state (with warning), then the link or unlink. Returns
// whether a procedure ran.
bool ClicaVincularOrdemRecebimento(db::Connection& c, BotoesOrdemRecebimento& b, const db::Value& idOrdem,
                                   const db::Value& idOrdemRecebimento);

// The provenance shown beside the number (Null for an empty or zero number).
db::Value ProcedenciaOrdemRecebimento(db::Connection& c, const db::Value& idOrdemRecebimento);

// The search: receiving orders no purchase order links, "Código" and "Procedência".
const char* SqlPesquisaOrdemRecebimento();

}  // namespace korva::purchase
