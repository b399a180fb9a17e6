#include <gtest/gtest.h>

#include <functional>

#include "shared/RotinasTexto.h"

using namespace korva::frame;

namespace {

struct CasoTexto {
    const char* nome;
    std::function<QString()> chamada;
    QString esperado;
};

QString espacos(int n) { return QString(n, u' '); }

}  // namespace

TEST(RotinasTexto, PaddingTrimAndDigits) {
    const CasoTexto casos[] = {
        {"AlinhaDireita pads on the left", [] { return AlinhaDireita("12", 6); }, espacos(4) + "12"},
        {"AlinhaDireita cuts a long text", [] { return AlinhaDireita("1234567", 4); }, "1234"},
        {"AlinhaDireita counts padding from the untrimmed text", [] { return AlinhaDireita(" 12 ", 6); },
         espacos(2) + "12"},
        {"AlinhaDireita with a negative width", [] { return AlinhaDireita("abc", -1); }, ""},
        {"AlinhaEsquerda of a text with a leading space", [] { return AlinhaEsquerda(" 12", 6); }, "12" + espacos(3)},
        {"AlinhaEsquerda cuts after trimming", [] { return AlinhaEsquerda("  abcdef", 3); }, "abc"},
        {"CompletaEspacos pads", [] { return CompletaEspacos("ab", 5); }, "ab" + espacos(3)},
        {"CompletaEspacos never cuts", [] { return CompletaEspacos("abcdef", 3); }, "abcdef"},
        {"Centraliza puts no trailing spaces", [] { return Centraliza("abc", 8); }, espacos(2) + "abc"},
        {"Centraliza never cuts", [] { return Centraliza("abcdef", 3); }, "abcdef"},
        {"ZerosEsquerda pads with zeros", [] { return ZerosEsquerda("123", 7); }, "0000123"},
        {"ZerosEsquerda leaves a longer text", [] { return ZerosEsquerda("12345678", 7); }, "12345678"},
        {"TrimEsquerda", [] { return TrimEsquerda("   abc"); }, "abc"},
        {"TrimDireita keeps tabs", [] { return TrimDireita("a\t  "); }, "a\t"},
        {"TrimTexto of spaces only", [] { return TrimTexto("    "); }, ""},
        {"TrimTexto keeps inner spaces", [] { return TrimTexto("  a b  "); }, "a b"},
        {"RepeteCaractere", [] { return RepeteCaractere(u'=', 3); }, "==="},
        {"RepeteCaractere with 0", [] { return RepeteCaractere(u'-', 0); }, ""},
        {"RepeteCaractere with a negative count", [] { return RepeteCaractere(u'-', -2); }, ""},
        {"SomenteNumeros of a CNPJ", [] { return SomenteNumeros("12.345.678/0001-95"); }, "12345678000195"},
        // Only the characters 0 to 9: other scripts' digits are not kept.
        {"SomenteNumeros ignores other digits", [] { return SomenteNumeros(QString::fromUtf8("1\u0663 2x")); }, "12"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.chamada(), c.esperado) << c.nome;
}

TEST(RotinasTexto, DigitoModulo) {
    struct {
        const char* numero;
        int modulo;
        int esperado;
    } casos[] = {
        {"0", 11, 0},         {"1", 11, 9},   // weight 2, remainder 2
        {"5", 10, 9},                         // product 10, digit sum 1
        {"9", 10, 1},                         // product 18, digit sum 9
        {"12", 10, 5},                        // 2x2 + 1x1
        {"1.2", 10, 5},                       // the dot is skipped and does not advance the weight
        {"a1-2 ", 10, 5},     {"6", 11, 0},   // remainder 1 gives 0
        {"5", 11, 1},                         // remainder 10 gives 1
        {"10000000", 11, 2},                  // the 8th digit from the right weighs 9: remainder 9
        {"100000000", 11, 9},                 // the 9th weighs 2 again
        {"", 11, 0},          {"123", 9, 0},  // only moduli 10 and 11
    };
    for (const auto& c : casos)
        EXPECT_EQ(DigitoModulo(c.numero, c.modulo), c.esperado) << c.numero << " mod " << c.modulo;
}

TEST(RotinasTexto, DigitoModulo11) {
    struct {
        const char* numero;
        const char* esperado;
    } casos[] = {
        {"1", "9"},         // 0000001: only the last weight, 1 x 2
        {"5", "1"},         // 10: remainder 10
        {"6", "0"},         // 12: remainder 1
        {"0", "0"},         // remainder 0
        {"1234", "3"},      // 1x5 + 2x4 + 3x3 + 4x2 = 30, remainder 8
        {"1000000", "9"},   // 1x2 = 2
        {"0100000", "4"},   // 1x7 = 7
        {"00000001", "9"},  // a leading zero past seven places changes nothing
        {" 12", "4"},       // 1x3 + 2x2 = 7
    };
    for (const auto& c : casos) EXPECT_EQ(DigitoModulo11(c.numero), c.esperado) << c.numero;

    try {
        DigitoModulo11("12a");
        FAIL() << "a letter must raise the conversion error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.text(), "'a' is not a valid integer value");
    }
    EXPECT_THROW(DigitoModulo11("12345678"), ConversionError);  // eight significant digits
}

// Published bank-slip examples (typeable line as printed on the slip, the
// barcode rebuilt from it by the FEBRABAN layout); their check digits were
// verified by hand.
namespace {
// Banco do Brasil: 00190.00009 01149.718601 68524.522114 6 75860000102656
const QString kLinhaBB = "00190000090114971860168524522114675860000102656";
const QString kBarrasBB = "00196758600001026560000001149718606852452211";
// Itau: 34191.79001 01043.510047 91020.150008 1 67100000047000 (remainder 1: digit 1)
const QString kLinhaItau = "34191790010104351004791020150008167100000047000";
const QString kBarrasItau = "34191671000000470001790001043510049102015000";

QString comDigito(QString texto, int posicao, QChar c) {
    texto[posicao - 1] = c;
    return texto;
}
}  // namespace

TEST(RotinasTexto, ValidaCodigoBarras) {
    struct {
        const char* nome;
        QString codigo;
        bool esperado;
    } casos[] = {
        {"Banco do Brasil slip", kBarrasBB, true},
        {"Itau slip", kBarrasItau, true},
        {"wrong general digit", comDigito(kBarrasBB, 5, u'7'), false},
        {"one digit of the amount changed", comDigito(kBarrasItau, 19, u'1'), false},
        // Only the last digit, 5, weighs 2: sum 10, remainder 10 expects 1.
        {"remainder 10 expects 1", "00001" + QString(38, u'0') + "5", true},
        {"remainder 10 refuses 0", "00000" + QString(38, u'0') + "5", false},
        {"remainder 0 expects 1", "00001" + QString(39, u'0'), true},
        {"43 digits", kBarrasBB.left(43), false},
        {"45 digits", kBarrasBB + "0", false},
        {"empty", "", false},
    };
    for (const auto& c : casos) EXPECT_EQ(ValidaCodigoBarras(c.codigo), c.esperado) << c.nome;

    EXPECT_THROW(ValidaCodigoBarras(comDigito(kBarrasBB, 44, u'X')), ConversionError);
    EXPECT_THROW(ValidaCodigoBarras(" " + kBarrasBB), ConversionError);
}

TEST(RotinasTexto, ValidaLinhaDigitavel) {
    struct {
        const char* nome;
        QString linha;
        bool esperado;
    } casos[] = {
        {"Banco do Brasil slip", kLinhaBB, true},
        {"Itau slip", kLinhaItau, true},
        {"field 1 digit wrong", comDigito(kLinhaBB, 10, u'8'), false},
        {"field 2 digit wrong", comDigito(kLinhaBB, 21, u'2'), false},
        {"field 3 digit wrong", comDigito(kLinhaItau, 32, u'9'), false},
        {"a digit of field 2 changed", comDigito(kLinhaItau, 15, u'9'), false},
        {"the general digit is not checked", comDigito(kLinhaBB, 33, u'0'), true},
        {"the amount is not checked", comDigito(kLinhaBB, 47, u'9'), true},
        // Field 1 = 000000005: 5 x 2 = 10, digit sum 1, expected 9.
        {"hand case", "0000000059" + QString(37, u'0'), true},
        {"46 digits", kLinhaBB.left(46), false},
        {"empty line is not a valid line", "", false},
    };
    for (const auto& c : casos) EXPECT_EQ(ValidaLinhaDigitavel(c.linha), c.esperado) << c.nome;

    // The line as printed, with dots and spaces, is not digits only.
    EXPECT_THROW(ValidaLinhaDigitavel("00190.00009 01149.718601 68524.522114 6 75860000102656"), ConversionError);
}
