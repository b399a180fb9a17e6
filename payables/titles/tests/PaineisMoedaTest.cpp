#include <gtest/gtest.h>

#include <QWidget>

#include "titles/PaineisMoeda.h"

namespace korva::payables {
namespace {

// A foreign-currency title shows the rate and foreign panels beside a narrower
// national one; a national title only the national panel, full width.
TEST(PaineisMoeda, TheRateAndForeignPanelsShowOnlyForAForeignCurrency) {
    QWidget editor;
    QWidget* paineis[4];
    const char* nomes[] = {"pLegenda", "pMoedaNacional", "pCotacao", "pMoedaEstrangeira"};
    for (int i = 0; i < 4; ++i) {
        paineis[i] = new QWidget(&editor);
        paineis[i]->setObjectName(QLatin1String(nomes[i]));
        paineis[i]->setGeometry(10, 20, 50, 30);
    }
    editor.show();
    AjustaPaineisMoeda(&editor, true);
    EXPECT_TRUE(paineis[2]->isVisible());
    EXPECT_TRUE(paineis[3]->isVisible());
    EXPECT_EQ(paineis[0]->x(), 0);
    EXPECT_EQ(paineis[1]->geometry(), QRect(185, 20, 409, 30));
    EXPECT_EQ(paineis[2]->x(), 602);
    EXPECT_EQ(paineis[3]->x(), 680);

    AjustaPaineisMoeda(&editor, false);
    EXPECT_TRUE(paineis[0]->isVisible());
    EXPECT_TRUE(paineis[1]->isVisible());
    EXPECT_FALSE(paineis[2]->isVisible());
    EXPECT_FALSE(paineis[3]->isVisible());
    EXPECT_EQ(paineis[1]->width(), 608);

    AjustaPaineisMoeda(nullptr, true);  // an editor without the panels is left alone
}

}  // namespace
}  // namespace korva::payables
