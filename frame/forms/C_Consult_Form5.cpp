/*
 * Builds the query window's toolbar and print dialog on top of the single form and routes title
 * clicks to the shared sort functions. Buttons are created in the constructor, so a descendant can
 * bind or show them once the base is constructed. A grid sorts on title clicks only after it is
 * passed to LigaCliqueTitulo.
 */
#include "forms/C_Consult_Form5.h"

#include <QToolButton>

#include "forms/FormasComuns.h"
#include "forms/OrdenacaoTitulo.h"
#include "frame/Guarda.h"
#include "grid/Grid.h"
#include "widgets/PrintDialog.h"

namespace korva::frame {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName("F_Consult_Form5");
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    ToolButton1 = SeparadorBarra(this, "ToolButton1");
    adicionaNaBarra(ToolButton1);
    B_Localiza = BotaoBarra(this, "B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    b_detalhe = BotaoBarra(this, "b_detalhe", QStringLiteral("&Detalhes"),
                           QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime =
        BotaoBarra(this, "b_imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir os dados da consulta"));
    b_grafico =
        BotaoBarra(this, "b_grafico", QStringLiteral("&Gráfico"), QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->hide();
    PrintDialog1 = new korva::widgets::PrintDialog(this);
    PrintDialog1->setObjectName("PrintDialog1");
    // The lambda calls the virtual method, so a descendant's override runs without a new
    // connection.
    connect(B_Localiza, &QToolButton::clicked, this, Protegido([this] { B_LocalizaClick(); }));
}

void TF_Consult_Form5::B_LocalizaClick() { LimpaControleAtivo(); }

void TF_Consult_Form5::CliqueTitulo(korva::grid::Grid* grade, int coluna) { OrdenaTituloGrade5(grade, coluna); }

void TF_Consult_Form5::CliqueTitulo(korva::db::Dataset& ds, const QString& campo) { OrdenaTitulo5(ds, campo); }

// Call once per grid: each call adds another connection, and a second one would sort twice per
// click.
void TF_Consult_Form5::LigaCliqueTitulo(korva::grid::Grid* grade) {
    connect(grade, &korva::grid::Grid::titleClicked, this,
            Protegido([this, grade](int coluna) { CliqueTitulo(grade, coluna); }));
}

}  // namespace korva::frame
