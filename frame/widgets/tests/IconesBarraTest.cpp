// Tool-bar buttons get the icon of their name beside their caption; a button
// that already has an icon, or whose name has none, is left as it is.
#include <gtest/gtest.h>

#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include "widgets/IconesBarra.h"

namespace korva::widgets {
namespace {

TEST(IconesBarra, KnownNamesGetTheirIconBesideTheCaption) {
    QWidget janela;
    auto botao = [&](const char* nome, const char* texto) {
        auto* b = new QToolButton(&janela);
        b->setObjectName(nome);
        b->setText(texto);
        return b;
    };
    QToolButton* sair = botao("B_Sair", "&Sair");
    QToolButton* novo = botao("b_novo", "&Novo");
    QToolButton* filtro = botao("B_Filtro", "&Filtro");
    QToolButton* outro = botao("B_Qualquer", "Outro");
    QToolButton* proprio = botao("B_Imprime", "&Imprime");
    const QIcon icone = janela.style()->standardIcon(QStyle::SP_DialogOkButton);
    proprio->setIcon(icone);

    MostraIcones(&janela);
    for (QToolButton* b : {sair, novo, filtro}) {
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }
    EXPECT_EQ(sair->text(), "&Sair");
    EXPECT_TRUE(outro->icon().isNull());
    EXPECT_EQ(outro->toolButtonStyle(), Qt::ToolButtonIconOnly);  // Qt's default, text shown as there is no icon
    EXPECT_EQ(proprio->icon().cacheKey(), icone.cacheKey());
}

}  // namespace
}  // namespace korva::widgets
