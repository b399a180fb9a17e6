/*
 * Turns stored reader settings into a port configuration and picks the edit that receives a
 * scanned code. The functions depend on their arguments alone and open no port. Unknown settings
 * are handled field by field: some keep the current value, others fall to a fixed one.
 */
#include "modalities/LeitorCodBar.h"

#include <map>

#include "modalities/AjusteBanco.h"

namespace korva::payables {

ConfiguracaoLeitor ConfiguraLeitor(ConfiguracaoLeitor c, const QString& porta, const QVariant& bitsSegundos,
                                   const QVariant& bitsDados, const QVariant& bitsParada, const QString& paridade,
                                   const QString& controleFluxo) {
    c.porta = porta;
    const int baud = bitsSegundos.toInt();
    // Only the listed speeds are accepted. A Null or unreadable value converts to 0 and, like
    // 115200, keeps the current speed.
    for (int b : {2400, 4800, 9600, 14400, 19200, 38400})
        if (baud == b) c.baud = b;
    const int dados = bitsDados.toInt();
    if (dados >= 5 && dados <= 8) c.dados = dados;
    const double parada = bitsParada.toDouble();
    // Both 1 and 1.5 are exact in binary, so comparing with == works. Anything else, an empty
    // setting included, means two stop bits.
    c.parada = parada == 1     ? ConfiguracaoLeitor::Parada::Um
               : parada == 1.5 ? ConfiguracaoLeitor::Parada::UmEMeio
                               : ConfiguracaoLeitor::Parada::Dois;
    using P = ConfiguracaoLeitor::Paridade;
    // An unknown parity text ends as Espaco, whereas an unknown flow control text below keeps the
    // current setting.
    c.paridade = paridade == QLatin1String("Nenhum")   ? P::Nenhuma
                 : paridade == QLatin1String("Par")    ? P::Par
                 : paridade == QStringLiteral("Ímpar") ? P::Impar
                 : paridade == QLatin1String("Marca")  ? P::Marca
                                                       : P::Espaco;
    using F = ConfiguracaoLeitor::Fluxo;
    if (controleFluxo == QLatin1String("Nenhum")) c.fluxo = F::Nenhum;
    if (controleFluxo == QLatin1String("Hardware")) c.fluxo = F::Hardware;
    if (controleFluxo == QLatin1String("Software")) c.fluxo = F::Software;
    return c;
}

QString DispositivoPorta(const QString& porta) {
    const QString p = porta.trimmed();
    // "COM1" gives /dev/ttyS0 and "com3" gives /dev/ttyS2. "COM", "COM0" and "COMx" fail one of
    // the tests and come back merely trimmed.
    if (p.size() > 3 && p.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int n = p.mid(3).toInt(&ok);
        if (ok && n >= 1) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return p;
}

QString EditDoLeitor(int banco, const QString& modalidade, const QString& leiaute) {
    // Bank: the edit for a bill ("11") and for any other form.
    static const std::map<int, std::pair<const char*, const char*>> edits{
        {1, {"edtCodBarBB", "edtCodBarBB"}},
        {33, {"edtCodBarraSantanderCtaTriComCodigoBarra", "edtCodBarSantander"}},
        {41, {"EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulCodBarraTT"}},
        {341, {"edtCodBarItau", "edtCodBarItau"}},
        {356, {"edtCodBarReal", "edtCodBarReal"}},
        {399, {"edtCodBarHSBC", "edtCodBarHSBC"}},
        {409, {"edtCodBarUnb", "edtCodBarUnb"}},
        {422, {"edtSafraCodBarraTT", "edtSafraCodBarraTT"}},
        {637, {"EdtCodBarraSofisaCtaTriComCodigoBarra", "edtSofisaCodBarraTT"}},
        {745, {"edtCodBarCtb", "edtCodBarCtb"}},
        {756, {"EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtCodBarraSicoob"}},
    };
    const bool conta = modalidade == QLatin1String("11");
    // Bank 237 stays out of the table because its choice also depends on the layout: the bill edit
    // needs both form "11" and a CNAB 240 layout.
    if (banco == 237)
        return conta && Cnab240(leiaute) ? QStringLiteral("edtCodBarraBradescoCtaTriComCodigoBarra")
                                         : QStringLiteral("ed_Codigo_Barra");
    const auto it = edits.find(banco);
    if (it == edits.end()) return {};
    return QLatin1String(conta ? it->second.first : it->second.second);
}

}  // namespace korva::payables
