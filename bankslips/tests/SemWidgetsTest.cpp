// The slip core serves programs without a window system (a batch that only
// issues bar codes): this program links the core alone, so no widget library
// may end up loaded in it.
#include <gtest/gtest.h>

#include <QFile>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsCodigoBarras.h"
#include "bankslips/tests/TituloFixture.h"

using namespace korva::bankslips;

TEST(SemWidgets, BarCodeWithoutQtWidgetsLoaded) {
    TbsTitulo t;
    teste::fixture(t, "237");
    const TbsCobCodBar codigo = t.CodigoBarra();
    EXPECT_EQ(codigo.Codigo.size(), 44);
    EXPECT_TRUE(ValidarCodigoBarras(codigo.Codigo));
    EXPECT_EQ(codigo.Imagem().height(), 50);

    QFile mapas("/proc/self/maps");
    ASSERT_TRUE(mapas.open(QIODevice::ReadOnly));
    const QByteArray carregadas = mapas.readAll();
    EXPECT_FALSE(carregadas.contains("libQt6Widgets")) << "the slip core pulled in Qt Widgets";
    EXPECT_FALSE(carregadas.contains("libQt6PrintSupport"));
}
