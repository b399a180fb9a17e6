/*
 * Enables or disables the negotiation controls from two independent switches: the caller's libera,
 * and whether the session finds a slaughter schedule, asked once per call. Controls that are
 * members of the window are set directly; the others are looked up by page and object name. States
 * are only set at the moment of the call, so it has to be repeated when either switch changes.
 */
#include "purchase/items/LiberaNegociacao.h"

#include <QToolButton>

#include "purchase/SessaoOrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "widgets/DataControls.h"
#include "widgets/RotinasControles.h"

namespace korva::purchase {

void liberaDadosNegociacao(TF_OrdemCompraDetalhe& janela, bool libera) {
    const bool escala = janela.Sessao.VerificaExisteEscalaAbate();
    for (QWidget* w : std::initializer_list<QWidget*>{janela.DBEdit1, janela.SpeedButton12}) w->setEnabled(libera);
    // These six follow the schedule alone: with libera false and no schedule they are still
    // enabled.
    for (QWidget* w :
         std::initializer_list<QWidget*>{janela.DBEdit2, janela.SpeedButton9, janela.DBEdit3, janela.SpeedButton10,
                                         janela.DBEDT_ResponsavelAbate, janela.BTN_ResponsavelAbate})
        w->setEnabled(!escala);
    for (QWidget* w : std::initializer_list<QWidget*>{janela.DBEdit4, janela.b_moeda, janela.DBEdt_Procedencia,
                                                      janela.b_destino_abate})
        w->setEnabled(libera);
    // Searched by name inside their own tab, where a subject may have built them.
    const std::pair<const char*, const char*> outros[] = {
        {"TabGeral", "cxDBDateEdit1"},
        {"TabGeral", "cxDBDateEdit2"},
        {"TabGeral", "cxDBRadioGroup1"},
        {"TabGeral", "cxDBRadioGroupNegociacao"},
        {"TabGeral", "DBCheckBox2"},
        {"TabGeral", "DBCheckBox4"},
        {"TabGeral", "DBCheckBox1"},
        {"tabFormaPagamento", "SpeedButton15"},
        {"tabFormaPagamento", "SpeedButton16"},
        {"TabPesoVivo", "DBEditPesoOrigem"},
        {"TabPesoVivo", "DBEditRendimentoNegociado"},
        {"TabPesoVivo", "DBEditPrejuizoLucro"},
        {"TabPesoVivo", "DBEditAumentoCusto"},
    };
    // The match is by exact object name, so a renamed control silently drops out of the lock.
    for (const auto& [aba, nome] : outros)
        if (QWidget* pagina = janela.Aba(QString::fromLatin1(aba)))
            if (auto* w = pagina->findChild<QWidget*>(QString::fromLatin1(nome))) w->setEnabled(libera);
    // Opposite sense to the six above: a schedule closes those and opens this panel.
    if (QWidget* adiantamentos = janela.Aba(QStringLiteral("TabSheet5")))
        if (auto* painel = adiantamentos->findChild<QWidget*>(QStringLiteral("Panel40")))
            korva::widgets::HabilitaControles(painel, escala);
}

}  // namespace korva::purchase
