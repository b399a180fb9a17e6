#pragma once
// TF_PesquisaGlobal2: search over a query given as text, by column, operator
// and value ("Contendo" first in its operator list).
#include "dialogs/PesquisaComum.h"

namespace korva::frame {

class TF_PesquisaGlobal2 : public PesquisaComOperador {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QToolButton* B_Pesquisa;

    // Column ResultField (1-based) of the chosen row; Null when cancelled.
    korva::db::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    void B_PesquisaClick();

protected:
    void showEvent(QShowEvent* e) override;
    void Pesquisa() override;
    bool Tecla(QWidget* foco, int key) override;
    void Traduz() override;
};

}  // namespace korva::frame
