#pragma once
// How the filter dialogs turn what the user typed into SQL. A value never
// changes the statement's structure: text becomes a quoted literal, a number
// is parsed and written back as a number, a date becomes TO_DATE, and an IN
// list is split and each item written the same way. Field names come only
// from the query's own fields. A refused value shows its message (error, OK)
// and throws korva::Abort.
#include <QString>
#include <QStringList>

#include "db/Dataset.h"

namespace korva::frame {

enum class ClasseCampo { Texto, Numero, Data };
ClasseCampo ClasseDoCampo(korva::db::FieldType tipo);

// 'text' with every apostrophe doubled.
QString LiteralTexto(const QString& texto);

// The two date refusals of the dialogs (generation 2 says "Estilo", 5 "Formato").
inline const QString DataInvalidaEstilo = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
inline const QString DataInvalidaFormato = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");

// The value `texto` (already trimmed) as an SQL literal for a field of class
// `classe`: text quoted, a date "TO_DATE('dd/mm/yyyy', 'DD-MM-YYYY')", a
// number in SQL notation. An invalid date shows `mensagemData`, an invalid
// number a message naming `campo`; both then abort.
QString FormataValorFiltro(ClasseCampo classe, const QString& texto, const QString& campo, const QString& mensagemData);

// An IN list typed by the user ("1,2,3", "'A','B'", "A, B"): split at commas
// outside quotes, each item trimmed, unquoted when quoted, and formatted as
// above; returns "(item, item)" with the items joined by ",".
QString FormataListaFiltro(ClasseCampo classe, const QString& lista, const QString& campo, const QString& mensagemData);

// Parameters of a query kept while its SQL is rewritten: value and name.
struct ParametroFiltro {
    korva::db::Value valor;
    QString nome;
};
std::vector<ParametroFiltro> ParametrosDe(korva::db::Dataset& q);

// Delphi's comma text of a string list: items joined by ",", an item holding
// a blank, a comma or a double quote enclosed in double quotes (inner quotes
// doubled); and the reverse (unquoted blanks also separate items).
QString TextoVirgulas(const QStringList& itens);
QStringList ListaDeTextoVirgulas(const QString& texto);

}  // namespace korva::frame
