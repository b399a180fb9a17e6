// Fuzz target for the bar-code and typeable-line validators and parsers, the
// bar pattern, the check-digit routines and the fast text fitting.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bankslips/bsCobranca.h"
#include "bankslips/bsCodigoBarras.h"
#include "bankslips/tests/CaminhosCampoLivre.h"

using namespace korva::bankslips;

namespace {

// The fields of a title, split at "|", through the banks with a fast free
// field: it must agree with the general path.
void compararCamposLivres(const QString& texto, uint8_t opcoes) {
    const QStringList partes = texto.split('|');
    const auto parte = [&](int i) { return i < partes.size() ? partes[i] : QString(); };
    for (const char* banco : teste::kBancosRapidos) {
        TbsTitulo t;
        t.Cedente.ContaBancaria->Banco.SetCodigo(banco);
        const auto campos = teste::camposLidos(t);
        for (int i = 0; i < static_cast<int>(campos.size()); ++i) *campos[i] = parte(i);
        t.Cedente.Cedente7posicoes = opcoes & 1;
        t.CobrancaRegistrada = (opcoes >> 1) & 1;
        t.DataVencimento = QDate(2026, 12, 17);
        t.ValorDocumento = korva::Money::fromCents(opcoes);
        const auto [rapido, plano, geral] = teste::pelosCaminhos(t);
        if (rapido != geral || plano != geral) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString texto = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // A line that parses gives a valid code whose line parses back to it.
    if (const auto codigo = CodigoBarrasDaLinhaDigitavel(texto)) {
        if (!ValidarCodigoBarras(*codigo)) std::abort();
        const auto linha = LinhaDigitavelDoCodigoBarras(*codigo);
        if (!linha || CodigoBarrasDaLinhaDigitavel(*linha) != codigo) std::abort();
    }
    if (ValidarCodigoBarras(texto)) {
        const auto linha = LinhaDigitavelDoCodigoBarras(texto);
        if (!linha || linha->size() != 54 || CodigoBarrasDaLinhaDigitavel(*linha) != texto) std::abort();
        TbsCobCodBar cb;
        cb.Codigo = texto;
        if (cb.LinhaDigitavel() != *linha) std::abort();
    }
    (void)ValidarLinhaDigitavel(utf8);

    const QString barras = TbsCobCodBar::GerarBarras(texto);
    if (barras != QLatin1String("Erro") && barras.size() != 7 + ((texto.size() + 1) / 2) * 10) std::abort();

    try {
        (void)Modulo10(texto);
        (void)Modulo11(texto, 9, false);
        (void)Modulo11ZeroUm(texto, 7, true);
        (void)Modulo10Pesos1973(texto);
    } catch (const EbsErro&) {
    }
    try {
        (void)MontarCodigoBarras(texto.left(3), QDate(2026, 12, 17), korva::Money::fromCents(size), texto);
    } catch (const EbsErro&) {
    }

    // The allocation-free fitting agrees with Formatar.
    const int largura = size > 0 ? data[0] % 40 : 5;
    for (bool esquerda : {false, true}) {
        TbsTexto t;
        t.appendFormatar(utf8, largura, esquerda, '0');
        if (!t.overflow() && t.toQString() != Formatar(utf8, largura, esquerda, QChar('0'))) std::abort();
    }
    compararCamposLivres(utf8, size > 0 ? data[size - 1] : 0);
    return 0;
}
