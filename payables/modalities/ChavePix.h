#pragma once
// PIX keys typed on the PIX sub-tabs: the key length per key type, the filter
// of the phone and document keys while typing, and the checks on leaving.
#include <QChar>
#include <QString>
#include <optional>

#include "modalities/Recusa.h"

namespace korva::payables {

// Key type by the item of its radio group (-1: none chosen).
enum class TipoChavePix { Nenhum = -1, Telefone = 0, Email = 1, CpfCnpj = 2, Aleatoria = 3, DadosBancarios = 4 };

TipoChavePix TipoChavePorCodigo(const QString& codigo);  // "01".."05"
int TamanhoMaximoChave(TipoChavePix tipo);

// One key pressed in the key memo holding `texto`: whether the key is taken
// and the text before the key is added ("+55" put in front of the first
// digit of a phone key when the second one is typed).
struct TeclaChave {
    bool aceita = true;
    QString texto;
};
TeclaChave TeclaNaChave(TipoChavePix tipo, const QString& texto, QChar tecla);

// Checks on leaving the memo; on success the key is stored upper-cased.
std::optional<Recusa> ValidaChavePix(TipoChavePix tipo, const QString& chave);

}  // namespace korva::payables
