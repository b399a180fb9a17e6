#pragma once
// Files attached to a title payable: the attachment rows (description and
// file name in the list, the bytes stored apart), the mandatory fields, the
// bytes written only when a file was picked, and opening a stored file.
#include <QString>

#include "db/Dataset.h"

namespace korva::payables {

class AnexosTitulo {
public:
    explicit AnexosTitulo(korva::db::Dataset& titulo);

    korva::db::Dataset Q_TituloPagarAnexos;
    // Full path of the file picked since the dialog was shown; empty when none.
    QString arquivoAnexado;

    void Abre();
    // Writes the picked file's bytes into the current row (inside the save's
    // transaction, after the row was applied) and forgets the pick. Nothing
    // is written when no file was picked; an unreadable file raises.
    void GravaArquivo();

private:
    void afterInsert();
    void beforePost();
    korva::db::Dataset& titulo_;
};

// The file name an attachment is written under: the stored name's last part,
// never a folder of its own ("..\\x" gives "x", "a/b" gives "b").
QString NomeArquivoAnexo(const QString& nomeArmazenado);

// Reads NOME_ARQUIVO and ARQUIVO through `sql` (one row), writes the bytes
// into a new private folder under the file's base name and opens the file
// with the shell. Returns the file written.
QString AbreArquivoAnexo(const std::string& sql, const korva::db::Params& params);

}  // namespace korva::payables
