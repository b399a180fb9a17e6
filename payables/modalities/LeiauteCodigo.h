#pragma once
// The configured split of a slip code into columns of the modality row: each
// layout row of a barcode type names a column and the slice of the code
// (position from 1, length) that goes into it.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "modalities/Recusa.h"

namespace korva::payables {

struct CampoLeiaute {
    QString nomeCampo;
    int posicao = 1;
    int tamanho = 0;
    QString descricao;
};

// A column's new text, as it is written into the row (numbers with "." as the
// decimal point).
struct ValorCampo {
    QString nomeCampo;
    QString texto;

    bool operator==(const ValorCampo&) const = default;
};

// Last character any layout row needs.
int PosicaoMaxima(const std::vector<CampoLeiaute>& campos);

// Splits `codigo` by the layout rows (in their order). A column named twice
// gets its slices joined: a numeric column as its value formatted "0.##"
// followed by the next slice. VALOR_DOCUMENTO's first slice is read as cents.
// A code shorter than the layout needs is refused before anything is split.
// `numerico` tells whether a column of the row is a number.
std::optional<Recusa> DivideCodigo(const QString& codigo, const std::vector<CampoLeiaute>& campos,
                                   const std::function<bool(const QString&)>& numerico,
                                   std::vector<ValorCampo>& resultado);

// One field of the layout grid: its text, the column it stands for and the
// row's value as text.
struct CampoGrade {
    QString descricao;
    QString nomeCampo;
    QString valor;
};
// The grid's statement: the one-row template (with the /*DESCRICAO_CAMPO*/,
// /*VALOR_CAMPO*/ and /*NOME_CAMPO*/ marks inside quotes) once per field,
// joined by UNION ALL. Quotes inside the values are doubled, so no value can
// change the statement.
QString SqlGradeBoleto(const QString& modelo, const std::vector<CampoGrade>& campos);

// A number as "0.##": at most two decimals, no thousands separator.
QString FormataZeroDecimais(double valor);

}  // namespace korva::payables
