#pragma once
// The attachments of a goods-receipt note and of the note's titles, listed
// from the title editor's notes page and opened like a title's own.
#include <QDialog>

#include "db/Dataset.h"

namespace korva::widgets {
class DBGrid;
}

namespace korva::payables {

// :SEQUENCIAL_NOTA_ENTRADA; columns TIPO ("N" note, "T" title), ORIGEM,
// DESCRICAO, NOME_ARQUIVO, ID_NOTA_ENTRADA_ANEXOS, SEQUENCIAL_NOTA_ENTRADA, ID_ANEXO.
QString SqlNotaEntradaAnexos();

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public QDialog {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget* parent = nullptr);

    korva::db::Dataset Q_NotaEntradaAnexos;
    korva::widgets::DBGrid* grdAnexos;

    void Abre(const korva::db::Value& nota);
    // The link of the current row's file.
    void AbreAnexo();
};

// The note-attachments button: the list of the note's files, or the warning
// that it has none.
void MostraAnexosNota(const korva::db::Value& nota);

}  // namespace korva::payables
