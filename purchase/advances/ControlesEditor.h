#pragma once
// Small construction helpers of the purchase editors built in code: a
// data-aware control named and bound to a field, a named tool button.
#include <QString>
#include <QToolButton>

#include "db/Dataset.h"
#include "frame/widgets/DatasetFieldBinding.h"

namespace korva::purchase {

template <class W>
W* LigaCampo(W* w, korva::db::Dataset& t, const char* campo, const char* nome) {
    w->setObjectName(QString::fromLatin1(nome));
    w->setBinding(new korva::widgets::DatasetFieldBinding(t, QString::fromUtf8(campo)));
    return w;
}

QToolButton* BotaoNomeado(QWidget* pai, const char* nome, const QString& texto);

}  // namespace korva::purchase
