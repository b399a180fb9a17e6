/*
 * Translates an order's two-letter status into what the register shows for it, the state of four
 * buttons and a colour, and builds the short calendar text of an order. Results depend on the
 * arguments alone; nothing is kept between calls.
 */
#include "purchase/RegrasOrdemCompra.h"

namespace korva::purchase {

std::optional<std::array<EstadoBotao, 4>> PlanoBotoesSituacao(const QString& s, bool aprovador) {
    const EstadoBotao fechar{false, "ImageFechar", "Fecha Ordem Compra"};
    const EstadoBotao cancelar{false, "ImageCancelar", "Cancela Aprovação"};
    const EstadoBotao calcular{false, "ImageCalcular", "Calcula Ordem Compra"};
    const EstadoBotao aprovar{false, "ImageAprovar", "Aprova Ordem Compra"};
    // The button is taken by value, so the base states above stay intact; a null glyph or hint
    // keeps the base one.
    auto com = [](EstadoBotao b, bool habilitado, const char* glifo = nullptr, const char* dica = nullptr) {
        b.habilitado = habilitado;
        if (glifo) b.glifo = glifo;
        if (dica) b.dica = QString::fromUtf8(dica);
        return b;
    };
    // The calculate button only follows the status with its glyph and hint: never enabled.
    if (s == "PE") return std::array{com(fechar, true), com(cancelar, true), calcular, aprovar};
    if (s == "FE")
        return std::array{com(fechar, true, "ImageRetorna", "Desfazer fechamento"), cancelar, calcular,
                          com(aprovar, aprovador)};
    if (s == "CA")
        return std::array{fechar, com(cancelar, true, "ImageRetorna", "Desfazer cancelamento"), calcular, aprovar};
    if (s == "AC")
        return std::array{fechar, cancelar, com(calcular, false, "ImageRetorna", "Desfazer calculo de acerto"),
                          aprovar};
    // The approve button turns into its own undo here, and stays disabled for a user who is no
    // approver.
    if (s == "AP")
        return std::array{fechar, cancelar, calcular, com(aprovar, aprovador, "ImageRetorna", "Desfazer aprovação")};
    // Unlike an unknown status, RE does give a plan: all four buttons disabled with their base
    // glyphs.
    if (s == "RE") return std::array{fechar, cancelar, calcular, aprovar};
    return std::nullopt;
}

QColor CorSituacao(const QString& s) {
    if (s == "FE") return Qt::red;
    if (s == "RE") return QColor(0, 128, 0);
    if (s == "AP") return Qt::blue;
    if (s == "AC") return QColor(128, 0, 128);
    if (s == "CA") return Qt::magenta;
    // PE and unknown values both end here.
    return Qt::black;
}

QString TextoCalendarioSimples(qint64 numero, const QString& pecuarista, const QString& assessor, qint64 cabecas) {
    // Four lines parted by CR LF; names longer than 20 characters are cut.
    return QStringLiteral("O.C: Nº ") + QString::number(numero) + "\r\n" + "Pec: " + pecuarista.left(20) + "\r\n" +
           "Ass: " + assessor.left(20) + "\r\n" + QStringLiteral("Cabeças: ") + QString::number(cabecas);
}

}  // namespace korva::purchase
