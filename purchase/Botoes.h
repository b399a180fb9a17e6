#pragma once
// The tool buttons of the purchase-order windows: a named speed button with its caption.
#include <QString>
#include <QToolButton>

#include "widgets/Controls.h"

namespace korva::purchase {

inline QToolButton* NovoBotao(QWidget* pai, const char* nome, const QString& texto,
                              Qt::ToolButtonStyle estilo = Qt::ToolButtonTextBesideIcon) {
    auto* b = new korva::widgets::SpeedButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolButtonStyle(estilo);
    b->setAutoRaise(true);
    return b;
}

}  // namespace korva::purchase
