/*
 * Builds a second accept-or-reject dialog on the button and closing helpers of C_Filter, with its
 * own Enter rule passed to the form base.
 */
#include "forms/C_Filter5.h"

#include <QToolButton>

#include "frame/Guarda.h"

namespace korva::frame {

TFilter5::TFilter5(QWidget* parent) : FormularioBase(parent, RegraEnter::Filtro5, false) {
    setObjectName("Filter5");
    setWindowTitle(QStringLiteral("Filter5"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    SpeedButton2 = BotaoFiltro(this, "SpeedButton2", QStringLiteral("&OK"));
    SpeedButton1 = BotaoFiltro(this, "SpeedButton1", QStringLiteral("&Cancela"));
    // The click reaches the virtual method, so a descendant can check its input and skip the
    // inherited call to stay open.
    connect(SpeedButton2, &QToolButton::clicked, this, Protegido([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, Protegido([this] { SpeedButton1Click(); }));
}

void TFilter5::SpeedButton2Click() { FechaFiltro(this, QDialog::Accepted); }
void TFilter5::SpeedButton1Click() { FechaFiltro(this, QDialog::Rejected); }

}  // namespace korva::frame
