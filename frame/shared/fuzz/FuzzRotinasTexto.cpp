// Any text through the text and check-digit routines: no crash, no read past
// the text, and the results stay within what the routines promise.
#include <cstdint>
#include <cstdlib>

#include "shared/RotinasTexto.h"

using namespace korva::frame;

// The first byte is read as a signed width from -128 to 127, the rest as text: a byte of 0xFE
// gives a width of -2.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int largura = int(int8_t(data[0]));
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // A trimmed text that fits may not come out wider than asked: "ab" at width 5 gets three
    // spaces and ends at exactly five.
    if (AlinhaDireita(texto, largura).size() > std::max(largura, 0) && TrimTexto(texto).size() <= largura) abort();
    if (AlinhaEsquerda(texto, largura).size() > std::max<qsizetype>(largura, texto.size())) abort();
    CompletaEspacos(texto, largura);
    Centraliza(texto, largura);
    ZerosEsquerda(texto, largura);
    if (RepeteCaractere(u'-', largura).size() != std::max(largura, 0)) abort();
    for (QChar c : SomenteNumeros(texto))
        if (c < u'0' || c > u'9') abort();

    for (int modulo : {10, 11}) {
        const int d = DigitoModulo(texto, modulo);
        if (d < 0 || d > 9) abort();
    }
    // ConversionError is a promised answer to text with non-digits; an exception of another type
    // is not caught and ends the run.
    try {
        if (DigitoModulo11(texto).size() != 1) abort();
    } catch (const ConversionError&) {
    }
    try {
        ValidaCodigoBarras(texto);
    } catch (const ConversionError&) {
    }
    try {
        ValidaLinhaDigitavel(texto);
    } catch (const ConversionError&) {
    }
    return 0;
}
