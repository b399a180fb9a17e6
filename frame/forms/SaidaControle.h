#pragma once
// Exit handlers (OnExit) of a window's controls. A handler runs when the user
// leaves the control for real (Tab, click, shortcut), after a data-aware
// control has written its input into its field; such a run is guarded, so an
// error reaches the error dialog and an Abort ends silently. The editor bases
// run the focused control's handler themselves before a save (ExecutaOnExit),
// unguarded, so that a refusal there stops the save.
#include <QWidget>
#include <functional>

namespace korva::frame {

using TratadorSaida = std::function<void()>;

// Sets (or with an empty handler, clears) the control's exit handler.
void DefineOnExit(QWidget* controle, TratadorSaida tratador);
// The control's exit handler; empty when it has none.
TratadorSaida OnExitDe(const QWidget* controle);

// While alive, leaving the control does not run its handler.
class SuspendeOnExit {
public:
    explicit SuspendeOnExit(QWidget* controle);
    ~SuspendeOnExit();
    SuspendeOnExit(const SuspendeOnExit&) = delete;
    SuspendeOnExit& operator=(const SuspendeOnExit&) = delete;

private:
    class SaidaControle* saida_;
};

// Writes a data-aware control's pending input into its field without leaving
// it; false when the field refused it (the error was reported). True for
// other controls.
bool EscreveEntradaPendente(QWidget* controle);

}  // namespace korva::frame
