#pragma once
// Occurrences of a title payable: the occurrence rows with their rules (new
// row defaults, the complement by the type's kind, the type's user right,
// deletion refusals with title-updating types removed newest first) and the
// settlement cancellations of the title. Windowless: the editor's page and
// the occurrence dialog (PaginaOcorrencias.h) drive it.
#include <QString>
#include <functional>
#include <optional>

#include "db/Dataset.h"

namespace korva::payables {

// How the complement edit is set up for a type.
struct ConfiguracaoComplemento {
    bool habilitado = true;
    // Set when the complement gets a value ("." or a prefill); empty otherwise.
    std::optional<QString> valor;
    QString mascara;  // "!99/99/0000;0;" for dates
    // Disabled look: button face ("G") or menu colour (no complement).
    bool corMenu = false;
};
// The complement table: kind "D" a date mask; "C" prefilled by the field
// ("U" title number, "R" bank number, "G" "." and locked); "V" "." and locked;
// any other kind free text; a type without complement "." and locked.
ConfiguracaoComplemento ConfiguraComplemento(const QString& tipoComplemento, const QString& campoModificacao,
                                             bool temComplemento, const QString& numeroTitulo,
                                             const QString& numeroTituloBanco);

// A numeric complement as stored: digits with "." before the decimals (a
// decimal comma is accepted, "." then reads as thousands); nullopt when the
// text is not a number.
std::optional<QString> NormalizaComplementoNumerico(const QString& texto);

// What the rules read of an occurrence type.
struct TipoOcorrencia {
    bool existe = false;
    QString tipoComplemento, descricao, campoModificacao;
    bool temComplemento = false;
    bool permitido = false;
    bool atualizaTitulo = false;
};
TipoOcorrencia LeTipoOcorrencia(const korva::db::Value& id);
// Shows the refusal of a type the user may not use, runs `foca` and aborts.
[[noreturn]] void RecusaTipoNaoPermitido(const QString& descricao, const std::function<void()>& foca);

// The cancellations of the title's settlements, newest first.
void ConfiguraHistoricoCancelamento(korva::db::Dataset& q);

class OcorrenciasTitulo {
public:
    // `titulo` is the register's title dataset (its current row is the title).
    explicit OcorrenciasTitulo(korva::db::Dataset& titulo);

    korva::db::Dataset Q_HistoricoOcorrencia;

    // Opens the occurrences of the title's key.
    void Abre();
    // Delete checks before the question: the employee's delete right, the
    // type's user right, then the logistics link (message + korva::Abort).
    void VerificaPermissaoExclusao();
    void VerificaOcorrenciaLogistica();
    // Called when the complement cannot be focused in a refusal (the dialog).
    std::function<void()> FocaTipo;

private:
    void afterInsert();
    void beforePost();
    void beforeDelete();
    korva::db::Dataset& titulo_;
};

}  // namespace korva::payables
