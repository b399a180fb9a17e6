#pragma once
// The module's language as the base forms read it: 1 Portuguese, 2 Spanish,
// 3 English. The data module's language dispatcher is the source once it is
// installed here; until then (and in tests that set none) Portuguese.
#include <QString>
#include <functional>

namespace korva::frame {

enum Idioma { Portugues = 1, Espanhol = 2, Ingles = 3 };

using FonteIdioma = std::function<int()>;
// Installs where the language comes from; an empty source means Portuguese.
void DefineFonteIdioma(FonteIdioma fonte);
// The current language; anything outside 1..3 reads as Portuguese.
int IdiomaAtual();

// One text in the three languages, chosen by IdiomaAtual().
struct TextoTraduzido {
    const char* pt;
    const char* es;
    const char* en;
};
QString Traducao(const TextoTraduzido& t);

}  // namespace korva::frame
