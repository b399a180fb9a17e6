/*
 * Gives a control an exit handler by hanging a small child object on it, which is found again by
 * its object name and deleted with the control. The child listens to a single source of exits and
 * runs the handler under guard, unless a SuspendeOnExit is alive.
 */
#include "forms/SaidaControle.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>

#include "frame/Guarda.h"
#include "widgets/DataAware.h"
#include "widgets/FieldBinding.h"
#include "widgets/NumEdit.h"

namespace korva::frame {

class SaidaControle : public QObject {
public:
    explicit SaidaControle(QWidget* controle) : QObject(controle) {
        setObjectName(QStringLiteral("korva_saida_controle"));
        // A control with a field link, or a TNumEdit, announces its own exit; the rest are watched
        // for focus loss. Taking just one source keeps one exit from running the handler twice.
        if (auto* link = controle->findChild<korva::widgets::FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            connect(link, &korva::widgets::FieldLink::exited, this, [this] { dispara(); });
        else if (auto* num = qobject_cast<korva::widgets::TNumEdit*>(controle))
            connect(num, &korva::widgets::TNumEdit::exited, this, [this] { dispara(); });
        else
            controle->installEventFilter(this);
    }

    TratadorSaida tratador;
    // A count, so that guards can nest: after two start and one ends it is 1, and the handler
    // stays quiet.
    int suspensoes = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && korva::widgets::ehSaidaDoControle(static_cast<QFocusEvent*>(e)->reason()))
            dispara();
        // False lets the control handle the event itself as well.
        return false;
    }

private:
    void dispara() {
        if (suspensoes == 0 && tratador) Protege(tratador);
    }
};

namespace {
SaidaControle* saidaDe(const QWidget* c) {
    return c ? c->findChild<SaidaControle*>(QStringLiteral("korva_saida_controle"), Qt::FindDirectChildrenOnly)
             : nullptr;
}
}  // namespace

void DefineOnExit(QWidget* controle, TratadorSaida tratador) {
    SaidaControle* s = saidaDe(controle);
    if (!s) s = new SaidaControle(controle);
    // Replaces the handler on the existing child, so a second call never adds a second one.
    s->tratador = std::move(tratador);
}

TratadorSaida OnExitDe(const QWidget* controle) {
    const SaidaControle* s = saidaDe(controle);
    return s ? s->tratador : TratadorSaida{};
}

// A control without the child at this moment is not suspended, even if it gets a handler later.
// The control must outlive the guard, which holds a plain pointer to its child.
SuspendeOnExit::SuspendeOnExit(QWidget* controle) : saida_(saidaDe(controle)) {
    if (saida_) ++saida_->suspensoes;
}

SuspendeOnExit::~SuspendeOnExit() {
    if (saida_) --saida_->suspensoes;
}

bool EscreveEntradaPendente(QWidget* controle) {
    if (!controle) return true;
    auto* link = controle->findChild<korva::widgets::FieldLink*>(QString(), Qt::FindDirectChildrenOnly);
    return !link || link->commit();
}

}  // namespace korva::frame
