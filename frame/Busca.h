#pragma once
// The one lookup mechanism of the module's windows: a code edit, its "..."
// button and F3. F3 in the edit clicks the button while the button is enabled
// and shown; the click focuses the edit, opens the search the window asks for
// and hands a chosen value over (a cancelled search changes nothing). What an
// unknown code typed and left does stays the window's exit handler.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "db/Value.h"
#include "dialogs/PesquisaComum.h"

class QAbstractButton;
class QWidget;

namespace korva::frame {

// A search as the window states it.
struct Pesquisa {
    // TF_PesquisaGlobal5 (the common search), TF_PesquisaGlobal2, or
    // TF_PesquisaGlobal (SQL lines given whole, `:wordsearch` bound when
    // wordSearch).
    enum Dialogo { Global5, Global2, Global };
    QString sql;
    int resultField = 1;
    int defaultField = 2;
    int defaultOperator = 1;
    pgStyle style = pgWordSearch;
    QString orderField;
    Dialogo dialogo = Global5;
    bool wordSearch = false;
};

// Opens the search and returns the chosen column, Null when cancelled or when
// the module's search dialogs are not loaded.
korva::db::Value Pesquisar(const Pesquisa& p);

// F3 in `edit` clicks `botao` while the button is enabled and visible. The key
// is taken either way, so F3 never reaches the edit itself.
void LigaF3(QWidget* edit, QAbstractButton* botao);

// The whole lookup. `pesquisa` builds the search at click time (from the row's
// current values) and may return nullopt after its own message to search
// nothing; `escolhido` receives a chosen value. `edit` may be null for a
// button without an edit. Errors go to the module's error handler.
void LigaBusca(QWidget* edit, QAbstractButton* botao, std::function<std::optional<Pesquisa>()> pesquisa,
               std::function<void(const korva::db::Value&)> escolhido);

// Select text over constant rows for a search over a fixed list: one SELECT
// FROM DUAL per row joined with UNION ALL, the first row naming the columns
// `titulos`. Values are written as string literals.
QString SqlLinhasFixas(const QStringList& titulos, const std::vector<QStringList>& linhas);

}  // namespace korva::frame
