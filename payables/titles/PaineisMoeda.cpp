/*
 * Computes the currency panels' positions as plain numbers and then applies them to the widgets
 * found by name. The caller decides whether the foreign panels show, and MoedaEstrangeira can
 * answer that from the title's currency.
 */
#include "titles/PaineisMoeda.h"

#include "shared/RotinasBanco.h"

namespace korva::payables {

PaineisMoeda PlanoPaineisMoeda(bool Visivel) {
    PaineisMoeda p;
    p.cotacao = Visivel;
    // The narrower national panel makes room for the rate: 185 + 409 = 594, which is 8 short of
    // 602. When hidden, the struct's default width of 608 stays.
    if (Visivel) {
        p.esquerdaCotacao = 602;
        p.esquerdaEstrangeira = 680;
        p.esquerdaNacional = 185;
        p.larguraNacional = 409;
    }
    return p;
}

void AjustaPaineisMoeda(QWidget* editor, bool Visivel) {
    if (!editor) return;
    const PaineisMoeda p = PlanoPaineisMoeda(Visivel);
    auto* legenda = editor->findChild<QWidget*>(QStringLiteral("pLegenda"));
    auto* nacional = editor->findChild<QWidget*>(QStringLiteral("pMoedaNacional"));
    auto* cotacao = editor->findChild<QWidget*>(QStringLiteral("pCotacao"));
    auto* estrangeira = editor->findChild<QWidget*>(QStringLiteral("pMoedaEstrangeira"));
    if (legenda) legenda->setVisible(true);
    if (nacional) nacional->setVisible(true);
    if (cotacao) cotacao->setVisible(p.cotacao);
    if (estrangeira) estrangeira->setVisible(p.cotacao);
    const auto esquerda = [](QWidget* w, int x) {
        if (w) w->move(x, w->y());
    };
    if (p.cotacao) {
        // Brings these panels to the front.
        for (QWidget* w : {cotacao, estrangeira, nacional})
            if (w) w->raise();
        esquerda(cotacao, p.esquerdaCotacao);
        esquerda(estrangeira, p.esquerdaEstrangeira);
        esquerda(nacional, p.esquerdaNacional);
        esquerda(legenda, p.esquerdaLegenda);
    }
    if (nacional) nacional->resize(p.larguraNacional, nacional->height());
}

bool MoedaEstrangeira(const korva::db::Value& indice) {
    // A missing currency counts as national, and so does any currency when MOEDA_NACIONAL is not
    // configured.
    if (indice.isNull()) return false;
    const korva::db::Value nacional = korva::frame::ValorConfiguracao(QStringLiteral("MOEDA_NACIONAL"));
    return !nacional.isNull() && indice.toDouble() != nacional.toDouble();
}

}  // namespace korva::payables
