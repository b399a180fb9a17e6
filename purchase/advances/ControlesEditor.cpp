/*
 * Builds tool buttons that their parent widget owns and that can be found by object name.
 */
#include "purchase/advances/ControlesEditor.h"

namespace korva::purchase {

QToolButton* BotaoNomeado(QWidget* pai, const char* nome, const QString& texto) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    return b;
}

}  // namespace korva::purchase
