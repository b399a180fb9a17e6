#pragma once
// The rancher's signature card on the order's header: the panel's state from
// the rancher's latest card and the opening of the card file.
#include <QColor>
#include <QDate>
#include <QString>

#include "db/Value.h"

namespace korva::purchase {

struct PainelCartao {
    bool painelVisivel = false;
    bool botaoVisivel = false;
    QColor cor = QColor(0, 185, 0);
    QString texto = QStringLiteral("Cartão de Assinatura não anexado ao Cadastro de Pecuarista");
};

// AtualizaCartaoAssinatura: `anterior` is what the panel showed (kept when
// there is no rancher). A card counts as expired only when its validity
// date lies before `hoje`.
PainelCartao EstadoCartaoAssinatura(int exigeConferencia, const korva::db::Value& idEntidadePecuarista,
                                    const PainelCartao& anterior, const QDate& hoje);

// The name a card file is written under: its base name only, with an
// allowed document or image extension; empty when the name cannot be used.
QString NomeArquivoCartao(const QString& nomeGravado);

// AbreCartaoAssinatura: writes the rancher's latest card into the module's
// private temporary folder and opens it with the desktop's viewer. Returns
// the file written (empty when nothing was opened; the message was shown).
QString AbreCartaoAssinatura(const korva::db::Value& idEntidadePecuarista);

}  // namespace korva::purchase
