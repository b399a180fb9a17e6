/*
 * Checks that LayoutRomaneioDe picks the layout from the setting's text whatever its case, and
 * falls back to Padrao for the rest.
 */
#include <gtest/gtest.h>

#include "printing/DespachoRomaneio.h"

using namespace korva::printing;

TEST(DespachoRomaneio, LayoutByTheSettingInAnyCase) {
    struct Caso {
        korva::db::Value valor;
        LayoutRomaneio layout;
    };
    // The value is matched untrimmed, so a leading space is enough to give Padrao, as do an
    // unlisted letter, an empty text and NULL.
    const Caso casos[] = {
        {"LAYOUT_G", LayoutRomaneio::G},
        {"layout_k", LayoutRomaneio::K},
        {"Layout_N", LayoutRomaneio::N},
        {"LAYOUT_H", LayoutRomaneio::H},
        {"LAYOUT_I", LayoutRomaneio::I},
        {"LAYOUT_J", LayoutRomaneio::J},
        {"LAYOUT_L", LayoutRomaneio::L},
        {"LAYOUT_M", LayoutRomaneio::M},
        {"LAYOUT_A", LayoutRomaneio::Padrao},
        {"LAYOUT_Z", LayoutRomaneio::Padrao},
        {" LAYOUT_K", LayoutRomaneio::Padrao},
        {"", LayoutRomaneio::Padrao},
        {korva::db::Value(), LayoutRomaneio::Padrao},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LayoutRomaneioDe(c.valor), c.layout) << (c.valor.isNull() ? "NULL" : c.valor.toText());
}
