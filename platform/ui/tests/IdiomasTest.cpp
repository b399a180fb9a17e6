// Qt's standard buttons follow the chosen language, from the translations the
// system's Qt ships; English is Qt's own text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include "ui/Idiomas.h"

namespace korva::ui {
namespace {

QStringList botoes() {
    QMessageBox m;
    m.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return {m.button(QMessageBox::Yes)->text(), m.button(QMessageBox::No)->text(),
            m.button(QMessageBox::Cancel)->text()};
}

TEST(Idiomas, StandardButtonsFollowTheLanguage) {
    const struct {
        int idioma;
        QStringList textos;
    } casos[] = {{1, {"&Sim", "&Não", "Cancelar"}},
                 {2, {"&Sí", "&No", "Cancelar"}},
                 {3, {"&Yes", "&No", "Cancel"}},
                 {1, {"&Sim", "&Não", "Cancelar"}}};
    for (const auto& c : casos) {
        ASSERT_TRUE(useQtTranslations(c.idioma)) << qPrintable(qtTranslationFile(c.idioma));
        EXPECT_EQ(botoes(), c.textos) << c.idioma;
    }
    useQtTranslations(3);
}

}  // namespace
}  // namespace korva::ui
