#pragma once
// Tool-bar buttons show an icon beside their caption, so "Sair", "Novo",
// "Filtro" read as buttons. The icon follows the button's name (B_Novo,
// B_Sair, ...) and comes from the desktop's icon theme, or from Adwaita
// (installed by scripts/setup) where the desktop has none.
#include <QIcon>
#include <QString>

class QWidget;

namespace korva::widgets {

// The icon of a button name (case and the "B_" prefix do not matter); null
// for a name without one.
QIcon IconeDoBotao(const QString& nomeBotao);

// Every tool button of `janela` that has no icon yet gets the icon of its
// name, shown beside its caption. Buttons without a known name keep their
// caption alone.
void MostraIcones(QWidget* janela);

}  // namespace korva::widgets
