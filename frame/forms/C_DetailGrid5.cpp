/*
 * Sets up the record editor for generation G5, closes Novo and Grava to overriding, and hands
 * deletes and title sorts to shared code.
 */
#include "forms/C_DetailGrid5.h"

#include "db/Dataset.h"
#include "forms/OrdenacaoTitulo.h"
#include "ui/UiService.h"

namespace korva::frame {

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : EditorBase(parent, Geracao::G5) {}

void TF_DetailGrid5::Novo() { EditorBase::Novo(); }
void TF_DetailGrid5::Grava() { EditorBase::Grava(); }

void TF_DetailGrid5::ExcluiRegistro(korva::db::Dataset& MTable, bool Pergunta, int Retorno) {
    // Retorno counts only when Pergunta is false: (false, 6) deletes unasked, while (true, 6)
    // still follows the user's reply.
    const int resposta = Pergunta ? (korva::ui::confirm(IDS_0()) ? 6 : 7) : Retorno;
    excluiRegistro(MTable, resposta);
}

void TF_DetailGrid5::CliqueTitulo(korva::grid::Grid* grade, int coluna) { OrdenaTituloGrade5(grade, coluna); }

void TF_DetailGrid5::CliqueTitulo(korva::db::Dataset& ds, const QString& campo) { OrdenaTitulo5(ds, campo); }

}  // namespace korva::frame
